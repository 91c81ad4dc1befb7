// This file contains TQelStringList, the list of text lines behind the
// variables module's lists: plain or sorted line lists, name=value lists
// (named variables, global variables, rights definitions, value lists) and
// the text lists scripts fill.
//
// The rules are the class library's string list rules that scripts rely on:
// - Lines are compared without regard to case under the German regional
//   rules (QelCompareText); the first matching line counts.
// - A name=value line has its name before the first "="; reading an absent
//   name gives "", writing the empty value deletes the line.
// - A sorted list keeps its lines in order: adding puts a line at its place
//   and a duplicate is ignored, accepted or refused as the list says;
//   replacing, inserting and moving lines are refused.
// - An index outside the list is an error (EQelError).
#pragma once

#include <QString>
#include <QStringList>

// Compares two texts without regard to case under the German regional rules:
// < 0, 0 or > 0 (0 also for texts equal without regard to case).
int QelCompareText(const QString &A, const QString &B);

// Binary search of ACount entries sorted by QelCompareText, AKeyAt(i) giving
// the text of entry i: answers the position of the first entry not below AKey
// (where AKey belongs) and sets AFound when an entry equals AKey.
template <typename TKeyAt>
int QelFindSortedText(int ACount, TKeyAt AKeyAt, const QString &AKey, bool &AFound)
{
    int low = 0;
    int high = ACount - 1;
    AFound = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = QelCompareText(AKeyAt(mid), AKey);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0)
                AFound = true;
        }
    }
    return low;
}

// How a sorted list treats a line that it holds already.
enum TQelDuplicates { dupIgnore, dupAccept, dupError };

class TQelStringList {
public:
    TQelStringList() = default;
    explicit TQelStringList(bool ASorted, TQelDuplicates ADuplicates = dupIgnore);

    int Count() const { return FLines.size(); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    // The line at AIndex; an index outside the list is an error.
    const QString &Get(int AIndex) const;
    // Replaces the line at AIndex; an error on a sorted list.
    void Put(int AIndex, const QString &ALine);
    // Appends the line (a sorted list puts it at its place); answers its
    // index, or -1 when a sorted list ignored it as a duplicate.
    int Add(const QString &ALine);
    // Inserts the line before AIndex (0..Count); an error on a sorted list.
    void Insert(int AIndex, const QString &ALine);
    void Delete(int AIndex);
    // Moves the line at ACurIndex so that it stands at ANewIndex; an error on
    // a sorted list.
    void Move(int ACurIndex, int ANewIndex);
    void Clear() { FLines.clear(); }

    // Index of the first line equal to ALine without regard to case; -1.
    int IndexOf(const QString &ALine) const;
    // Index of the first line whose name (text before its first "=") equals
    // AName without regard to case; -1.
    int IndexOfName(const QString &AName) const;
    // The value of the first line named AName; "" when there is none.
    QString Value(const QString &AName) const;
    // Writes the value of the first line named AName (its name keeps its
    // spelling), appends "AName=AValue" when there is none, and deletes the
    // line when AValue is empty.
    void SetValue(const QString &AName, const QString &AValue);
    // SetValue(AName, Value(AName) + AText), with AText appended to the line
    // itself: n appends to one value cost time linear in n.
    void AppendValue(const QString &AName, const QString &AText);
    // The name of the line at AIndex: its text before the first "=" (the
    // whole line when it has none).
    QString Name(int AIndex) const;

    // All lines, each followed by CR LF.
    QString Text() const;
    // Replaces the lines by the lines of AText, split at CR LF, LF or CR; a
    // last line break adds no empty line.  A sorted list sorts them.
    void SetText(const QString &AText);
    // Replaces the lines by ALines.  A sorted list sorts them.
    void SetLines(const QStringList &ALines);
    // Sorts the lines without regard to case (stable).
    void Sort();

    bool Sorted() const { return FSorted; }
    // Turning sorting on sorts the lines at once.
    void SetSorted(bool AValue);
    TQelDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TQelDuplicates AValue) { FDuplicates = AValue; }

    const QStringList &Lines() const { return FLines; }

private:
    void CheckIndex(int AIndex, int ACount) const;
    void CheckNotSorted() const;
    // Position where ALine belongs in the sorted lines; AFound tells whether
    // an equal line stands there.
    int FindSorted(const QString &ALine, bool &AFound) const;

    QStringList FLines;
    bool FSorted = false;
    TQelDuplicates FDuplicates = dupIgnore;
};

// The lines of a text as QelSplitLines splits them, one after another, as
// views into the text (which must outlive the walk).
class TQelLineWalk {
public:
    explicit TQelLineWalk(QStringView AText);
    // The next line in ALine (OUT); false after the last one.
    bool Next(QStringView &ALine);

private:
    QStringView FText;
    qsizetype FStart = 0;
    qsizetype FNextCr;
    qsizetype FNextLf;
};

// Splits a text into lines at CR LF, LF or CR; a last line break adds no
// empty line, and the empty text gives no line.
QStringList QelSplitLines(const QString &AText);
// Joins lines into a text, each line followed by CR LF.
QString QelJoinLines(const QStringList &ALines);
