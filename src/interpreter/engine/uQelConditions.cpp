// This file contains the evaluation of conditions (ParseBoolStatement): a
// chain of comparisons and truth values joined by " AND " and " OR ", with
// parentheses for grouping and no operator precedence: the statement splits
// at its first operator and the right side is a statement of its own, so
//     "N OR Y AND Y"  is  N OR (Y AND Y)        "Y AND N OR Y"  is  Y AND (N OR Y)
// No input raises an error.
#include "uQelCustomInterpreter.h"

#include "uQelTextRules.h"
#include "uQelValues.h"

namespace {

// Parenthesised groups nested deeper than this count as false.
constexpr int KMaxBoolDepth = 100;
// Work (characters walked) spent on re-resolving parentheses of right-hand
// sides; an input that needs more keeps its remaining parentheses as text.
constexpr qint64 KResolveBudget = 20'000'000;

bool IsTruthValue(const QString &AText)
{
    if (AText.isEmpty())
        return true;
    if (AText.size() != 1)
        return false;
    const QChar LChar = AText.at(0);
    return LChar == u'1' || LChar == u'J' || LChar == u'Y' || LChar == u'j' || LChar == u'y';
}

enum TCompare { cmEqualText, cmDiffer, cmGreaterEqual, cmGreater, cmLessEqual, cmLess, cmEqual };

struct TCompareOperator {
    const char *Text;
    TCompare Kind;
};

// Tried in this order; the first that occurs anywhere is used.
const TCompareOperator KOperators[] = {
    {"==", cmEqualText}, {"<>", cmDiffer},    {"!=", cmDiffer}, {">=", cmGreaterEqual},
    {">", cmGreater},    {"<=", cmLessEqual}, {"<", cmLess},    {"=", cmEqual},
};

bool CompareNumbers(const QString &ALeft, const QString &ARight, TCompare AKind)
{
    const std::optional<TQelCurrency> LLeft = TryStrToCurr(ALeft);
    const std::optional<TQelCurrency> LRight = TryStrToCurr(ARight);
    if (!LLeft || !LRight)
        return false;
    switch (AKind) {
    case cmGreaterEqual:
        return *LLeft >= *LRight;
    case cmGreater:
        return *LLeft > *LRight;
    case cmLessEqual:
        return *LLeft <= *LRight;
    case cmLess:
        return *LLeft < *LRight;
    default:
        return false;
    }
}

} // namespace

bool TQelCustomInterpreter::ParseBoolStatement(const QString &AStmnt)
{
    return ParseBoolAt(AStmnt, 0);
}

bool TQelCustomInterpreter::ParseComparison(const QString &AText)
{
    for (const TCompareOperator &LOperator : KOperators) {
        const QLatin1String LText(LOperator.Text);
        const qsizetype LPos = AText.indexOf(LText);
        if (LPos < 0)
            continue;
        const QStringView LLeft = QelTrimmed(QStringView(AText).left(LPos));
        const QStringView LRight = QelTrimmed(QStringView(AText).mid(LPos + LText.size()));
        switch (LOperator.Kind) {
        case cmEqualText:
            return LLeft.compare(LRight, Qt::CaseInsensitive) == 0;
        case cmDiffer:
            return LLeft != LRight;
        case cmEqual:
            return LLeft == LRight;
        default:
            return CompareNumbers(LLeft.toString(), LRight.toString(), LOperator.Kind);
        }
    }
    return IsTruthValue(QelTrim(AText));
}

// Groups are read as views into the one statement, so nested groups take no
// room of their own whatever their depth.
QString TQelCustomInterpreter::ResolveParentheses(QStringView AStmnt, int ADepth)
{
    if (!AStmnt.contains(u'('))
        return AStmnt.toString();
    // Each group of depth 1 is replaced by " Y " or " N "; the walk goes on
    // behind it with the rest of the text, so the result is built in order.
    QString LResult;
    if (ADepth == 0)
        LResult.reserve(AStmnt.size());
    int LDepth = 0;
    qsizetype LStart = -1; // position of the "(" that opened the group
    qsizetype LCopied = 0; // AStmnt up to here is in LResult
    for (qsizetype I = 0; I < AStmnt.size(); ++I) {
        const QChar LChar = AStmnt.at(I);
        if (LChar == u'(') {
            if (++LDepth == 1)
                LStart = I;
        } else if (LChar == u')') {
            if (--LDepth == 0 && LStart >= 0) {
                const QStringView LInner = AStmnt.mid(LStart + 1, I - LStart - 1);
                const bool LValue = ADepth < KMaxBoolDepth && ParseBoolAt(LInner, ADepth + 1);
                LResult += AStmnt.mid(LCopied, LStart - LCopied);
                LResult += LValue ? QStringLiteral(" Y ") : QStringLiteral(" N ");
                LCopied = I + 1;
                LStart = -1;
            }
        }
    }
    if (LCopied == 0)
        return AStmnt.toString();
    LResult += AStmnt.mid(LCopied);
    return LResult;
}

int TQelCustomInterpreter::FindBoolOperator(const QString &AStmnt, int &ALength, bool &AIsOr)
{
    const QString LUpper = QelUpper(AStmnt);
    const qsizetype LOr = LUpper.indexOf(QLatin1String(" OR "));
    const qsizetype LAnd = LUpper.indexOf(QLatin1String(" AND "));
    if (LOr < 0 && LAnd < 0)
        return -1;
    AIsOr = LAnd < 0 || (LOr >= 0 && LOr < LAnd);
    ALength = AIsOr ? 4 : 5;
    return int(AIsOr ? LOr : LAnd);
}

bool TQelCustomInterpreter::ParseBoolAt(QStringView AStmnt, int ADepth)
{
    // The chain "a OP b OP c" is walked as a loop over the right-hand sides
    // (each a statement of its own), with the operators searched without
    // regard to case from the last one on, so that a long chain stays linear.
    QString LStmnt = ResolveParentheses(AStmnt, ADepth);
    qint64 LBudget = KResolveBudget;
    qsizetype LOffset = 0;
    qsizetype LNextOr = -2; // -2: not searched yet from LOffset on
    qsizetype LNextAnd = -2;
    qsizetype LNextOpen = -2;
    qsizetype LLastClose = LStmnt.lastIndexOf(u')');
    for (;;) {
        if (LNextOr != -1 && LNextOr < LOffset)
            LNextOr = LStmnt.indexOf(QLatin1String(" OR "), LOffset, Qt::CaseInsensitive);
        if (LNextAnd != -1 && LNextAnd < LOffset)
            LNextAnd = LStmnt.indexOf(QLatin1String(" AND "), LOffset, Qt::CaseInsensitive);
        if (LNextOr < 0 && LNextAnd < 0)
            return ParseComparison(LStmnt.mid(LOffset));
        const bool LIsOr = LNextAnd < 0 || (LNextOr >= 0 && LNextOr < LNextAnd);
        const qsizetype LPos = LIsOr ? LNextOr : LNextAnd;
        const bool LLeft = ParseComparison(QelTrim(LStmnt.mid(LOffset, LPos - LOffset)));
        if (LIsOr && LLeft)
            return true;
        if (!LIsOr && !LLeft)
            return false;
        LOffset = LPos + (LIsOr ? 4 : 5);
        // The right side is a statement of its own: its parentheses are
        // resolved anew (this matters only where groups stayed unpaired).
        if (LNextOpen != -1 && LNextOpen < LOffset)
            LNextOpen = LStmnt.indexOf(u'(', LOffset);
        if (LNextOpen >= 0 && LLastClose > LNextOpen && LBudget > 0) {
            const QString LRest = LStmnt.mid(LOffset);
            LBudget -= LRest.size();
            const QString LResolved = ResolveParentheses(LRest, ADepth);
            if (LResolved != LRest) {
                LStmnt = LResolved;
                LOffset = 0;
                LNextOr = -2;
                LNextAnd = -2;
                LNextOpen = -2;
                LLastClose = LStmnt.lastIndexOf(u')');
            }
        }
    }
}
