// This file contains TQelStringList, the variables module's line list.
#include "uQelStringList.h"

#include "uQelError.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

const QCollator &GermanCollator()
{
    static const QCollator Collator = [] {
        QCollator C(QLocale(QLocale::German, QLocale::Germany));
        C.setCaseSensitivity(Qt::CaseInsensitive);
        return C;
    }();
    return Collator;
}

bool IsPrintableAscii(const QString &AText)
{
    for (QChar C : AText)
        if (C.unicode() < 0x20 || C.unicode() > 0x7E)
            return false;
    return true;
}

// Equality under the comparison of QelCompareText; printable ASCII texts
// that differ without regard to case never compare equal there, so they
// need no collation.
bool SameText(const QString &A, const QString &B)
{
    if (A.compare(B, Qt::CaseInsensitive) == 0)
        return true;
    if (IsPrintableAscii(A) && IsPrintableAscii(B))
        return false;
    return GermanCollator().compare(A, B) == 0;
}

} // namespace

int QelCompareText(const QString &A, const QString &B)
{
    if (A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0)
        return 0;
    return GermanCollator().compare(A, B);
}

QStringList QelSplitLines(const QString &AText)
{
    QStringList Result;
    // One allocation for the list (a line per break at most).
    Result.reserve(AText.count(u'\n') + AText.count(u'\r') + 1);
    qsizetype Start = 0;
    const qsizetype Len = AText.size();
    qsizetype I = 0;
    while (I < Len) {
        const QChar C = AText.at(I);
        if (C == u'\r' || C == u'\n') {
            Result.append(AText.mid(Start, I - Start));
            if (C == u'\r' && I + 1 < Len && AText.at(I + 1) == u'\n')
                ++I;
            Start = I + 1;
        }
        ++I;
    }
    if (Start < Len)
        Result.append(AText.mid(Start));
    return Result;
}

QString QelJoinLines(const QStringList &ALines)
{
    QString Result;
    for (const QString &Line : ALines) {
        Result += Line;
        Result += QStringLiteral("\r\n");
    }
    return Result;
}

TQelStringList::TQelStringList(bool ASorted, TQelDuplicates ADuplicates)
    : FSorted(ASorted), FDuplicates(ADuplicates)
{
}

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
    CheckNotSorted();
    CheckIndex(AIndex, Count());
    FLines[AIndex] = ALine;
}

int TQelStringList::FindSorted(const QString &ALine, bool &AFound) const
{
    const auto LineAt = [this](int AIndex) -> const QString & { return FLines.at(AIndex); };
    return QelFindSortedText(Count(), LineAt, ALine, AFound);
}

int TQelStringList::Add(const QString &ALine)
{
    if (!FSorted) {
        FLines.append(ALine);
        return Count() - 1;
    }
    bool Found = false;
    const int Index = FindSorted(ALine, Found);
    if (Found) {
        if (FDuplicates == dupIgnore)
            return -1;
        if (FDuplicates == dupError)
            throw EQelError(QStringLiteral("String list does not allow duplicates"));
    }
    FLines.insert(Index, ALine);
    return Index;
}

void TQelStringList::Insert(int AIndex, const QString &ALine)
{
    CheckNotSorted();
    CheckIndex(AIndex, Count() + 1);
    FLines.insert(AIndex, ALine);
}

void TQelStringList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count());
    FLines.removeAt(AIndex);
}

void TQelStringList::Move(int ACurIndex, int ANewIndex)
{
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
        bool Found = false;
        const int Index = FindSorted(ALine, Found);
        return Found ? Index : -1;
    }
    for (int I = 0; I < Count(); ++I)
        if (SameText(FLines.at(I), ALine))
            return I;
    return -1;
}

int TQelStringList::IndexOfName(const QString &AName) const
{
    for (int I = 0; I < Count(); ++I) {
        const QString &Line = FLines.at(I);
        const qsizetype P = Line.indexOf(u'=');
        if (P >= 0 && SameText(Line.left(P), AName))
            return I;
    }
    return -1;
}

QString TQelStringList::Value(const QString &AName) const
{
    const int I = IndexOfName(AName);
    if (I < 0)
        return QString();
    const QString &Line = FLines.at(I);
    return Line.mid(Line.indexOf(u'=') + 1);
}

void TQelStringList::SetValue(const QString &AName, const QString &AValue)
{
    const int I = IndexOfName(AName);
    if (AValue.isEmpty()) {
        if (I >= 0)
            Delete(I);
        return;
    }
    const QString Line = AName + u'=' + AValue;
    if (I < 0)
        Add(Line);
    else
        Put(I, Line);
}

QString TQelStringList::Name(int AIndex) const
{
    const QString &Line = Get(AIndex);
    const qsizetype P = Line.indexOf(u'=');
    return P < 0 ? Line : Line.left(P);
}

QString TQelStringList::Text() const
{
    return QelJoinLines(FLines);
}

void TQelStringList::SetText(const QString &AText)
{
    const QStringList New = QelSplitLines(AText);
    FLines.clear();
    if (!FSorted) {
        FLines = New;
        return;
    }
    for (const QString &Line : New)
        Add(Line);
}

namespace {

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
            if (A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0)
                return false;
            return AKey.compare(BKey) < 0;
        });
}

void TQelStringList::SetSorted(bool AValue)
{
    if (AValue && !FSorted)
        Sort();
    FSorted = AValue;
}
