// This file contains TQelInterpreter, a root interpreter: its modules, its
// events (log, need-command, need-info, caption, debug log and node, return
// to tab, close, change language), the log with its "E" rule, and the 50 ms
// command timer with its queue of deferred commands.
//
// Creation protocol (every owner): construct with the kind; SetInter(self)
// (the constructor already does it); SetName; bind the events and the
// parent panel; TQelInterpreterModuleList::CreateModule(root).
#pragma once

#include "uQelCoreCommands.h"
#include "uQelCustomInterpreter.h"
#include "uQelInterpreterCustomModule.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;

using TQelInterpreterLog =
    std::function<void(TQelInterpreter *AInter, const QString &ALogType, const QString &ALogText)>;
// The handler replaces the contents of ACode with the lines of AName.
using TQelInterpreterNeedCode =
    std::function<void(TQelInterpreter *AInter, const QString &AName, QStringList &ACode)>;
using TQelInterpreterNeedInfo = std::function<void(TQelInterpreter *AInter, const QString &AName,
                                                   const QString &AParam, QString &AInfo)>;
using TQelInterpreterCaption =
    std::function<void(TQelInterpreter *AInter, const QString &ACaption)>;
using TQelDebugNode = std::function<void(TQelInterpreter *AInter, TStringIniFile *AIni)>;
using TQelNotifyEvent = std::function<void(TQelCustomInterpreter *ASender)>;

class TQelInterpreter : public TQelCustomInterpreter {
public:
    explicit TQelInterpreter(TQelInterType AInterType);
    ~TQelInterpreter() override;

    // --- Events and properties. --------------------------------------------
    TQelInterpreterLog OnLog;
    TQelInterpreterNeedCode OnNeedCommand;
    TQelInterpreterNeedInfo OnNeedInfo;
    TQelInterpreterCaption OnCaption;
    TQelInterpreterCaption OnDebugLog;
    TQelDebugNode OnDebugNode;
    TQelNotifyEvent OnReturn2Tab;
    TQelNotifyEvent OnClose;
    TQelNotifyEvent OnChangeLanguage;

    QWidget *ParentPanel() const { return FParentPanel; } // not owned
    void SetParentPanel(QWidget *AValue) { FParentPanel = AValue; }
    int Scale() const { return FScale; }
    // Stores the scale and hands it to every module in list order.
    void SetScale(int AValue);
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    bool DebugLogActive() const { return FDebugLogActive; }
    void SetDebugLogActive(bool AValue) { FDebugLogActive = AValue; }
    const QString &CommandName() const { return FCommandName; }
    void SetCommandName(const QString &AValue) { FCommandName = AValue; }
    TQelInterType InterType() const { return FInterType; }
    bool IsConsole() const { return FIsConsole; }
    void SetIsConsole(bool AValue) { FIsConsole = AValue; }
    bool LogHideCommand() const { return FLogHideCommand; }
    void SetLogHideCommand(bool AValue) { FLogHideCommand = AValue; }
    bool SrvDebgLog() const { return FSrvDebgLog; }
    void SetSrvDebgLog(bool AValue) { FSrvDebgLog = AValue; }
    const QString &ExceptionInfo() const { return FExceptionInfo; }
    void SetExceptionInfo(const QString &AValue) { FExceptionInfo = AValue; }
    bool ProgressAborted() const { return FProgressAborted; }
    void SetProgressAborted(bool AValue) { FProgressAborted = AValue; }
    // True while a text from data is replaced (ReplaceFunctionsRestricted).
    bool InRestrictedText() const { return FRestrictedDepth > 0; }

    // --- Modules. ----------------------------------------------------------
    // Adds the module under its name (sorted without regard to case; a second
    // module of the same name is an error) and calls its RegisterModule.
    void RegisterModule(const QString &AName, std::unique_ptr<TQelInterpreterCustomModule> AModule);
    TQelInterpreterCustomModule *GetModule(const QString &AName) const; // not owned
    // The modules in list order (sorted by name).
    const std::vector<TQelInterpreterCustomModule *> &Modules() const { return FModules; }
    int ModuleCount() const { return int(FModules.size()); }
    const QString &ModuleName(int AIndex) const { return FModuleNames.at(AIndex); }
    // The dispatch tables map each command word and function name met so far
    // to its handler, resolved once in the dispatch order: the core words
    // (functions) first, then the modules in list order, the first that
    // takes the word winning.  A module that registers, or a module whose
    // rows change, empties them.
    void ForgetDispatchTables();

    // --- Services. ---------------------------------------------------------
    // Logs; an "E" message (prefixed with ExceptionInfo) raises "Error: ...".
    void DoLog(const QString &ALogType, const QString &ALogText);
    // DoLog of an "E" message: logs it and raises, so it never returns.
    [[noreturn]] void LogError(const QString &ALogText);
    void DebugLog(const QString &AText);
    // True when a debug log text would reach anyone (saves building it).
    bool DebugLogWanted() const
    {
        return (FDebugLogActive && OnDebugLog) || (FSrvDebgLog && OnLog);
    }
    // Fills ACode with the code of a command name (a numbered command list
    // of "var", else OnNeedCommand; empty when that is not bound).
    void DoNeedCode(const QString &AName, TQelCodeLines &ACode);
    void DoModuleEvent(TQelInterpreterEvent AEvent, const QString &AText);
    // True while a text from data is replaced (ReplaceFunctionsRestricted).
    bool InTextFromData() const { return FRestrictedDepth > 0; }
    QString NeedInfo(const QString &AName, const QString &AParam);
    void DoCaption(const QString &ACaption);
    void DebugNodeIni(TStringIniFile *AIni);
    void Return2Tab();
    void ChangeLanguage();
    // Queues a command for the timer (one per tick, 50 ms apart).
    void CommandOnTimer(const QString &ACommand);
    // The queue of deferred commands.
    const QStringList &TimerCommandList() const { return FTimerCommandList; }
    bool TimerActive() const;
    // One timer step (what the timer calls; public for the tests); while a
    // command of this root runs, the queue waits for its end.
    void TimerCommand();
    // Execute for an event handler (timer step, button, menu entry): an error
    // ends the command and is reported (ReportEventError), never thrown.
    // Answers false when the command ended by an error.
    bool ExecuteFromEvent(const QString &ACommand, bool AClear) noexcept;
    // Reports an error that ended a command started by an event (timer,
    // button, menu): the "E" log line unless DoLog wrote it already, then the
    // program's message box.  Never throws.
    void ReportEventError(const QString &AMessage) noexcept;
    // The "E" log line of an error a caller stops (a live lookup's command)
    // unless DoLog wrote it already; no message box.  Never throws.
    void LogStoppedError(const QString &AMessage) noexcept;

    // --- Forwards to modules. ----------------------------------------------
    QString GetVariable(const QString &AName);
    void SetVariable(const QString &AName, const QString &Value);
    TQelRight GetRightOfDef(const QString &AName);
    QString GetCode(bool AClear);
    QString GetSqlAndClear(int AIndex);
    TQelStringList *GetTextStringList(int AIndex);  // not owned
    TQelKatList *GetKatStringList(int AIndex);      // not owned
    TStringIniFile *GetIni(int AIndex);             // not owned
    QObject *GetFrmComponent(const QString &AType); // not owned; nullptr without "frm"
    void ExportPagePdf(QObject *APage);
    void ExportSegmentPdf(QObject *ASegment);
    void ExportPageXls(QObject *APage);
    void ExportSegmentXls(QObject *ASegment);
    void AddGridObjectList(QObject *AObject);

    // Depth of nested runs of this root (levels included); deeper runs raise.
    static constexpr int MaxRunDepth = 200;
    // Entries of a dispatch table: words and names are few; a script that
    // makes up new ones without end (computed indexes) only refills them.
    static constexpr qsizetype MaxDispatchEntries = 8192;
    int RunDepth() const { return FRunDepth; }

private:
    friend class TQelCustomInterpreter;
    TQelInterpreterCustomModule &RequireModule(const QString &AName) const;

    using TWordEntry = TQelInterpreterCustomModule::TQelWordEntry;
    using TFunctionEntry = TQelInterpreterCustomModule::TQelFunctionEntry;
    using TCoreFunction = QString (*)(TQelCustomInterpreter &AInter, const QString &AName,
                                      const QStringList &AParams);
    // Who takes a command word: a core word, a module's row, or nobody.
    struct TWordTarget {
        TQelCoreWordHandler Core = nullptr;
        TQelInterpreterCustomModule *Module = nullptr; // not owned
        const TWordEntry *Entry = nullptr;             // not owned
        int Index = 0;
    };
    // Who replaces a function name: a core function, a module's row, or nobody.
    struct TFunctionTarget {
        QString Name; // upper case, with "$"
        TCoreFunction Core = nullptr;
        const TFunctionEntry *Entry = nullptr; // not owned
    };
    TWordTarget WordTarget(const QString &AWord);
    TFunctionTarget FunctionTarget(const QString &AName,
                                   TCoreFunction (*ACoreLookup)(const QString &));
    QHash<QString, TWordTarget> FWordTargets;
    QHash<QString, TFunctionTarget> FFunctionTargets;

    QWidget *FParentPanel = nullptr; // not owned
    int FScale = 0;
    QString FName;
    bool FDebugLogActive = false;
    QString FCommandName;
    TQelInterType FInterType;
    bool FIsConsole = false;
    bool FLogHideCommand = false;
    bool FSrvDebgLog = false;
    QString FExceptionInfo;
    bool FProgressAborted = false;
    // The module list: names and modules sorted by name without case.
    QStringList FModuleNames;
    std::vector<TQelInterpreterCustomModule *> FModules; // owned through FModuleStore
    std::vector<std::unique_ptr<TQelInterpreterCustomModule>> FModuleStore;
    std::unique_ptr<QTimer> FTimer;
    QStringList FTimerCommandList;
    QString FLastLoggedError; // the last "Error: ..." DoLog raised
    // Hands a message, as DoLog has prefixed it, to OnLog and the debug log.
    void ReportLog(const QString &ALogType, const QString &AText);
    int FRunDepth = 0;
    int FRestrictedDepth = 0; // > 0 while a text from data is replaced
    int FUntracedDepth = 0;   // > 0 while a secret is replaced (no trace)
};
