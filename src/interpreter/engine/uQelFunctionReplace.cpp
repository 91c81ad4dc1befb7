// This file contains $-function replacement: ReplaceFunctions (one pass over
// the text, inner calls first), ReplaceFunction (core functions, then the
// modules in list order) and the interpreter's core functions.
#include "uQelCustomInterpreter.h"

#include "uQelCoreCommands.h"
#include "uQelDepthCount.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelSecretMask.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QHash>
#include <QScopeGuard>
#include <vector>

namespace {

// Calls nested deeper than this end the command with an error (a text of
// thousands of nested calls would otherwise exhaust the stack).
constexpr int KMaxFunctionDepth = 200;

using TCoreFunction = QString (*)(TQelCustomInterpreter &AInter, const QString &AName,
                                  const QStringList &AParams);

QString Param(const QStringList &AParams, int AIndex)
{
    return AIndex < AParams.size() ? AParams.at(AIndex) : QString();
}

// Logs an "E" message, which raises.
[[noreturn]] void LogError(TQelCustomInterpreter &AInter, const QString &AText)
{
    AInter.Inter()->LogError(AText);
}

// $INTER(): the root's name.
QString FuncInter(TQelCustomInterpreter &AInter, const QString &, const QStringList &)
{
    return AInter.Inter()->Name();
}

// $VAL(i): positional value i ("" beyond the last); i trimmed, 0 or more.
QString FuncVal(TQelCustomInterpreter &AInter, const QString &, const QStringList &AParams)
{
    const std::optional<qint32> LIndex = TryStrToInt(QelTrim(Param(AParams, 0)));
    if (!LIndex || *LIndex < 0)
        LogError(AInter, QStringLiteral("$VAL(z): z not numeric or < 0"));
    return AInter.GetValues(*LIndex);
}

// $EMPTYVAL(i) / $NEMPTYVAL(i): "Y" when value i (trimmed) is empty / not
// empty; an index that is no number means 0.
QString FuncEmptyVal(TQelCustomInterpreter &AInter, const QString &AName,
                     const QStringList &AParams)
{
    if (AParams.isEmpty())
        LogError(AInter, QStringLiteral("$EMPTYVAL(n) / $NEMPTYVAL(n) - number of params low"));
    const bool LEmpty = QelTrim(AInter.GetValues(StrToIntDef(AParams.at(0), 0))).isEmpty();
    const bool LYes = AName == u"$EMPTYVAL" ? LEmpty : !LEmpty;
    return LYes ? QStringLiteral("Y") : QStringLiteral("N");
}

// $PP(i) / $CP(i): command parameter i ("" beyond the last).
QString FuncParamValue(TQelCustomInterpreter &AInter, const QString &, const QStringList &AParams)
{
    const std::optional<qint32> LIndex = TryStrToInt(QelTrim(Param(AParams, 0)));
    if (!LIndex || *LIndex < 0)
        LogError(AInter, QStringLiteral("$PP(z): z not numeric or < 0"));
    const QStringList &LParams = AInter.CommandParameters();
    return *LIndex < LParams.size() ? LParams.at(*LIndex) : QString();
}

// $IPP/$ICP(i, v1, v2, ...): "Y" when command parameter i equals one of the
// values without regard to case; $NICP/$INCP the opposite.  Values are taken
// exactly as written (a blank after a comma is part of the value).
QString FuncInCommandParams(TQelCustomInterpreter &AInter, const QString &AName,
                            const QStringList &AParams)
{
    const bool LPositive = AName == u"$IPP" || AName == u"$ICP";
    const QString LFound = LPositive ? QStringLiteral("Y") : QStringLiteral("N");
    const QString LNotFound = LPositive ? QStringLiteral("N") : QStringLiteral("Y");
    const std::optional<qint32> LIndex = TryStrToInt(Param(AParams, 0));
    if (!LIndex || *LIndex < 0)
        LogError(AInter, QStringLiteral("$ICP(z): z not numeric or < 0"));
    const QStringList &LParams = AInter.CommandParameters();
    if (*LIndex >= LParams.size())
        return LNotFound;
    const QString &LValue = LParams.at(*LIndex);
    for (qsizetype I = 1; I < AParams.size(); ++I)
        if (QelSameText(LValue, AParams.at(I)))
            return LFound;
    return LNotFound;
}

// $HISTSQL() and its family: the root owner's answer for the lower-case key.
QString FuncHistory(TQelCustomInterpreter &AInter, const QString &AName, const QStringList &)
{
    return AInter.Inter()->NeedInfo(QelLower(AName.mid(1)), QString());
}

const QHash<QString, TCoreFunction> &CoreFunctions()
{
    static const QHash<QString, TCoreFunction> LTable = {
        {QStringLiteral("$INTER"), &FuncInter},
        {QStringLiteral("$VAL"), &FuncVal},
        {QStringLiteral("$EMPTYVAL"), &FuncEmptyVal},
        {QStringLiteral("$NEMPTYVAL"), &FuncEmptyVal},
        {QStringLiteral("$PP"), &FuncParamValue},
        {QStringLiteral("$CP"), &FuncParamValue},
        {QStringLiteral("$IPP"), &FuncInCommandParams},
        {QStringLiteral("$ICP"), &FuncInCommandParams},
        {QStringLiteral("$NICP"), &FuncInCommandParams},
        {QStringLiteral("$INCP"), &FuncInCommandParams},
        {QStringLiteral("$HISTSQL"), &FuncHistory},
        {QStringLiteral("$HISTCON"), &FuncHistory},
        {QStringLiteral("$HISTTABLE"), &FuncHistory},
        {QStringLiteral("$HISTMEMOFIELD"), &FuncHistory},
    };
    return LTable;
}

TCoreFunction CoreFunction(const QString &AName)
{
    return CoreFunctions().value(AName, nullptr);
}

// One level of the replacement as the depth check follows it: its state,
// and for the parameter being read whether it holds a "$" and whether a
// call in it, once replaced, would go too deep.
struct TLevelScan {
    enum { sText, sName, sParams } State = sText;
    int Parens = 0;
    bool Dollar = false;
    bool TooDeep = false;
};

// Whether replacing the text would nest calls deeper than KMaxFunctionDepth.
// The levels of the replacement are followed side by side in one pass: a
// character of a parameter of level k is also text of level k + 1, and the
// end of a parameter ends every level within it. As in the replacement, a
// parameter is replaced only once it is finished, so a call too deep counts
// only when every parameter around it is finished too. Characters other
// than "$", "(", ")" and "," change no level.
bool NestsTooDeep(QStringView AText)
{
    // Each level deeper needs a "$" of its own.
    if (AText.count(u'$') <= KMaxFunctionDepth)
        return false;
    std::vector<TLevelScan> levels(1);
    for (const QChar c : AText) {
        if (c != u'$' && c != u'(' && c != u')' && c != u',')
            continue;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            TLevelScan &level = levels[k];
            bool inParam = false;
            switch (level.State) {
            case TLevelScan::sText:
                if (c == u'$')
                    level.State = TLevelScan::sName;
                break;
            case TLevelScan::sName:
                if (c == u'(') {
                    level.State = TLevelScan::sParams;
                    level.Parens = 1;
                }
                break;
            case TLevelScan::sParams:
                if (c == u'(')
                    inParam = ++level.Parens > 0;
                else if (c == u')')
                    inParam = --level.Parens > 0;
                else
                    inParam = !(c == u',' && level.Parens == 1);
                if (inParam)
                    level.Dollar = level.Dollar || c == u'$';
                else {
                    // The parameter is finished: the replacement takes it
                    // one level deeper now.
                    if (level.TooDeep || (level.Dollar && int(k) == KMaxFunctionDepth)) {
                        if (k == 0)
                            return true;
                        levels[k - 1].TooDeep = true;
                    }
                    level.Dollar = false;
                    level.TooDeep = false;
                    if (level.Parens == 0)
                        level.State = TLevelScan::sText;
                }
                break;
            }
            if (!inParam) {
                levels.resize(k + 1);
                break;
            }
            if (k + 1 == levels.size() && int(k) < KMaxFunctionDepth)
                levels.emplace_back();
        }
    }
    return false;
}

} // namespace

QString TQelCustomInterpreter::ReplaceFunctions(const QString &AText)
{
    if (!AText.contains(u'$'))
        return AText;
    return ReplaceFunctionsAt(AText, 0);
}

QString TQelCustomInterpreter::ReplaceFunctionsRestricted(const QString &AText)
{
    const TQelDepthCount restricted(FInter->FRestrictedDepth);
    return ReplaceFunctionsAt(AText, 0);
}

QString TQelCustomInterpreter::ReplaceFunctionsUntraced(const QString &AText)
{
    const TQelDepthCount untraced(FInter->FUntracedDepth);
    return ReplaceFunctionsAt(AText, 0);
}

// Every level works on a view into the one text and holds only its own
// results, so memory stays in proportion to the text whatever the depth.
QString TQelCustomInterpreter::ReplaceFunctionsAt(QStringView AText, int ADepth)
{
    if (!AText.contains(u'$'))
        return AText.toString();
    if (ADepth > KMaxFunctionDepth || (ADepth == 0 && NestsTooDeep(AText)))
        FInter->DoLog(
            QStringLiteral("E"),
            QStringLiteral("$-functions nested deeper than %1 levels").arg(KMaxFunctionDepth));

    enum { sText, sName, sParams } LState = sText;
    int LDepth = 0;
    QString LResult;
    if (ADepth == 0)
        LResult.reserve(AText.size());
    QString LName;
    qsizetype LNameStart = 0; // the "$" of the call being read
    qsizetype LParamStart = 0;
    qsizetype LPos = 0;
    qsizetype LTextStart = 0; // the plain text not yet in LResult starts here
    QStringList LParams;
    const auto LFinishParam = [&] {
        const QStringView LParam = AText.mid(LParamStart, LPos - LParamStart);
        LParams.append(LParam.contains(u'$') ? ReplaceFunctionsAt(LParam, ADepth + 1)
                                             : LParam.toString());
        LParamStart = LPos + 1;
    };

    for (; LPos < AText.size(); ++LPos) {
        const QChar LChar = AText[LPos];
        switch (LState) {
        case sText:
            if (LChar == u'$') {
                LResult += AText.mid(LTextStart, LPos - LTextStart);
                LNameStart = LPos;
                LState = sName;
            }
            break;
        case sName:
            if (LChar == u'(') {
                LName = AText.mid(LNameStart, LPos - LNameStart).toString();
                LState = sParams;
                LDepth = 1;
                LParamStart = LPos + 1;
            }
            break;
        case sParams:
            if (LChar == u'(') {
                ++LDepth;
            } else if (LChar == u')' && --LDepth == 0) {
                LFinishParam();
                LResult += ReplaceFunction(LName, LParams);
                LName.clear();
                LParams.clear();
                LState = sText;
                LTextStart = LPos + 1;
            } else if (LChar == u',' && LDepth == 1) {
                LFinishParam();
            }
            break;
        }
    }
    // An unfinished call is dropped; a lone "$CELL$" reference passes.
    if (LState == sText)
        LResult += AText.mid(LTextStart);
    if (LState == sName)
        LName = AText.mid(LNameStart).toString();
    if (LState != sText && LResult.isEmpty() && LName.contains(QLatin1String("$CELL$")))
        LResult = LName;

    TQelInterpreter &LRoot = *FInter;
    if (LRoot.DebugLogWanted() && LRoot.FUntracedDepth == 0 && LResult != AText)
        LRoot.DebugLog(QelMaskSecrets(AText.toString()) + QStringLiteral("     -----     ") +
                       QelMaskSecrets(LResult));
    return LResult;
}

QString TQelCustomInterpreter::ReplaceFunction(const QString &ACommand, const QStringList &AParams)
{
    TQelInterpreter &LRoot = *FInter;
    const TQelInterpreter::TFunctionTarget LTarget = LRoot.FunctionTarget(ACommand, &CoreFunction);
    if (LTarget.Core)
        return LTarget.Core(*this, LTarget.Name, AParams);
    if (!LTarget.Entry) {
        LRoot.DoLog(QStringLiteral("W"), QStringLiteral("unknown function: ") + LTarget.Name);
        return QString();
    }
    if (LRoot.FRestrictedDepth > 0 && (LTarget.Entry->Flags & qffUnsafe)) {
        LRoot.DoLog(QStringLiteral("W"),
                    QStringLiteral("function not run in a text from data: ") + LTarget.Name);
        return ACommand + u'(' + AParams.join(u',') + u')';
    }
    return LTarget.Entry->Handler(LTarget.Name, AParams);
}

QStringList QelCoreFunctionNames()
{
    return CoreFunctions().keys();
}
