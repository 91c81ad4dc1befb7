// This file contains the text-list commands of the "var" module: filling,
// saving, opening, composing, splitting, sorting and changing the numbered
// text lists ("#text3" works on list 3, "#text" on list 1).
//
//     #text c=$VAL(0)                 one line, functions replaced twice
//     #text_dissect z=a;b;c sep=; ls=Y
//     #text_compose sep=, n=0         the lines joined into value 0
//
// The second replacement of "#text" and "#text_clear" runs restricted: the
// result of the first pass may hold text from data, so functions that run
// code or write anything stay as written there.
#pragma once

#include <QString>

class TQelStringList;
class TQelVarModule;

// The handlers; each works on the executing line of AModule.
class TQelTextListCommands {
public:
    static void TextClearAll(TQelVarModule &AModule);
    static void Text(TQelVarModule &AModule, int AIndex);
    static void TextN(TQelVarModule &AModule, int AIndex);
    static void TextClear(TQelVarModule &AModule, int AIndex);
    static void TextSave(TQelVarModule &AModule, int AIndex);
    static void TextOpen(TQelVarModule &AModule, int AIndex);
    static void TextProps(TQelVarModule &AModule, int AIndex);
    static void TextSet(TQelVarModule &AModule, int AIndex);
    static void TextCompose(TQelVarModule &AModule, int AIndex);
    static void TextDissect(TQelVarModule &AModule, int AIndex);
    static void TextSort(TQelVarModule &AModule, int AIndex);
    static void TextAct(TQelVarModule &AModule, int AIndex);

private:
    // The parameter text with its functions replaced, then restricted again.
    static QString ReplacedTwice(TQelVarModule &AModule);
};

// The list operations behind the commands, without an interpreter.

// Appends the parts of AText before each ASeparator (with ALast, ASeparator is
// appended to AText first, so the rest counts too); nothing for an empty
// separator.
void QelTextDissect(TQelStringList &AList, QString AText, const QString &ASeparator, bool ALast);
// The lines joined with ASeparator between them and, with ALast, after the
// last one.
QString QelTextCompose(const TQelStringList &AList, const QString &ASeparator, bool ALast);
// "#text_set": AIndexText "all" takes the lines of AText, "last" or a number
// replaces that line.  False (nothing changed) for the index -1, an
// unreadable index, "last" on an empty list and an index at or beyond the end.
bool QelTextSet(TQelStringList &AList, const QString &AIndexText, const QString &AText);
// "#text_act": "move", "delete" or "insert"; any other action does nothing.
void QelTextAct(TQelStringList &AList, const QString &AAction, int ACurrent, int ANew,
                const QString &AText);
// "#text_sort": "inv" reverses the lines (a sorted list sorts them again),
// anything else sorts them without regard to case.
void QelTextSort(TQelStringList &AList, const QString &AKind);
// The lines of a "#text_save" with sort: sorted without regard to case, of
// lines equal without regard to case only the first in list order.
QStringList QelSortedUniqueLines(const TQelStringList &AList);
