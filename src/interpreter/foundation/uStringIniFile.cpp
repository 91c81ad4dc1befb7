// This file contains TStringIniFile (see uStringIniFile.h).
#include "uStringIniFile.h"

#include "uQelAtomicFile.h"
#include "uQelError.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Starts a value whose line breaks are written as escapes, so that a value of several lines still
// takes one line of the file.
const QString MultiLineMark = QStringLiteral("{qel:ml}");

// True when every character of the text has a code in the encoding.
bool fitsEncoding(const QString &AText, TQelEncoding AEncoding)
{
    // The test is a round trip: a text that does not come back identical would lose something in
    // this encoding.
    return AEncoding.Decode(AEncoding.Encode(AText)) == AText;
}

bool hasLineBreak(const QString &AText)
{
    return AText.contains(u'\r') || AText.contains(u'\n');
}

QString encodeValue(const QString &AValue)
{
    // A value that merely begins with the mark is escaped too; written plainly, it would be taken
    // for an escaped one when read and lose the mark.
    if (!hasLineBreak(AValue) && !AValue.startsWith(MultiLineMark))
        return AValue;
    QString out = MultiLineMark;
    out.reserve(AValue.size() + MultiLineMark.size() + 8);
    for (QChar c : AValue) {
        // The backslash is doubled so that a backslash followed by the letter n in the value stays
        // different from an escaped line feed.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString decodeValue(const QString &AValue)
{
    if (!AValue.startsWith(MultiLineMark))
        return AValue;
    QString out;
    out.reserve(AValue.size());
    for (qsizetype i = MultiLineMark.size(); i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        // Only the three escapes that encodeValue writes are resolved. A backslash before another
        // character, or at the very end, is kept as it stands.
        if (c == u'\\' && i + 1 < AValue.size()) {
            const QChar next = AValue[i + 1];
            if (next == u'\\' || next == u'r' || next == u'n') {
                out += next == u'\\' ? QChar(u'\\') : (next == u'r' ? QChar(u'\r') : QChar(u'\n'));
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The value of a line of the text form.  A decoded value that the text form
// would write plainly is trimmed like any plain value, so that parsing the
// written text again gives the same content.
QString readValue(const QString &AText)
{
    const QString value = QelTrim(AText);
    if (!value.startsWith(MultiLineMark))
        return value;
    const QString decoded = decodeValue(value);
    if (hasLineBreak(decoded) || decoded.startsWith(MultiLineMark))
        return decoded;
    // For example, the mark followed by " abc" decodes to " abc", which would next be written
    // plainly and read back as "abc"; trimming here gives that result at once.
    return QelTrim(decoded);
}

// One line of the text form for a stored line.
QString textLine(const QString &ALine)
{
    // Only the part after the first "=" can carry escapes. Line breaks in a name, or in a line
    // without "=", become blanks, since a break there would split the line in two when the text is
    // parsed.
    const qsizetype eq = ALine.indexOf(u'=');
    if (eq < 0) {
        QString line = ALine;
        return hasLineBreak(line) ? line.replace(u'\r', u' ').replace(u'\n', u' ') : line;
    }
    QString name = ALine.left(eq);
    if (hasLineBreak(name))
        name.replace(u'\r', u' ').replace(u'\n', u' ');
    return name + u'=' + encodeValue(ALine.mid(eq + 1));
}

// True when two names are the same name: equal, or without regard to case
// equal as their upper-case forms (QelUpper maps character by character),
// compared without making those forms.
bool SameName(QStringView A, QStringView B, bool ACaseSensitive)
{
    if (A.size() != B.size())
        return false;
    if (ACaseSensitive)
        return A == B;
    // This comparison has to agree with LookupKey, because the same name may be searched line by
    // line today and through the hash once the section has grown.
    for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i] != B[i] && A[i].toUpper() != B[i].toUpper())
            return false;
    return true;
}

// Small sections and small files are searched line by line: a hashed lookup
// costs more memory than it saves time there (a node's data, a row's ini).
constexpr qsizetype CLinearLines = 16;
constexpr std::size_t CLinearSections = 8;

} // namespace

// A section: its name and its lines, with a hashed lookup of the key names
// once it holds more than a few lines.  The lookup keeps a shared copy of the
// line list it was built from; any change to the list (also through
// GetCompleteSection) detaches the list from that copy, which tells the next
// lookup to rebuild.
struct TStringIniFile::TSection {
    QString Name;
    QStringList Lines;

    // Const lookups fill these three members, so reading also changes the section's state, and
    // concurrent readers need a common lock.
    mutable QHash<QString, int> Keys; // lookup key -> first line index
    mutable QStringList Built;        // the lines Keys was built from (shared)
    mutable bool KeysValid = false;

    bool KeysCurrent() const
    {
        // Comparing the buffer address is enough because Built holds on to the old buffer: a write
        // through Lines has to move to a new one, and the old address cannot be reused meanwhile.
        return KeysValid && Lines.size() == Built.size() && Lines.constData() == Built.constData();
    }

    // Index of the first line of that name, or -1.
    int IndexOf(const QString &AName, const TStringIniFile &AOwner) const
    {
        // Up to 16 lines the hash is neither built nor consulted; the first lookup with 17 lines
        // builds it.
        if (Lines.size() <= CLinearLines)
            return LinearIndexOf(AName, AOwner.FCaseSensitive);
        if (!KeysCurrent()) {
            // From the end, so that the first line of a name wins.
            Keys.clear();
            for (int i = int(Lines.size()) - 1; i >= 0; --i) {
                // Lines without "=" have no name and are left out, as in LinearIndexOf.
                const qsizetype eq = Lines[i].indexOf(u'=');
                if (eq >= 0)
                    Keys.insert(AOwner.LookupKey(Lines[i].left(eq)), i);
            }
            // This shares the buffer and copies no lines. The next write through Lines would then
            // copy the whole list, unless it goes through Change.
            Built = Lines;
            KeysValid = true;
        }
        return Keys.value(AOwner.LookupKey(AName), -1);
    }

    int LinearIndexOf(const QString &AName, bool ACaseSensitive) const
    {
        for (int i = 0; i < int(Lines.size()); ++i) {
            const QString &line = Lines[i];
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && SameName(QStringView(line).left(eq), AName, ACaseSensitive))
                return i;
        }
        return -1;
    }

    // Changes the lines without copying them away from the lookup's copy.
    template <typename F>
    void Change(F AChange)
    {
        // Built is released before the change, so that it does not force Lines to copy its buffer
        // for one edited line, and shares the new state afterwards. AChange must keep Keys in step
        // with the lines or set KeysValid to false; the last line preserves that false. If the
        // lookup was stale before, it stays invalid and is rebuilt on demand.
        const bool wasCurrent = KeysCurrent();
        Built = QStringList();
        AChange();
        if (wasCurrent)
            Built = Lines;
        KeysValid = wasCurrent && KeysValid;
    }
};

TStringIniFile::TStringIniFile(const QString &AFileName, bool AEscapeLineFeeds)
    : TCustomIniFile(AFileName)
{
    Q_UNUSED(AEscapeLineFeeds);
    // Construction therefore throws when an existing file cannot be opened or read, while an empty
    // or missing file name simply gives an object without sections.
    LoadFile();
}

TStringIniFile::~TStringIniFile() = default;

QString TStringIniFile::LookupKey(const QString &AName) const
{
    // Names must pass through here both when they enter a hash and when they are looked up, or the
    // two forms would not meet.
    return FCaseSensitive ? AName : QelUpper(AName);
}

void TStringIniFile::InvalidateSections() const
{
    // Only the flag is dropped; SectionIndexOf rebuilds the index when it next needs it.
    FSectionIndexValid = false;
}

int TStringIniFile::SectionIndexOf(const QString &ASection) const
{
    if (FSections.size() <= CLinearSections) {
        for (std::size_t i = 0; i < FSections.size(); ++i)
            if (SameName(FSections[i]->Name, ASection, FCaseSensitive))
                return int(i);
        return -1;
    }
    if (!FSectionIndexValid) {
        FSectionIndex.clear();
        // Filled from the end so that the first of several sections with the same name wins, as in
        // the line-by-line search above. Such duplicates can arise because SetStrings does not
        // merge sections.
        for (int i = int(FSections.size()) - 1; i >= 0; --i)
            FSectionIndex.insert(LookupKey(FSections[i]->Name), i);
        FSectionIndexValid = true;
    }
    return FSectionIndex.value(LookupKey(ASection), -1);
}

TStringIniFile::TSection *TStringIniFile::FindSection(const QString &ASection) const
{
    const int index = SectionIndexOf(ASection);
    // Each section is a heap object of its own, so the pointer survives the growth of FSections.
    // It ends with EraseSection on that section or with Clear, which SetStrings and LoadFile also
    // call.
    return index < 0 ? nullptr : FSections[index].get();
}

TStringIniFile::TSection &TStringIniFile::SectionForWrite(const QString &ASection)
{
    if (TSection *section = FindSection(ASection))
        return *section;
    auto section = std::make_unique<TSection>();
    section->Name = ASection;
    FSections.push_back(std::move(section));
    // The new section goes to the end, so the indexes already stored stay right and one insert
    // keeps a valid index current. The name was just searched in vain, so no earlier section is
    // displaced.
    if (FSectionIndexValid)
        FSectionIndex.insert(LookupKey(ASection), int(FSections.size()) - 1);
    return *FSections.back();
}

void TStringIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
    FSectionIndexValid = false;
}

QString TStringIniFile::ReadString(const QString &Section, const QString &Ident,
                                   const QString &Default) const
{
    const TSection *section = FindSection(Section);
    if (!section)
        return Default;
    const int index = section->IndexOf(Ident, *this);
    if (index < 0)
        return Default;
    const QString &line = section->Lines[index];
    // The value starts after the first "=", so "a=b=c" gives "b=c". A key that is present with an
    // empty value gives an empty text, not Default.
    return line.mid(line.indexOf(u'=') + 1);
}

void TStringIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // Names have no escaped form in the text, so a break is refused here. The check comes before
    // SectionForWrite, so a refused write leaves no new empty section behind.
    if (hasLineBreak(Section) || hasLineBreak(Ident)) {
        throw EQelError(QStringLiteral("Ini: a line break in a section or key name is not allowed "
                                       "(section \"%1\", key \"%2\")")
                            .arg(QString(Section).replace(u'\r', u' ').replace(u'\n', u' '),
                                 QString(Ident).replace(u'\r', u' ').replace(u'\n', u' ')));
    }
    TSection &section = SectionForWrite(Section);
    const QString line = Ident + u'=' + Value;
    // This lookup may itself build the hash, so it must come before KeysCurrent is asked. That
    // answer in turn must be taken before Change, which empties Built and would make KeysCurrent
    // false inside the callback.
    const int index = section.IndexOf(Ident, *this);
    const bool hashed = section.KeysCurrent();
    section.Change([&] {
        if (index >= 0) {
            // The line keeps its position, so its index in the hash stays right. The key takes on
            // the spelling of Ident, which may differ in case from the one stored before.
            section.Lines[index] = line;
            // The stored name may differ from Ident when Ident holds "=".
            if (hashed && LookupKey(line.left(line.indexOf(u'='))) != LookupKey(Ident))
                section.KeysValid = false;
        } else {
            section.Lines.append(line);
            if (hashed) {
                // The hash gets the name as a later search will see it, up to the first "=": Ident
                // "a=b" with value "c" is stored as "a=b=c" and found under "a". An entry already
                // there is kept, because the earlier line wins.
                const QString stored = LookupKey(line.left(line.indexOf(u'=')));
                if (!section.Keys.contains(stored))
                    section.Keys.insert(stored, int(section.Lines.size()) - 1);
            }
        }
    });
}

bool TStringIniFile::ReadBoolJN(const QString &Section, const QString &Ident, bool Default) const
{
    // Default is used only when the key is missing. A value that is present, even an empty or odd
    // one, is left to StrToBoolJN.
    const QString value =
        ReadString(Section, Ident, Default ? QStringLiteral("J") : QStringLiteral("N"));
    return StrToBoolJN(value);
}

void TStringIniFile::WriteBoolJN(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("J") : QStringLiteral("N"));
}

void TStringIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    TSection *section = FindSection(Section);
    if (!section)
        return;
    const int index = section->IndexOf(Ident, *this);
    if (index < 0)
        return;
    // Only the first line of that name goes; if a second one follows, it becomes the one that is
    // found. The later lines move up by one, so the hashed indexes no longer fit and the lookup is
    // dropped.
    section->Lines.removeAt(index);
    section->KeysValid = false;
}

void TStringIniFile::EraseSection(const QString &Section)
{
    const int index = SectionIndexOf(Section);
    if (index < 0)
        return;
    // Removes the first section of that name only. The sections behind it move down one index,
    // which is why the section index must be rebuilt.
    FSections.erase(FSections.begin() + index);
    InvalidateSections();
}

void TStringIniFile::ReadSection(const QString &Section, QStringList &Strings) const
{
    Strings.clear();
    const TSection *section = FindSection(Section);
    if (!section)
        return;
    for (const QString &line : section->Lines) {
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" gives an empty entry instead of being skipped, so entry i belongs to
        // line i of the section.
        Strings.append(eq < 0 ? QString() : line.left(eq));
    }
}

void TStringIniFile::ReadSections(QStringList &Strings) const
{
    Strings.clear();
    for (const auto &section : FSections)
        Strings.append(section->Name);
}

void TStringIniFile::ReadSectionValues(const QString &Section, QStringList &Strings) const
{
    Strings.clear();
    // These are the stored lines, with real line breaks in the values; the escapes exist only in
    // the text form.
    if (const TSection *section = FindSection(Section))
        Strings = section->Lines;
}

bool TStringIniFile::SectionExists(const QString &Section) const
{
    const TSection *section = FindSection(Section);
    // A section without lines counts as absent here, although ReadSections still lists its name.
    return section && !section->Lines.isEmpty();
}

bool TStringIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    const TSection *section = FindSection(Section);
    return section && section->IndexOf(Ident, *this) >= 0;
}

QStringList *TStringIniFile::GetCompleteSection(const QString &aSection)
{
    // The caller gets the live list, so edits change the section directly; a missing section gives
    // null and is not created. The hashed lookup notices such edits by the changed buffer. The
    // pointer must not be used after the section is erased or the content is loaded anew.
    TSection *section = FindSection(aSection);
    return section ? &section->Lines : nullptr;
}

const QStringList *TStringIniFile::GetCompleteSection(const QString &aSection) const
{
    const TSection *section = FindSection(aSection);
    return section ? &section->Lines : nullptr;
}

void TStringIniFile::GetStrings(QStringList &List) const
{
    // The lines are added to whatever List already holds, and one blank line closes each section.
    for (const auto &section : FSections) {
        QString name = section->Name;
        if (hasLineBreak(name))
            name.replace(u'\r', u' ').replace(u'\n', u' ');
        List.append(u'[' + name + u']');
        for (const QString &line : section->Lines)
            List.append(textLine(line));
        List.append(QString());
    }
}

void TStringIniFile::SetStrings(const QStringList &List)
{
    Clear();
    TSection *current = nullptr; // not owned
    for (const QString &raw : List) {
        const QString line = QelTrim(raw);
        // Comment lines and blank lines are not stored, so they are gone from the file after the
        // next UpdateFile.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // A header always opens a new section, even when its name occurred before. Both are
        // written back, but lookups by name find the first. "[]" gives a section with an empty
        // name.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            auto section = std::make_unique<TSection>();
            section->Name = QelTrim(line.mid(1, line.size() - 2));
            // The pointer is taken before the move; moving the unique_ptr into the vector leaves
            // the section itself where it is.
            current = section.get();
            FSections.push_back(std::move(section));
            continue;
        }
        // Lines ahead of the first header belong to no section and are dropped.
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Such a line is kept and written back, but searches for a key pass it over.
        if (eq < 0)
            current->Lines.append(line);
        else
            current->Lines.append(QelTrim(line.left(eq)) + u'=' + readValue(line.mid(eq + 1)));
    }
    InvalidateSections();
}

QString TStringIniFile::AsString() const
{
    QStringList lines;
    GetStrings(lines);
    return QelJoinLines(lines);
}

void TStringIniFile::SetAsString(const QString &AText)
{
    SetStrings(QelSplitLines(AText));
}

QByteArray TStringIniFile::FileBytes() const
{
    const QString text = AsString();
    // Windows-1252 (a file read without BOM, or a new file) keeps every
    // character that fits; otherwise UTF-8 with BOM, so that none is lost.
    if (FEncoding && FEncoding->Kind() != ekAnsi)
        return EncodeTextWithPreamble(text, *FEncoding);
    if (fitsEncoding(text, TQelEncoding(ekAnsi)))
        return EncodeTextWithPreamble(text, TQelEncoding(ekAnsi));
    return EncodeTextWithPreamble(text, TQelEncoding(ekUtf8));
}

void TStringIniFile::UpdateFile()
{
    const QByteArray bytes = FileBytes();
    // FEncoding changes only after this call, so an exception from it leaves the old encoding in
    // force. A file that did not exist at loading has no encoding yet and keeps none, so each save
    // chooses again between Windows-1252 and UTF-8.
    QelWriteFileAtomic(FileName(), bytes);
    // An ANSI file that needed UTF-8 is UTF-8 from now on.
    if (FEncoding && FEncoding->Kind() == ekAnsi && DetectBomEncoding(bytes))
        FEncoding = TQelEncoding(ekUtf8);
}

void TStringIniFile::Strings2Ini(const QStringList &AStrings, const QString &AKat)
{
    // Count decides how much Ini2Strings reads back. If a list of 3 replaces one of 5, Line_4 and
    // Line_5 stay in the section but are not read.
    WriteInteger(AKat, QStringLiteral("Count"), int(AStrings.size()));
    for (int i = 0; i < AStrings.size(); ++i)
        WriteString(AKat, QStringLiteral("Line_") + QString::number(i + 1), AStrings[i]);
}

void TStringIniFile::Ini2Strings(QStringList &AStrings, const QString &AKat) const
{
    AStrings.clear();
    const int count = ReadInteger(AKat, QStringLiteral("Count"), 0);
    // A missing Line_ key gives an empty entry, so the list has exactly Count entries and the
    // later ones keep their positions; a Count of 0 or less gives an empty list.
    for (int i = 1; i <= count; ++i)
        AStrings.append(ReadString(AKat, QStringLiteral("Line_") + QString::number(i), QString()));
}

void TStringIniFile::SetCaseSensitive(bool AValue)
{
    if (AValue == FCaseSensitive)
        return;
    FCaseSensitive = AValue;
    // Both the section index and the key lookups hold names formed under the previous case rule,
    // so both have to be rebuilt.
    InvalidateSections();
    for (auto &section : FSections)
        section->KeysValid = false;
}

QString TStringIniFile::GetSections(int aIndex) const
{
    if (aIndex < 0 || aIndex >= int(FSections.size()))
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return FSections[aIndex]->Name;
}

void TStringIniFile::LoadFile()
{
    // The old content goes first, so after an error below the object is empty rather than half
    // loaded. A missing file is no error: it is the normal start of a new one.
    Clear();
    const QString &fileName = FileName();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // After a failed read the bytes may be incomplete or empty, which looks like a short or empty
    // file; only the error state tells them apart.
    if (file.error() != QFileDevice::NoError) {
        throw EQelError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    }
    TQelEncoding used;
    const QString text = DecodeText(bytes, std::nullopt, &used);
    // The encoding found while decoding is remembered so that FileBytes can write the file back in
    // the same one.
    FEncoding = used;
    SetAsString(text);
}
