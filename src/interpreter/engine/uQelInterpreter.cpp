// This file contains the root interpreter: module list, log, debug log,
// need-code, events, the command timer and the forwards to modules.
#include "uQelInterpreter.h"

#include "uQelSecretMask.h"

#include "uQelError.h"
#include "uQelInterpreterServices.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QTimer>

namespace {

// Enters AValue under AKey; a table that holds MaxDispatchEntries starts anew.
template <class TValue>
TValue Remember(QHash<QString, TValue> &ATable, const QString &AKey, const TValue &AValue)
{
    // The size is tested before the insert, so the table never grows past the limit: with 8192
    // entries it is emptied and then holds one. Both callers come here only after a failed
    // look-up, and a dropped entry is simply resolved again. AValue must not refer into ATable,
    // because clear() would destroy it first.
    if (ATable.size() >= TQelInterpreter::MaxDispatchEntries)
        ATable.clear();
    ATable.insert(AKey, AValue);
    return AValue;
}

} // namespace

TQelInterpreter::TQelInterpreter(TQelInterType AInterType)
    : FInterType(AInterType), FTimer(std::make_unique<QTimer>())
{
    SetInter(this);
    FTimer->setInterval(50);
    // FTimer is also the context object, so the connection ends with the timer and the captured
    // this is not used after the destructor has reset it. The timer stays idle until
    // CommandOnTimer starts it.
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { TimerCommand(); });
}

TQelInterpreter::~TQelInterpreter()
{
    // The timer and its queue go first, then the modules, then the lists.
    FTimer.reset();
    FTimerCommandList.clear();
    FModules.clear();
    FModuleNames.clear();
    // The modules are destroyed in reverse order of registration. The name list is already empty
    // here, so a module that asks for another one from its destructor gets nullptr from GetModule.
    while (!FModuleStore.empty())
        FModuleStore.pop_back();
}

void TQelInterpreter::SetScale(int AValue)
{
    FScale = AValue;
    // This reaches only the modules registered by now; a module added later is not covered by this
    // call.
    for (TQelInterpreterCustomModule *LModule : FModules)
        LModule->SetScale(AValue);
}

// --- Modules --------------------------------------------------------------------

void TQelInterpreter::RegisterModule(const QString &AName,
                                     std::unique_ptr<TQelInterpreterCustomModule> AModule)
{
    // Binary search in the names sorted without regard to case.
    qsizetype LLow = 0;
    // The open range LLow to LHigh shrinks to the insert position: names before it sort lower,
    // names from LHigh on sort higher. With "db" and "var" in the list, "frm" is first compared
    // with "var" (LHigh becomes 1), then with "db" (LLow becomes 1), and goes in at 1.
    qsizetype LHigh = FModuleNames.size();
    while (LLow < LHigh) {
        const qsizetype LMid = (LLow + LHigh) / 2;
        const int LCmp = FModuleNames.at(LMid).compare(AName, Qt::CaseInsensitive);
        // The error leaves before any list has changed, and the rejected module is destroyed with
        // the AModule parameter.
        if (LCmp == 0)
            throw EQelError(QStringLiteral("String list does not allow duplicates"));
        if (LCmp < 0)
            LLow = LMid + 1;
        else
            LHigh = LMid;
    }
    // The plain pointer is taken now because the move into FModuleStore empties AModule.
    TQelInterpreterCustomModule *LModule = AModule.get();
    FModuleNames.insert(LLow, AName);
    // A name and its module must keep the same position in both lists, since GetModule finds the
    // index in one and reads the other.
    FModules.insert(FModules.begin() + LLow, LModule);
    FModuleStore.push_back(std::move(AModule));
    ForgetDispatchTables();
    // This runs last, so the module already finds itself in the list. Rows it adds from there on
    // empty the dispatch tables again through TablesChanged.
    LModule->RegisterModule(this);
}

// Misses are cached as well as hits, so without this a word that nobody took would stay unknown
// after a module with a row for it has arrived.
void TQelInterpreter::ForgetDispatchTables()
{
    FWordTargets.clear();
    FFunctionTargets.clear();
}

// The key is the word as written, so two spellings of one word take two entries. The target is
// returned as a copy and stays usable when a handler registers rows and thereby empties the table.
TQelInterpreter::TWordTarget TQelInterpreter::WordTarget(const QString &AWord)
{
    const auto found = FWordTargets.constFind(AWord);
    if (found != FWordTargets.constEnd())
        return *found;
    TWordTarget target;
    target.Core = QelFindCoreWord(AWord, target.Index);
    if (!target.Core) {
        for (TQelInterpreterCustomModule *module : FModules) {
            // The index starts at 0 for each module because FindWord writes it only for a numbered
            // word; an exact word therefore runs with index 0.
            int index = 0;
            if (const TWordEntry *entry = module->FindWord(AWord, index)) {
                target.Module = module;
                target.Entry = entry;
                target.Index = index;
                break;
            }
        }
    }
    // A word without a taker is stored with null pointers, which saves the search through all
    // modules the next time.
    return Remember(FWordTargets, AWord, target);
}

// The table's key is AName alone, without ACoreLookup, so the calls on one root must pass look-ups
// that give the same answers.
TQelInterpreter::TFunctionTarget
TQelInterpreter::FunctionTarget(const QString &AName, TCoreFunction (*ACoreLookup)(const QString &))
{
    const auto found = FFunctionTargets.constFind(AName);
    if (found != FFunctionTargets.constEnd())
        return *found;
    TFunctionTarget target;
    // The modules keep their function names in upper case and FindFunction compares exactly, so
    // the name is converted here once and kept in the target.
    target.Name = QelUpper(AName);
    target.Core = ACoreLookup(target.Name);
    if (!target.Core) {
        for (TQelInterpreterCustomModule *module : FModules) {
            if (const TFunctionEntry *entry = module->FindFunction(target.Name)) {
                target.Entry = entry;
                break;
            }
        }
    }
    return Remember(FFunctionTargets, AName, target);
}

namespace {

// QelSameText for a module name: texts of different lengths never compare
// equal without regard to case, and ASCII texts compare letter by letter.
bool SameModuleName(const QString &AName, const QString &AOther)
{
    if (AName.size() != AOther.size())
        return false;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const char16_t a = AName.at(i).unicode();
        const char16_t b = AOther.at(i).unicode();
        // One character outside ASCII hands the whole comparison to QelSameText, since adding 32
        // folds only the letters A to Z.
        if (a >= 0x80 || b >= 0x80)
            return QelSameText(AName, AOther);
        // Capitals are folded by adding 32: "V" is 86 and becomes 118, which is "v".
        if ((a >= u'A' && a <= u'Z' ? a + 32 : a) != (b >= u'A' && b <= u'Z' ? b + 32 : b))
            return false;
    }
    return true;
}

} // namespace

TQelInterpreterCustomModule *TQelInterpreter::GetModule(const QString &AName) const
{
    for (qsizetype I = 0; I < FModuleNames.size(); ++I)
        if (SameModuleName(FModuleNames.at(I), AName))
            return FModules.at(I);
    return nullptr;
}

// Turns a missing module into an EQelError, so the forwards below can use the result without a
// null test.
TQelInterpreterCustomModule &TQelInterpreter::RequireModule(const QString &AName) const
{
    TQelInterpreterCustomModule *LModule = GetModule(AName);
    if (!LModule)
        throw EQelError(QStringLiteral("module not registered: ") + AName);
    return *LModule;
}

// --- Log --------------------------------------------------------------------------

void TQelInterpreter::DoLog(const QString &ALogType, const QString &ALogText)
{
    // LogError raises, so an "E" message is not reported a second time below. The test is exact: a
    // type "e" is logged like any other and raises nothing.
    if (ALogType == u"E")
        LogError(ALogText);
    ReportLog(ALogType, ALogText);
}

void TQelInterpreter::LogError(const QString &ALogText)
{
    // With the exception info "page 3" and the text "no table", the log gets "page 3 - no table"
    // and the error raised reads "Error: page 3 - no table".
    const QString text =
        FExceptionInfo.isEmpty() ? ALogText : FExceptionInfo + QStringLiteral(" - ") + ALogText;
    ReportLog(QStringLiteral("E"), text);
    // The raised text is remembered so that LogStoppedError can recognise it when the error
    // arrives there and does not log it twice.
    FLastLoggedError = QStringLiteral("Error: ") + text;
    throw EQelError(FLastLoggedError);
}

void TQelInterpreter::ReportLog(const QString &ALogType, const QString &AText)
{
    // Masking comes before both outputs, so the log and the debug log receive the same masked
    // text.
    const QString text = QelMaskUrlPasswords(AText);
    // Hiding commands affects OnLog only; a "C" line still goes to the debug log.
    if (OnLog && !(FLogHideCommand && ALogType == u"C"))
        OnLog(this, ALogType, text);
    if (DebugLogWanted())
        DebugLog(QStringLiteral("(") + ALogType + QStringLiteral(")  ") + text);
}

void TQelInterpreter::DebugLog(const QString &AText)
{
    if (FDebugLogActive && OnDebugLog)
        OnDebugLog(this, AText);
    // This calls OnLog directly and not ReportLog, which would lead back into DebugLog. Both
    // outputs can fire for one text, and nothing is masked here.
    if (FSrvDebgLog && OnLog)
        OnLog(this, QStringLiteral("D"), AText);
}

void TQelInterpreter::ReportEventError(const QString &AMessage) noexcept
{
    LogStoppedError(AMessage);
    QelShowErrorMessage(AMessage);
}

void TQelInterpreter::LogStoppedError(const QString &AMessage) noexcept
{
    try {
        const QString message = QelMaskUrlPasswords(AMessage);
        // The comparison uses the unmasked message because FLastLoggedError holds the text as it
        // was raised; the masked copy is for output only.
        if (AMessage != FLastLoggedError && OnLog)
            OnLog(this, QStringLiteral("E"), message);
        // A remembered error suppresses one line at most: the same text arriving again without
        // LogError is logged.
        FLastLoggedError.clear();
        DebugLog(QStringLiteral("(E)  ") + message);
    } catch (...) {
        // The log itself failed; the caller goes on without it.
    }
}

// --- Code and events ----------------------------------------------------------------

void TQelInterpreter::DoNeedCode(const QString &AName, TQelCodeLines &ACode)
{
    const std::optional<qint32> LNumber = TryStrToInt(AName);
    // "12" reads list 12 of "var", while "0", "-3" and "X12" go to OnNeedCommand as names.
    if (LNumber && *LNumber > 0 && !AName.startsWith(u'X') && !AName.startsWith(u'x')) {
        ACode.SetText(RequireModule(QStringLiteral("var")).GetCmdText(*LNumber));
        return;
    }
    // A root without a bound handler runs nothing, never the lines of an
    // earlier run.
    QStringList lines;
    if (OnNeedCommand)
        OnNeedCommand(this, AName, lines);
    ACode.SetLines(lines);
}

void TQelInterpreter::DoModuleEvent(TQelInterpreterEvent AEvent, const QString &AText)
{
    // The loop runs over a copy because a module may register another one while it handles the
    // event, which would invalidate iterators into FModules. The new module does not get this
    // event.
    const std::vector<TQelInterpreterCustomModule *> LModules = FModules;
    for (TQelInterpreterCustomModule *LModule : LModules)
        LModule->DoModuleEvent(this, AEvent, AText);
}

QString TQelInterpreter::NeedInfo(const QString &AName, const QString &AParam)
{
    QString LInfo;
    if (OnNeedInfo)
        OnNeedInfo(this, AName, AParam, LInfo);
    return LInfo;
}

void TQelInterpreter::DoCaption(const QString &ACaption)
{
    if (OnCaption)
        OnCaption(this, ACaption);
}

void TQelInterpreter::DebugNodeIni(TStringIniFile *AIni)
{
    if (OnDebugNode)
        OnDebugNode(this, AIni);
}

void TQelInterpreter::Return2Tab()
{
    if (OnReturn2Tab)
        OnReturn2Tab(this);
}

void TQelInterpreter::ChangeLanguage()
{
    if (OnChangeLanguage)
        OnChangeLanguage(this);
}

// --- Command timer ---------------------------------------------------------------------

void TQelInterpreter::CommandOnTimer(const QString &ACommand)
{
    FTimerCommandList.append(ACommand);
    // Starting a running timer restarts its interval, so a command queued during the wait moves
    // the next tick to 50 ms from now.
    FTimer->start();
}

// Everything is caught because an exception that left this noexcept method would end the program.
bool TQelInterpreter::ExecuteFromEvent(const QString &ACommand, bool AClear) noexcept
{
    try {
        Execute(ACommand, AClear);
        return true;
    } catch (...) {
        ReportEventError(QelCurrentErrorMessage(QStringLiteral("unknown error in: ") + ACommand));
    }
    return false;
}

bool TQelInterpreter::TimerActive() const
{
    return FTimer->isActive();
}

void TQelInterpreter::TimerCommand()
{
    // The timer is stopped while a command runs, so the 50 ms count from the end of one command to
    // the start of the next.
    FTimer->stop();
    if (FTimerCommandList.isEmpty())
        return;
    // A command that lets the toolkit process messages (a console line, a
    // progress step) must not have a queued command run in its middle: the
    // queue waits until the running command has ended.
    if (FRunDepth > 0) {
        FTimer->start();
        return;
    }
    // The command leaves the queue before it runs, so a failing one is not repeated. With A and B
    // queued, the first tick runs A and restarts the timer, the second runs B and leaves it
    // stopped.
    const QString LCommand = FTimerCommandList.takeFirst();
    // An error ends this command only: it is reported, and the queue goes on.
    ExecuteFromEvent(LCommand, false);
    if (!FTimerCommandList.isEmpty())
        FTimer->start();
}

// --- Forwards ----------------------------------------------------------------------------

QString TQelInterpreter::GetVariable(const QString &AName)
{
    return RequireModule(QStringLiteral("var")).GetVariable(AName);
}

void TQelInterpreter::SetVariable(const QString &AName, const QString &Value)
{
    RequireModule(QStringLiteral("var")).SetVariable(AName, Value);
}

TQelRight TQelInterpreter::GetRightOfDef(const QString &AName)
{
    return RequireModule(QStringLiteral("var")).GetRightOfDef(AName);
}

QString TQelInterpreter::GetCode(bool AClear)
{
    return RequireModule(QStringLiteral("var")).GetCode(AClear);
}

QString TQelInterpreter::GetSqlAndClear(int AIndex)
{
    QString LSql;
    // The module's answer is not looked at: if it leaves LSql alone, as the base class does, the
    // caller gets an empty string.
    RequireModule(QStringLiteral("db")).GetSqlAndClear(AIndex, LSql);
    return LSql;
}

TQelStringList *TQelInterpreter::GetTextStringList(int AIndex)
{
    // The base class answers nullptr here, so callers must test the result even when "var" is
    // registered.
    return RequireModule(QStringLiteral("var")).GetTextStringList(AIndex);
}

TQelKatList *TQelInterpreter::GetKatStringList(int AIndex)
{
    return RequireModule(QStringLiteral("var")).GetKatStringList(AIndex);
}

TStringIniFile *TQelInterpreter::GetIni(int AIndex)
{
    return RequireModule(QStringLiteral("var")).GetIni(AIndex);
}

QObject *TQelInterpreter::GetFrmComponent(const QString &AType)
{
    // GetModule is used instead of RequireModule because a root without "frm" is a normal case
    // here and not an error.
    TQelInterpreterCustomModule *LFrm = GetModule(QStringLiteral("frm"));
    return LFrm ? LFrm->GetFrmComponent(AType) : nullptr;
}

void TQelInterpreter::ExportPagePdf(QObject *APage)
{
    RequireModule(QStringLiteral("pdf")).ExportPagePdf(APage);
}

void TQelInterpreter::ExportSegmentPdf(QObject *ASegment)
{
    RequireModule(QStringLiteral("pdf")).ExportSegmentPdf(ASegment);
}

void TQelInterpreter::ExportPageXls(QObject *APage)
{
    RequireModule(QStringLiteral("xls")).ExportPageXls(APage);
}

void TQelInterpreter::ExportSegmentXls(QObject *ASegment)
{
    RequireModule(QStringLiteral("xls")).ExportSegmentXls(ASegment);
}

void TQelInterpreter::AddGridObjectList(QObject *AObject)
{
    RequireModule(QStringLiteral("frm")).AddGridObjectList(AObject);
}
