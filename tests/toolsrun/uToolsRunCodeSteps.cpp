// The steps of the code items, the tool tree and the code editor.  They
// drive one code editor window that is never shown; it is made at the first
// step that needs it and freed after the last step.
#include "dmMain.h"
#include "foQelCode.h"
#include "uQelCodeItem.h"
#include "uQelCodeMemo.h"
#include "uQelCodeTrees.h"
#include "uQelError.h"
#include "uToolsRunSteps.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextCursor>
#include <memory>

namespace {

// Returns the pointer itself by reference, so that Code() can fill it and the end action can empty
// it.
std::unique_ptr<TfrmQelCode> &Window()
{
    static std::unique_ptr<TfrmQelCode> window;
    return window;
}

TfrmQelCode &Code()
{
    std::unique_ptr<TfrmQelCode> &window = Window();
    if (!window) {
        window = std::make_unique<TfrmQelCode>();
        // Every way of finishing the dialog prints "CLOSE", so a test can see whether a step
        // really closed the editor.
        QObject::connect(window.get(), &QDialog::finished, [] { ToolsRunPrint("CLOSE"); });
        // Frees the window while the application and the data module still exist; left to the
        // static pointer, it would be destroyed only after main has returned.
        ToolsRunAtEnd([] { Window().reset(); });
    }
    return *window;
}

// Prints an item before its children, indented by two blanks per level: a grandchild of a
// top-level item (level 2) gets four.
void PrintTree(QTreeWidgetItem *AItem, int ALevel)
{
    ToolsRunPrint(QString(2 * ALevel, u' ') + AItem->text(0));
    for (int i = 0; i < AItem->childCount(); ++i)
        PrintTree(AItem->child(i), ALevel + 1);
}

void PrintTree(TQelTreeView *ATree)
{
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        PrintTree(ATree->topLevelItem(i), 0);
}

// Searches depth first, the item before its children, so with duplicate names the first one in
// tree order wins. An item without data is passed over, but its children are still searched.
TQelTreeViewItem *FindNamed(QTreeWidgetItem *AItem, const QString &AName)
{
    TQelTreeViewItem *item = QelTreeViewItemCast(AItem);
    TCodeItemData *data = nullptr;
    if (TfrmQelCode::GetData(item, data) && data->Name() == AName)
        return item;
    for (int i = 0; i < AItem->childCount(); ++i)
        if (TQelTreeViewItem *found = FindNamed(AItem->child(i), AName))
            return found;
    return nullptr;
}

void Select(bool AFav, const QString &AName)
{
    TfrmQelCode &code = Code();
    TQelTreeView *tree = AFav ? code.tvFav : code.tvCode;
    code.SetActivePage(AFav ? "Fav" : "Code");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (TQelTreeViewItem *found = FindNamed(tree->topLevelItem(i), AName)) {
            tree->SetQelSelected(found);
            // The change handler is called directly, with the tree it should act on, once the item
            // is selected.
            code.tvCodeChange(tree);
            return;
        }
    // RunLine turns the exception into an "ERROR" line and the later steps still run; the page has
    // already been switched by then.
    throw EQelError(QStringLiteral("select: no item named ") + AName);
}

// Types ATEXT over the whole memo, as one edit.
void TypeCode(const QString &AText)
{
    TQelCodeMemo *memo = Code().memCode;
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    // Inserting replaces the selected text and keeps the undo history, which setPlainText would
    // clear.
    cursor.insertText(AText);
}

TQelDbCon *Connection(const QString &AName)
{
    // An unknown name ends the step here, so the callers can use the result without a null test.
    TQelDbCon *con = QelRequireDataMain().GetQelDbCon(AName);
    if (!con)
        throw EQelError(QStringLiteral("no connection ") + AName);
    return con;
}

void Rows(const QStringList &AArgs)
{
    ToolsRunNeedArgs("rows", AArgs, 2);
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = Connection(AArgs.at(0));
    // Rows and Exec share the query name "toolsrun", so each closes it when done, before the next
    // step prepares it again.
    dm.QueryPrepare(con, "toolsrun", AArgs.at(1));
    TQelDatasetPtr ds = dm.QueryOpen(con, "toolsrun");
    // A missing or inactive dataset prints no lines and is not an error.
    for (int row = 0; ds && ds->Active() && row < ds->RecordCount(); ++row) {
        QStringList fields;
        for (int col = 0; col < ds->FieldCount(); ++col)
            fields << ds->TextAt(row, col);
        ToolsRunPrintLine(fields);
    }
    // Closed only after the loop, which still reads from the dataset.
    dm.QueryClose(con, "toolsrun");
}

void Exec(const QStringList &AArgs)
{
    ToolsRunNeedArgs("exec", AArgs, 2);
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = Connection(AArgs.at(0));
    dm.QueryPrepare(con, "toolsrun", AArgs.at(1));
    dm.QueryExecute(con, "toolsrun");
    dm.QueryClose(con, "toolsrun");
}

void PrintItem()
{
    TfrmQelCode &code = Code();
    ToolsRunPrint("id=" + code.edtCodeId->text());
    ToolsRunPrint("name=" + code.edtCodeName->text());
    ToolsRunPrint("parent=" + code.edtCodeParent->text());
    ToolsRunPrint(QStringLiteral("fav=") + (code.cbCodeFav->isChecked() ? "1" : "0"));
    // The code comes from the selected item's data, not from the memo, while the lines above show
    // what the edits hold. Without a selection it prints as empty.
    ToolsRunPrint("code=" + (code.SelectedData() ? code.SelectedData()->Code() : QString()));
}

void Fav(const QStringList &AArgs)
{
    ToolsRunNeedArgs("fav", AArgs, 1);
    // Checked before the window is touched, so a wrong word changes nothing.
    if (AArgs.at(0) != u"on" && AArgs.at(0) != u"off")
        throw EQelError("fav: on or off");
    TfrmQelCode &code = Code();
    const bool on = AArgs.at(0) == u"on";
    {
        // Blocks the box's signals while it is set, so the handler runs exactly once, through the
        // call below. That call also happens when the box already had the wanted state, where a
        // signal would not be sent.
        const QSignalBlocker quiet(code.cbCodeFav);
        code.cbCodeFav->setChecked(on);
    }
    code.cbCodeFavChange(on);
}

} // namespace

// Gives the steps of other files the same window, so that an item made by "template" shows up in
// "tree" and "item".
TfrmQelCode &ToolsRunCodeWindow()
{
    return Code();
}

void ToolsRunRegisterCodeSteps()
{
    ToolsRunRegisterStep("load", [](const QStringList &) { Code().LoadCode(); });
    ToolsRunRegisterStep("tree", [](const QStringList &) {
        PrintTree(Code().tvCode);
        // Separates the two trees in the output: the lines before it come from the code tree,
        // those after it from the favourites.
        ToolsRunPrint("--fav");
        PrintTree(Code().tvFav);
    });
    ToolsRunRegisterStep("select", [](const QStringList &AArgs) {
        ToolsRunNeedArgs("select", AArgs, 1);
        // "fav" counts as the tree only when a name follows: "select fav A" looks for A among the
        // favourites, while "select fav" alone looks for an item named "fav" in the code tree.
        const bool fav = AArgs.size() > 1 && AArgs.at(0) == u"fav";
        Select(fav, AArgs.at(fav ? 1 : 0));
    });
    ToolsRunRegisterStep("code", [](const QStringList &AArgs) {
        ToolsRunNeedArgs("code", AArgs, 1);
        TypeCode(AArgs.at(0));
    });
    ToolsRunRegisterStep("name", [](const QStringList &AArgs) {
        ToolsRunNeedArgs("name", AArgs, 1);
        Code().edtCodeName->setText(AArgs.at(0));
    });
    ToolsRunRegisterStep("parent", [](const QStringList &AArgs) {
        ToolsRunNeedArgs("parent", AArgs, 1);
        Code().edtCodeParent->setText(AArgs.at(0));
    });
    ToolsRunRegisterStep("item", [](const QStringList &) { PrintItem(); });
    ToolsRunRegisterStep("addroot", [](const QStringList &) {
        Code().SetActivePage("Code");
        Code().btnRootClick();
    });
    ToolsRunRegisterStep("addsub", [](const QStringList &AArgs) {
        // Without the word "fav" the new item goes to the code tree; the page is switched first to
        // match the flag passed to the handler.
        const bool fav = !AArgs.isEmpty() && AArgs.at(0) == u"fav";
        Code().SetActivePage(fav ? "Fav" : "Code");
        Code().btnSubClick(fav);
    });
    ToolsRunRegisterStep("save", [](const QStringList &) { Code().btnCodeSaveClick(); });
    ToolsRunRegisterStep("revert", [](const QStringList &) { Code().btnRevertClick(); });
    // "Close" (also Escape and the window's close button).
    ToolsRunRegisterStep("close", [](const QStringList &) { Code().reject(); });
    // One handler serves this step and "revertall"; its flag chooses between saving and reverting.
    ToolsRunRegisterStep("saveall", [](const QStringList &) { Code().btnSaveClick(true); });
    ToolsRunRegisterStep("revertall", [](const QStringList &) { Code().btnSaveClick(false); });
    ToolsRunRegisterStep("saverefresh", [](const QStringList &) { Code().btnSaveRefreshClick(); });
    ToolsRunRegisterStep("refresh", [](const QStringList &) { Code().btnCodeRefreshClick(); });
    ToolsRunRegisterStep("fav", Fav);
    ToolsRunRegisterStep("exec", Exec);
    ToolsRunRegisterStep("rows", Rows);
}
