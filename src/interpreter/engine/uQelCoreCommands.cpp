// This file contains the core words of the interpreter and their table.
#include "uQelCoreCommands.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelTextRules.h"
#include "uQelValueAdd.h"
#include "uQelValues.h"

#include <QHash>

namespace {

struct TQelCoreWord {
    const char *Word;        // compared exactly with the command word
    TQelCoreCommand Handler; // runs the line
};

// The core words, in the order they are documented.
const TQelCoreWord KCoreWords[] = {
    {"~", &CmdFilter},
    {"#log", &TQelCoreCommands::CmdLog},
    {"#logi", &TQelCoreCommands::CmdLogI},
    {"#setval", &TQelCoreCommands::CmdSetVal},
    {"#val_set", &TQelCoreCommands::CmdSetVal},
    {"#val_add", &TQelCoreCommands::CmdValAdd},
    {"#clearvals", &TQelCoreCommands::ClearValues},
    {"#val_clearall", &TQelCoreCommands::ClearValues},
    {"#newtabcmd", &TQelCoreCommands::TabNew},
    {"#tab_new", &TQelCoreCommands::TabNew},
    {"#tab_close", &TQelCoreCommands::TabClose},
    {"#exception_info", &TQelCoreCommands::CmdExceptionInfo},
};

QString Line(TQelCustomInterpreter &AInter)
{
    return AInter.LineP();
}

const QHash<QString, TQelCoreCommand> &CoreWordTable()
{
    static const QHash<QString, TQelCoreCommand> LTable = [] {
        QHash<QString, TQelCoreCommand> LHash;
        for (const TQelCoreWord &LRow : KCoreWords)
            LHash.insert(QString::fromLatin1(LRow.Word), LRow.Handler);
        return LHash;
    }();
    return LTable;
}

} // namespace

TQelCoreCommand QelFindCoreCommand(const QString &AWord)
{
    return CoreWordTable().value(AWord, nullptr);
}

// CmdFilter: a "~" inside the branch that ran ends the block's work (every
// line up to "~~" is skipped); otherwise the condition, its functions
// replaced, decides whether this branch runs.  "~" alone is true (else).
void CmdFilter(TQelCustomInterpreter &AInter)
{
    const TQelInterpreterFilterStatus LStatus = AInter.FilterStatus();
    if (LStatus == fsInFilter || LStatus == fsFilterDone) {
        AInter.SetFilterStatus(fsFilterDone);
        return;
    }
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
    if (!AInter.FindParamBooleanReplaced(P, QStringLiteral("cnd"), true))
        return false;
    const QString Rights = AInter.FindParamStringLower(QStringLiteral("r"), QStringLiteral("frm"));
    if (Rights != QLatin1String("frm") && AInter.Inter()->GetRightOfDef(Rights) != qrWrite)
        return false;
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
    const QString Kind = QelLower(AInter.FindParamStringReplaced(P, QStringLiteral("y"), QString()));
    AInter.SetValues(Index, QelAddByKind(AInter.GetValues(Index), Operand, Kind, false));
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
    if (IQelShellService *Shell = QelShellService())
        Shell->NewTab(Caption, Command, Debug);
}

void TQelCoreCommands::TabClose(TQelCustomInterpreter &AInter)
{
    TQelInterpreter *Root = AInter.Inter();
    if (Root->OnClose)
        Root->OnClose(&AInter);
}

void TQelCoreCommands::CmdExceptionInfo(TQelCustomInterpreter &AInter)
{
    AInter.Inter()->SetExceptionInfo(
        AInter.FindParamStringReplaced(Line(AInter), QStringLiteral("z"), QString()));
}
