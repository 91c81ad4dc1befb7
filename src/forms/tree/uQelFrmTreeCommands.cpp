// This file contains the tree words' table and "#tree_add" and
// "#tree_fill" (see uQelFrmTreeCommands.h).
#include "uQelFrmTreeCommands.h"

#include "dmMain.h"
#include "uQelDatasetFieldSource.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmTreeFill.h"
#include "uQelFrmTreeNavigation.h"
#include "uQelFrmTreeNodes.h"
#include "uQelInterpreter.h"
#include "uQelJsonChildSource.h"
#include "uQelTree.h"

#include <QScopeGuard>

namespace {

using T = TQelFrmModule;
using TC = TQelFrmTreeCommands;
using TN = TQelFrmTreeNavigation;
using TF = TQelFrmTreeFill;

// Joined with the neighbouring literals at compile time. It has no space at either end, so the
// literals around it must bring their own.
#define QEL_NODE_SYNOPSIS                                                                          \
    "[t=TABLE] [k=KEY] [s=SELCMD] [tf=Y|N] [o=OPENCMD] [c1=COLUMN] [c2=COLUMN] [ld1=|ls1=LIST] "   \
    "[ld2=|ls2=LIST] [f_NAME=VALUE] [c=CAPTION]"

// Each entry holds the word, how it is matched, its synopsis and its handler. The older spellings
// are entries of their own that call the same handler, so a changed handler has to be changed in
// both. "#treebackback" passes true and therefore goes forward, as "#tree_fwd" does.
const TQelWordRow<T> KTreeWords[] = {
    {"#tree_add", wkExact,
     "#tree_add [u=SELECTOR] " QEL_NODE_SYNOPSIS " [si=Y|N] [sii=Y|N] [ne=Y|N] [sn=Y|N] "
     "[r=RIGHTS] [ro=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TC::AddTreeNode(M); }},
    {"#addtree", wkExact, "#addtree (as #tree_add)", [](T &M, int) { TC::AddTreeNode(M); }},
    {"#tree_fill", wkExact,
     "#tree_fill [u=SELECTOR] [q=table|sql|json] [db=CON] [t=TABLE] [qw=WHERE] [qo=ORDER] "
     "[m=MAXROWS] [n=SLOT] [path=PATH] [sep=SEP] [fi=Y|N] " QEL_NODE_SYNOPSIS
     " [ne=Y|N] [sn=Y|N] [r=RIGHTS] [ro=Y|N] [cnd=CONDITION] [PARAM=VALUE]",
     [](T &M, int) { TC::FillTree(M); }},
    {"#filltree", wkExact, "#filltree (as #tree_fill)", [](T &M, int) { TC::FillTree(M); }},
    {"#tree_sel", wkExact,
     "#tree_sel y=p..ppppp|c..ccccc|rf|rfo|rfa|sf|sfa|sfo|sfao|sfoa|d|down|u|up|s|sas "
     "[f=FIELD z=VALUE] [f2=FIELD z2=VALUE] [sic=Y|N] [wsc=Y|N] [o=Y|N] [op=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TN::SelectTreeNode(M); }},
    {"#tree_select", wkExact, "#tree_select (as #tree_sel)",
     [](T &M, int) { TN::SelectTreeNode(M); }},
    {"#treesel", wkExact, "#treesel (as #tree_sel)", [](T &M, int) { TN::SelectTreeNode(M); }},
    {"#tree_back", wkExact, "#tree_back [cnd=CONDITION]",
     [](T &M, int) { TN::TreeBackForward(M, false); }},
    {"#treeback", wkExact, "#treeback (as #tree_back)",
     [](T &M, int) { TN::TreeBackForward(M, false); }},
    {"#tree_fwd", wkExact, "#tree_fwd [cnd=CONDITION]",
     [](T &M, int) { TN::TreeBackForward(M, true); }},
    {"#treebackback", wkExact, "#treebackback (as #tree_fwd)",
     [](T &M, int) { TN::TreeBackForward(M, true); }},
    {"#tree_clear", wkExact, "#tree_clear [cnd=CONDITION]", [](T &M, int) { TN::ClearTree(M); }},
    {"#cleartree", wkExact, "#cleartree (as #tree_clear)", [](T &M, int) { TN::ClearTree(M); }},
    {"#tree_clearnode", wkExact, "#tree_clearnode [cnd=CONDITION]",
     [](T &M, int) { TN::ClearTreeNode(M); }},
    {"#treeclearnode", wkExact, "#treeclearnode (as #tree_clearnode)",
     [](T &M, int) { TN::ClearTreeNode(M); }},
    {"#tree_node", wkExact,
     "#tree_node [u=SELECTOR] " QEL_NODE_SYNOPSIS
     " [cnd=CONDITION] [iek=Y|N] [nc=Y|N] [ne=Y|N] [sn=Y|N] (one level of #tree_fillsql or "
     "#tree_fillpath)",
     [](T &M, int) { TF::DefineTreeNode(M); }},
    {"#defnode", wkExact, "#defnode (as #tree_node)", [](T &M, int) { TF::DefineTreeNode(M); }},
    {"#tree_fillsql", wkExact,
     "#tree_fillsql [q=sql] [db=CON] [m=MAXROWS] [fi=Y|N] [mex=COUNT] [r=RIGHTS] [ro=Y|N] "
     "[cnd=CONDITION] [PARAM=VALUE] (the #tree_node levels over SQL buffer 1)",
     [](T &M, int) { TF::FillTreeSql(M); }},
    {"#filltreesql", wkExact, "#filltreesql (as #tree_fillsql)",
     [](T &M, int) { TF::FillTreeSql(M); }},
    {"#tree_fillpath", wkExact,
     "#tree_fillpath pn=COLUMN [db=CON] [t=TABLE] [qw=WHERE] [pfx=PATH] [m=MAXROWS] [fi=Y|N] "
     "[cnd=CONDITION] [PARAM=VALUE] (the #tree_node levels nested by path values)",
     [](T &M, int) { TF::FillTreePath(M); }},
    {"#filltreepath", wkExact, "#filltreepath (as #tree_fillpath)",
     [](T &M, int) { TF::FillTreePath(M); }},
    {"#tree_fillthread", wkExact,
     "#tree_fillthread k=FIELD [db=CON] [u=SELECTOR] [cnd=CONDITION] (captions of the nodes "
     "below, in the background)",
     [](T &M, int) { TF::FillTreeThread(M); }},
    {"#filltreethread", wkExact, "#filltreethread (as #tree_fillthread)",
     [](T &M, int) { TF::FillTreeThread(M); }},
};

// The placeholder takes the row limit, not the number of rows the query has.
const QString CMaxReached = QStringLiteral("#filltree, Max (%1) reached, data load breaked");

} // namespace

void TQelFrmTreeCommands::RegisterWords(TQelFrmModule &AModule)
{
    AModule.RegisterWords(KTreeWords);
}

// ---- "#tree_add" ---------------------------------------------------------------

void TQelFrmTreeCommands::AddTreeNode(TQelFrmModule &AModule)
{
    // Tested before anything is touched: a false condition adds no node and also leaves the
    // selection alone, even with "sii=Y".
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const QString line = exec.LineP();
    // Stays empty when the right is missing, which the selection at the end relies on.
    TQelTreeNodeHandle added;
    {
        AModule.FTreeLock = true;
        // Lowers the lock at the end of the inner block, also when an exception leaves it. The
        // selection by "sii" comes after that block and so runs unlocked.
        const auto unlock = qScopeGuard([&AModule] { AModule.FTreeLock = false; });
        if (exec.GetRight(QString()) != qrNone) {
            AModule.FBeforeSelected = TQelTreeNodeHandle(tree.Selected());
            const QString selector =
                AModule.FindParamStringLower(QStringLiteral("u"), QStringLiteral("s"));
            // May be null, as the check before SetOpened shows.
            TQelTreeNode *parent = TQelFrmTreeNodes::NodeBySelector(AModule, selector);
            AModule.FNode = TQelTreeNodeHandle(parent);
            // Created with an empty text because the caption can come from the node's own values,
            // which are written just below.
            TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, parent, QString());
            added = TQelTreeNodeHandle(node);
            TQelFrmTreeNodes::WriteNodeIni(AModule, line, true, true, node->Ini, dqSQL);
            // GetCaption supplies the default and reads the node as it is now, so this must follow
            // WriteNodeIni. A given "c" takes its place.
            node->Text =
                exec.FindParamStringReplaced(line, QStringLiteral("c"), node->GetCaption());
            // Only notes whether "o" has a text; the command itself is not run here.
            node->HasOpenCommand =
                !AModule.FindParamString(QStringLiteral("o"), QString()).isEmpty();
            // "si" leaves the node in FTreeSelectNode for later, while "sii" selects it directly
            // at the end of this method.
            if (AModule.FindParamBoolean(QStringLiteral("si"), false))
                AModule.FTreeSelectNode = added;
            if (AModule.FindParamBooleanReplaced(QStringLiteral("ne"), false) && parent)
                parent->SetOpened(true);
            if (AModule.FindParamBooleanReplaced(QStringLiteral("sn"), false))
                AModule.FSpecialNode = added;
            AModule.FLast = added;
            // Comes after the text, the open mark and the parent's opened state are set, so that
            // the tree shows them together.
            tree.RefreshVisibleNodes();
        }
    }
    if (AModule.FindParamBoolean(QStringLiteral("sii"), false))
        tree.SetSelected(added.Get()); // none: the selection goes, without an event
}

// ---- "#tree_fill" --------------------------------------------------------------

// What every node of one fill shares, read once.
struct TQelFrmTreeCommands::TFill {
    TQelTree *Tree = nullptr; // not owned
    QString Line;
    TQelDataQuelle Quelle = dqTable;
    // The pattern for the nodes: read once, then written into each node before the values of its
    // row.
    TQelFrmNodeIni Ini;
    // Kept apart from Caption, because a "c" that is given but empty is not the same as no "c".
    bool HasCaption = false;
    QString Caption; // "c", replaced
    bool Open = false;
    bool OpenParent = false;
    bool Special = false;
    // Empty until a node was added, which is also how FillTree sees that the fill brought nothing.
    TQelTreeNodeHandle First;

    // Adds one row as a node below FNode. The order matters: the shared values go in first, the
    // row's values follow, and only then can GetCaption build a text from them. Neither FNode nor
    // the shared values are changed here, so the rows of a fill become siblings.
    void AddNode(TQelFrmModule &AModule, const IQelFieldSource &ARow, const QString &ASep)
    {
        TQelTreeNode *parent = AModule.FNode.Get();
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(Tree, parent, QString());
        const TQelTreeNodeHandle handle(node);
        TQelFrmTreeNodes::BindHandlers(AModule, *node, false);
        Ini.WriteTo(node->Ini);
        TQelFrmTreeNodes::RowValues(AModule, Line, ASep, node->Ini, &ARow, Quelle);
        // Caption was replaced once for the whole fill, so with "c" the nodes all get the same
        // text; without it each gets one from its own row.
        node->Text = HasCaption ? Caption : node->GetCaption();
        node->HasOpenCommand = Open;
        // Later rows do not replace it, so "fi" selects the first node of the fill.
        if (!First.Get())
            First = handle;
        if (OpenParent && parent)
            parent->SetOpened(true);
        // Overwritten row by row, as FLast is below: after a fill of three rows both hold the
        // third node.
        if (Special)
            AModule.FSpecialNode = handle;
        AModule.FLast = handle;
    }
};

void TQelFrmTreeCommands::FillTree(TQelFrmModule &AModule)
{
    // Taken before the condition is tested, so a skipped command also uses up its SQL and does not
    // leave it to the next command that reads buffer 1.
    const QString buffer = AModule.Inter()->GetSqlAndClear(1);
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TFill fill;
    fill.Tree = &TQelFrmTreeNodes::RequireTree(AModule);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    fill.Line = exec.LineP();
    // Resolved once, before the first row: AddNode reads the parent from FNode.
    AModule.FNode = TQelTreeNodeHandle(TQelFrmTreeNodes::NodeBySelector(
        AModule, AModule.FindParamStringLower(QStringLiteral("u"), QStringLiteral("s"))));
    {
        // Spans the whole fill and ends with this block, before "fi" looks at the first node.
        const TQelTreeUpdate update(*fill.Tree);
        // Without the right no source is read and First stays empty, so the "fi" step below does
        // nothing either.
        if (exec.GetRight(QString()) != qrNone) {
            int index = 0;
            // A command without "q" reads a table.
            fill.Quelle = exec.FindParamQuelle(fill.Line, dqTable, index, QString());
            fill.Ini = TQelFrmTreeNodes::ReadNodeIni(AModule, fill.Line, false, false, fill.Quelle);
            QString caption;
            // Called for its result only: it tells whether "c" was given. The text is fetched
            // separately below, with its placeholders replaced.
            fill.HasCaption = AModule.FindParam(QStringLiteral("c"), caption);
            if (fill.HasCaption)
                fill.Caption = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
            fill.Open = !AModule.FindParamString(QStringLiteral("o"), QString()).isEmpty();
            fill.OpenParent = AModule.FindParamBooleanReplaced(QStringLiteral("ne"), false);
            fill.Special = AModule.FindParamBooleanReplaced(QStringLiteral("sn"), false);
            // Both kinds go through the same query, because FillFromQuery decides by the buffer
            // whether a statement has to be built.
            if (fill.Quelle == dqTable || fill.Quelle == dqSQL)
                FillFromQuery(AModule, fill, buffer);
            else if (fill.Quelle == dqJSON)
                FillFromJson(AModule, fill);
        }
    }
    // When no node was added, FTreeSelectNode keeps the value it had.
    if (AModule.FindParamBooleanReplaced(QStringLiteral("fi"), false) && fill.First.Get())
        AModule.FTreeSelectNode = fill.First;
}

void TQelFrmTreeCommands::FillFromQuery(TQelFrmModule &AModule, TFill &AFill, const QString &ASql)
{
    QString sql = ASql;
    // SQL from the buffer comes first: "t", "qw" and "qo" are read only when it is empty.
    if (sql.isEmpty())
        sql = TQelFrmTreeNodes::BuiltStatement(
            AModule.FindParamString(QStringLiteral("t"), QString()),
            AModule.FindParamStringReplaced(QStringLiteral("qw"), QString()),
            AModule.FindParamStringReplaced(QStringLiteral("qo"), QString()));
    const int max =
        AModule.FindParamInteger(QStringLiteral("m"), QelRequireDataMain().DefaultMaxRows);
    const TQelDatasetPtr dataset = TQelFrmTreeNodes::OpenQuery(AModule, sql);
    // Without a dataset the fill ends with no node added.
    if (!dataset)
        return;
    // One source serves all rows, since it reads from the dataset's current row. It must not be
    // used once the dataset is gone.
    const TQelDatasetFieldSource row(*dataset);
    int count = 0;
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        AFill.AddNode(AModule, row, QString());
        // Counted after the node is added: with m=2 and five rows, two nodes are added, the
        // message is logged and the other three rows are not read.
        if (++count >= max) {
            AModule.Inter()->DoLog(QStringLiteral("I"), CMaxReached.arg(max));
            break;
        }
    }
}

void TQelFrmTreeCommands::FillFromJson(TQelFrmModule &AModule, TFill &AFill)
{
    // The cast gives null both for a missing module and for one that does not offer this
    // interface, so a single check covers the two cases.
    auto *source =
        dynamic_cast<IQelJsonChildSource *>(AModule.Inter()->GetModule(QStringLiteral("json")));
    // This call has to leave the method, because source is used right after it.
    if (!source)
        TQelFrmPageCommands::DefinitionError(AModule, QStringLiteral("source not available: json"));
    // Splits the steps of "path" only; AddNode gets a fixed point for the field names below a
    // child.
    const QString sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("."));
    // The lambda holds references to this call's arguments, so the source has to call it before
    // ForEachChild returns and must not keep it. With no node at the path it is not called, and
    // the tree stays as it was.
    source->ForEachChild(AModule.FindParamIntegerReplaced(QStringLiteral("n"), 1),
                         AModule.FindParamStringReplaced(QStringLiteral("path"), QString()), sep,
                         [&](const IQelFieldSource &AChild) {
                             AFill.AddNode(AModule, AChild, QStringLiteral("."));
                         });
}
