// This file contains TQelCustomInterpreter, the common base of a root
// interpreter and a nested level: the run of a command line by line, the
// split of a line into command word and parameter text, $-function
// replacement, condition evaluation and the parameter readers.
//
// A run works on its own snapshot: interpret() copies the code lines, and the filter
// status and break flag belong to the innermost run of the interpreter.  A
// run that starts while an earlier run of the same interpreter waits (a modal
// dialog opened by one of its lines) therefore never changes the lines, the
// open conditional block or the break flag of the earlier run:
//
//     run 1:  #frm_dlg ...        <- waits in a dialog; a button starts run 2
//     run 2:  #log c=inner        <- own lines; run 1 resumes after the dialog
//
// Conditional blocks read:  "~ cond" / lines / "~ cond2" / lines / "~" / lines / "~~".
#pragma once

#include "uQelCodeLines.h"
#include "uQelColors.h"
#include "uQelInterpreterTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QObject;
class TQelInterpreter;
class TStringIniFile;

// A data row or a JSON node, as Fields2IniData reads it.  The data layer
// wraps a data set (field names compared without regard to case) and the
// JSON module a node (AName is a path whose steps ASep separates).
class IQelFieldSource {
public:
    virtual ~IQelFieldSource() = default;
    // The value of the field or path AName; false when there is none.
    virtual bool FieldValue(const QString &AName, const QString &ASep, QString &AValue) const = 0;
};

class TQelCustomInterpreter {
public:
    TQelCustomInterpreter();
    virtual ~TQelCustomInterpreter();
    TQelCustomInterpreter(const TQelCustomInterpreter &) = delete;
    TQelCustomInterpreter &operator=(const TQelCustomInterpreter &) = delete;

    // --- Properties. -------------------------------------------------------
    TQelInterpreter *Inter() const { return FInter; } // not owned (a root: itself)
    void SetInter(TQelInterpreter *AInter) { FInter = AInter; }
    TQelCustomInterpreter *ParentInter() const { return FParentInter; } // not owned
    const TQelCodeLines &Code() const { return FCode; }
    // The filter status and break flag of the innermost running run.
    TQelInterpreterFilterStatus FilterStatus() const;
    void SetFilterStatus(TQelInterpreterFilterStatus AValue);
    const QString &LineF() const { return FLineF; }
    const QString &LineP() const { return FLineP; }
    void SetLineP(const QString &AValue) { FLineP = AValue; }
    QStringList &CommandParameters() { return FCommandParameters; }
    const QStringList &CommandParameters() const { return FCommandParameters; }
    // The positional values from 0 up to the last one set, unset ones empty.
    QStringList Values() const;

    virtual QObject *GetFormObject(TQelFrmObject AFormObject); // not owned
    virtual TQelInterpreterModuleType GetModulType();

    // --- Running code. -----------------------------------------------------
    // Runs a command: "#..." is itself the code, otherwise a name (with
    // parameters in parentheses) whose code the root fetches.  AClear first
    // runs the modules' clearing words and clears ExceptionInfo.
    void Execute(const QString &ACommand, bool AClear);
    // Runs the given lines (module events with an empty text).
    void ExecuteCode(const QStringList &ACode);
    // The same for the lines of a code text (split as QelSplitLines splits).
    void ExecuteCodeText(const QString &ACode);
    // The line loop over Code.
    void interpret();
    // Interprets one line (also called by modules with single words).
    void InterpretLine(const QString &AZeile);
    // The running code of this interpreter stops before its next line.
    void ExecutionBreak();
    // Raises ieAfterShow with an empty text.
    void AfterShow();
    // Runs the row command AEachRow once in a new level (uQelEachRow.cpp):
    // with AEachRowTrans inside a transaction of the connection AQelConName,
    // committed when the command ends normally and rolled back when it or
    // the commit fails. A failure is logged as AProcedure, " - exception
    // raised: " and its message: "W" with ANoException (the loop goes on),
    // else "E" (which raises and ends the loop).  ASetUp, when given,
    // prepares the new level before the row command runs in it.
    void EachRow(const QString &AQelConName, const QString &AEachRow, const QString &AProcedure,
                 bool AEachRowTrans, bool ANoException,
                 const std::function<void(TQelCustomInterpreter &ALevel)> &ASetUp = {});
    // Splits "name(p1, p2)" into the name (returned) and AParams (OUT).  A
    // command without "(" comes back as passed, with no parameters.
    static QString SplitCommand(const QString &ACommand, QStringList &AParams);

    // --- $-functions and conditions. ---------------------------------------
    QString ReplaceFunctions(const QString &AText);
    // The same for a text that came from data: functions a module marks
    // unsafe are not run; a "W" line names each, and its call stays as written.
    QString ReplaceFunctionsRestricted(const QString &AText);
    // As ReplaceFunctions, without the debug-log trace of the replacement (a
    // password parameter).
    QString ReplaceFunctionsUntraced(const QString &AText);
    // ACommand: the name with "$"; AParams: already replaced.
    QString ReplaceFunction(const QString &ACommand, const QStringList &AParams);
    bool ParseBoolStatement(const QString &AStmnt);

    // --- Positional values. ------------------------------------------------
    QString GetValues(int Index) const;
    // Grows the list with empty values up to Index; a negative Index is an error.
    void SetValues(int Index, const QString &Value);
    // Value Index (0 or more) for changing in place; created empty.
    QString &ValueForChange(int Index);
    void ClearValues();
    // Stores AValue where the line parameter AName (replaced) says: an integer
    // of 0 or more is a positional value, another non-empty text a variable.
    void SetVarOrValue(const QString &AName, const QString &AValue);

    // --- Parameter readers. ------------------------------------------------
    // The scanning rule: true when AName= is present in AZeile; the raw value
    // in AParam (OUT).  Names match without regard to case; the first match
    // outside quotes at the line start or after a blank wins; a quoted value
    // runs to the next quote; a key at the very end or an unclosed quote is
    // absent; a key followed by a blank is present and empty.
    static bool FindParamIn(const QString &AZeile, const QString &AName, QString &AParam);
    bool FindParam(const QString &AZeile, const QString &AName, QString &AParam);
    bool FindParam(const QString &AName, QString &AParam);
    QString FindParamString(const QString &AName, const QString &ADefault);
    QString FindParamString(const QString &LineP, const QString &AName, const QString &ADefault);
    QString FindParamStringLower(const QString &AName, const QString &ADefault);
    QString FindParamStringLower(const QString &ALineP, const QString &AName,
                                 const QString &ADefault);
    // Absent: ADefault, not replaced.
    QString FindParamStringReplaced(const QString &LineP, const QString &AName,
                                    const QString &ADefault);
    int FindParamInteger(const QString &AName, int ADefault);
    int FindParamInteger(const QString &AZeile, const QString &AName, int ADefault);
    int FindParamIntegerReplaced(const QString &AZeile, const QString &AName, int ADefault);
    bool FindParamBoolean(const QString &AName, bool ADefault);
    bool FindParamBoolean(const QString &AZeile, const QString &AName, bool ADefault);
    bool FindParamBooleanReplaced(const QString &ALineP, const QString &AName, bool ADefault);
    float FindParamSingle(const QString &AName, float ADefault);
    float FindParamSingle(const QString &AZeile, const QString &AName, float ADefault);
    float FindParamSingleReplaced(const QString &AZeile, const QString &AName, float ADefault);
    TColor FindParamColor(const QString &AName, TColor ADefault);
    TColor FindParamColor(const QString &AZeile, const QString &AName, TColor ADefault);
    // Absent: ctText.
    TQelPageCellType FindParamCelltype(const QString &AName);
    TQelPageCellType FindParamCelltype(const QString &ALineP, const QString &AName);
    TQelAlignment FindParamAlignment(const QString &AZeileP, const QString &AParamName,
                                     TQelAlignment ADefault);

    // The user's right for what a line creates ("r"/"ro" with the postfix).
    TQelRight GetRight(const QString &AZeile, const QString &APostfix);
    TQelRight GetRight(const QString &APostfix);
    // The key column named by "k"/"t" with the postfix; "" when none.
    QString GetPrimaryKey(const QString &ALineP, const QString &APostfix);
    // The data source named by "q" with the postfix; AIndex (OUT) the number
    // of "y2" or "thread2".
    TQelDataQuelle FindParamQuelle(const QString &ALineP, TQelDataQuelle ADefault, int &AIndex,
                                   const QString &APostfix);
    // "f_" parameters, replaced, into section "Data" of AIni.
    void Fields2Ini(const QString &ALine, TStringIniFile &AIni);
    void Fields2Ini(TStringIniFile &AIni);
    // "f_" parameters with their values looked up in ADataObject (a data row
    // for dqTable/dqSQL, a JSON node for dqJSON; may be nullptr) into the
    // sections "Data" and "DB"; AAutoKey adds the key and the columns "c1"
    // and "c2" named in section "Additional".
    void Fields2IniData(const QString &AZeile, const QString &ASep, TStringIniFile &AIni,
                        const IQelFieldSource *ADataObject, bool AAutoKey, TQelDataQuelle AQuelle);
    // "v_" parameters as name=replaced value lines.
    void Vars2Strings(const QString &ALine, QStringList &AVars);

protected:
    // The line rules of one trimmed line of a run.
    void InterpretCodeLine(const QString &ALine);
    // Runs Code with the module events around it.
    void RunWithEvents(const QString &AText);

    QString FLineF;                                // command word of the current line
    QString FLineP;                                // parameter text of the current line
    TQelCodeLines FCode;                           // code lines of the current run
    TQelInterpreter *FInter = nullptr;             // not owned: the root
    TQelCustomInterpreter *FParentInter = nullptr; // not owned: the creator of a level
    QStringList FCommandParameters;                // parameters of "name(p1, p2)"
    // Positional values by number: only the numbers set take room, so a
    // script may use any number of the integer range.
    std::map<int, QString> FValues;

private:
    struct TQelRunState {
        TQelInterpreterFilterStatus FilterStatus = fsNone;
        bool Break = false;
    };
    TQelRunState &CurrentRun();
    const TQelRunState &CurrentRun() const;
    QString ReplaceFunctionsAt(QStringView AText, int ADepth);
    bool ParseBoolAt(QStringView AStmnt, int ADepth);
    QString ResolveParentheses(QStringView AStmnt, int ADepth);
    static bool ParseComparison(QStringView AText);
    QString FieldLookup(const IQelFieldSource *ADataObject, TQelDataQuelle AQuelle,
                        const QString &AName, const QString &AValueText, const QString &ASep);

    std::vector<TQelRunState *> FRuns; // active runs, innermost last; not owned
    TQelRunState FIdle;                // state outside any run
};

// A nested execution for one command: shares its root's modules, has its own
// code, command parameters, positional values, filter status and break flag.
class TQelInterpreterLevel : public TQelCustomInterpreter {
public:
    TQelInterpreterLevel(TQelInterpreter *AInter, TQelCustomInterpreter *AParent);
    TQelInterpreterModuleType GetModulType() override;
    // Runs ACommand without clearing in a new level of ARoot whose parent is
    // AParent (ARoot when nullptr); the level goes on every way out.
    // ASetUp, when given, prepares the level before ACommand runs.
    static void
    ExecInNewLevel(const QString &ACommand, TQelCustomInterpreter *AParent, TQelInterpreter *ARoot,
                   const std::function<void(TQelCustomInterpreter &ALevel)> &ASetUp = {});
};
