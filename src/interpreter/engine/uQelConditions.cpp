// This file contains the evaluation of conditions (ParseBoolStatement): a
// chain of comparisons and truth values joined by " AND " and " OR ", with
// parentheses for grouping and no operator precedence: the statement splits
// at its first operator and the right side is a statement of its own, so
//     "N OR Y AND Y"  is  N OR (Y AND Y)        "Y AND N OR Y"  is  Y AND (N OR Y)
// No input raises an error.
#include "uQelCustomInterpreter.h"

#include "uQelConditionPlaceholder.h"

#include "uQelTextRules.h"
#include "uQelValues.h"

namespace {

// Parenthesised groups nested deeper than this count as false.
constexpr int KMaxBoolDepth = 100;
// Work (characters walked) spent on re-resolving parentheses of right-hand
// sides; an input that needs more keeps its remaining parentheses as text.
constexpr qint64 KResolveBudget = 20'000'000;

bool IsTruthValue(QStringView AText)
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
    const char16_t *Text;
    TCompare Kind;
};

// Tried in this order; the first that occurs anywhere is used.
const TCompareOperator KOperators[] = {
    {u"==", cmEqualText}, {u"<>", cmDiffer},    {u"!=", cmDiffer}, {u">=", cmGreaterEqual},
    {u">", cmGreater},    {u"<=", cmLessEqual}, {u"<", cmLess},    {u"=", cmEqual},
};

// Position of the first " OR " / " AND " (AWord: the word between the
// blanks, in upper case) from AFrom on, without regard to case; -1.  No
// character outside ASCII folds to these letters, so an ASCII comparison
// answers what a case-insensitive search answers.
qsizetype IndexOfOperator(QStringView AText, qsizetype AFrom, QLatin1String AWord)
{
    const qsizetype length = AWord.size() + 2;
    for (qsizetype blank = AText.indexOf(u' ', AFrom); blank >= 0 && blank + length <= AText.size();
         blank = AText.indexOf(u' ', blank + 1)) {
        if (AText.at(blank + length - 1) != u' ')
            continue;
        qsizetype i = 0;
        while (i < AWord.size()) {
            const char16_t c = AText.at(blank + 1 + i).unicode();
            const char16_t upper = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
            if (upper != char16_t(AWord.at(i).unicode()))
                break;
            ++i;
        }
        if (i == AWord.size())
            return blank;
    }
    return -1;
}

// The placeholder of a running QelParseBoolWithPlaceholder; none otherwise.
struct TPlaceholder {
    const QString &Name;
    const QString &Value;
};
thread_local const TPlaceholder *GPlaceholder = nullptr;

// An operand, trimmed; with a placeholder running, the placeholder is put
// in first (AOwned holds that text).
QStringView Operand(QStringView AText, QString &AOwned)
{
    if (!GPlaceholder)
        return QelTrimmed(AText);
    AOwned = AText.toString();
    AOwned.replace(GPlaceholder->Name, GPlaceholder->Value, Qt::CaseInsensitive);
    return QelTrimmed(AOwned);
}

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

bool QelParseBoolWithPlaceholder(TQelCustomInterpreter &AInter, const QString &AStmnt,
                                 const QString &APlaceholder, const QString &AValue)
{
    const TPlaceholder placeholder{APlaceholder, AValue};
    const TPlaceholder *outer = GPlaceholder;
    GPlaceholder = APlaceholder.isEmpty() ? nullptr : &placeholder;
    struct TRestore {
        const TPlaceholder *Outer;
        ~TRestore() { GPlaceholder = Outer; }
    } restore{outer};
    return AInter.ParseBoolStatement(AStmnt);
}

bool TQelCustomInterpreter::ParseComparison(QStringView AText)
{
    for (const TCompareOperator &LOperator : KOperators) {
        const QStringView LText(LOperator.Text);
        const qsizetype LPos = AText.indexOf(LText);
        if (LPos < 0)
            continue;
        QString LLeftOwned, LRightOwned;
        const QStringView LLeft = Operand(AText.left(LPos), LLeftOwned);
        const QStringView LRight = Operand(AText.mid(LPos + LText.size()), LRightOwned);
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
    QString LOwned;
    return IsTruthValue(Operand(AText, LOwned));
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

bool TQelCustomInterpreter::ParseBoolAt(QStringView AStmnt, int ADepth)
{
    // The chain "a OP b OP c" is walked as a loop over the right-hand sides
    // (each a statement of its own), with the operators searched without
    // regard to case from the last one on, so that a long chain stays linear.
    // The statement is read in place; only resolved parentheses make a text
    // of their own (LOwned).
    QString LOwned;
    QStringView LStmnt = AStmnt;
    if (AStmnt.contains(u'(')) {
        LOwned = ResolveParentheses(AStmnt, ADepth);
        LStmnt = LOwned;
    }
    qint64 LBudget = KResolveBudget;
    qsizetype LOffset = 0;
    qsizetype LNextOr = -2; // -2: not searched yet from LOffset on
    qsizetype LNextAnd = -2;
    qsizetype LNextOpen = -2;
    qsizetype LLastClose = LStmnt.lastIndexOf(u')');
    for (;;) {
        if (LNextOr != -1 && LNextOr < LOffset)
            LNextOr = IndexOfOperator(LStmnt, LOffset, QLatin1String("OR"));
        if (LNextAnd != -1 && LNextAnd < LOffset)
            LNextAnd = IndexOfOperator(LStmnt, LOffset, QLatin1String("AND"));
        if (LNextOr < 0 && LNextAnd < 0)
            return ParseComparison(LStmnt.mid(LOffset));
        const bool LIsOr = LNextAnd < 0 || (LNextOr >= 0 && LNextOr < LNextAnd);
        const qsizetype LPos = LIsOr ? LNextOr : LNextAnd;
        const bool LLeft = ParseComparison(QelTrimmed(LStmnt.mid(LOffset, LPos - LOffset)));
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
            const QStringView LRest = LStmnt.mid(LOffset);
            LBudget -= LRest.size();
            QString LResolved = ResolveParentheses(LRest, ADepth);
            if (LResolved != LRest) {
                LOwned = std::move(LResolved);
                LStmnt = LOwned;
                LOffset = 0;
                LNextOr = -2;
                LNextAnd = -2;
                LNextOpen = -2;
                LLastClose = LStmnt.lastIndexOf(u')');
            }
        }
    }
}
