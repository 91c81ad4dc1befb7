// This file contains TQelStringList, the variables module's line list.
#include "uQelStringList.h"

#include "uQelError.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

// The collator is built on first use and then shared, so single comparisons, the binary search and
// the collated sort all work with the same German, case-blind settings.
const QCollator &GermanCollator()
{
    static const QCollator Collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return Collator;
}

// Accepts the range from blank to tilde. Control characters are left out because a collator can
// ignore them, so two texts differing only in such a character may still compare equal.
bool IsPrintableAscii(QStringView AText)
{
    for (QChar c : AText)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Equality under the comparison of QelCompareText; printable ASCII texts
// that differ without regard to case never compare equal there, so they
// need no collation.
bool SameText(QStringView A, QStringView B)
{
    // The cheap test goes first; only pairs that differ here and hold a character outside
    // printable ASCII pay for a collation.
    if (A.compare(B, Qt::CaseInsensitive) == 0)
        return true;
    if (IsPrintableAscii(A) && IsPrintableAscii(B))
        return false;
    return GermanCollator().compare(A, B) == 0;
}

} // namespace

int QelCompareText(const QString &A, const QString &B)
{
    // This answer must agree with the same test in Sort, otherwise the binary search would look
    // through an order other than the one Sort made.
    if (A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0)
        return 0;
    return GermanCollator().compare(A, B);
}

// FNextCr and FNextLf start at the first break of each kind, or at -1 when the text has none; Next
// moves them on.
TQelLineWalk::TQelLineWalk(QStringView AText)
    : FText(AText), FNextCr(AText.indexOf(u'\r')), FNextLf(AText.indexOf(u'\n'))
{
}

bool TQelLineWalk::Next(QStringView &ALine)
{
    // The breaks are found with the library's character search; the next
    // CR and the next LF are each searched again only once passed, so a
    // text without CR (the usual case) is walked once.
    const qsizetype length = FText.size();
    // A text that ends in a break leaves FStart at its length, so "a\n" gives just "a", while "\n"
    // still gives one empty line.
    if (FStart >= length)
        return false;
    // A position of -1 is kept, so a break character that has run out is not searched for again.
    if (FNextCr >= 0 && FNextCr < FStart)
        FNextCr = FText.indexOf(u'\r', FStart);
    if (FNextLf >= 0 && FNextLf < FStart)
        FNextLf = FText.indexOf(u'\n', FStart);
    qsizetype end = FNextLf;
    // The nearer break ends the line; a missing one (-1) must not win the comparison.
    if (FNextCr >= 0 && (end < 0 || FNextCr < end))
        end = FNextCr;
    if (end < 0) {
        ALine = FText.mid(FStart);
        FStart = length;
        return true;
    }
    ALine = FText.mid(FStart, end - FStart);
    FStart = end + 1;
    // CR LF counts as one break. In "a\r\n\nb" the CR at 1 ends "a" and FStart becomes 3, so the
    // LF at 3 ends an empty line and "b" follows.
    if (FText.at(end) == u'\r' && FStart < length && FText.at(FStart) == u'\n')
        ++FStart;
    return true;
}

QStringList QelSplitLines(const QString &AText)
{
    QStringList result;
    // Only LF is counted, which fits LF and CR LF texts; with lone CRs the list simply grows past
    // the reservation.
    result.reserve(AText.count(u'\n') + 1);
    TQelLineWalk walk(AText);
    QStringView line;
    // A line as long as the whole text means there was no break, so the string itself is shared
    // instead of being copied.
    while (walk.Next(line))
        result.append(line.size() == AText.size() ? AText : line.toString());
    return result;
}

QString QelJoinLines(const QStringList &ALines)
{
    // No lines give the empty text and one empty line gives a single CR LF, so QelSplitLines
    // restores the list as long as no line holds a break itself.
    QString result;
    for (const QString &line : ALines) {
        result += line;
        result += QStringLiteral("\r\n");
    }
    return result;
}

TQelStringList::TQelStringList(bool ASorted, TQelDuplicates ADuplicates)
    : FSorted(ASorted), FDuplicates(ADuplicates)
{
}

// The bound is passed in because Insert also allows the position just past the last line and hands
// over Count() + 1.
void TQelStringList::CheckIndex(int AIndex, int ACount) const
{
    if (AIndex < 0 || AIndex >= ACount)
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

void TQelStringList::CheckNotSorted() const
{
    if (FSorted)
        throw EQelError(QStringLiteral("Operation not allowed on sorted list"));
}

const QString &TQelStringList::Get(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FLines.at(AIndex);
}

void TQelStringList::Put(int AIndex, const QString &ALine)
{
    // The sorted check comes first, so a sorted list reports that error even when the index is
    // wrong too.
    CheckNotSorted();
    CheckIndex(AIndex, Count());
    FLines[AIndex] = ALine;
}

// Works only while FLines is in QelCompareText order. Among equal lines it answers the first,
// since the search continues to the left after a match.
int TQelStringList::FindSorted(const QString &ALine, bool &AFound) const
{
    const auto lineAt = [this](int AIndex) -> const QString & { return FLines.at(AIndex); };
    return QelFindSortedText(Count(), lineAt, ALine, AFound);
}

int TQelStringList::Add(const QString &ALine)
{
    // A plain list takes duplicates whatever FDuplicates says.
    if (!FSorted) {
        FLines.append(ALine);
        return Count() - 1;
    }
    bool found = false;
    const int index = FindSorted(ALine, found);
    if (found) {
        // With dupAccept neither branch applies, and the new line goes in front of the equal ones
        // because index is the first of them.
        if (FDuplicates == dupIgnore)
            return -1;
        if (FDuplicates == dupError)
            throw EQelError(QStringLiteral("String list does not allow duplicates"));
    }
    FLines.insert(index, ALine);
    return index;
}

void TQelStringList::Insert(int AIndex, const QString &ALine)
{
    CheckNotSorted();
    CheckIndex(AIndex, Count() + 1);
    FLines.insert(AIndex, ALine);
}

void TQelStringList::Delete(int AIndex)
{
    // Allowed on a sorted list as well, since removing a line leaves the others in order.
    CheckIndex(AIndex, Count());
    FLines.removeAt(AIndex);
}

void TQelStringList::Move(int ACurIndex, int ANewIndex)
{
    // Equal indexes return before the checks, so such a call raises no error on a sorted list
    // either.
    if (ACurIndex == ANewIndex)
        return;
    CheckNotSorted();
    CheckIndex(ACurIndex, Count());
    CheckIndex(ANewIndex, Count());
    FLines.move(ACurIndex, ANewIndex);
}

int TQelStringList::IndexOf(const QString &ALine) const
{
    if (FSorted) {
        bool found = false;
        const int index = FindSorted(ALine, found);
        return found ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (SameText(FLines.at(i), ALine))
            return i;
    return -1;
}

int TQelStringList::IndexOfName(const QString &AName) const
{
    // A sorted list is walked line by line too, and a line without "=" is passed over, although
    // Name answers its whole text.
    for (int i = 0; i < Count(); ++i) {
        const QString &line = FLines.at(i);
        const qsizetype p = line.indexOf(u'=');
        if (p >= 0 && SameText(QStringView(line).left(p), AName))
            return i;
    }
    return -1;
}

QString TQelStringList::Value(const QString &AName) const
{
    const int i = IndexOfName(AName);
    if (i < 0)
        return QString();
    const QString &line = FLines.at(i);
    // Cuts at the first "=", so "a=b=c" gives "b=c". A line "a=" gives the same empty text as an
    // absent name.
    return line.mid(line.indexOf(u'=') + 1);
}

void TQelStringList::SetValue(const QString &AName, const QString &AValue)
{
    // On a sorted list a new name can be added and a line deleted, but changing an existing value
    // ends in the error of Put.
    const int i = IndexOfName(AName);
    if (AValue.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    // An existing entry keeps the spelling of its name; only its value changes.
    if (i < 0)
        Add(AName + u'=' + AValue);
    else
        Put(i, Name(i) + u'=' + AValue);
}

void TQelStringList::AppendValue(const QString &AName, const QString &AText)
{
    const int i = IndexOfName(AName);
    // A sorted list refuses to replace a line, whatever the value becomes.
    if (i < 0 || FSorted) {
        // An absent name has the value "", so this adds a line when AText has content and does
        // nothing when it is empty.
        SetValue(AName, Value(AName) + AText);
        return;
    }
    // The reference lets the text grow in place without rebuilding the line; it must not be used
    // after Delete.
    QString &line = FLines[i];
    if (!AText.isEmpty())
        line += AText;
    else if (line.indexOf(u'=') == line.size() - 1)
        Delete(i); // the empty value deletes the line
}

QString TQelStringList::Name(int AIndex) const
{
    const QString &line = Get(AIndex);
    const qsizetype p = line.indexOf(u'=');
    return p < 0 ? line : line.left(p);
}

QString TQelStringList::Text() const
{
    return QelJoinLines(FLines);
}

void TQelStringList::SetText(const QString &AText)
{
    SetLines(QelSplitLines(AText));
}

void TQelStringList::SetLines(const QStringList &ALines)
{
    // A sorted list is refilled through Add, so its duplicate rule applies to each line; with
    // dupError the lines added before the refused one stay.
    FLines.clear();
    if (!FSorted) {
        FLines = ALines;
        return;
    }
    for (const QString &line : ALines)
        Add(line);
}

namespace {

// The empty text passes as well. Digits, blanks and punctuation do not, as the collator orders
// them by rules of its own.
bool IsAsciiLetters(const QString &AText)
{
    for (const QChar C : AText) {
        const char16_t U = C.unicode();
        if (!((U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z')))
            return false;
    }
    return true;
}

// Sorts ALines stably by the keys AKeyOf makes once per line, ALess
// comparing two lines through their keys.
template <class TKey, class TKeyOf, class TLess>
QStringList SortedByKeys(const QStringList &ALines, TKeyOf AKeyOf, TLess ALess)
{
    // Line points into ALines, which must stay unchanged until Sorted is filled; the sort then
    // moves pointers and keys, not the texts.
    struct TKeyed {
        const QString *Line;
        TKey Key;
    };
    std::vector<TKeyed> Keyed;
    Keyed.reserve(std::size_t(ALines.size()));
    for (const QString &Line : ALines)
        Keyed.push_back(TKeyed{&Line, AKeyOf(Line)});
    std::stable_sort(Keyed.begin(), Keyed.end(), [&ALess](const TKeyed &A, const TKeyed &B) {
        return ALess(*A.Line, A.Key, *B.Line, B.Key);
    });
    QStringList Sorted;
    Sorted.reserve(ALines.size());
    for (const TKeyed &Entry : Keyed)
        Sorted.append(*Entry.Line);
    return Sorted;
}

} // namespace

void TQelStringList::Sort()
{
    // The order of QelCompareText, with each line's key made once.  Lines
    // of ASCII letters only compare under the German rules as their
    // lower-case texts do; any other line needs the collation key, whose
    // comparison answers what the collator's comparison answers.
    if (std::all_of(FLines.cbegin(), FLines.cend(), IsAsciiLetters)) {
        FLines = SortedByKeys<QString>(
            FLines, [](const QString &Line) { return Line.toLower(); },
            [](const QString &, const QString &AKey, const QString &, const QString &BKey) {
                return AKey < BKey;
            });
        return;
    }
    const QCollator &Collator = GermanCollator();
    FLines = SortedByKeys<QCollatorSortKey>(
        FLines, [&Collator](const QString &Line) { return Collator.sortKey(Line); },
        [](const QString &A, const QCollatorSortKey &AKey, const QString &B,
           const QCollatorSortKey &BKey) {
            // Texts equal without regard to case count as equal before their keys are asked, as in
            // QelCompareText, and the stable sort keeps their order.
            if (A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0)
                return false;
            return AKey.compare(BKey) < 0;
        });
}

void TQelStringList::SetSorted(bool AValue)
{
    // Sorting comes before the flag is set and keeps duplicates already present. Turning the flag
    // off leaves the lines as they stand.
    if (AValue && !FSorted)
        Sort();
    FSorted = AValue;
}
