// This file contains the test and choice functions of the "var" module.
#include "uQelTestFunctions.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelTypes.h"
#include "uQelUserRights.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Answers the script's tests with "Y" or "N", or picks one of the given parameters by such a test.
// Functions that come in pairs share one method, which tells them apart by comparing ACommand with
// one exact spelling and treats other names as the counterpart. Where too few parameters are an
// error, most methods log an "E" line and answer an empty text; others read a missing parameter as
// empty. The regular expression test keeps its compiled patterns between calls, while the other
// methods hold no state here.
QString yn(bool AValue)
{
    return BoolToYN(AValue);
}

bool blank(const QString &AText)
{
    return QelTrim(AText).isEmpty();
}

// Only writes the log line; the caller must still return its own answer.
void logError(TQelVarModule &AModule, const QString &AText)
{
    AModule.Inter()->DoLog(QStringLiteral("E"), AText);
}

// A parameter the function reads without checking the count: beyond the
// list it is the list's index error.
const QString &paramAt(const QStringList &AParams, int AIndex)
{
    // Only the upper bound is checked, so AIndex must not be negative.
    if (AIndex >= AParams.size())
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return AParams.at(AIndex);
}

// The compiled patterns of "$REGEX", by pattern text; bounded, since a
// script may build patterns from data.
class TRegexCache {
public:
    // The returned reference is to FLast and changes with the next call that brings another
    // pattern.
    const QRegularExpression &Get(const QString &APattern)
    {
        // Scripts mostly call one pattern again and again.
        if (FHasLast && FLastPattern == APattern)
            return FLast;
        // Find may throw, so it runs before the remembered pattern text changes; after a failure
        // FLast and FLastPattern still belong together. Being a copy, FLast also survives a
        // clearing of the hash.
        FLast = Find(APattern); // a shared copy
        FLastPattern = APattern;
        FHasLast = true;
        return FLast;
    }

private:
    const QRegularExpression &Find(const QString &APattern)
    {
        auto it = FCache.constFind(APattern);
        if (it != FCache.constEnd())
            return *it;
        QRegularExpression re(APattern);
        // An invalid pattern throws before the insert and so never enters the cache.
        if (!re.isValid())
            throw EQelError(re.errorString());
        re.optimize();
        // The whole cache is dropped when full: with 64 patterns held, the next new one clears
        // them and becomes the single entry.
        if (FCache.size() >= KMaxPatterns)
            FCache.clear();
        return *FCache.insert(APattern, re);
    }

    static constexpr int KMaxPatterns = 64;
    QHash<QString, QRegularExpression> FCache;
    QRegularExpression FLast;
    QString FLastPattern;
    // Tells "nothing remembered yet" from a remembered empty pattern, which would otherwise equal
    // the initial FLastPattern.
    bool FHasLast = false;
};

} // namespace

bool QelRegexMatches(const QString &AText, const QString &APattern)
{
    static TRegexCache cache;
    const QRegularExpression &re = cache.Get(APattern);
    const QRegularExpressionMatch first = re.match(AText);
    if (!first.hasMatch())
        return false;
    // An empty first match does not decide the answer. With "[0-9]*" on "abc123" the match at
    // position 0 is empty, so the loop below goes on until it finds "123"; on "abc" all matches
    // are empty and the answer is false.
    if (first.capturedLength() > 0)
        return true;
    QRegularExpressionMatchIterator it = re.globalMatch(AText);
    while (it.hasNext()) {
        if (it.next().capturedLength() > 0)
            return true;
    }
    return false;
}

QString TQelTestFunctions::Empty(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    // value(0) gives an empty text when there is no parameter, so "$EMPTY" then answers "Y" and
    // "$NEMPTY" answers "N".
    const bool isBlank = blank(AParams.value(0));
    return yn(ACommand == u"$EMPTY" ? isBlank : !isBlank);
}

QString TQelTestFunctions::EmptyVar(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    if (AParams.isEmpty()) {
        logError(AModule, QStringLiteral("$EMPTYVAR(n) / $NEMPTYVAR(n) - number of params low"));
        return QString();
    }
    const bool isBlank = blank(AModule.Inter()->GetVariable(AParams.at(0)));
    return yn(ACommand == u"$EMPTYVAR" ? isBlank : !isBlank);
}

QString TQelTestFunctions::In(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    if (AParams.size() < 2)
        return yn(false);
    // The two options are read from the name independently: "$INICVAR" meets both conditions,
    // "$INVAR" only the first, as it does not start with "$INIC".
    const bool ofVariable = ACommand.endsWith(u"VAR");
    const bool ignoreCase = ACommand.startsWith(u"$INIC");
    QString value = AParams.at(0);
    if (ofVariable) {
        const QString name = QelTrim(value);
        // A blank name counts as an empty value and is not looked up.
        value = name.isEmpty() ? QString() : AModule.Inter()->GetVariable(name);
    }
    for (int i = 1; i < AParams.size(); ++i) {
        const bool equal =
            ignoreCase ? QelCompareText(value, AParams.at(i)) == 0 : value == AParams.at(i);
        if (equal)
            return yn(true);
    }
    return yn(false);
}

QString TQelTestFunctions::Not(TQelVarModule &, const QString &, TArgs AParams)
{
    return yn(!StrToBoolJN(AParams.value(0)));
}

QString TQelTestFunctions::Bool(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    return yn(AModule.Inter()->ParseBoolStatement(AParams.value(0)));
}

QString TQelTestFunctions::BCalc(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    if (AParams.size() < 3) {
        logError(AModule, QStringLiteral("$BCALC - number of params too low"));
        return QString();
    }
    const QString op = QelLower(AParams.at(0));
    if (op == u"and") {
        // The first false operand settles "and", just as the first true one settles "or" below;
        // both take a list of operands of open length.
        for (int i = 1; i < AParams.size(); ++i) {
            if (!StrToBoolJN(AParams.at(i)))
                return yn(false);
        }
        return yn(true);
    }
    if (op == u"or") {
        for (int i = 1; i < AParams.size(); ++i) {
            if (StrToBoolJN(AParams.at(i)))
                return yn(true);
        }
        return yn(false);
    }
    // "xor" compares the first two operands only. The size check above guarantees that both exist.
    if (op == u"xor")
        return yn(StrToBoolJN(AParams.at(1)) != StrToBoolJN(AParams.at(2)));
    return yn(false);
}

QString TQelTestFunctions::BFmt(TQelVarModule &, const QString &, TArgs AParams)
{
    if (StrToBoolJN(AParams.value(0)))
        return AParams.size() > 1 ? AParams.at(1) : QStringLiteral("Y");
    return AParams.size() > 2 ? AParams.at(2) : QStringLiteral("N");
}

QString TQelTestFunctions::Nvl(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString value = AParams.value(0);
    // Without a second parameter a blank value comes back as it is, including its spaces.
    return blank(value) && AParams.size() > 1 ? AParams.at(1) : value;
}

QString TQelTestFunctions::Vt(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    if (AParams.size() < 2) {
        logError(AModule, QStringLiteral("$VT - number of params too low"));
        return QString();
    }
    // Pairs start at index 2, after the value and the default. For $VT(b, none, a, 1, b, 2) index
    // 2 holds "a", index 4 holds "b", and index 5 gives "2". A last key without a result is
    // skipped.
    for (int i = 2; i + 1 < AParams.size(); i += 2) {
        if (AParams.at(i) == AParams.at(0))
            return AParams.at(i + 1);
    }
    return AParams.at(1);
}

QString TQelTestFunctions::VtRdb(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    if (AParams.size() < 3) {
        logError(AModule,
                 QStringLiteral("$VTRDB(item, value1, result1...) - count of params less 3"));
        return QString();
    }
    const IQelQueryService *data = QelQueryServiceSlot.Get();
    const QString setting = data ? QelLower(data->DatabaseSetting(AParams.at(0))) : QString();
    // Returning here keeps an empty comparison value from matching a setting that is empty or
    // could not be read.
    if (setting.isEmpty())
        return QString();
    for (int i = 1; i + 1 < AParams.size(); i += 2) {
        if (QelLower(AParams.at(i)) == setting)
            return AParams.at(i + 1);
    }
    return QString();
}

QString TQelTestFunctions::Regex(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    if (AParams.size() < 2) {
        logError(AModule, QStringLiteral("$REGEX - Number of Params less 2"));
        return QString();
    }
    // Both texts are trimmed, so blanks at either end of the pattern do not take part in the
    // match.
    return yn(QelRegexMatches(QelTrim(AParams.at(0)), QelTrim(AParams.at(1))));
}

QString TQelTestFunctions::VIban(TQelVarModule &, const QString &, TArgs AParams)
{
    return yn(IbanValid(AParams.value(0)));
}

QString TQelTestFunctions::Adm(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    const IQelUserRights *user = QelUserRightsSlot.Get();
    // Without the rights service nobody counts as administrator.
    const bool admin = user && (ACommand == u"$ADM" ? user->LoginIsAdmin() : user->RightIsAdmin());
    if (admin)
        return AParams.value(0);
    return AParams.size() > 1 ? AParams.at(1) : QStringLiteral("N");
}

QString TQelTestFunctions::IntLimit(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    // Text that is no number becomes the largest 32-bit value. $INTMAX(x,10) therefore answers "N"
    // and $INTMIN(x,10) "Y".
    const qint32 value = StrToIntDef(AParams.value(0), 2147483647);
    const qint32 limit = StrToIntDef(paramAt(AParams, 1), 2147483647);
    // Both limits are inclusive: a value equal to the limit gives "Y" for either function.
    return yn(ACommand == u"$INTMAX" ? !(limit < value) : !(value < limit));
}

QString TQelTestFunctions::Between(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    const bool dates = ACommand == u"$DATEBETWEEN";
    if (AParams.size() < 3) {
        logError(AModule, ACommand + QStringLiteral(" - less then 3 parameters"));
        return QString();
    }
    auto read = [dates](const QString &AText) {
        // Unreadable text counts as 0, in the value as well as in the bounds.
        return dates ? double(StrToDateTimeDef(AText, 0)) : StrToFloatDef(AText, 0);
    };
    const double value = read(AParams.at(0));
    if (read(AParams.at(1)) <= value && value <= read(AParams.at(2)))
        return yn(true);
    // Parameters after the bounds are single values accepted in addition to the range:
    // $NUMBETWEEN(7,1,5,7) fails the range 1 to 5 but equals the fourth parameter, so it answers
    // "Y".
    for (int i = 3; i < AParams.size(); ++i) {
        if (read(AParams.at(i)) == value)
            return yn(true);
    }
    return yn(false);
}
