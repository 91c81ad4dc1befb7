// This file contains the once-scanned parameters of a line (see
// uQelFrmLineParams.h).
#include "uQelFrmLineParams.h"

#include "uQelCustomInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

TQelFrmLineParams::TQelFrmLineParams(const QString &ALine, TQelCustomInterpreter &AReader)
    : FLine(ALine), FReader(AReader)
{
    // Every start of a name: outside quotes, at the line start or after a
    // blank; the name runs to the first "=" and holds no blank or quote (no
    // name a reader asks for does).  Values stay in the line until asked for.
    //
    // No name starts inside a name or a value (no blank precedes one there),
    // so the scan jumps over both; a quote inside an unquoted value still
    // opens or closes a quoted stretch, as it does for the interpreter.
    const char16_t *const text = reinterpret_cast<const char16_t *>(FLine.constData());
    const qsizetype count = FLine.size();
    bool quote = false;
    qsizetype i = 0;
    while (i < count) {
        if (quote || (i > 0 && text[i - 1] != u' ') || text[i] == u'=') {
            if (text[i] == u'"')
                quote = !quote;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < count && text[end] != u'=' && text[end] != u' ' && text[end] != u'"')
            ++end;
        if (end == count || text[end] != u'=') {
            // The blank or quote that ended the word is read as usual.
            if (end == i) {
                if (text[i] == u'"')
                    quote = !quote;
                ++end;
            }
            i = end;
            continue;
        }
        TEntry entry{i, end - i, 0, 0, TName::CodeOf(text + i, end - i), false};
        qsizetype next = end + 1;
        if (next < count) {
            if (text[next] == u'"') {
                qsizetype close = next + 1;
                while (close < count && text[close] != u'"')
                    ++close;
                entry.Present = close < count;
                entry.ValueStart = next + 1;
                entry.ValueLength = close - next - 1;
                // A closed quote leaves the state as it was; an unclosed one
                // holds the rest of the line.
                next = close + 1;
            } else {
                qsizetype blank = next;
                while (blank < count && text[blank] != u' ') {
                    if (text[blank] == u'"')
                        quote = !quote;
                    ++blank;
                }
                entry.Present = true;
                entry.ValueStart = next;
                entry.ValueLength = blank - next;
                next = blank;
            }
        }
        if (entry.Code == 0) {
            FOtherKeys = true;
        } else {
            unsigned char &slot = FSlotEntry[TName::Slot(entry.Code)];
            if (slot == 0 && FEntries.size() < 255)
                slot = (unsigned char)(FEntries.size() + 1);
            else if (slot == 0 || FCodes[slot - 1] != entry.Code)
                FSlotShared |= quint64(1) << TName::Slot(entry.Code);
        }
        FEntries.push_back(entry);
        FCodes.push_back(entry.Code);
        i = next;
    }
}

namespace {

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// As the interpreter compares a key: ASCII pairs by their lower case, the
// rest from the first other character on by the library's comparison.
bool SameKey(QStringView AKey, QStringView AName)
{
    for (qsizetype i = 0; i < AKey.size(); ++i) {
        const char16_t k = AKey.at(i).unicode();
        const char16_t n = AName.at(i).unicode();
        if (k >= 0x80 || n >= 0x80)
            return AKey.mid(i).compare(AName.mid(i), Qt::CaseInsensitive) == 0;
        if (AsciiLower(k) != AsciiLower(n))
            return false;
    }
    return true;
}

// Whether a text holds a "$" (only such a text can hold a function); the
// texts here are short.
bool HasDollar(QStringView AText)
{
    for (const QChar c : AText)
        if (c == u'$')
            return true;
    return false;
}

// A value read in place: the text is only borrowed for the conversion.
QString Borrowed(QStringView AValue)
{
    return QString::fromRawData(AValue.data(), AValue.size());
}

} // namespace

const TQelFrmLineParams::TEntry *TQelFrmLineParams::EntryBySearch(quint64 ACode) const
{
    for (qsizetype i = 0; i < FCodes.size(); ++i)
        if (FCodes[i] == ACode)
            return &FEntries[i];
    return nullptr;
}

const TQelFrmLineParams::TEntry *TQelFrmLineParams::EntryByName(TName AName) const
{
    const quint64 code = AName.Code();
    const qsizetype length = AName.Name().size();
    for (const TEntry &entry : FEntries) {
        if (entry.KeyLength != length)
            continue;
        if (code != 0 && entry.Code != 0) {
            if (code == entry.Code)
                return &entry;
            continue;
        }
        if (SameKey(QStringView(FLine).mid(entry.KeyStart, entry.KeyLength), AName.Name()))
            return &entry;
    }
    return nullptr;
}

QString TQelFrmLineParams::Lent(TName AName, const QString &ADefault, bool ALower) const
{
    QStringView value;
    if (!FindView(AName, value))
        return ALower ? QelLower(ADefault) : ADefault;
    if (ALower) {
        // Only a text with a character lower-casing changes needs a copy.
        for (const QChar c : value)
            if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
                return QelLower(value.toString());
    }
    return Borrowed(value);
}

bool TQelFrmLineParams::Find(TName AName, QString &AValue) const
{
    QStringView value;
    if (!FindView(AName, value))
        return false;
    AValue = value.toString();
    return true;
}

QString TQelFrmLineParams::String(TName AName, const QString &ADefault) const
{
    QStringView value;
    return FindView(AName, value) ? value.toString() : ADefault;
}

QString TQelFrmLineParams::Lower(TName AName, const QString &ADefault) const
{
    return QelLower(String(AName, ADefault));
}

QString TQelFrmLineParams::Replaced(TName AName, const QString &ADefault) const
{
    // Only a text with a "$" can hold a function.
    QStringView value;
    if (!FindView(AName, value))
        return HasDollar(ADefault) ? FReader.ReplaceFunctions(ADefault) : ADefault;
    return HasDollar(value) ? FReader.ReplaceFunctions(value.toString()) : value.toString();
}

QString TQelFrmLineParams::ReplacedLower(TName AName, const QString &ADefault) const
{
    return QelLower(Replaced(AName, ADefault));
}

int TQelFrmLineParams::Integer(TName AName, int ADefault) const
{
    QStringView value;
    return FindView(AName, value) ? StrToIntDef(Borrowed(value), ADefault) : ADefault;
}

int TQelFrmLineParams::IntegerReplaced(TName AName, int ADefault) const
{
    QStringView value;
    if (!FindView(AName, value))
        return ADefault;
    if (HasDollar(value))
        return StrToIntDef(FReader.ReplaceFunctions(value.toString()), ADefault);
    return StrToIntDef(Borrowed(value), ADefault);
}

bool TQelFrmLineParams::Boolean(TName AName, bool ADefault) const
{
    QStringView value;
    return FindView(AName, value) ? StrToBoolJN(Borrowed(value)) : ADefault;
}

bool TQelFrmLineParams::BooleanReplaced(TName AName, bool ADefault) const
{
    QStringView value;
    if (!FindView(AName, value))
        return ADefault;
    if (HasDollar(value))
        return StrToBoolJN(FReader.ReplaceFunctions(value.toString()));
    return StrToBoolJN(Borrowed(value));
}

float TQelFrmLineParams::SingleReplaced(TName AName, float ADefault) const
{
    QString value;
    if (!Find(AName, value))
        return ADefault;
    const std::optional<double> number = TryStrToFloat(FReader.ReplaceFunctions(value));
    return number ? float(*number) : ADefault;
}
