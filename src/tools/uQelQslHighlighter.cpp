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

namespace {

bool IsBlankish(QChar AChar)
{
    return AChar.unicode() <= u' ';
}

bool IsNameChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

QString AsciiLower(QStringView AText)
{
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

// The functions "$NAME(" inside [AFrom, ATo) of the line.
void AddFunctions(const QString &ALine, int AFrom, int ATo, const TQelQslWords &AWords,
                  std::vector<TQelQslSpan> &ASpans)
{
    for (int i = AFrom; i < ATo; ++i) {
        if (ALine.at(i) != u'$')
            continue;
        int end = i + 1;
        while (end < ATo && IsNameChar(ALine.at(end)))
            ++end;
        if (end == i + 1 || end >= ATo || ALine.at(end) != u'(')
            continue;
        const bool known = AWords.FindUpperFunction(AsciiUpper(QStringView(ALine).mid(i, end - i)));
        ASpans.push_back({i, end - i,
                          known ? TQelQslKind::Function : TQelQslKind::UnknownFunction});
        i = end - 1;
    }
}

// The parameter text [AFrom, ATo): names before "=", quoted values, functions.
void AddParams(const QString &ALine, int AFrom, int ATo, const TQelQslWords &AWords,
               std::vector<TQelQslSpan> &ASpans)
{
    int i = AFrom;
    while (i < ATo) {
        const QChar c = ALine.at(i);
        if (c == u'"') {
            int close = ALine.indexOf(u'"', i + 1);
            const int end = close < 0 || close >= ATo ? ATo : close + 1;
            ASpans.push_back({i, end - i, TQelQslKind::Quoted});
            AddFunctions(ALine, i + 1, end, AWords, ASpans);
            i = end;
            continue;
        }
        const bool atStart = i == AFrom || IsBlankish(ALine.at(i - 1));
        if (atStart && IsNameChar(c)) {
            int end = i;
            while (end < ATo && IsNameChar(ALine.at(end)))
                ++end;
            if (end < ATo && ALine.at(end) == u'=') {
                ASpans.push_back({i, end + 1 - i, TQelQslKind::Param});
                i = end + 1;
                continue;
            }
        }
        if (c == u'$') {
            int end = i + 1;
            while (end < ATo && IsNameChar(ALine.at(end)))
                ++end;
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
    static const TQelQslWords words = [] {
        TQelQslWords w;
        for (const TQelTableEntry &entry : QelCoreWordEntries())
            w.AddWord(entry.Name, entry.Numbered, entry.Synopsis);
        for (const QString &name : QelCoreFunctionNames())
            w.AddFunction(name, name + QStringLiteral("(...)"));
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
    QHash<QString, QString> &table = ANumbered ? FNumbered : FExact;
    const QString key = ANumbered ? AsciiLower(AWord) : AWord;
    if (!table.contains(key))
        table.insert(key, ASynopsis);
}

void TQelQslWords::AddFunction(const QString &AName, const QString &ASynopsis)
{
    const QString key = AsciiUpper(AName);
    if (!FFunctions.contains(key))
        FFunctions.insert(key, ASynopsis);
}

bool TQelQslWords::FindWord(const QString &AWord, QString *ASynopsis) const
{
    if (const auto exact = FExact.constFind(AWord); exact != FExact.cend()) {
        if (ASynopsis)
            *ASynopsis = exact.value();
        return true;
    }
    if (FNumbered.isEmpty())
        return false;
    // The prefix is the word without its index digits, or the whole word.
    int digits = int(AWord.size());
    while (digits > 0 && AWord.at(digits - 1).isDigit())
        --digits;
    for (const QString &prefix : {AsciiLower(QStringView(AWord).left(digits)), AsciiLower(AWord)}) {
        const auto numbered = FNumbered.constFind(prefix);
        int index = 0;
        if (numbered != FNumbered.cend() && CommandWithIndex(AWord, numbered.key(), index)) {
            if (ASynopsis)
                *ASynopsis = numbered.value();
            return true;
        }
    }
    return false;
}

bool TQelQslWords::FindUpperFunction(const QString &AName) const
{
    return FFunctions.contains(AName);
}

bool TQelQslWords::FindFunction(const QString &AName, QString *ASynopsis) const
{
    const auto found = FFunctions.constFind(AsciiUpper(AName));
    if (found == FFunctions.cend())
        return false;
    if (ASynopsis)
        *ASynopsis = found.value();
    return true;
}

std::vector<TQelQslSpan> QelQslLineSpans(const QString &ALine, const TQelQslWords &AWords)
{
    std::vector<TQelQslSpan> ASpans;
    QelQslLineSpans(ALine, AWords, ASpans);
    return ASpans;
}

void QelQslLineSpans(const QString &ALine, const TQelQslWords &AWords,
                     std::vector<TQelQslSpan> &ASpans)
{
    ASpans.clear();
    int from = 0;
    int to = int(ALine.size());
    while (from < to && IsBlankish(ALine.at(from)))
        ++from;
    while (to > from && IsBlankish(ALine.at(to - 1)))
        --to;
    if (from == to)
        return;
    const QStringView line = QStringView(ALine).mid(from, to - from);
    if (line.startsWith(u"~~")) {
        ASpans.push_back({from, to - from, TQelQslKind::BlockEnd});
        return;
    }
    if (line.startsWith(u"----")) {
        ASpans.push_back({from, to - from, TQelQslKind::Break});
        return;
    }
    if (line.startsWith(u"--")) {
        ASpans.push_back({from, to - from, TQelQslKind::Comment});
        return;
    }
    // The word ends at the first blank of the line as the interpreter sees
    // it; a word alone is taken as written, one with parameters lower-cased.
    const int blank = int(ALine.indexOf(u' ', from));
    const bool hasParams = blank > from && blank < to;
    const int wordEnd = hasParams ? blank : to;
    int wordFrom = from;
    int wordTo = wordEnd;
    while (wordTo > wordFrom && IsBlankish(ALine.at(wordTo - 1)))
        --wordTo;
    const QStringView raw = QStringView(ALine).mid(wordFrom, wordTo - wordFrom);
    const QString word = hasParams ? AsciiLower(raw) : raw.toString();
    ASpans.push_back({wordFrom, wordTo - wordFrom,
                     AWords.FindWord(word) ? TQelQslKind::Word : TQelQslKind::UnknownWord});
    if (hasParams)
        AddParams(ALine, blank + 1, to, AWords, ASpans);
    return;
}

QString QelQslSynopsisAt(const QString &ALine, int APos, const TQelQslWords &AWords)
{
    for (const TQelQslSpan &span : QelQslLineSpans(ALine, AWords)) {
        if (APos < span.Start || APos >= span.Start + span.Length)
            continue;
        QString synopsis;
        const QString text = ALine.mid(span.Start, span.Length);
        if (span.Kind == TQelQslKind::Word) {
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

TQelQslHighlighter::TQelQslHighlighter(QTextDocument *ADocument, const TQelQslWords &AWords)
    : QObject(ADocument), FDocument(ADocument), FWords(AWords)
{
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
    connect(ADocument, &QTextDocument::contentsChange, this,
            [this](int AFrom, int ARemoved, int AAdded) { ContentsChange(AFrom, ARemoved, AAdded); });
    Rehighlight();
}

void TQelQslHighlighter::Rehighlight()
{
    ContentsChange(0, 0, FDocument->characterCount());
}

void TQelQslHighlighter::ContentsChange(int AFrom, int /*ARemoved*/, int AAdded)
{
    if (FInChange)
        return;
    QTextBlock block = FDocument->findBlock(AFrom);
    if (!block.isValid())
        return;
    QTextBlock last = FDocument->findBlock(AFrom + AAdded);
    if (!last.isValid())
        last = FDocument->lastBlock();
    const int start = block.position();
    for (;; block = block.next()) {
        HighlightBlock(block);
        if (block == last || !block.next().isValid())
            break;
    }
    // The layouts of these lines are laid out again with their formats.
    FInChange = true;
    FDocument->markContentsDirty(start, last.position() + last.length() - start);
    FInChange = false;
}

void TQelQslHighlighter::HighlightBlock(const QTextBlock &ABlock)
{
    ++FHighlighted;
    QelQslLineSpans(ABlock.text(), FWords, FSpans);
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(qsizetype(FSpans.size()));
    for (const TQelQslSpan &span : FSpans)
        ranges.append({span.Start, span.Length, FFormats[int(span.Kind)]});
    ABlock.layout()->setFormats(ranges);
}
