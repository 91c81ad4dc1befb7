// This file contains the multi-level and background tree fills (see
// uQelFrmTreeFill.h).
#include "uQelFrmTreeFill.h"

#include "dmMain.h"
#include "uQelDatasetFieldSource.h"
#include "uQelDefNodeObject.h"
#include "uQelFrmLoaderEntry.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmTreeNodes.h"
#include "uQelInterpreter.h"
#include "uQelLoadDataThread.h"
#include "uQelLoaderTreeView.h"
#include "uQelSqlIdent.h"
#include "uQelTree.h"

#include <QScopeGuard>
#include <limits>

namespace {

// Section and key under which a node's own Ini keeps its path: LoadPathRows writes the pair and
// ParentOf reads it back, so both sides must go on using the same two names.
const QString CAdditional = QStringLiteral("Additional");
const QString CPath = QStringLiteral("path");
const QString CNoKeyField = QStringLiteral("#filltreesql - can not find key field: ");
const QString CSqlMax = QStringLiteral("#filltreesql, Max (%1) reached, loop aborted");
const QString CPathMax = QStringLiteral("#filltreepath, Max (%1) arrived, loop aborted");

} // namespace

// One definition line as a fill uses it, read once per fill.
struct TQelFrmTreeFill::TLevel {
    // Kept whole because AddNode hands it to RowValues again for every node of this level.
    QString Line;
    // Carries the level's key column, last key and last node from one row to the next; the level
    // itself holds only settings.
    TDefNodeObject *State = nullptr; // not owned: the fill's definition list holds it
    QString Condition;               // "cnd", raw; replaced and parsed per row
    QString KeyText;                 // "c" as written: the key without a key column
    QString Selector;                // "u", lower-cased
    bool SkipEmptyKey = false;       // "iek"
    bool Restart = false;            // "nc"
    bool HasCaption = false;
    QString Caption; // "c", replaced (fillsql) or raw (fillpath)
    bool Open = false;
    bool OpenSelf = false; // "ne"
    bool Special = false;  // "sn"
    TQelFrmNodeIni Ini;
    int KeyIndex = -2; // the key column's position; -2 until the first row

    // Reads the settings that stay the same for the whole fill. "cnd" stays raw because Takes
    // evaluates it anew for the rows, while "iek", "ne" and "sn" are replaced once, here, and keep
    // that value to the end.
    TLevel(TQelFrmModule &AModule, const QString &ALine, TDefNodeObject &AState, bool APath)
        : Line(ALine), State(&AState)
    {
        TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
        QString value;
        Condition = exec.FindParamString(ALine, QStringLiteral("cnd"), QString());
        KeyText = exec.FindParamString(ALine, QStringLiteral("c"), QString());
        Selector = exec.FindParamStringLower(ALine, QStringLiteral("u"), QStringLiteral("s"));
        SkipEmptyKey = exec.FindParamBooleanReplaced(ALine, QStringLiteral("iek"), false);
        Restart = exec.FindParamBoolean(ALine, QStringLiteral("nc"), false);
        // Records whether "c" is present at all, so that LoadSqlRows can tell a given caption from
        // a missing one; only without "c" does the text come from GetCaption.
        HasCaption = exec.FindParam(ALine, QStringLiteral("c"), value);
        Caption =
            APath ? KeyText : exec.FindParamStringReplaced(ALine, QStringLiteral("c"), QString());
        // Any non-empty "o" counts; its text is not interpreted here. The flag ends up in
        // HasOpenCommand, without which opening the node runs nothing.
        Open = !exec.FindParamString(ALine, QStringLiteral("o"), QString()).isEmpty();
        OpenSelf = exec.FindParamBooleanReplaced(ALine, QStringLiteral("ne"), false);
        Special = exec.FindParamBooleanReplaced(ALine, QStringLiteral("sn"), false);
        Ini = TQelFrmTreeNodes::ReadNodeIni(AModule, ALine, false, false, dqSQL);
    }
    // The definition's "cnd": empty is true.
    bool Takes(TQelFrmModule &AModule) const
    {
        if (Condition.isEmpty())
            return true;
        // Functions are replaced first, so the parser sees their results and not the calls.
        TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
        return exec.ParseBoolStatement(exec.ReplaceFunctions(Condition));
    }
    // A new node below AParent (the root when nullptr) with the row's values.
    TQelTreeNode *AddNode(TQelFrmModule &AModule, TQelTree &ATree, TQelTreeNode *AParent,
                          const IQelFieldSource &ARow, bool ALookup) const
    {
        // The order matters: the level's common settings go into the node's Ini first, then
        // RowValues works on that same Ini with the current row.
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&ATree, AParent, QString());
        TQelFrmTreeNodes::BindHandlers(AModule, *node, ALookup);
        Ini.WriteTo(node->Ini);
        TQelFrmTreeNodes::RowValues(AModule, Line, QString(), node->Ini, &ARow, dqSQL);
        return node;
    }
};

namespace {

// The definitions a fill works with: taken from the module, so that a
// command the fill runs starts a list of its own; freed with the fill.
struct TTakenDefinitions {
    // The QPointer turns null when its object is destroyed elsewhere, so the destructor then
    // deletes nullptr, which does nothing.
    std::vector<std::pair<QString, QPointer<QObject>>> List;
    explicit TTakenDefinitions(std::vector<std::pair<QString, QPointer<QObject>>> &AFrom)
        : List(std::move(AFrom))
    {
        // A moved-from vector has no guaranteed content; clearing it makes sure the next
        // definitions start from an empty list.
        AFrom.clear();
    }
    ~TTakenDefinitions()
    {
        for (auto &entry : List)
            delete entry.second.data();
    }
    // A copy would delete the same state objects a second time.
    TTakenDefinitions(const TTakenDefinitions &) = delete;
    TTakenDefinitions &operator=(const TTakenDefinitions &) = delete;
};

} // namespace

// Stores the line unevaluated, together with a fresh state object for its key column. The line is
// read only when a fill builds its levels, so parameters are replaced with the values valid then.
void TQelFrmTreeFill::DefineTreeNode(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // Called for its check alone: without a tree no definition is stored.
    TQelFrmTreeNodes::RequireTree(AModule);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const QString line = exec.LineP();
    auto *state = new TDefNodeObject(exec.GetPrimaryKey(line, QString()));
    state->RestartTree();
    // The list holds no owning pointer; the fill that takes the list deletes the state.
    AModule.FDefNodes.emplace_back(line, state);
}

// ---- "#tree_fillsql" -----------------------------------------------------------

struct TQelFrmTreeFill::TSqlFill {
    TQelTree *Tree = nullptr; // not owned
    std::vector<TLevel> Levels;
    TQelTreeNodeHandle First;
};

// Takes the definitions, turns them into levels, lets LoadSqlRows add the nodes and then applies
// "mex" and "fi". Without rights no rows are loaded, but these last two steps still run.
void TQelFrmTreeFill::FillTreeSql(TQelFrmModule &AModule)
{
    // Taken before "cnd" is tested, so a skipped command does not leave its statement behind for
    // the next one.
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // Must be declared before the fill: locals are destroyed in reverse order, so the states
    // outlive the levels pointing to them.
    const TTakenDefinitions definitions(AModule.FDefNodes);
    TSqlFill fill;
    fill.Tree = &TQelFrmTreeNodes::RequireTree(AModule);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    if (exec.GetRight(QString()) != qrNone) {
        // The cast gives nullptr for a state that is already destroyed, and that level is left
        // out.
        for (const auto &entry : definitions.List)
            if (auto *state = dynamic_cast<TDefNodeObject *>(entry.second.data()))
                fill.Levels.emplace_back(AModule, entry.first, *state, false);
        // With the lock set, TreeOpenClose would return early and the open commands of "ne" would
        // not run.
        AModule.FTreeLock = false;
        const auto unlock = qScopeGuard([&AModule] { AModule.FTreeLock = false; });
        const TQelTreeUpdate update(*fill.Tree);
        int index = 0;
        // An empty buffer loads nothing here; unlike the path fill, no statement is built from
        // other parameters.
        if (exec.FindParamQuelle(exec.LineP(), dqSQL, index, QString()) == dqSQL && !sql.isEmpty())
            LoadSqlRows(AModule, fill, sql);
    }
    TQelTreeNode &root = *fill.Tree->Root();
    // Opens the top nodes only if there are at most "mex" of them, counting those that were there
    // before the fill: with mex=5, five are opened and six stay as they are. The default 0 opens
    // none.
    if (AModule.FindParamIntegerReplaced(QStringLiteral("mex"), 0) >= root.ChildCount()) {
        // Handles are collected before the first node is opened, because an open command may add
        // or remove top nodes while the loop runs.
        std::vector<TQelTreeNodeHandle> tops;
        for (int i = 0; i < root.ChildCount(); ++i)
            tops.emplace_back(root.Childs(i));
        for (const TQelTreeNodeHandle &top : tops)
            if (TQelTreeNode *node = top.Get())
                node->SetOpened(true);
    }
    // Only remembers the node; "#tree_sel y=s" selects it when the tree has no selection.
    if (AModule.FindParamBooleanReplaced(QStringLiteral("fi"), false) && fill.First.Get())
        AModule.FTreeSelectNode = fill.First;
}

// Runs through all levels for each row and adds a node where the level's key differs from the
// stored one. With (K1, O1) loaded, row (K1, O2) is passed over by level 1, since K1 is still
// stored, while level 2 sees O2 instead of O1 and adds a node beside O1.
void TQelFrmTreeFill::LoadSqlRows(TQelFrmModule &AModule, TSqlFill &AFill, const QString &ASql)
{
    const int max = AModule.FindParamInteger(QStringLiteral("m"), std::numeric_limits<int>::max());
    const TQelDatasetPtr dataset = TQelFrmTreeNodes::OpenQuery(AModule, ASql);
    if (!dataset)
        return;
    const TQelDatasetFieldSource row(*dataset);
    std::vector<TLevel> &levels = AFill.Levels;
    // Looks the position up once instead of once per row; -1 marks a level without key column.
    for (TLevel &level : levels)
        level.KeyIndex =
            level.State->FKeyColumn.isEmpty() ? -1 : dataset->FieldIndex(level.State->FKeyColumn);
    int count = 0;
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        for (size_t l = 0; l < levels.size(); ++l) {
            TLevel &level = levels[l];
            TDefNodeObject &state = *level.State;
            // Without a key column the key is the constant text of "c", so the level does not get
            // another node per row.
            QString key = level.KeyText;
            if (level.KeyIndex >= 0)
                key = dataset->AsString(level.KeyIndex);
            else if (!state.FKeyColumn.isEmpty())
                AModule.Inter()->DoLog(QStringLiteral("W"), CNoKeyField + state.FKeyColumn);
            // The condition comes last and is evaluated only for a new, accepted key. A skipped
            // level keeps its old key and node, so a refused key is tested again on the next row,
            // and deeper levels are still processed.
            if (key == state.FKeyColumnValue || (key.isEmpty() && level.SkipEmptyKey) ||
                !level.Takes(AModule))
                continue;
            // Makes the deeper levels forget their last node before they are reached in this row,
            // so that they look up their parent by "u" again and land below the node added now.
            if (level.Restart)
                for (size_t later = l + 1; later < levels.size(); ++later)
                    levels[later].State->RestartTree();
            // A new node becomes a sibling of the level's last one; the selector decides only when
            // there is none, or when it has been deleted meanwhile.
            const TQelTreeNode *last = state.FLastInsertedNode.Get();
            TQelTreeNode *parent = last ? last->ParentNode()
                                        : TQelFrmTreeNodes::NodeBySelector(AModule, level.Selector);
            TQelTreeNode *node = level.AddNode(AModule, *AFill.Tree, parent, row, true);
            const TQelTreeNodeHandle handle(node);
            node->Text = level.HasCaption ? level.Caption : node->GetCaption();
            node->HasOpenCommand = level.Open;
            if (!AFill.First.Get())
                AFill.First = handle;
            state.FLastInsertedNode = handle;
            state.FKeyColumnValue = key;
            if (level.Special)
                AModule.FSpecialNode = handle;
            // Set for each new node, so a deeper level with u=l finds the one just added.
            AModule.FLast = handle;
            // Stays the last step: the open command needs HasOpenCommand set and may remove the
            // node, so nothing uses the pointer afterwards.
            if (level.OpenSelf)
                node->SetOpened(true); // its open command runs now
        }
        // Counts rows, not nodes, and tests after the row is done: m=2 with three levels loads two
        // rows and up to six nodes.
        if (++count >= max) {
            AModule.Inter()->DoLog(QStringLiteral("I"), CSqlMax.arg(max));
            break;
        }
    }
}

// ---- "#tree_fillpath" ----------------------------------------------------------

struct TQelFrmTreeFill::TPathFill {
    TQelTree *Tree = nullptr; // not owned
    std::vector<TLevel> Levels;
    // The node of the last row taken by the first level, initially the top node; ParentOf starts
    // its walk here.
    TQelTreeNodeHandle PathNode;
    TQelTreeNodeHandle First;

    // The node whose path is the part of APath before its last ".": the
    // first such node from the path node up to the root, else the root.
    TQelTreeNode *ParentOf(const QString &APath) const
    {
        // "1.2.3" looks for "1.2", and "7" for the empty path. With the path node at "1.2", a row
        // "1.3" looks for "1": "1.2" does not match, its parent "1" does. Since the walk only goes
        // upwards, rows must arrive in tree order, a parent directly followed by its branch.
        const qsizetype dot = APath.lastIndexOf(u'.');
        const QString parentPath = dot < 0 ? QString() : APath.left(dot);
        TQelTreeNode *node = PathNode.Get();
        for (; node; node = node->ParentNode())
            if (node->GetNodeValue(CAdditional, CPath, QString()) == parentPath)
                return node;
        return Tree->Root();
    }
};

void TQelFrmTreeFill::FillTreePath(TQelFrmModule &AModule)
{
    const QString buffer = AModule.Inter()->GetSqlAndClear(1);
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const TTakenDefinitions definitions(AModule.FDefNodes);
    TPathFill fill;
    fill.Tree = &TQelFrmTreeNodes::RequireTree(AModule);
    for (const auto &entry : definitions.List)
        if (auto *state = dynamic_cast<TDefNodeObject *>(entry.second.data()))
            fill.Levels.emplace_back(AModule, entry.first, *state, true);
    // The front level is used right below, so an empty list must not get past this point.
    if (fill.Levels.empty())
        TQelFrmPageCommands::DefinitionError(AModule, QStringLiteral("no node definition"));
    TQelTreeNode *top = TQelFrmTreeNodes::NodeBySelector(AModule, fill.Levels.front().Selector);
    AModule.FNode = TQelTreeNodeHandle(top);
    {
        const TQelTreeUpdate update(*fill.Tree);
        // Gives the starting node the path "pfx", so that the first rows find it as their parent:
        // with pfx=4 a row "4.1" goes below it, without "pfx" a row "1" does.
        if (top)
            top->Ini.WriteString(CAdditional, CPath,
                                 AModule.FindParamString(QStringLiteral("pfx"), QString()));
        fill.PathNode = TQelTreeNodeHandle(top);
        QString sql = buffer;
        if (sql.isEmpty()) {
            const QString column = AModule.FindParamString(QStringLiteral("pn"), QString());
            // The name becomes part of the statement's text, so it is checked as a column name
            // first.
            QelCheckSqlColumnName(column);
            sql = TQelFrmTreeNodes::BuiltStatement(
                AModule.FindParamString(QStringLiteral("t"), QString()),
                AModule.FindParamStringReplaced(QStringLiteral("qw"), QString()), column);
        }
        LoadPathRows(AModule, fill, sql);
    }
    if (AModule.FindParamBoolean(QStringLiteral("fi"), false) && fill.First.Get())
        AModule.FTreeSelectNode = fill.First;
}

void TQelFrmTreeFill::LoadPathRows(TQelFrmModule &AModule, TPathFill &AFill, const QString &ASql)
{
    const int max = AModule.FindParamInteger(QStringLiteral("m"), std::numeric_limits<int>::max());
    const QString pathColumn = AModule.FindParamString(QStringLiteral("pn"), QString());
    const TQelDatasetPtr dataset = TQelFrmTreeNodes::OpenQuery(AModule, ASql);
    if (!dataset)
        return;
    const TQelDatasetFieldSource row(*dataset);
    int count = 0;
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        const QString path = dataset->AsString(pathColumn); // the field error without it
        // Determined before the levels run, because the first level moves the path node to the new
        // node.
        TQelTreeNode *pathParent = AFill.ParentOf(path);
        for (size_t l = 0; l < AFill.Levels.size(); ++l) {
            const TLevel &level = AFill.Levels[l];
            if (!level.Takes(AModule))
                continue;
            // Only the first level follows the path; the others use their own "u" and can thus
            // hang below the node just added.
            TQelTreeNode *parent =
                l == 0 ? pathParent : TQelFrmTreeNodes::NodeBySelector(AModule, level.Selector);
            TQelTreeNode *node = level.AddNode(AModule, *AFill.Tree, parent, row, false);
            const TQelTreeNodeHandle handle(node);
            // GetCaption is called with the raw "c" already in the text, and its result then
            // replaces it.
            node->Text = level.Caption;
            node->Text = node->GetCaption();
            if (!AFill.First.Get())
                AFill.First = handle;
            if (level.Special)
                AModule.FSpecialNode = handle;
            AModule.FLast = handle;
            // Only first-level nodes carry a path and become the start of the next row's walk;
            // nodes of other levels do not take part in the nesting.
            if (l == 0) {
                AFill.PathNode = handle;
                node->Ini.WriteString(CAdditional, CPath, path);
            }
        }
        if (++count >= max) {
            AModule.Inter()->DoLog(QStringLiteral("I"), CPathMax.arg(max));
            break;
        }
    }
}

// ---- "#tree_fillthread" --------------------------------------------------------

void TQelFrmTreeFill::FillTreeThread(TQelFrmModule &AModule)
{
    const QString sql = AModule.Inter()->GetSqlAndClear(1);
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    // The default here is "r", while a node definition without "u" uses "s".
    TQelTreeNode *top = TQelFrmTreeNodes::NodeBySelector(
        AModule, AModule.FindParamStringReplacedLower(QStringLiteral("u"), QStringLiteral("r")));
    auto entry =
        TQelFrmLoaderEntry::ForTree(AModule, std::make_unique<TQelLoaderTreeView>(tree, top));
    auto loader = std::make_unique<TQelLoadDataThread>();
    loader->ThreadType = TQelLoadDataThreadType::ttTree;
    // A plain pointer into the entry, which also receives the loader below, so view and loader
    // stay together.
    loader->Tree = &entry->TreeView();
    loader->SQL = sql;
    loader->QelConName =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    loader->KeyName = AModule.FindParamStringReplaced(QStringLiteral("k"), QString());
    entry->SetLoader(std::move(loader));
    // Hands the entry over; it must not be used here afterwards.
    TQelFrmLoaderEntry::Start(AModule, std::move(entry));
}
