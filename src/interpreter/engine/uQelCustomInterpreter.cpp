// This file contains the run of a command: Execute, the line loop with its
// line rules, the split of a line and of a command, positional values and
// the nested level.
#include "uQelCustomInterpreter.h"

#include "uQelCoreCommands.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelPerformanceLog.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QScopeGuard>

namespace {

// The words Execute runs before a command when it clears.
const char *const KClearWords[] = {"#text_clearall", "#kat_clearall", "#cmd_clearall",
                                   "#var_clearall",  "#val_clearall", "#sql_clearall",
                                   "#rights_clear"};

// Puts the line word and parameter text back when the guard goes.
auto KeepLine(QString &AWord, QString &AParams)
{
    return qScopeGuard([&AWord, &AParams, word = AWord, params = AParams] {
        AWord = word;
        AParams = params;
    });
}

// ATarget becomes AText (lower-cased with ALower) in its own buffer when
// that is not shared and large enough, so a line costs no allocation.
void AssignText(QString &ATarget, QStringView AText, bool ALower)
{
    if (ATarget.isDetached() && ATarget.capacity() >= AText.size())
        ATarget.resize(AText.size());
    else
        ATarget = QString(AText.size(), Qt::Uninitialized);
    QChar *out = ATarget.data();
    for (const QChar c : AText)
        *out++ = ALower ? c.toLower() : c;
}

} // namespace

TQelCustomInterpreter::TQelCustomInterpreter() = default;
TQelCustomInterpreter::~TQelCustomInterpreter() = default;

TQelCustomInterpreter::TQelRunState &TQelCustomInterpreter::CurrentRun()
{
    return FRuns.empty() ? FIdle : *FRuns.back();
}

const TQelCustomInterpreter::TQelRunState &TQelCustomInterpreter::CurrentRun() const
{
    return FRuns.empty() ? FIdle : *FRuns.back();
}

TQelInterpreterFilterStatus TQelCustomInterpreter::FilterStatus() const
{
    return CurrentRun().FilterStatus;
}

void TQelCustomInterpreter::SetFilterStatus(TQelInterpreterFilterStatus AValue)
{
    CurrentRun().FilterStatus = AValue;
}

QObject *TQelCustomInterpreter::GetFormObject(TQelFrmObject AFormObject)
{
    TQelInterpreterCustomModule *LFrm = FInter ? FInter->GetModule(QStringLiteral("frm")) : nullptr;
    return LFrm ? LFrm->GetFormObject(AFormObject) : nullptr;
}

TQelInterpreterModuleType TQelCustomInterpreter::GetModulType() { return mtGlobal; }

void TQelCustomInterpreter::Execute(const QString &ACommand, bool AClear)
{
    TQelInterpreter &LRoot = *FInter;
    // A handler that runs a command mid-line reads its own line afterwards:
    // the clearing words and the run leave LineF and LineP as they were.
    const auto keepLine = KeepLine(FLineF, FLineP);
    if (AClear) {
        for (const char *LWord : KClearWords)
            InterpretLine(QString::fromLatin1(LWord));
        LRoot.SetExceptionInfo(QString());
    }
    if (ACommand.isEmpty())
        return;
    LRoot.DoLog(QStringLiteral("C"), ACommand);
    QString LText = ACommand;
    if (ACommand.startsWith(u'#')) {
        FCode = QelSplitLines(ACommand);
    } else {
        LText = SplitCommand(ACommand, FCommandParameters);
        LRoot.SetCommandName(LText);
        LRoot.DoNeedCode(LText, FCode);
    }
    RunWithEvents(LText);
}

void TQelCustomInterpreter::ExecuteCode(const QStringList &ACode)
{
    FCode = ACode;
    RunWithEvents(QString());
}

void TQelCustomInterpreter::RunWithEvents(const QString &AText)
{
    TQelInterpreter &LRoot = *FInter;
    ++LRoot.FRunDepth;
    const auto countRun = qScopeGuard([&LRoot] { --LRoot.FRunDepth; });
    if (LRoot.FRunDepth > TQelInterpreter::MaxRunDepth)
        LRoot.DoLog(QStringLiteral("E"),
                    QStringLiteral("commands nested deeper than %1 levels: ")
                            .arg(TQelInterpreter::MaxRunDepth)
                        + AText);
    LRoot.DoModuleEvent(ieBeforeExec, AText);
    try {
        interpret();
    } catch (...) {
        LRoot.DoModuleEvent(ieAfterExec, AText);
        throw;
    }
    LRoot.DoModuleEvent(ieAfterExec, AText);
}

void TQelCustomInterpreter::interpret()
{
    // The run works on its own copy of the lines and its own block state;
    // the line word and text of an outer run come back when it ends.
    TQelRunState LRun;
    FRuns.push_back(&LRun);
    const auto popRun = qScopeGuard([this] { FRuns.pop_back(); });
    const auto keepLine = KeepLine(FLineF, FLineP);

    const QStringList LCode = FCode;
    const qsizetype LCount = LCode.size();
    QString LTrimmed; // the buffer of the lines that need trimming
    for (qsizetype I = 0; I < LCount; ++I) {
        const QString &LRaw = LCode.at(I);
        const QStringView LView = QelTrimmed(LRaw);
        if (LRun.Break) {
            LRun.Break = false;
            break;
        }
        if (LView.size() == LRaw.size()) {
            InterpretCodeLine(LRaw);
        } else {
            AssignText(LTrimmed, LView, false);
            InterpretCodeLine(LTrimmed);
        }
    }
}

void TQelCustomInterpreter::InterpretCodeLine(const QString &ALine)
{
    if (ALine.startsWith(QLatin1String("~~"))) {
        SetFilterStatus(fsNone);
        return;
    }
    if (ALine.startsWith(QLatin1String("----"))) {
        CurrentRun().Break = true;
        return;
    }
    switch (FilterStatus()) {
    case fsNone:
    case fsInFilter:
        if (!ALine.startsWith(QLatin1String("--")))
            InterpretLine(ALine);
        break;
    case fsOutFilter:
        if (ALine.startsWith(u'~'))
            InterpretLine(ALine);
        break;
    case fsFilterDone:
    case fsNoRights:
        break;
    }
}

void TQelCustomInterpreter::InterpretLine(const QString &AZeile)
{
    TQelInterpreter &LRoot = *FInter;
    QString LLine = AZeile;
    if (LLine.contains(QLatin1String("$CODEN$")))
        LLine += QStringLiteral("   ") + LRoot.GetCode(false);
    else if (LLine.contains(QLatin1String("$CODE$")))
        LLine += QStringLiteral("   ") + LRoot.GetCode(true);
    LRoot.DebugLog(LLine);

    const qsizetype LBlank = LLine.indexOf(u' ');
    if (LBlank <= 0) {
        FLineF = QelTrim(LLine);
        FLineP.clear();
    } else {
        AssignText(FLineF, QelTrimmed(QStringView(LLine).left(LBlank)), true);
        AssignText(FLineP, QStringView(LLine).mid(LBlank + 1), false);
    }
    PerformanceLog(FLineF);
    if (FLineF.isEmpty())
        return;

    // One look-up in the root's table, which keeps the dispatch order: the
    // core words, then the modules in list order.
    const TQelInterpreter::TWordTarget LTarget = LRoot.WordTarget(FLineF);
    if (LTarget.Core)
        LTarget.Core(*this, LTarget.Index);
    else if (LTarget.Module)
        LTarget.Module->RunWord(this, *LTarget.Entry, LTarget.Index);
    else
        LRoot.DoLog(QStringLiteral("W"), QStringLiteral("unknown procedure: ") + FLineF);
}

void TQelCustomInterpreter::ExecutionBreak() { CurrentRun().Break = true; }

void TQelCustomInterpreter::AfterShow() { FInter->DoModuleEvent(ieAfterShow, QString()); }

QString TQelCustomInterpreter::SplitCommand(const QString &ACommand, QStringList &AParams)
{
    AParams.clear();
    const qsizetype LOpen = ACommand.indexOf(u'(');
    if (LOpen < 0)
        return ACommand;
    bool LQuote = false;
    int LDepth = 0;
    qsizetype LStart = LOpen + 1;
    for (qsizetype I = LOpen + 1; I < ACommand.size(); ++I) {
        const QChar LChar = ACommand.at(I);
        if (LChar == u'"') {
            LQuote = !LQuote;
        } else if (LChar == u'(') {
            ++LDepth;
        } else if (LChar == u')') {
            const int LBefore = LDepth--;
            if (LBefore == 0 && !LQuote) {
                AParams.append(QelTrim(ACommand.mid(LStart, I - LStart)));
                break; // text after the closing parenthesis is ignored
            }
        } else if (LChar == u',' && LDepth == 0 && !LQuote) {
            AParams.append(QelTrim(ACommand.mid(LStart, I - LStart)));
            LStart = I + 1;
        }
    }
    return QelTrim(ACommand.left(LOpen));
}

// --- Positional values -------------------------------------------------------

QString TQelCustomInterpreter::GetValues(int Index) const
{
    const auto found = FValues.find(Index);
    return found == FValues.end() ? QString() : found->second;
}

void TQelCustomInterpreter::SetValues(int Index, const QString &Value)
{
    ValueForChange(Index) = Value;
}

QString &TQelCustomInterpreter::ValueForChange(int Index)
{
    if (Index < 0)
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FValues[Index];
}

QStringList TQelCustomInterpreter::Values() const
{
    QStringList values;
    for (const auto &[index, value] : FValues) {
        while (values.size() < index)
            values.append(QString());
        values.append(value);
    }
    return values;
}

void TQelCustomInterpreter::ClearValues() { FValues.clear(); }

void TQelCustomInterpreter::SetVarOrValue(const QString &AName, const QString &AValue)
{
    const QString LTarget = FindParamStringReplaced(FLineP, AName, QString());
    const std::optional<qint32> LIndex = TryStrToInt(LTarget);
    if (LIndex && *LIndex >= 0)
        SetValues(*LIndex, AValue);
    else if (!LTarget.isEmpty())
        FInter->SetVariable(LTarget, AValue);
}

QString TQelCustomInterpreter::GetVarOrValue(const QString &AName)
{
    const std::optional<qint32> LIndex = TryStrToInt(AName);
    if (LIndex && *LIndex >= 0)
        return GetValues(*LIndex);
    if (AName.isEmpty())
        return QString();
    return FInter->GetVariable(AName);
}

// --- Level ---------------------------------------------------------------------

TQelInterpreterLevel::TQelInterpreterLevel(TQelInterpreter *AInter, TQelCustomInterpreter *AParent)
{
    SetInter(AInter);
    FParentInter = AParent;
}

TQelInterpreterModuleType TQelInterpreterLevel::GetModulType() { return mtLevel; }

void TQelInterpreterLevel::ExecInNewLevel(const QString &ACommand, TQelCustomInterpreter *AParent,
                                          TQelInterpreter *ARoot)
{
    TQelInterpreterLevel LLevel(ARoot, AParent ? AParent : ARoot);
    LLevel.Execute(ACommand, false);
}
