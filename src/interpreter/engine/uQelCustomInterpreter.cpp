// This file contains the run of a command: Execute, the line loop with its
// line rules, the split of a line and of a command, positional values and
// the nested level.
#include "uQelCustomInterpreter.h"

#include "uQelCoreCommands.h"
#include "uQelDepthCount.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelPerformanceLog.h"
#include "uQelRunningInterpreter.h"
#include "uQelSecretMask.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// The words Execute runs before a command when it clears.
const char *const KClearWords[] = {"#text_clearall", "#kat_clearall", "#cmd_clearall",
                                   "#var_clearall",  "#val_clearall", "#sql_clearall",
                                   "#rights_clear",  "#xml_clearall", "#json_clearall"};

// Puts the line word and parameter text back when the guard goes.
auto KeepLine(QString &AWord, QString &AParams)
{
    return qScopeGuard([&AWord, &AParams, word = AWord, params = AParams] {
        AWord = word;
        AParams = params;
    });
}

// The lower case of an ASCII character, as QChar::toLower gives it.
char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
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
    if (!ALower) {
        std::copy(AText.begin(), AText.end(), out);
        return;
    }
    for (const QChar c : AText)
        *out++ = c.unicode() < 0x80 ? QChar(AsciiLower(c.unicode())) : c.toLower();
}

// Whether ALine holds "$CODE" (found through its "$" characters).
bool HasCodeMark(const QString &ALine)
{
    for (qsizetype p = ALine.indexOf(u'$'); p >= 0; p = ALine.indexOf(u'$', p + 1))
        if (QStringView(ALine).mid(p).startsWith(QStringView(u"$CODE")))
            return true;
    return false;
}

// Whether ALine begins with APrefix, compared code unit by code unit.
bool Begins(const QString &ALine, std::u16string_view APrefix)
{
    if (ALine.size() < qsizetype(APrefix.size()))
        return false;
    for (std::size_t i = 0; i < APrefix.size(); ++i)
        if (ALine[qsizetype(i)] != APrefix[i])
            return false;
    return true;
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
    TQelInterpreterCustomModule *frm = FInter ? FInter->GetModule(QStringLiteral("frm")) : nullptr;
    return frm ? frm->GetFormObject(AFormObject) : nullptr;
}

TQelInterpreterModuleType TQelCustomInterpreter::GetModulType()
{
    return mtGlobal;
}

void TQelCustomInterpreter::Execute(const QString &ACommand, bool AClear)
{
    TQelInterpreter &root = *FInter;
    // A handler that runs a command mid-line reads its own line afterwards:
    // the clearing words and the run leave LineF and LineP as they were.
    const auto keepLine = KeepLine(FLineF, FLineP);
    if (AClear) {
        for (const char *clearWord : KClearWords)
            InterpretLine(QString::fromLatin1(clearWord));
        root.SetExceptionInfo(QString());
    }
    if (ACommand.isEmpty())
        return;
    root.DoLog(QStringLiteral("C"), QelMaskSecrets(ACommand));
    QString text = ACommand;
    if (ACommand.startsWith(u'#')) {
        FCode.SetText(ACommand);
    } else {
        text = SplitCommand(ACommand, FCommandParameters);
        root.SetCommandName(text);
        root.DoNeedCode(text, FCode);
    }
    RunWithEvents(text);
}

void TQelCustomInterpreter::ExecuteCode(const QStringList &ACode)
{
    FCode.SetLines(ACode);
    RunWithEvents(QString());
}

void TQelCustomInterpreter::ExecuteCodeText(const QString &ACode)
{
    FCode.SetText(ACode);
    RunWithEvents(QString());
}

void TQelCustomInterpreter::RunWithEvents(const QString &AText)
{
    TQelInterpreter &root = *FInter;
    const TQelDepthCount runDepth(root.FRunDepth);
    const TQelRunningRoot running(root);
    if (root.FRunDepth > TQelInterpreter::MaxRunDepth)
        root.DoLog(QStringLiteral("E"), QStringLiteral("commands nested deeper than %1 levels: ")
                                                .arg(TQelInterpreter::MaxRunDepth) +
                                            AText);
    root.DoModuleEvent(ieBeforeExec, AText);
    try {
        interpret();
    } catch (...) {
        root.DoModuleEvent(ieAfterExec, AText);
        throw;
    }
    root.DoModuleEvent(ieAfterExec, AText);
}

void TQelCustomInterpreter::interpret()
{
    // The run works on its own copy of the lines and its own block state;
    // the line word and text of an outer run come back when it ends.
    TQelRunState run;
    FRuns.push_back(&run);
    const auto popRun = qScopeGuard([this] { FRuns.pop_back(); });
    const auto keepLine = KeepLine(FLineF, FLineP);

    // Each line is copied, trimmed, into one buffer of the run: a line
    // costs no allocation of its own.
    const TQelCodeLines code = FCode;
    TQelCodeLines::TWalk walk(code);
    QString line;
    QStringView raw;
    while (walk.Next(raw)) {
        if (run.Break) {
            run.Break = false;
            break;
        }
        AssignText(line, QelTrimmed(raw), false);
        InterpretCodeLine(line);
    }
}

void TQelCustomInterpreter::InterpretCodeLine(const QString &ALine)
{
    if (Begins(ALine, u"~~")) {
        SetFilterStatus(fsNone);
        return;
    }
    if (Begins(ALine, u"----")) {
        CurrentRun().Break = true;
        return;
    }
    switch (FilterStatus()) {
    case fsNone:
    case fsInFilter:
        if (!Begins(ALine, u"--"))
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
    TQelInterpreter &root = *FInter;
    QString line = AZeile;
    if (HasCodeMark(line)) {
        if (line.contains(QStringView(u"$CODEN$")))
            line += QStringLiteral("   ") + root.GetCode(false);
        else if (line.contains(QStringView(u"$CODE$")))
            line += QStringLiteral("   ") + root.GetCode(true);
    }
    if (root.DebugLogWanted())
        root.DebugLog(QelMaskSecrets(line));

    const qsizetype blank = line.indexOf(u' ');
    if (blank <= 0) {
        FLineF = QelTrim(line);
        FLineP.clear();
    } else {
        AssignText(FLineF, QelTrimmed(QStringView(line).left(blank)), true);
        AssignText(FLineP, QStringView(line).mid(blank + 1), false);
    }
    PerformanceLog(FLineF);
    if (FLineF.isEmpty())
        return;

    // One look-up in the root's table, which keeps the dispatch order: the
    // core words, then the modules in list order.
    const TQelInterpreter::TWordTarget target = root.WordTarget(FLineF);
    if (target.Core)
        target.Core(*this, target.Index);
    else if (target.Module)
        target.Module->RunWord(this, *target.Entry, target.Index);
    else
        root.DoLog(QStringLiteral("W"), QStringLiteral("unknown procedure: ") + FLineF);
}

void TQelCustomInterpreter::ExecutionBreak()
{
    CurrentRun().Break = true;
}

void TQelCustomInterpreter::AfterShow()
{
    FInter->DoModuleEvent(ieAfterShow, QString());
}

QString TQelCustomInterpreter::SplitCommand(const QString &ACommand, QStringList &AParams)
{
    AParams.clear();
    const qsizetype open = ACommand.indexOf(u'(');
    if (open < 0)
        return ACommand;
    bool quote = false;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < ACommand.size(); ++i) {
        const QChar c = ACommand.at(i);
        if (c == u'"') {
            quote = !quote;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            const int before = depth--;
            if (before == 0 && !quote) {
                AParams.append(QelTrim(ACommand.mid(start, i - start)));
                break; // text after the closing parenthesis is ignored
            }
        } else if (c == u',' && depth == 0 && !quote) {
            AParams.append(QelTrim(ACommand.mid(start, i - start)));
            start = i + 1;
        }
    }
    return QelTrim(ACommand.left(open));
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

void TQelCustomInterpreter::ClearValues()
{
    FValues.clear();
}

void TQelCustomInterpreter::SetVarOrValue(const QString &AName, const QString &AValue)
{
    const QString target = FindParamStringReplaced(FLineP, AName, QString());
    const std::optional<qint32> position = TryStrToInt(target);
    if (position && *position >= 0)
        SetValues(*position, AValue);
    else if (!target.isEmpty())
        FInter->SetVariable(target, AValue);
}

// --- Level ---------------------------------------------------------------------

TQelInterpreterLevel::TQelInterpreterLevel(TQelInterpreter *AInter, TQelCustomInterpreter *AParent)
{
    SetInter(AInter);
    FParentInter = AParent;
}

TQelInterpreterModuleType TQelInterpreterLevel::GetModulType()
{
    return mtLevel;
}

void TQelInterpreterLevel::ExecInNewLevel(
    const QString &ACommand, TQelCustomInterpreter *AParent, TQelInterpreter *ARoot,
    const std::function<void(TQelCustomInterpreter &ALevel)> &ASetUp)
{
    TQelInterpreterLevel level(ARoot, AParent ? AParent : ARoot);
    if (ASetUp)
        ASetUp(level);
    level.Execute(ACommand, false);
}
