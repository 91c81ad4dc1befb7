// This file contains the "json" module (see uQelJsonModule.h).
#include "uQelJsonModule.h"

#include "uQelCustomInterpreter.h"
#include "uQelFrmValueListFill.h"
#include "uQelInterpreter.h"
#include "uQelJsonBody.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelTree.h"
#include "uQelTreeGridFill.h"
#include "uQelTreeModuleSupport.h"

#include <QRegularExpression>

namespace {

// Any unknown word, "frm" and an empty one included, means formatted text, so a mistyped mode
// raises nothing.
TQelJsonMode jsonMode(const QString &AMode)
{
    const QString mode = QelLower(AMode);
    if (mode == u"flat")
        return jmFlat;
    if (mode == u"xml")
        return jmXmlFlat;
    if (mode == u"xmlfrm" || mode == u"xmlform" || mode == u"xmlformatted")
        return jmXmlFormatted;
    return jmFormatted;
}

// The XML modes are known words but give an empty text here; flat text goes through QelFlatLines
// after GetText.
QString nodeText(const TQelJsonNode &ANode, TQelJsonMode AMode)
{
    if (AMode == jmXmlFlat || AMode == jmXmlFormatted)
        return QString();
    QString text = ANode.GetText(AMode, 0);
    return AMode == jmFlat ? QelFlatLines(std::move(text)) : text;
}

// FindNode is not const because it can create nodes. The false asks it not to, so the const_cast
// serves a plain lookup and null means that the path does not exist.
TQelJsonNode *find(const TQelJsonNode &ANode, const QString &APath, const QString &ASep)
{
    return const_cast<TQelJsonNode &>(ANode).FindNode(APath, ASep, false);
}

// A missing node and an empty value give the same empty string; GetNodeValue tells them apart by
// its bool result.
QString valueAt(const TQelJsonNode &ANode, const QString &APath, const QString &ASep)
{
    const TQelJsonNode *node = find(ANode, APath, ASep);
    return node ? node->GetValueText() : QString();
}

} // namespace

TQelJsonModule::TQelJsonModule()
{
    // The tables are static, so they are built once for all modules and stay alive after the
    // constructor. Each row pairs a word with its parameter pattern and a static handler, which
    // gets the module as an argument.
    static const TQelWordRow<TQelJsonModule> words[] = {
        {"#json_clearall", wkExact, "#json_clearall", &CmdClearAll},
        {"#json_parse", wkNumbered, "#json_parse json=TEXT cnd=Y", &CmdParse},
        {"#json_chgdata", wkNumbered,
         "#json_chgdata n=LOOP path=PATH sep=. z=VALUE is=Y add=N cnd=Y", &CmdChgData},
        {"#json_chg", wkNumbered, "#json_chg path=PATH sep=. z=VALUE is=Y add=N cnd=Y", &CmdChg},
        {"#json_loop", wkNumbered,
         "#json_loop n=LOOP path=PATH sep=. m=2147483647 er=COMMAND ern=COMMAND ert=N nex=N "
         "db=default cnd=Y",
         &CmdLoop},
        {"#json_tvl", wkNumbered, "#json_tvl ckey=PATH cvalue=PATH path=PATH sep=. n=1 clr=Y cnd=Y",
         &CmdTvl},
    };
    static const TQelFunctionRow<TQelJsonModule> functions[] = {
        {"$JSON", qffNone, "$JSON(VARIABLE,PATH[,X[,SEP]])", &FnJson},
        {"$JSON_TEXT", qffNone, "$JSON_TEXT(SLOT,flat|frm[,PATH[,SEP]])", &FnText},
        {"$JSON_VALUE", qffNone, "$JSON_VALUE(SLOT,PATH[,SEP])", &FnValue},
        {"$JSON_ARRAY_VALUE", qffNone,
         "$JSON_ARRAY_VALUE(SLOT,PATH,first|last|INDEX,SUBPATH[,SEP])", &FnArrayValue},
        {"$JSON_DATA", qffNone, "$JSON_DATA(LOOP,PATH|!name[,SEP])", &FnData},
        {"$JSON_DATATEXT", qffNone, "$JSON_DATATEXT(LOOP,flat|frm[,PATH[,SEP]])", &FnDataText},
        {"$JSON_LFR", qffNone, "$JSON_LFR(SLOT,PATH,SEP,NAME,SUBPATH[,PATTERN])", &FnLfr},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

TQelJsonModule::~TQelJsonModule() = default;

bool TQelJsonModule::GetNodeValue(const TQelJsonNode *ANode, const QString &APath,
                                  const QString &ASep, QString &AValue)
{
    return QelJsonNodeValue(ANode, APath, ASep, AValue);
}

void TQelJsonModule::ParseSlot(int AIndex, QStringView AJson)
{
    // Marks the slot as renewed before its nodes change, so that a running #json_loop over it sees
    // another generation and stops instead of following dead nodes. MergeSlot keeps the same
    // order.
    FSlots.Renewed(AIndex);
    Parse(GetParsedJson(AIndex), AJson);
}

void TQelJsonModule::MergeSlot(int AIndex, TQelJsonNode &ARoot, bool AMergeOverwrite)
{
    FSlots.Renewed(AIndex);
    GetParsedJson(AIndex).Merge(ARoot, AMergeOverwrite);
}

// --- Commands ----------------------------------------------------------------------------

void TQelJsonModule::CmdClearAll(TQelJsonModule &AModule, int)
{
    AModule.FSlots.ClearAll();
}

void TQelJsonModule::CmdParse(TQelJsonModule &AModule, int ASlot)
{
    // Checked first, so with a false condition the json parameter is not read and the slot keeps
    // its tree.
    if (!AModule.Condition())
        return;
    AModule.ParseSlot(ASlot, AModule.FindParamStringReplaced(QStringLiteral("json"), QString()));
}

// Shared by #json_chg, which starts at a slot's root, and #json_chgdata, which starts at a loop's
// current node. The parameters come from the command being run. A path that does not exist is
// ignored unless add=Y asks for it to be created.
void TQelJsonModule::ChangeBelow(TQelJsonNode &ABase)
{
    const QString path = FindParamStringReplaced(QStringLiteral("path"), QString());
    const QString sep = FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("."));
    const QString z = FindParamStringReplaced(QStringLiteral("z"), QString());
    const bool isString = FindParamBooleanReplaced(QStringLiteral("is"), true);
    const bool add = FindParamBooleanReplaced(QStringLiteral("add"), false);
    if (TQelJsonNode *node = ABase.FindNode(path, sep, add))
        node->SetValueText(z, isString);
}

void TQelJsonModule::CmdChg(TQelJsonModule &AModule, int ASlot)
{
    if (AModule.Condition())
        AModule.ChangeBelow(AModule.GetParsedJson(ASlot));
}

void TQelJsonModule::CmdChgData(TQelJsonModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    TQelJsonNode *loop = AModule.FSlots.Loop(name);
    // Raised, not logged: the message is the error of the line.
    if (!loop)
        throw EQelError(QStringLiteral("Loop \"%1\" not found").arg(name));
    AModule.ChangeBelow(*loop);
}

void TQelJsonModule::CmdLoop(TQelJsonModule &AModule, int ASlot)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#json_loop");
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    const QString path = AModule.FindParamStringReplaced(QStringLiteral("path"), QString());
    const QString sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("."));
    const TQelTreeLoop loop = AModule.ReadLoop();
    const TQelJsonNode *node = find(AModule.GetParsedJson(ASlot), path, sep);
    if (!node)
        return;
    // The row command may read or merge the slot anew: the loop then ends,
    // its nodes are gone.
    const quint64 generation = AModule.FSlots.Generation(ASlot);
    size_t next = 0;
    QelRunTreeLoop(*AModule.ExecInter(), *AModule.FInter, word, loop, [&]() {
        // The generation is compared before node is touched: after a renewal node may dangle, and
        // the short circuit keeps Childs() from being called on it. The size is read anew on each
        // step.
        if (AModule.FSlots.Generation(ASlot) != generation || next >= node->Childs().size())
            return false;
        // Publishes the child under the loop's name, where $JSON_DATA, $JSON_DATATEXT and
        // #json_chgdata look it up. With three children next runs through 0, 1 and 2, and at 3 the
        // loop ends.
        AModule.FSlots.SetLoop(name, node->Childs()[next++].get(), ASlot);
        return true;
    });
}

void TQelJsonModule::CmdTvl(TQelJsonModule &AModule, int ASlot)
{
    if (!AModule.Condition())
        return;
    const auto replaced = [&](const char *AName, const QString &ADefault) {
        return AModule.FindParamStringReplaced(QLatin1String(AName), ADefault);
    };
    const QString keyPath = replaced("ckey", QString());
    const QString valuePath = replaced("cvalue", QString());
    const QString path = replaced("path", QString());
    const QString sep = replaced("sep", QStringLiteral("."));
    const int listIndex = AModule.FindParamIntegerReplaced(QStringLiteral("n"), 1);
    TQelStringList *list = AModule.FInter->GetTextStringList(listIndex);
    // Clearing comes before the lookup, so a path that is not found leaves an empty list and not
    // the entries of an earlier call. With clr=N the new lines are added to the old ones.
    if (AModule.FindParamBooleanReplaced(QStringLiteral("clr"), true))
        list->Clear();
    const TQelJsonNode *node = find(AModule.GetParsedJson(ASlot), path, sep);
    if (!node)
        return;
    // For a child {"id":7,"name":"x"}, ckey=id and cvalue=name give the line "7=x". A missing key
    // leaves its side empty, as in "=x", and the line is still added.
    for (const auto &child : node->Childs())
        list->Add(valueAt(*child, keyPath, sep) + u'=' + valueAt(*child, valuePath, sep));
}

// --- Functions ---------------------------------------------------------------------------

QString TQelJsonModule::FnJson(TQelJsonModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$JSON, number of params less 2");
    // The variable is parsed on each call into a tree of its own, so no slot changes. The third
    // parameter is not read, and the separator is the fourth.
    TQelJsonNode root;
    Parse(root, AModule.FInter->GetVariable(QelTreeParam(AParams, 0)));
    return valueAt(root, QelTreeParam(AParams, 1), QelSepParam(AParams, 3));
}

QString TQelJsonModule::FnText(TQelJsonModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$JSON_TEXT, number of params less 2");
    const TQelJsonNode *node = find(AModule.GetParsedJson(QelSlotParam(AParams, 0)),
                                    QelTreeParam(AParams, 2), QelSepParam(AParams, 3));
    return node ? nodeText(*node, jsonMode(QelTreeParam(AParams, 1))) : QString();
}

QString TQelJsonModule::FnValue(TQelJsonModule &AModule, const QString &,
                                const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$JSON_VALUE, number of params less 2");
    return valueAt(AModule.GetParsedJson(QelSlotParam(AParams, 0)), QelTreeParam(AParams, 1),
                   QelSepParam(AParams, 2));
}

QString TQelJsonModule::FnArrayValue(TQelJsonModule &AModule, const QString &,
                                     const QStringList &AParams)
{
    AModule.NeedParams(AParams, 4, "$JSON_ARRAY_VALUE, number of params less 4");
    const QString sep = QelSepParam(AParams, 4);
    const TQelJsonNode *node =
        find(AModule.GetParsedJson(QelSlotParam(AParams, 0)), QelTreeParam(AParams, 1), sep);
    if (!node)
        return QString();
    const QString word = QelLower(QelTreeParam(AParams, 2));
    // With three children "last" gives 2. The index counts from 0, and a word that is no number
    // falls back to 0, the same as "first".
    const int index = word == u"first"  ? 0
                      : word == u"last" ? node->ChildCount() - 1
                                        : StrToIntDef(word, 0);
    return valueAt(*node->GetChild(index), QelTreeParam(AParams, 3), sep);
}

QString TQelJsonModule::FnData(TQelJsonModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$JSON_DATA, number of params less 2");
    const TQelJsonNode *loop = AModule.FSlots.Loop(QelTreeParam(AParams, 0));
    if (!loop)
        return QString();
    const QString path = QelTreeParam(AParams, 1);
    if (QelLower(path) == u"!name") {
        // An array element has no name of its own. When it is an object with one member, such as
        // {"x":1}, that member's name "x" is the answer; with two or more members the result is
        // the element's own empty name.
        if (loop->Name().isEmpty() && loop->ChildCount() == 1)
            return loop->GetChild(0)->Name();
        return loop->Name();
    }
    return valueAt(*loop, path, QelSepParam(AParams, 2));
}

QString TQelJsonModule::FnDataText(TQelJsonModule &AModule, const QString &,
                                   const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$JSON_DATATEXT, number of params less 2");
    const TQelJsonNode *loop = AModule.FSlots.Loop(QelTreeParam(AParams, 0));
    if (!loop)
        return QString();
    const TQelJsonNode *node = find(*loop, QelTreeParam(AParams, 2), QelSepParam(AParams, 3));
    return node ? nodeText(*node, jsonMode(QelTreeParam(AParams, 1))) : QString();
}

QString TQelJsonModule::FnLfr(TQelJsonModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 5, "$JSON_LFR, number of params less 5");
    bool invalid = false;
    // The pattern is prepared before the tree is searched, so an invalid one ends the call at
    // once. A missing sixth parameter arrives as an empty string.
    const auto pattern =
        QelTreePattern(*AModule.FInter, QStringLiteral("$JSON_LFR"), AParams.value(5), invalid);
    if (invalid)
        return QString();
    const QString sep = QelSepParam(AParams, 2);
    const TQelJsonNode *node =
        find(AModule.GetParsedJson(QelSlotParam(AParams, 0)), QelTreeParam(AParams, 1), sep);
    if (!node)
        return QString();
    const QString element = QelTreeParam(AParams, 3);
    const QString subPath = QelTreeParam(AParams, 4);
    // Returns the value of the first child that has the name, has the subpath and passes the
    // pattern; a child that fails one of these is skipped and the search goes on. Without a
    // pattern the first value found is taken, even an empty one.
    for (const auto &child : node->Childs()) {
        if (child->Name() != element)
            continue;
        const TQelJsonNode *found = find(*child, subPath, sep);
        if (!found)
            continue;
        const QString value = found->GetValueText();
        if (!pattern || QelPatternMatchesNonEmpty(*pattern, value))
            return value;
    }
    return QString();
}

// --- Grids and value lists ---------------------------------------------------------------

void TQelJsonModule::FetchGridFields(const TQelJsonNode &ACurrentNode, int &ARow, int AXGridIndex,
                                     int AXXGridIndex, bool AIncRow, const QString &ASep,
                                     TQelCustomInterpreter &AExecInter, TQelPageSegment &ALastSeg)
{
    TQelTreeRowSource source;
    source.Quelle = dqJSON;
    // The lambda holds references to the node and the separator, so source must not be used after
    // this call returns. Its bool result tells a missing field from an empty one.
    source.Value = [&](const QString &APath, QString &AValue) {
        return QelJsonNodeValue(&ACurrentNode, APath, ASep, AValue);
    };
    QelFetchTreeGridFields(ALastSeg, source, ARow, AXGridIndex, AXXGridIndex, AIncRow, AExecInter);
}

void TQelJsonModule::FillGridFromTree(TQelPageSegment &ASegment, TQelTree *ATree,
                                      TQelCustomInterpreter &AExecInter, const QString &ALineP)
{
    JsonLoopData(ASegment, ATree, AExecInter, ALineP);
}

void TQelJsonModule::ForEachChild(int ASlot, const QString &APath, const QString &ASep,
                                  const std::function<void(const IQelFieldSource &)> &AEach)
{
    const TQelJsonNode *node = find(GetParsedJson(ASlot), APath, ASep);
    if (!node)
        return;
    // The field source is a temporary around the child and valid only during the call. AEach must
    // not keep it, nor renew the slot whose children are being walked.
    for (const auto &child : node->Childs())
        AEach(TQelJsonFieldSource(*child));
}

void TQelJsonModule::JsonLoopData(TQelPageSegment &ALastSeg, TQelTree *ATree,
                                  TQelCustomInterpreter &AExecInter, const QString &ALineP)
{
    const QString path =
        AExecInter.FindParamStringReplaced(ALineP, QStringLiteral("path"), QString());
    const QString sep =
        AExecInter.FindParamStringReplaced(ALineP, QStringLiteral("sep"), QStringLiteral("."));
    // Segments are fed from slot 1, whichever other slots are filled.
    const TQelJsonNode *value = find(GetParsedJson(1), path, sep);
    if (!value)
        return;
    // A value list shows one record, so the found node itself supplies the fields. Other segment
    // types get one call of FetchGridFields per child instead.
    if (ALastSeg.SegmentType() == stValueList) {
        FillValueList(ALastSeg, *value, sep, ATree, AExecInter);
        return;
    }
    // One counter for all children: it is passed by reference, so its value carries over from one
    // child to the next.
    int row = 0;
    for (const auto &child : value->Childs())
        FetchGridFields(*child, row, -1, -1, true, sep, AExecInter, ALastSeg);
}

void TQelJsonModule::FillValueList(TQelPageSegment &ALastSeg, const TQelJsonNode &AValue,
                                   const QString &ASep, TQelTree *ATree,
                                   TQelCustomInterpreter &AExecInter)
{
    TQelSimpleGrid *grid = ALastSeg.SimpleGrid();
    if (!grid)
        return;
    grid->GridJson = AValue.GetText(jmFormatted, 0);
    // Fills cells that the grid already has; no row or cell is created here, and missing ones are
    // passed over.
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        TQelSgRow *row = grid->Rows(rtData, r);
        for (int c = 0; row && c < row->Count(); ++c) {
            TQelSgCell *cell = row->CellIfAny(c);
            if (!cell)
                continue;
            const QString field = cell->DataFieldName();
            QString text;
            // When the JSON lacks the field, the cell keeps the text it had.
            if (!field.isEmpty() && GetNodeValue(&AValue, field, ASep, text))
                cell->SetPlainText(text);
            const QString hintField = cell->DataHintFieldName();
            if (!hintField.isEmpty()) {
                QString hint;
                // A hint name that matches no field becomes the hint text itself, so a fixed hint
                // can stand in its place.
                cell->SetHint(GetNodeValue(&AValue, hintField, ASep, hint) ? hint : hintField);
            }
            // Comes after the text is set and runs for every cell found, with or without a field
            // name. The column is passed counted from 1, so c = 0 goes in as 1.
            TQelFrmValueListFill::ApplyNullValue(ALastSeg, *grid, *cell, row->LineP, c + 1,
                                                 AExecInter, ATree, *FInter);
        }
    }
}

std::unique_ptr<IQelJsonBody> TQelJsonModule::NewJsonBody()
{
    // Each call makes a new, empty body that belongs to the caller and shares nothing with the
    // slots.
    return std::make_unique<TQelJsonBody>();
}
