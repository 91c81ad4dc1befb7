// This file contains the variable and rights commands of the "var" module.
#include "uQelVarCommands.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelTextRules.h"
#include "uQelUserRights.h"
#include "uQelValueAdd.h"
#include "uQelVarModule.h"

namespace {

// Sets, adds to, lists and clears variables, and defines the rights that guard them. The handlers
// take their parameters from the module, and the target chooses between its own named variables
// and the process-wide ones. Rights stores a definition in FRightDefs, and Set and Add later read
// it back through GetRightOfDef, so a "#rights" line has to run before the lines that name it in
// "r". Set and Add treat a missing right differently: Set stores a substitute value, while Add
// does nothing.
const QString DefaultRightsName = QStringLiteral("frm");

// The default name is answered before the module is asked, so a line without "r" may write whoever
// the user is. The comparison is exact and relies on the callers passing the name in lower case.
TQelRight RightOf(TQelVarModule &AModule, const QString &ADefinition)
{
    if (ADefinition == DefaultRightsName)
        return qrWrite;
    return AModule.GetRightOfDef(ADefinition);
}

// The value named AName in AList after adding AOperand by AKind; a text is
// appended in place.
void AddToList(TQelStringList &AList, const QString &AName, const QString &AOperand,
               const QString &AKind, bool AWithMonth)
{
    // A text kind needs no old value and is appended directly; the other kinds read the old value,
    // calculate and store the result. Both calls get the same AWithMonth, so they judge the kind
    // by the same rule.
    if (QelIsTextAddKind(AKind, AWithMonth))
        AList.AppendValue(AName, AOperand);
    else
        AList.SetValue(AName, QelAddByKind(AList.Value(AName), AOperand, AKind, AWithMonth));
}

} // namespace

// Answers the list itself, so a change made through vtGlobal is seen by every interpreter in the
// process.
TQelStringList &TQelVarCommands::List(TQelVarModule &AModule, TTarget ATarget)
{
    return ATarget == vtGlobal ? GlobalVariables() : AModule.FNamedVars;
}

bool TQelVarCommands::HasWriteRight(TQelVarModule &AModule)
{
    const QString Definition = AModule.FindParamStringLower(QStringLiteral("r"), DefaultRightsName);
    // A read right is not enough here: only qrWrite passes.
    return RightOf(AModule, Definition) == qrWrite;
}

// The right selects which parameter supplies the value instead of blocking the command. With
// "r=cust z=5 zr=hidden zn=", a user with write stores 5, one with read stores "hidden", and one
// with neither gets the empty text, which then falls back to "ie".
void TQelVarCommands::Set(TQelVarModule &AModule, TTarget ATarget, bool AOnlyWhenEmpty)
{
    // Tested first, so a false condition leaves before the name or any value parameter is read.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString Definition = AModule.FindParamStringLower(QStringLiteral("r"), DefaultRightsName);
    const QString Name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    QString ValueParam = QStringLiteral("z");
    switch (RightOf(AModule, Definition)) {
    case qrWrite:
        break;
    case qrRead:
        ValueParam = QStringLiteral("zr");
        break;
    default:
        ValueParam = QStringLiteral("zn");
        break;
    }
    QString Value = AModule.FindParamStringReplaced(ValueParam, QString());
    // The value has already had its functions replaced once and may now hold text from data, so
    // the second pass uses the restricted replacement.
    if (AModule.FindParamBooleanReplaced(QStringLiteral("rf"), false))
        Value = AModule.FExecInter->ReplaceFunctionsRestricted(Value);
    // Comes after the second pass, so a value that only "rf" made empty also takes the fallback.
    // The fallback text itself does not go through "rf".
    if (Value.isEmpty())
        Value = AModule.FindParamStringReplaced(QStringLiteral("ie"), QString());
    TQelStringList &Vars = List(AModule, ATarget);
    // The old value is trimmed before the test, so one of blanks only counts as empty and is
    // overwritten. The parameters have been read by now, so their functions have run even when the
    // old value stays.
    if (AOnlyWhenEmpty && !QelTrim(Vars.Value(Name)).isEmpty())
        return;
    Vars.SetValue(Name, Value);
}

void TQelVarCommands::Add(TQelVarModule &AModule, TTarget ATarget)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // Without the write right the command ends silently and the variable keeps its value.
    if (!HasWriteRight(AModule))
        return;
    const QString Name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    const QString Kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    const QString Operand = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    AddToList(List(AModule, ATarget), Name, Operand, Kind, true);
}

// Works on the name=value entries of a numbered text list. Unlike Add it checks no right, and it
// passes false for the month kind.
void TQelVarCommands::TvlAdd(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QString Kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    const QString Name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    const QString Operand = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    AddToList(AModule.TextList(AIndex), Name, Operand, Kind, false);
}

// Takes neither a condition nor a right into account.
void TQelVarCommands::ClearAll(TQelVarModule &AModule, TTarget ATarget)
{
    List(AModule, ATarget).Clear();
}

void TQelVarCommands::Log(TQelVarModule &AModule, TTarget ATarget)
{
    // A line of 40 dashes goes before and after the entries, so an empty list still shows as two
    // dash lines.
    const QString Dashes(40, u'-');
    TQelInterpreter &Root = *AModule.FInter;
    Root.DebugLog(Dashes);
    for (const QString &Line : List(AModule, ATarget).Lines())
        Root.DebugLog(Line);
    Root.DebugLog(Dashes);
}

// Each group path of the user is looked up as a parameter "r_" plus the path. With the groups user
// and user.sales, "r_user=r r_user.sales=w" gives "w". The administrator flag plays no part here;
// GetRightOfDef applies it when the definition is used.
void TQelVarCommands::Rights(TQelVarModule &AModule)
{
    const QString Name = AModule.FindParamStringLower(QStringLiteral("n"), DefaultRightsName);
    const IQelUserRights *User = QelUserRightsSlot.Get();
    // Without a registered user there are no groups, so the definition becomes empty and gives no
    // right.
    const QStringList Groups = User ? User->UserGroups() : QStringList();
    // The letters are lower-cased here because QelRightOfLetter accepts only lower-case ones.
    const QString Result = QelRightsFromGroups(Groups, [&](const QString &AGroup) {
        return AModule.FindParamStringLower(QStringLiteral("r_") + AGroup, QString());
    });
    // Stored even when empty, so an earlier definition of the same name does not stay in force.
    AModule.FRightDefs.SetValue(Name, Result);
}

// Afterwards only administrators and lines using "frm" can still write.
void TQelVarCommands::RightsClear(TQelVarModule &AModule)
{
    AModule.FRightDefs.Clear();
}
