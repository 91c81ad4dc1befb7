// This file contains the text-list commands of the "var" module.
#include "uQelTextListCommands.h"

#include "uOsStuff.h"
#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelTextFile.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <QFileInfo>
#include <algorithm>

// --- List operations ---------------------------------------------------------

void QelTextDissect(TQelStringList &AList, QString AText, const QString &ASeparator, bool ALast)
{
    // An empty separator would be found at index 0 again and again without shortening the text, so
    // the loop would never end.
    if (ASeparator.isEmpty())
        return;
    // Only pieces that a separator follows are added. "a;b;c" gives "a" and "b", and the rest "c"
    // is dropped; with ALast the added separator closes it and "c" is added as well. A text that
    // already ends in a separator then yields an empty last piece.
    if (ALast)
        AText += ASeparator;
    qsizetype Pos = AText.indexOf(ASeparator);
    while (Pos >= 0) {
        AList.Add(AText.left(Pos));
        // Shortens the function's own copy, as AText is passed by value. The pieces go behind what
        // the list already holds.
        AText.remove(0, Pos + ASeparator.size());
        Pos = AText.indexOf(ASeparator);
    }
}

QString QelTextCompose(const TQelStringList &AList, const QString &ASeparator, bool ALast)
{
    QString Result = AList.Lines().join(ASeparator);
    // The join puts separators between the lines only, so this adds the closing one. "a;b;" made
    // this way is split into the same two lines by QelTextDissect without ALast. An empty list
    // stays "" and gets no lone separator.
    if (ALast && !AList.IsEmpty())
        Result += ASeparator;
    return Result;
}

bool QelTextSet(TQelStringList &AList, const QString &AIndexText, const QString &AText)
{
    // The keywords are compared exactly, so the caller has to pass the index in lower case, as
    // TextSet does.
    if (AIndexText == QLatin1String("all")) {
        AList.SetText(AText);
        return true;
    }
    // Indexes count from 0. "last" in an empty list gives 0 - 1 = -1, the same value as a text
    // that is no number, so both end in the refusal below.
    const int Index =
        AIndexText == QLatin1String("last") ? AList.Count() - 1 : StrToIntDef(AIndexText, -1);
    if (Index == -1 || Index >= AList.Count())
        return false;
    AList.Put(Index, AText); // below -1: the list's index error
    return true;
}

void QelTextAct(TQelStringList &AList, const QString &AAction, int ACurrent, int ANew,
                const QString &AText)
{
    // The indexes go to the list unchecked. ANew matters only for "move" and AText only for
    // "insert"; an unknown action leaves the list alone.
    if (AAction == QLatin1String("move"))
        AList.Move(ACurrent, ANew);
    else if (AAction == QLatin1String("delete"))
        AList.Delete(ACurrent);
    else if (AAction == QLatin1String("insert"))
        AList.Insert(ACurrent, AText);
}

void QelTextSort(TQelStringList &AList, const QString &AKind)
{
    // "inv" turns the present order round and does not sort: c, a, b becomes b, a, c. A descending
    // order therefore takes a normal sort first and "inv" after it.
    if (AKind != QLatin1String("inv")) {
        AList.Sort();
        return;
    }
    // Works on a copy of the lines, so the list is not changed until the reversed text is
    // complete.
    QStringList Reversed = AList.Lines();
    std::reverse(Reversed.begin(), Reversed.end());
    TQelStringList Temp;
    for (const QString &Line : Reversed)
        Temp.Add(Line);
    AList.SetText(Temp.Text());
}

QStringList QelSortedUniqueLines(const TQelStringList &AList)
{
    // The temporary list sorts and drops repeats while lines are added: b, a, b gives a, b. AList
    // itself keeps its order and its repeats.
    TQelStringList Sorted(true, dupIgnore);
    for (const QString &Line : AList.Lines())
        Sorted.Add(Line);
    return Sorted.Lines();
}

// --- Commands ----------------------------------------------------------------

QString TQelTextListCommands::ReplacedTwice(TQelVarModule &AModule)
{
    // The second, restricted pass works on the result of the first, so it also sees whatever the
    // first pass put into the line.
    TQelCustomInterpreter &Exec = *AModule.FExecInter;
    return Exec.ReplaceFunctionsRestricted(Exec.ReplaceFunctions(Exec.LineP()));
}

// Empties the module's whole collection of lists, where TextClear empties just the one with the
// given index.
void TQelTextListCommands::TextClearAll(TQelVarModule &AModule)
{
    AModule.FTextList.Clear();
}

void TQelTextListCommands::Text(TQelVarModule &AModule, int AIndex)
{
    // The line is fully replaced before the list is touched, so functions in it run while the list
    // is still unchanged.
    const QString Line = ReplacedTwice(AModule);
    AModule.TextList(AIndex).Add(Line);
}

void TQelTextListCommands::TextN(TQelVarModule &AModule, int AIndex)
{
    // Adds the line as it stands, without the replacement that Text performs.
    AModule.TextList(AIndex).Add(AModule.FExecInter->LineP());
}

void TQelTextListCommands::TextClear(TQelVarModule &AModule, int AIndex)
{
    TQelStringList &List = AModule.TextList(AIndex);
    // Cleared before the line is replaced, the reverse of Text: whatever the replacement does, it
    // happens with this list already empty.
    List.Clear();
    const QString Line = ReplacedTwice(AModule);
    // A line of nothing but blanks only clears the list. The trimmed form is used for this test
    // alone; the line is added with its spaces.
    if (!QelTrim(Line).isEmpty())
        List.Add(Line);
}

void TQelTextListCommands::TextSave(TQelVarModule &AModule, int AIndex)
{
    // A false condition leaves before the other parameters are read, so nothing is written or
    // opened.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString FileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const QString Encoding = AModule.FindParamStringReplaced(QStringLiteral("e"), QString());
    const bool Bom = AModule.FindParamBooleanReplaced(QStringLiteral("bom"), true);
    const bool Sort = AModule.FindParamBoolean(QStringLiteral("sort"), false);
    const bool Open = AModule.FindParamBooleanReplaced(QStringLiteral("o"), false);
    TQelStringList &List = AModule.TextList(AIndex);
    const QString Path = QelLocalPath(FileName);
    // Sorting affects only what is written; the list in memory keeps its order and its repeated
    // lines.
    QelWriteTextFile(Path, Sort ? QelSortedUniqueLines(List) : List.Lines(), Encoding, Bom);
    // Opened only after the writing, under the same converted path.
    if (Open)
        ShellOpen(Path);
}

void TQelTextListCommands::TextOpen(TQelVarModule &AModule, int AIndex)
{
    const QString FileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const QString Encoding = AModule.FindParamStringReplaced(QStringLiteral("e"), QString());
    const QString Path = QelLocalPath(FileName);
    // Tested before the list is touched, so a missing file leaves the old content in place. A
    // folder of that name also counts as missing. The log shows the name as it was given, not the
    // converted path.
    if (!QFileInfo(Path).isFile()) {
        AModule.FInter->DoLog(QStringLiteral("E"),
                              QStringLiteral("#opentext - file doesn't exist: ") + FileName);
        return;
    }
    AModule.TextList(AIndex).SetText(QelReadTextFile(Path, Encoding));
}

void TQelTextListCommands::TextProps(TQelVarModule &AModule, int AIndex)
{
    TQelStringList &List = AModule.TextList(AIndex);
    // Set on every call, so leaving out "srt" switches sorting off, whereas a missing or unknown
    // "dup" keeps the present rule.
    List.SetSorted(AModule.FindParamBooleanReplaced(QStringLiteral("srt"), false));
    const QString Dup = AModule.FindParamStringReplacedLower(QStringLiteral("dup"), QString());
    if (Dup == QLatin1String("ign"))
        List.SetDuplicates(dupIgnore);
    else if (Dup == QLatin1String("acc"))
        List.SetDuplicates(dupAccept);
    else if (Dup == QLatin1String("err"))
        List.SetDuplicates(dupError);
}

void TQelTextListCommands::TextSet(TQelVarModule &AModule, int AIndex)
{
    // Lowered so that "ALL" or "Last" match the keywords in QelTextSet; the text itself keeps its
    // case.
    const QString IndexText = AModule.FindParamStringReplacedLower(QStringLiteral("i"), QString());
    const QString Text = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    // A refused index is only logged as a warning, and the list stays as it was.
    if (!QelTextSet(AModule.TextList(AIndex), IndexText, Text))
        AModule.FInter->DoLog(QStringLiteral("W"), QStringLiteral("#text_set - ix out of range"));
}

void TQelTextListCommands::TextCompose(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString Sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QString());
    const bool Last = AModule.FindParamBooleanReplaced(QStringLiteral("ls"), false);
    const QString Result = QelTextCompose(AModule.TextList(AIndex), Sep, Last);
    // The text goes to the interpreter under the parameter "n"; the list is only read.
    AModule.FExecInter->SetVarOrValue(QStringLiteral("n"), Result);
}

void TQelTextListCommands::TextDissect(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString Text = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const QString Sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QString());
    const bool Last = AModule.FindParamBooleanReplaced(QStringLiteral("ls"), false);
    // The pieces are appended, so a list that should hold nothing else has to be cleared
    // beforehand. With an empty separator nothing is added.
    QelTextDissect(AModule.TextList(AIndex), Text, Sep, Last);
}

void TQelTextListCommands::TextSort(TQelVarModule &AModule, int AIndex)
{
    // Any kind but "inv", a missing one included, leads to the normal sort.
    const QString Kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    QelTextSort(AModule.TextList(AIndex), Kind);
}

void TQelTextListCommands::TextAct(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString Action = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    // Both indexes default to 0, so a "delete" without "cu" is aimed at the first line.
    const int Current = AModule.FindParamIntegerReplaced(QStringLiteral("cu"), 0);
    const int New = AModule.FindParamIntegerReplaced(QStringLiteral("ne"), 0);
    const QString Text = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    QelTextAct(AModule.TextList(AIndex), Action, Current, New, Text);
}
