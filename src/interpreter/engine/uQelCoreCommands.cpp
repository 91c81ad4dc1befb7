// This file contains the core words of the interpreter and their table.
#include "uQelCoreCommands.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelTextRules.h"
#include "uQelValueAdd.h"
#include "uQelValues.h"

#include <QHash>

#include <vector>

namespace {

using TQelCoreWordRow = TQelWordRow<TQelCustomInterpreter>;

// A row's handler for a word that takes no index.
template <void (*AHandler)(TQelCustomInterpreter &)>
void Run(TQelCustomInterpreter &AInter, int)
{
    // The handler is a template argument, so each instance is a plain function with the signature
    // a table row needs; the index is dropped.
    AHandler(AInter);
}

using T = TQelCoreCommands;

// The core words, in the order they are documented (and tested).
const TQelCoreWordRow KCoreWords[] = {
    {"~", wkExact, "~ [CONDITION]", &Run<&CmdFilter>},
    {"#log", wkExact, "#log c=TEXT [y=TYPE]", &Run<&T::CmdLog>},
    {"#logi", wkExact, "#logi TEXT", &Run<&T::CmdLogI>},
    {"#setval", wkExact, "#setval n=INDEX z=VALUE [ie=VALUE] [rf=Y|N] [r=RIGHTS] [cnd=CONDITION]",
     &Run<&T::CmdSetVal>},
    {"#val_set", wkExact, "#val_set n=INDEX z=VALUE [ie=VALUE] [rf=Y|N] [r=RIGHTS] [cnd=CONDITION]",
     &Run<&T::CmdSetVal>},
    {"#val_add", wkExact,
     "#val_add n=INDEX z=OPERAND [y=int|curr|date|datetime] [r=RIGHTS] [cnd=CONDITION]",
     &Run<&T::CmdValAdd>},
    {"#clearvals", wkExact, "#clearvals", &Run<&T::ClearValues>},
    {"#val_clearall", wkExact, "#val_clearall", &Run<&T::ClearValues>},
    {"#newtabcmd", wkExact, "#newtabcmd [c=CAPTION] [cmd=COMMAND] [debug=Y|N]", &Run<&T::TabNew>},
    {"#tab_new", wkExact, "#tab_new [c=CAPTION] [cmd=COMMAND] [debug=Y|N]", &Run<&T::TabNew>},
    {"#tab_close", wkExact, "#tab_close", &Run<&T::TabClose>},
    {"#exception_info", wkExact, "#exception_info z=TEXT", &Run<&T::CmdExceptionInfo>},
};

// Returns a copy, so the text a handler works on stays the same even if LineP changes while
// functions are replaced.
QString Line(TQelCustomInterpreter &AInter)
{
    return AInter.LineP();
}

// The rows hashed by word: exact words by the word itself, numbered words
// in table order (each tried with CommandWithIndex).
struct TQelCoreWordIndex {
    // The pointers lead into KCoreWords, which lives as long as the program.
    QHash<QString, const TQelCoreWordRow *> Exact;
    std::vector<const TQelCoreWordRow *> Numbered;
    QList<TQelTableEntry> Entries;
};

const TQelCoreWordIndex &CoreWordIndex()
{
    static const TQelCoreWordIndex table = [] {
        TQelCoreWordIndex result;
        for (const TQelCoreWordRow &row : KCoreWords) {
            const QString word = QString::fromLatin1(row.Word);
            // Of two rows with the same exact word the first one counts, yet both would appear in
            // Entries.
            if (row.Kind == wkNumbered)
                result.Numbered.push_back(&row);
            else if (!result.Exact.contains(word))
                result.Exact.insert(word, &row);
            result.Entries.append(TQelTableEntry{word, QString::fromLatin1(row.Synopsis),
                                                 row.Kind == wkNumbered, qffNone});
        }
        return result;
    }();
    return table;
}

} // namespace

TQelCoreWordHandler QelFindCoreWord(const QString &AWord, int &AIndex)
{
    const TQelCoreWordIndex &words = CoreWordIndex();
    const TQelCoreWordRow *row = words.Exact.value(AWord, nullptr);
    int wordIndex = 0;
    // A numbered row above the exact one in the table wins.
    for (const TQelCoreWordRow *numbered : words.Numbered) {
        // Both pointers lie in KCoreWords, so comparing addresses compares table positions. With
        // the exact word in row 5 and numbered words in rows 3 and 8, row 3 is tried and row 8
        // ends the search. While the table has only wkExact rows, the loop has nothing to walk.
        if (row && row < numbered)
            break;
        int found = 0;
        if (CommandWithIndex(AWord, QLatin1String(numbered->Word), found)) {
            row = numbered;
            wordIndex = found;
            break;
        }
    }
    if (!row)
        return nullptr;
    // Written only on a hit; an exact word gives 0, and an unknown word leaves the caller's
    // variable as it was.
    AIndex = wordIndex;
    return row->Handler;
}

const QList<TQelTableEntry> &QelCoreWordEntries()
{
    return CoreWordIndex().Entries;
}

// CmdFilter: a "~" inside the branch that ran ends the block's work (every
// line up to "~~" is skipped); otherwise the condition, its functions
// replaced, decides whether this branch runs.  "~" alone is true (else).
void CmdFilter(TQelCustomInterpreter &AInter)
{
    // For the lines "~ N", a, "~ Y", b, "~", c, "~~" the status goes from fsNone to fsOutFilter (a
    // is skipped), fsInFilter (b runs) and fsFilterDone (c is skipped); "~~" then sets fsNone
    // again in InterpretCodeLine.
    const TQelInterpreterFilterStatus LStatus = AInter.FilterStatus();
    if (LStatus == fsInFilter || LStatus == fsFilterDone) {
        AInter.SetFilterStatus(fsFilterDone);
        return;
    }
    // Set before the condition is evaluated, so a branch whose condition raises an error does not
    // count as running.
    AInter.SetFilterStatus(fsOutFilter);
    if (AInter.ParseBoolStatement(AInter.ReplaceFunctions(AInter.LineP())))
        AInter.SetFilterStatus(fsInFilter);
}

void TQelCoreCommands::CmdLog(TQelCustomInterpreter &AInter)
{
    QString Text;
    if (!AInter.FindParam(QStringLiteral("c"), Text))
        Text = QStringLiteral("#log, Parameter c nicht gesetzt");
    Text = AInter.ReplaceFunctions(Text + QStringLiteral("   "));
    const QString Type = AInter.FindParamString(QStringLiteral("y"), QStringLiteral("I"));
    AInter.Inter()->DoLog(Type, Text);
}

void TQelCoreCommands::CmdLogI(TQelCustomInterpreter &AInter)
{
    AInter.Inter()->DoLog(QStringLiteral("I"), AInter.ReplaceFunctions(Line(AInter)));
}

bool TQelCoreCommands::ValueTarget(TQelCustomInterpreter &AInter, int &AIndex)
{
    const QString P = Line(AInter);
    // Tested first: when "cnd" is false the command ends silently, without a rights query and
    // without a message about a bad "n".
    if (!AInter.FindParamBooleanReplaced(P, QStringLiteral("cnd"), true))
        return false;
    // Without "r" the default "frm" passes with no rights query; with another name anything but
    // qrWrite ends the command without a message.
    const QString Rights = AInter.FindParamStringLower(QStringLiteral("r"), QStringLiteral("frm"));
    if (Rights != QLatin1String("frm") && AInter.Inter()->GetRightOfDef(Rights) != qrWrite)
        return false;
    // A negative number is refused here with a log message, because ValueForChange would raise an
    // error for it and end the run.
    const auto Index = TryStrToInt(QelTrim(AInter.FindParamString(QStringLiteral("n"), QString())));
    if (!Index || *Index < 0) {
        AInter.Inter()->DoLog(QStringLiteral("E"),
                              QStringLiteral("SetVal, Parameter n is not numeric"));
        return false;
    }
    AIndex = *Index;
    return true;
}

void TQelCoreCommands::CmdSetVal(TQelCustomInterpreter &AInter)
{
    int Index = 0;
    if (!ValueTarget(AInter, Index))
        return;
    const QString P = Line(AInter);
    QString Value = AInter.FindParamStringReplaced(P, QStringLiteral("z"), QString());
    // Decided by the replaced text, not by whether "z" is present: a "z" whose function yields
    // nothing also falls back to "ie". If both are empty, the value is set to an empty text.
    if (Value.isEmpty())
        Value = AInter.FindParamStringReplaced(P, QStringLiteral("ie"), QString());
    // A second pass over a result: it may hold text from data.
    if (AInter.FindParamBooleanReplaced(P, QStringLiteral("rf"), false))
        Value = AInter.ReplaceFunctionsRestricted(Value);
    AInter.SetValues(Index, Value);
}

void TQelCoreCommands::CmdValAdd(TQelCustomInterpreter &AInter)
{
    int Index = 0;
    if (!ValueTarget(AInter, Index))
        return;
    const QString P = Line(AInter);
    const QString Operand = AInter.FindParamStringReplaced(P, QStringLiteral("z"), QString());
    const QString Kind =
        QelLower(AInter.FindParamStringReplaced(P, QStringLiteral("y"), QString()));
    // ValueForChange returns a reference into the value map and creates an empty entry for an
    // unused index. It is fetched only after the operand and kind are replaced, so no reference is
    // held while functions run.
    QelAddByKindTo(AInter.ValueForChange(Index), Operand, Kind, false);
}

void TQelCoreCommands::ClearValues(TQelCustomInterpreter &AInter)
{
    AInter.ClearValues();
}

void TQelCoreCommands::TabNew(TQelCustomInterpreter &AInter)
{
    const QString P = Line(AInter);
    const QString Command = AInter.FindParamStringReplaced(P, QStringLiteral("cmd"), QString());
    const bool Debug = AInter.FindParamBooleanReplaced(P, QStringLiteral("debug"), false);
    const QString Caption =
        AInter.FindParamStringReplaced(P, QStringLiteral("c"), QStringLiteral("New Tab"));
    // Without a tab service the word has no effect, though the functions in its parameters have
    // been replaced by then.
    if (IQelTabService *tabs = QelTabServiceSlot.Get())
        tabs->NewTab(Caption, Command, Debug);
}

void TQelCoreCommands::TabClose(TQelCustomInterpreter &AInter)
{
    // The callback belongs to the root, so the word works from a nested level too; the callback is
    // handed the interpreter whose line runs.
    TQelInterpreter *Root = AInter.Inter();
    if (Root->OnClose)
        Root->OnClose(&AInter);
}

void TQelCoreCommands::CmdExceptionInfo(TQelCustomInterpreter &AInter)
{
    // Without "z" the text becomes empty, the same state Execute sets when it clears.
    AInter.Inter()->SetExceptionInfo(
        AInter.FindParamStringReplaced(Line(AInter), QStringLiteral("z"), QString()));
}
