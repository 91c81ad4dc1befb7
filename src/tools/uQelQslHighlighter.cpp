// This file contains the QSL highlighting of the code memo (see
// uQelQslHighlighter.h).
#include "uQelQslHighlighter.h"

#include "uQelCoreCommands.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterCustomModule.h"
#include "uQelInterpreterModuleList.h"
#include "uQelNumberRules.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>

namespace {

bool IsBlankish(QChar AChar)
{
    // Takes in the control characters as well as the space, so tabs count as blank here.
    return AChar.unicode() <= u' ';
}

// The characters at which a text document breaks a plain text's lines.
bool IsLineBreak(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xfdd0 || c == 0xfdd1;
}

bool IsNameChar(QChar AChar)
{
    // Only ASCII letters, digits and the underscore count, so an umlaut ends a name.
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

QString AsciiLower(QStringView AText)
{
    // The buffer can stay uninitialized because QChar maps one character to one, so the loop fills
    // it exactly. The tables' keys are made with this version and looked up with the buffer
    // version below, so both must map every character alike.
    QString out(AText.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (const QChar c : AText)
        *p++ = c.toLower();
    return out;
}

QString AsciiUpper(QStringView AText)
{
    QString out(AText.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (const QChar c : AText)
        *p++ = c.toUpper();
    return out;
}

// A word changed letter by letter into a buffer that lives on the stack
// for the usual short word; ASCII letters without Unicode's tables.
using TWordBuffer = QVarLengthArray<QChar, 64>;

QChar FastLower(QChar AChar)
{
    const char16_t c = AChar.unicode();
    // Characters beyond ASCII go through Qt's mapping, which keeps the result equal to that of the
    // copying version; for ASCII the two cases lie 32 apart.
    if (c >= 0x80)
        return AChar.toLower();
    return c >= u'A' && c <= u'Z' ? QChar(char16_t(c + 32)) : AChar;
}

QChar FastUpper(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= 0x80)
        return AChar.toUpper();
    return c >= u'a' && c <= u'z' ? QChar(char16_t(c - 32)) : AChar;
}

QStringView AsciiLower(QStringView AText, TWordBuffer &ABuffer)
{
    // The view returned points into ABuffer: it holds only as long as the buffer lives and is
    // overwritten by the next call with the same buffer.
    ABuffer.resize(AText.size());
    QChar *p = ABuffer.data();
    for (const QChar c : AText)
        *p++ = FastLower(c);
    return QStringView(ABuffer.data(), ABuffer.size());
}

QStringView AsciiUpper(QStringView AText, TWordBuffer &ABuffer)
{
    ABuffer.resize(AText.size());
    QChar *p = ABuffer.data();
    for (const QChar c : AText)
        *p++ = FastUpper(c);
    return QStringView(ABuffer.data(), ABuffer.size());
}

// The functions "$NAME(" inside [AFrom, ATo) of the line.
void AddFunctions(QStringView ALine, qsizetype AFrom, qsizetype ATo, const TQelQslWords &AWords,
                  std::vector<TQelQslSpan> &ASpans)
{
    TWordBuffer upper;
    for (qsizetype i = AFrom; i < ATo; ++i) {
        if (ALine.at(i) != u'$')
            continue;
        qsizetype end = i + 1;
        while (end < ATo && IsNameChar(ALine.at(end)))
            ++end;
        // Needs at least one name character and a "(" before ATo, so neither "$(" nor a bare "$A"
        // gives a span.
        if (end == i + 1 || end >= ATo || ALine.at(end) != u'(')
            continue;
        const bool known = AWords.FindUpperFunction(AsciiUpper(ALine.mid(i, end - i), upper));
        // The span covers the "$" and the name but not the bracket: 5 characters for "$GUID(". The
        // lookup gets the "$" too, so the table's names must carry it.
        ASpans.push_back(
            {int(i), int(end - i), known ? TQelQslKind::Function : TQelQslKind::UnknownFunction});
        // The loop's ++i then goes on at the "(", so functions among the arguments are found as
        // well.
        i = end - 1;
    }
}

// The parameter text [AFrom, ATo): names before "=", quoted values, functions.
void AddParams(QStringView ALine, qsizetype AFrom, qsizetype ATo, const TQelQslWords &AWords,
               std::vector<TQelQslSpan> &ASpans)
{
    qsizetype i = AFrom;
    while (i < ATo) {
        const QChar c = ALine.at(i);
        if (c == u'"') {
            const qsizetype close = ALine.indexOf(u'"', i + 1);
            // A quote without a partner before ATo runs to the end of the parameters.
            const qsizetype end = close < 0 || close >= ATo ? ATo : close + 1;
            ASpans.push_back({int(i), int(end - i), TQelQslKind::Quoted});
            // Functions inside quotes come after the quoted span and overlap it. QelQslSynopsisAt
            // relies on this: it passes over the quoted span and still reaches the function.
            AddFunctions(ALine, i + 1, end, AWords, ASpans);
            i = end;
            continue;
        }
        // A name counts as a parameter only at the start or after a blank, so in "a=b=c" just "a="
        // is marked, with its "=" included.
        const bool atStart = i == AFrom || IsBlankish(ALine.at(i - 1));
        if (atStart && IsNameChar(c)) {
            qsizetype end = i;
            while (end < ATo && IsNameChar(ALine.at(end)))
                ++end;
            if (end < ATo && ALine.at(end) == u'=') {
                ASpans.push_back({int(i), int(end + 1 - i), TQelQslKind::Param});
                i = end + 1;
                continue;
            }
        }
        if (c == u'$') {
            qsizetype end = i + 1;
            while (end < ATo && IsNameChar(ALine.at(end)))
                ++end;
            // The range reaches one character past the name because AddFunctions has to see the
            // "(" to accept it. Scanning then resumes at that bracket, so quotes and functions
            // behind it are handled by later rounds.
            AddFunctions(ALine, i, std::min(end + 1, ATo), AWords, ASpans);
            i = std::max(end, i + 1);
            continue;
        }
        ++i;
    }
}

} // namespace

const TQelQslWords &TQelQslWords::Instance()
{
    // Built on the first call and shared from then on, so words that become known later do not get
    // in. The core entries are added first and thereby win over a module's entry of the same name.
    static const TQelQslWords words = [] {
        TQelQslWords w;
        for (const TQelTableEntry &entry : QelCoreWordEntries())
            w.AddWord(entry.Name, entry.Numbered, entry.Synopsis);
        for (const QString &name : QelCoreFunctionNames())
            w.AddFunction(name, name + QStringLiteral("(...)"));
        // This interpreter only serves to list its modules and is destroyed when the lambda
        // returns.
        std::unique_ptr<TQelInterpreter> root =
            QelNewRootInterpreter(TQelInterType::itClient, QStringLiteral("qslwords"));
        for (const TQelInterpreterCustomModule *module : root->Modules()) {
            for (const TQelTableEntry &entry : module->WordEntries())
                w.AddWord(entry.Name, entry.Numbered, entry.Synopsis);
            for (const TQelTableEntry &entry : module->FunctionEntries())
                w.AddFunction(entry.Name, entry.Synopsis);
        }
        return w;
    }();
    return words;
}

void TQelQslWords::AddWord(const QString &AWord, bool ANumbered, const QString &ASynopsis)
{
    TTable &table = ANumbered ? FNumbered : FExact;
    // Numbered words are stored in lower case and so match in any case, while the others keep
    // their spelling. try_emplace leaves an existing entry alone, so the first synopsis of a word
    // stays.
    table.try_emplace(ANumbered ? AsciiLower(AWord) : AWord, ASynopsis);
}

void TQelQslWords::AddFunction(const QString &AName, const QString &ASynopsis)
{
    FFunctions.try_emplace(AsciiUpper(AName), ASynopsis);
}

bool TQelQslWords::FindWord(QStringView AWord, QString *ASynopsis) const
{
    // On a miss ASynopsis is left untouched, so callers should pass an empty string.
    if (const auto exact = FExact.find(AWord); exact != FExact.end()) {
        if (ASynopsis)
            *ASynopsis = exact->second;
        return true;
    }
    if (FNumbered.empty())
        return false;
    // The prefix is the word without its index digits, or the whole word.
    qsizetype digits = AWord.size();
    // For "memo12" this stops at 4, leaving the prefix "memo".
    while (digits > 0 && AWord.at(digits - 1).isDigit())
        --digits;
    TWordBuffer lower;
    if (FindNumbered(AWord, AsciiLower(AWord.left(digits), lower), ASynopsis))
        return true;
    // The second try is for prefixes that end in digits themselves: "base64" is looked up as
    // "base" first and then whole. It may reuse the buffer because the first view is no longer
    // needed.
    return digits < AWord.size() && FindNumbered(AWord, AsciiLower(AWord, lower), ASynopsis);
}

bool TQelQslWords::FindNumbered(QStringView AWord, QStringView APrefix, QString *ASynopsis) const
{
    const auto numbered = FNumbered.find(APrefix);
    if (numbered == FNumbered.end())
        return false;
    // An ASCII word that is the prefix itself has the index 1, as
    // CommandWithIndex would find, without the copies it takes for that.
    const bool plainPrefix =
        APrefix.size() == AWord.size() &&
        std::all_of(AWord.begin(), AWord.end(), [](QChar AChar) { return AChar.unicode() < 0x80; });
    int index = 0;
    // Finding the prefix is not enough; CommandWithIndex decides whether the rest is an index.
    // fromRawData copies nothing, so AWord's characters must stay valid during the call.
    if (!plainPrefix &&
        !CommandWithIndex(QString::fromRawData(AWord.data(), AWord.size()), numbered->first, index))
        return false;
    if (ASynopsis)
        *ASynopsis = numbered->second;
    return true;
}

bool TQelQslWords::FindUpperFunction(QStringView AName) const
{
    // The name must already be in upper case, as the keys are; FindFunction does that conversion
    // itself.
    return FFunctions.find(AName) != FFunctions.end();
}

bool TQelQslWords::FindFunction(QStringView AName, QString *ASynopsis) const
{
    TWordBuffer upper;
    const auto found = FFunctions.find(AsciiUpper(AName, upper));
    if (found == FFunctions.end())
        return false;
    if (ASynopsis)
        *ASynopsis = found->second;
    return true;
}

std::vector<TQelQslSpan> QelQslLineSpans(QStringView ALine, const TQelQslWords &AWords)
{
    std::vector<TQelQslSpan> ASpans;
    QelQslLineSpans(ALine, AWords, ASpans);
    return ASpans;
}

void QelQslLineSpans(QStringView ALine, const TQelQslWords &AWords,
                     std::vector<TQelQslSpan> &ASpans)
{
    // clear() keeps the vector's memory, so a caller that passes the same one for each line rarely
    // allocates.
    ASpans.clear();
    qsizetype from = 0;
    qsizetype to = ALine.size();
    while (from < to && IsBlankish(ALine.at(from)))
        ++from;
    while (to > from && IsBlankish(ALine.at(to - 1)))
        --to;
    if (from == to)
        return;
    const QStringView line = ALine.mid(from, to - from);
    // The order of these tests matters: "----" also starts with "--" and would be taken for a
    // comment if that were tested first. All three take the whole trimmed line as one span,
    // counted from the start of ALine.
    if (line.startsWith(u"~~")) {
        ASpans.push_back({int(from), int(to - from), TQelQslKind::BlockEnd});
        return;
    }
    if (line.startsWith(u"----")) {
        ASpans.push_back({int(from), int(to - from), TQelQslKind::Break});
        return;
    }
    if (line.startsWith(u"--")) {
        ASpans.push_back({int(from), int(to - from), TQelQslKind::Comment});
        return;
    }
    // The word ends at the first blank of the line as the interpreter sees
    // it; a word alone is taken as written, one with parameters lower-cased.
    const qsizetype blank = ALine.indexOf(u' ', from);
    const bool hasParams = blank > from && blank < to;
    const qsizetype wordFrom = from;
    qsizetype wordTo = hasParams ? blank : to;
    while (wordTo > wordFrom && IsBlankish(ALine.at(wordTo - 1)))
        --wordTo;
    const QStringView raw = ALine.mid(wordFrom, wordTo - wordFrom);
    TWordBuffer lower;
    const bool known = AWords.FindWord(hasParams ? AsciiLower(raw, lower) : raw);
    ASpans.push_back({int(wordFrom), int(wordTo - wordFrom),
                      known ? TQelQslKind::Word : TQelQslKind::UnknownWord});
    if (hasParams)
        AddParams(ALine, blank + 1, to, AWords, ASpans);
}

QString QelQslSynopsisAt(const QString &ALine, int APos, const TQelQslWords &AWords)
{
    for (const TQelQslSpan &span : QelQslLineSpans(ALine, AWords)) {
        if (APos < span.Start || APos >= span.Start + span.Length)
            continue;
        QString synopsis;
        const QStringView text = QStringView(ALine).mid(span.Start, span.Length);
        if (span.Kind == TQelQslKind::Word) {
            // The span does not tell whether the word was matched as written or in lower case, so
            // both are tried, in that order.
            if (!AWords.FindWord(text, &synopsis))
                AWords.FindWord(AsciiLower(text), &synopsis);
            return synopsis;
        }
        if (span.Kind == TQelQslKind::Function) {
            AWords.FindFunction(text, &synopsis);
            return synopsis;
        }
    }
    return QString();
}

int QelPlainTextLineCount(QStringView AText)
{
    // Starts at 1 because even an empty text makes one line.
    int lines = 1;
    const QChar *p = AText.data();
    const QChar *const end = p + AText.size();
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c > u'\r' && c < QChar::ParagraphSeparator)
            continue; // the usual character
        // Steps over the "\n" while c still holds "\r", so the pair counts once: "a\r\nb" has two
        // lines.
        if (c == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        if (IsLineBreak(QChar(c)))
            ++lines;
    }
    return lines;
}

TQelQslHighlighter::TQelQslHighlighter(QTextDocument *ADocument, const TQelQslWords &AWords)
    : QObject(ADocument), FDocument(ADocument), FWords(AWords)
{
    // All formats must be set before the Rehighlight at the end of the constructor, which applies
    // them.
    auto set = [this](TQelQslKind AKind, const QColor &AColor, bool ABold = false,
                      bool AItalic = false) {
        QTextCharFormat &f = FFormats[int(AKind)];
        f.setForeground(AColor);
        if (ABold)
            f.setFontWeight(QFont::Bold);
        f.setFontItalic(AItalic);
    };
    set(TQelQslKind::Comment, QColor(0x6a, 0x99, 0x55), false, true);
    set(TQelQslKind::Break, QColor(0xc0, 0x00, 0x00), true);
    set(TQelQslKind::BlockEnd, QColor(0x80, 0x00, 0x80), true);
    set(TQelQslKind::Word, QColor(0x00, 0x33, 0xb3), true);
    set(TQelQslKind::UnknownWord, QColor(0xc0, 0x00, 0x00));
    set(TQelQslKind::Param, QColor(0x87, 0x10, 0x94));
    set(TQelQslKind::Quoted, QColor(0x06, 0x7d, 0x17));
    set(TQelQslKind::Function, QColor(0x00, 0x80, 0x80), true);
    set(TQelQslKind::UnknownFunction, QColor(0xc0, 0x00, 0x00));
    FFormats[int(TQelQslKind::UnknownWord)].setUnderlineStyle(QTextCharFormat::WaveUnderline);
    FFormats[int(TQelQslKind::UnknownWord)].setUnderlineColor(QColor(0xc0, 0x00, 0x00));
    connect(
        ADocument, &QTextDocument::contentsChange, this,
        [this](int AFrom, int ARemoved, int AAdded) { ContentsChange(AFrom, ARemoved, AAdded); });
    Rehighlight();
}

void TQelQslHighlighter::Rehighlight()
{
    // Presents the whole document as newly added; an end position that lies in no block is
    // replaced by the last block in ContentsChange.
    ContentsChange(0, 0, FDocument->characterCount());
}

void TQelQslHighlighter::ContentsChange(int AFrom, int /*ARemoved*/, int AAdded)
{
    // Marking the contents dirty below can raise contentsChange again, and without this guard the
    // highlighter would keep calling itself.
    if (FInChange)
        return;
    QTextBlock block = FDocument->findBlock(AFrom);
    if (!block.isValid())
        return;
    QTextBlock last = FDocument->findBlock(AFrom + AAdded);
    if (!last.isValid())
        last = FDocument->lastBlock();
    // A new document may have a new format table.
    FAdopted = 0;
    // A change of the whole document to the expected text: each line is
    // read from the text where the document's line lies in it.
    qsizetype expected = AFrom == 0 && !last.next().isValid() && !FExpected.isNull() ? 0 : -1;
    const int start = block.position();
    for (;;) {
        // Reading from the expected text spares building a string per line with block.text(). Once
        // a line does not fit, expected is -1 and the rest comes from the document.
        const QStringView line = ExpectedLine(block, block == last, expected);
        if (expected >= 0)
            HighlightBlock(block, line);
        else
            HighlightBlock(block, block.text());
        const QTextBlock next = block.next();
        if (block == last || !next.isValid())
            break;
        block = next;
    }
    // The layouts of these lines are laid out again with their formats.
    FInChange = true;
    // Runs to the end of the last block: "ab" at 0 with length 3 and "c" at 3 with length 2 give 3
    // + 2 - 0 = 5.
    FDocument->markContentsDirty(start, last.position() + last.length() - start);
    FInChange = false;
}

// The line of ABlock in the expected text from APos on, when a line break
// (or the end of the text, for the document's last line ALastLine) follows
// it there; APos moves
// behind the break.  Otherwise APos becomes -1, also for the lines after.
QStringView TQelQslHighlighter::ExpectedLine(const QTextBlock &ABlock, bool ALastLine,
                                             qsizetype &APos) const
{
    if (APos < 0)
        return QStringView();
    // A block's length includes its separator, hence the - 1. In "ab\r\ncd" the first line ends at
    // 2, where the "\r" stands, and APos moves on to 4.
    const qsizetype end = APos + ABlock.length() - 1;
    const bool lastLine = ALastLine;
    // Compares lengths and breaks only, not the characters, so FExpected must be the very text the
    // document was given. The size tests come first to keep at(end) within the text.
    if (end > FExpected.size() ||
        (lastLine ? end != FExpected.size()
                  : end == FExpected.size() || !IsLineBreak(FExpected.at(end)))) {
        APos = -1;
        return QStringView();
    }
    const QStringView line = FExpected.mid(APos, end - APos);
    const bool crLf = !lastLine && FExpected.at(end) == u'\r' && end + 1 < FExpected.size() &&
                      FExpected.at(end + 1) == u'\n';
    APos = end + (crLf ? 2 : 1);
    return line;
}

void TQelQslHighlighter::HighlightBlock(const QTextBlock &ABlock, QStringView AText)
{
    ++FHighlighted;
    QelQslLineSpans(AText, FWords, FSpans);
    // The layout keeps its own copy of the list: this one keeps its memory
    // and mostly its formats, as the lines of a text look much alike.
    FRanges.resize(qsizetype(FSpans.size()));
    for (qsizetype i = 0; i < FRanges.size(); ++i) {
        const TQelQslSpan &span = FSpans[size_t(i)];
        QTextLayout::FormatRange &range = FRanges[i];
        range.start = span.Start;
        range.length = span.Length;
        range.format = FFormats[int(span.Kind)];
    }
    // The formats have to be set before AdoptStoredFormats, which reads them back from this
    // layout.
    QTextLayout *layout = ABlock.layout();
    layout->setFormats(FRanges);
    AdoptStoredFormats(*layout);
}

void TQelQslHighlighter::AdoptStoredFormats(const QTextLayout &ALayout)
{
    unsigned missing = 0;
    // One bit per kind, so the kinds must stay below the number of bits in an unsigned. Kinds 3
    // and 5 give 40; when FAdopted already holds 8, only 32, kind 5, is left to do.
    for (const TQelQslSpan &span : FSpans)
        missing |= 1u << int(span.Kind);
    missing &= ~FAdopted;
    if (!missing)
        return;
    const QList<QTextLayout::FormatRange> stored = ALayout.formats();
    // The ranges were built in the order of the spans, so entry i of both lists belongs together.
    // From the next line on, FFormats hands the layout's own version of the format back to it.
    for (qsizetype i = 0; i < stored.size() && i < qsizetype(FSpans.size()); ++i) {
        const int kind = int(FSpans[size_t(i)].Kind);
        if (missing & (1u << kind))
            FFormats[kind] = stored.at(i).format;
    }
    FAdopted |= missing;
}
