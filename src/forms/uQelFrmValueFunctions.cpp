// This file contains "$FND" and "$CCI" (see uQelFrmValueFunctions.h).
#include "uQelFrmValueFunctions.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"

#include <climits>

namespace {

// Computes two value functions from string parameters: one reads a value from a tree node picked
// by a selector word, the other turns a number and up to three thresholds into a color name.
// FindTreeValue relies on NodeOfSelector, which looks the word up in KSelectors and climbs to the
// wanted parent. CellColorIndex works alone and can take its number from the grid cell being
// calculated. Both throw EQelError when too few parameters are given.
const QString CFndTooFew = QStringLiteral("FindTreeValue2 - 2 params needed");
const QString CCciTooFew = QStringLiteral("$CCI - 3 params needed");

// A selector word: where it starts and how many parents up it goes.
enum TSelectorStart { ssSelected, ssLast, ssExpanded, ssSpecial };
struct TSelectorWord {
    const char16_t *Word;
    TSelectorStart Start;
    int Up;
};

// Each start and level has a short and a long spelling. Words are compared exactly, so upper-case
// forms do not match.
const TSelectorWord KSelectors[] = {
    {u"s", ssSelected, 0},    {u"sel", ssSelected, 0},    {u"sp", ssSelected, 1},
    {u"selp", ssSelected, 1}, {u"spp", ssSelected, 2},    {u"selpp", ssSelected, 2},
    {u"sppp", ssSelected, 3}, {u"selppp", ssSelected, 3}, {u"o", ssExpanded, 0},
    {u"exp", ssExpanded, 0},  {u"l", ssLast, 0},          {u"last", ssLast, 0},
    {u"lp", ssLast, 1},       {u"lastp", ssLast, 1},      {u"lpp", ssLast, 2},
    {u"lastpp", ssLast, 2},   {u"lppp", ssLast, 3},       {u"lastppp", ssLast, 3},
    {u"spec", ssSpecial, 0},  {u"special", ssSpecial, 0},
};

} // namespace

// Returns null for an unknown word, a missing tree, an unset start node or a climb past the top.
TQelTreeNode *TQelFrmValueFunctions::NodeOfSelector(TQelFrmModule &AModule, const QString &AWord)
{
    TQelTree *tree = AModule.Tree();
    if (!tree)
        return nullptr;
    for (const TSelectorWord &selector : KSelectors) {
        if (AWord != QStringView(selector.Word))
            continue;
        TQelTreeNode *node = nullptr;
        switch (selector.Start) {
        case ssSelected:
            node = tree->Selected();
            break;
        case ssLast:
            node = AModule.FLast.Get();
            break;
        case ssExpanded:
            node = AModule.FLastExpanded.Get();
            break;
        case ssSpecial:
            node = AModule.FSpecialNode.Get();
            break;
        }
        // For "spp" this moves from the selected node to its grandparent, and it stops early once
        // there is no parent.
        for (int up = 0; up < selector.Up && node; ++up)
            node = node->ParentNode();
        // The root is treated as no node, so callers never get it as a result.
        return node == tree->Root() ? nullptr : node;
    }
    return nullptr;
}

QString TQelFrmValueFunctions::FindTreeValue(TQelFrmModule &AModule, const QStringList &AParams)
{
    if (AParams.size() < 2)
        throw EQelError(CFndTooFew);
    const TQelTreeNode *node = NodeOfSelector(AModule, AParams[0]);
    QString value = node ? node->GetNodeOrParentValue(QStringLiteral("Data"), AParams[1], QString())
                         : QString();
    // The third parameter is used both when no node was found and when the value found is empty.
    if (value.isEmpty() && AParams.size() > 2)
        value = AParams[2];
    return value;
}

QString TQelFrmValueFunctions::CellColorIndex(TQelFrmModule &AModule, const QStringList &AParams)
{
    if (AParams.size() < 3)
        throw EQelError(CCciTooFew);
    QString text = AParams[0];
    // "!" stands for the current grid cell, but only while a calculation grid is set. A cell not
    // made yet gives empty text, which becomes 0 below.
    if (text == u"!" && AModule.FCellCalcGrid) {
        const TQelSgCell *cell =
            AModule.FCellCalcGrid->CellIfAny(rtData, AModule.FGridDataCol, AModule.FGridDataRow);
        text = cell ? cell->Text() : QString();
    }
    const qint64 value = StrToIntDef(text, 0);
    const bool lowIsBad = AParams[1].left(1).toUpper() == u"L";
    // The fallback for a threshold that is not a number lies at the far end of the range, so
    // ordinary values do not reach it.
    const qint32 none = lowIsBad ? -INT_MAX : INT_MAX;
    auto reached = [&](int AIndex) {
        const qint64 threshold = StrToIntDef(AParams[AIndex], none);
        return lowIsBad ? value <= threshold : value >= threshold;
    };
    // Tested from worst to best, and the first hit wins. With "L" and thresholds 10, 20, 30, the
    // value 15 misses red but is at most 20, giving "yellow"; 35 gives "none". Without "L" the
    // comparison is reversed, so 75 against 90, 70, 50 is also "yellow".
    if (reached(2))
        return QStringLiteral("red");
    if (AParams.size() > 3 && reached(3))
        return QStringLiteral("yellow");
    if (AParams.size() > 4 && reached(4))
        return QStringLiteral("green");
    return QStringLiteral("none");
}
