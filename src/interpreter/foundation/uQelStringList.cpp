// This file contains TQelStringList, the variables module's line list.
#include "uQelStringList.h"

#include "uQelError.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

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
    // An existing entry keeps the spelling of its name; only its value changes.
    if (I < 0)
        Add(AName + u'=' + AValue);
    else
        Put(I, Name(I) + u'=' + AValue);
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
    SetLines(QelSplitLines(AText));
}

void TQelStringList::SetLines(const QStringList &ALines)
{
    FLines.clear();
    if (!FSorted) {
        FLines = ALines;
        return;
    }
    for (const QString &line : ALines)
        Add(line);
}

void TQelStringList::Sort()
{
    std::stable_sort(FLines.begin(), FLines.end(), [](const QString &A, const QString &B) {
        return QelCompareText(A, B) < 0;
    });
}

void TQelStringList::SetSorted(bool AValue)
{
    if (AValue && !FSorted)
        Sort();
    FSorted = AValue;
}
