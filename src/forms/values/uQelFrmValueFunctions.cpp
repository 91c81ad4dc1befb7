// This file contains "$FND" and "$CCI" (see uQelFrmValueFunctions.h).
#include "uQelFrmValueFunctions.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmTreeNodes.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"

#include <climits>

namespace {

const QString CFndTooFew = QStringLiteral("FindTreeValue2 - 2 params needed");
const QString CCciTooFew = QStringLiteral("$CCI - 3 params needed");

} // namespace

TQelTreeNode *TQelFrmValueFunctions::NodeOfSelector(TQelFrmModule &AModule, const QString &AWord)
{
    // The tree commands' parent selector; the root holds no values.
    TQelTreeNode *node = TQelFrmTreeNodes::NodeBySelector(AModule, AWord);
    // The node is tested before Tree() is used, so a missing tree, which gives no node, is not
    // dereferenced.
    return node && node == AModule.Tree()->Root() ? nullptr : node;
}

QString TQelFrmValueFunctions::FindTreeValue(TQelFrmModule &AModule, const QStringList &AParams)
{
    if (AParams.size() < 2)
        throw EQelError(CFndTooFew);
    const TQelTreeNode *node = NodeOfSelector(AModule, AParams[0]);
    // The lookup gets an empty default, so a missing node, a missing field and an empty field all
    // look alike below.
    QString value = node ? node->GetNodeOrParentValue(QStringLiteral("Data"), AParams[1], QString())
                         : QString();
    // Without a third parameter the result stays empty; this is not an error.
    if (value.isEmpty() && AParams.size() > 2)
        value = AParams[2];
    return value;
}

QString TQelFrmValueFunctions::CellColorIndex(TQelFrmModule &AModule, const QStringList &AParams)
{
    if (AParams.size() < 3)
        throw EQelError(CCciTooFew);
    QString text = AParams[0];
    // "!" has its meaning just while a cell formula is calculated. Elsewhere it is ordinary text,
    // no number, and counts as 0, as does a cell that does not exist.
    if (text == u"!" && AModule.FCellCalcGrid) {
        const TQelSgCell *cell =
            AModule.FCellCalcGrid->CellIfAny(rtData, AModule.FGridDataCol, AModule.FGridDataRow);
        text = cell ? cell->Text() : QString();
    }
    const qint64 value = StrToIntDef(text, 0);
    const bool lowIsBad = AParams[1].left(1).toUpper() == u"L";
    // Puts a threshold that is no number out of reach of ordinary values. In $CCI(75, H, x, 70)
    // the first becomes 2147483647, 75 does not reach it, and the second gives yellow.
    const qint32 none = lowIsBad ? -INT_MAX : INT_MAX;
    // Does not check the index itself: the caller must know that the parameter exists. Index 2 is
    // covered by the count check at the top.
    auto reached = [&](int AIndex) {
        const qint64 threshold = StrToIntDef(AParams[AIndex], none);
        return lowIsBad ? value <= threshold : value >= threshold;
    };
    // The worst colour is tested first, because a value that reaches it mostly reaches the milder
    // ones too. With H, 90, 70, 50 the value 95 passes all three and is red, 60 is green and 40 is
    // none.
    if (reached(2))
        return QStringLiteral("red");
    if (AParams.size() > 3 && reached(3))
        return QStringLiteral("yellow");
    if (AParams.size() > 4 && reached(4))
        return QStringLiteral("green");
    return QStringLiteral("none");
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmValueFunctions::RegisterWords(TQelFrmModule &AModule)
{
    // Static, so the rows outlive this call. The handlers ignore the middle argument and work on
    // the split parameters.
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$FND", qffNone, "$FND(s|sp|l|o|spec|..., FIELD, [DEFAULT])",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmValueFunctions::FindTreeValue(M, AParams);
         }},
        {"$CCI", qffNone, "$CCI(VALUE, H|L, T1, [T2], [T3])",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmValueFunctions::CellColorIndex(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
