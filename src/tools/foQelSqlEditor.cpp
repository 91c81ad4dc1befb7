// This file contains TfrmSqlEditor, the select builder (see foQelSqlEditor.h).
#include "foQelSqlEditor.h"

#include "dmMain.h"
#include "uQelCodeUtils.h"
#include "uQelDataset.h"
#include "uQelIconFont.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelSqlToolRun.h"
#include "uQelTextGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Builds SELECT statements from a picked connection, table and set of ticked columns, and runs the
// statement in the memo. Choosing a connection fills the table list; choosing a table runs a
// limited select whose fields and first row fill the field grid. The ticks in that grid and the
// alias then feed the buttons that add columns or a join to the memo, and Open shows the result in
// a second grid. The connection and table names are kept in members shared by these steps, so Init
// or a connection choice has to come before a table is picked.
enum TFieldCol { fcCheck, fcName, fcType, fcLength, fcData };

// Sets a flag for the lifetime of the guard, on every way out.
class TFlagGuard {
public:
    // Callers test the flag before creating the guard: the destructor sets it to false rather than
    // to its former value, so a nested guard on the same flag would clear it too early.
    explicit TFlagGuard(bool &AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    // A copy would clear the flag when it is destroyed, while the first guard is still active.
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    // A reference, so the flag has to outlive the guard; both uses pass a member of the window.
    bool &FFlag;
};

// The button belongs to AParent, which deletes it. An empty hint leaves the button without a
// tooltip.
QPushButton *NewButton(const QString &ACaption, const QString &AHint, QWidget *AParent)
{
    auto *button = new QPushButton(ACaption, AParent);
    if (!AHint.isEmpty())
        button->setToolTip(AHint);
    return button;
}

} // namespace

TfrmSqlEditor::TfrmSqlEditor(QWidget *AOwner) : QWidget(AOwner)
{
    // An explicitly hidden child stays hidden when its parent is shown, so the frame appears only
    // once it is shown itself.
    setVisible(false);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    auto *desk = new QHBoxLayout(pnlDesk);
    desk->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Horizontal, pnlDesk);
    desk->addWidget(split);
    auto *tables = new QWidget(split);
    BuildTables(tables);
    auto *builder = new QWidget(split);
    BuildBuilder(builder);
    // Extra width goes to the builder side (index 1) when the window is enlarged.
    split->setStretchFactor(1, 1);
    // Creation: the refresh button shows the icon font's reload glyph.
    QelSetIconButton(btnTablesRefresh, 0xF01E);
    btnTablesRefresh->raise();
    // Comes after both build steps, since it connects widgets that they create.
    Connect();
}

TfrmSqlEditor::~TfrmSqlEditor() = default;

void TfrmSqlEditor::BuildTables(QWidget *AParent)
{
    auto *column = new QVBoxLayout(AParent);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    cmbDatabase = new QComboBox(AParent);
    cmbDatabase->setMaxVisibleItems(20);
    btnTablesRefresh = new QPushButton(AParent);
    btnTablesRefresh->setFixedWidth(28);
    bar->addWidget(cmbDatabase, 1);
    bar->addWidget(btnTablesRefresh);
    column->addLayout(bar);
    lbTables = new QListWidget(AParent);
    column->addWidget(lbTables, 1);
}

void TfrmSqlEditor::BuildBuilder(QWidget *AParent)
{
    auto *column = new QVBoxLayout(AParent);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    btnSelectOpen2 = NewButton(QStringLiteral("Open"), QString(), AParent);
    cmbSelect2 = QelNewRowLimitBox(AParent);
    lblSelectOpen2 = new QLabel(QStringLiteral("0,000"), AParent);
    btnSelect =
        NewButton(QStringLiteral("Select"), QStringLiteral("Create a SELECT Statement"), AParent);
    btnAdd = NewButton(QStringLiteral("Add"), QStringLiteral("Add the selected columns"), AParent);
    btnInner = NewButton(QStringLiteral("Inner join"), QString(), AParent);
    btnLeft = NewButton(QStringLiteral("Left join"), QString(), AParent);
    for (QWidget *w : std::initializer_list<QWidget *>{btnSelectOpen2, cmbSelect2, lblSelectOpen2,
                                                       btnSelect, btnAdd, btnInner, btnLeft})
        bar->addWidget(w);
    bar->addStretch(1);
    column->addLayout(bar);
    auto *aliasBar = new QHBoxLayout;
    edtAlias = new QLineEdit(AParent);
    btnAll = NewButton(QStringLiteral("All"), QString(), AParent);
    btnNone = NewButton(QStringLiteral("None"), QString(), AParent);
    aliasBar->addWidget(new QLabel(QStringLiteral("Table Alias"), AParent));
    aliasBar->addWidget(edtAlias);
    aliasBar->addWidget(btnAll);
    aliasBar->addWidget(btnNone);
    aliasBar->addStretch(1);
    column->addLayout(aliasBar);
    auto *split = new QSplitter(Qt::Vertical, AParent);
    column->addWidget(split, 1);
    sgFields = QelNewToolGrid(split);
    TQelSimpleGrid &fields = sgFields->Grid();
    // The columns are added in the order of TFieldCol, because its values are used as column
    // indexes everywhere else. A new column needs its place in both.
    QelToolGridAddColumn(fields, QString(), 40);
    // The check column shows a check box ("Y" ticked, "N" or empty not).
    fields.Columns().Items(fcCheck)->SetCellType(ctBool);
    QelToolGridAddColumn(fields, QStringLiteral("FieldName"), 148);
    QelToolGridAddColumn(fields, QStringLiteral("Type"), 79);
    QelToolGridAddColumn(fields, QStringLiteral("Length"), 50);
    QelToolGridAddColumn(fields, QStringLiteral("Data"), 200);
    // The mouse events of a scroll area arrive at its viewport, so the filter is installed there
    // and not on the grid.
    FFieldsViewport = sgFields->viewport();
    FFieldsViewport->installEventFilter(this);
    memSql = new QPlainTextEdit(split);
    sgSelect = QelNewToolGrid(split);
}

void TfrmSqlEditor::Connect()
{
    // The inner lambda takes no arguments, which Qt accepts for signals that carry some, so one
    // helper serves index changes, clicks and double clicks alike. Each handler runs inside
    // QelToolEvent.
    auto on = [this](auto *ASender, auto ASignal, auto AHandler) {
        connect(ASender, ASignal, this, [AHandler] { QelToolEvent(AHandler); });
    };
    on(cmbDatabase, &QComboBox::currentIndexChanged, [this] { cmbDatabaseChange(); });
    on(btnTablesRefresh, &QPushButton::clicked, [this] { btnTablesRefreshClick(); });
    on(lbTables, &QListWidget::currentRowChanged, [this] { lbTablesChange(); });
    // currentRowChanged is silent when the row is already current; the double click lets the same
    // table be loaded again.
    on(lbTables, &QListWidget::itemDoubleClicked, [this] { lbTablesChange(); });
    on(btnAll, &QPushButton::clicked, [this] { btnNoneClick(true); });
    on(btnNone, &QPushButton::clicked, [this] { btnNoneClick(false); });
    on(btnSelect, &QPushButton::clicked, [this] { btnSelectClick(); });
    on(btnAdd, &QPushButton::clicked, [this] { btnAddClick(); });
    on(btnInner, &QPushButton::clicked, [this] { btnInnerClick(true); });
    on(btnLeft, &QPushButton::clicked, [this] { btnInnerClick(false); });
    on(btnSelectOpen2, &QPushButton::clicked, [this] { btnSelectOpen2Click(); });
}

bool TfrmSqlEditor::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The viewport is compared by the pointer kept at installing: while the
    // frame's children go, the grid may already be half destroyed.
    if (AEvent->type() == QEvent::MouseButtonRelease && AWatched == FFieldsViewport) {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        TQelGridRowType type = rtData;
        int col = -1, row = -1;
        // Only a release over a cell outside header and footer counts as a click. The event is
        // still passed on below, so the grid also gets it.
        if (sgFields->Mouse2Cell(mouse->position(), type, col, row) && type != rtHeader &&
            type != rtFooter)
            QelToolEvent([&] { sgFieldsCellClick(col, row); });
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TfrmSqlEditor::Init()
{
    QelFillConnectionBox(cmbDatabase);
    // Called directly, so the tables are loaded even if filling the box emitted no index change.
    cmbDatabaseChange();
    // Set last: an exception in either step before leaves the flag false.
    FHasInit = true;
}

void TfrmSqlEditor::SetFontSize(double ASize)
{
    // Changes a copy of the memo's font, so family and style stay. ASize has to be above 0.
    QFont font = memSql->font();
    font.setPointSizeF(ASize);
    memSql->setFont(font);
}

int TfrmSqlEditor::RowLimit() const
{
    return TQelCodeUtils::RowLimit(cmbSelect2->currentText());
}

void TfrmSqlEditor::cmbDatabaseChange()
{
    // An empty box has index -1; the former connection name and table list then remain.
    if (cmbDatabase->currentIndex() < 0)
        return;
    FConName = cmbDatabase->currentText();
    FillTables();
}

void TfrmSqlEditor::btnTablesRefreshClick()
{
    FillTables();
}

void TfrmSqlEditor::FillTables()
{
    QStringList tables;
    // The names are fetched before the list is cleared, so an exception here leaves the old list
    // in place.
    QelRequireDataMain().GetTables(FConName, tables);
    // Without the blocker, clearing and refilling could emit currentRowChanged and start a table
    // query through lbTablesChange.
    const QSignalBlocker block(lbTables);
    lbTables->clear();
    lbTables->addItems(tables);
}

void TfrmSqlEditor::lbTablesChange()
{
    if (lbTablesChangeLock)
        return;
    // A call that arrives while a load is in progress returns at the test above, so two loads
    // cannot nest. The guard frees the lock on the early return and on exceptions too.
    const TFlagGuard lock(lbTablesChangeLock);
    const QListWidgetItem *item = lbTables->currentItem();
    if (!item)
        return;
    FTableName = item->text();
    const QString sql = QelRequireDataMain().GetLimitedSelect(FConName, FTableName, RowLimit());
    // The statement gets the row limit as it is, while the query call gets at least 1: a limit of
    // 0 becomes 1 here.
    QelUseToolQuery(FConName, QStringLiteral("Tables"), sql, std::max(RowLimit(), 1),
                    [this](TQelDataset *AData) {
                        if (AData)
                            FillFields(*AData);
                    });
}

void TfrmSqlEditor::FillFields(TQelDataset &AData)
{
    TQelSimpleGrid &grid = sgFields->Grid();
    // One grid row stands for one field of the dataset, so a table with 12 fields gives 12 rows.
    grid.SetRowCount(AData.FieldCount());
    const bool hasRow = !AData.IsEmpty();
    for (int i = 0; i < AData.FieldCount(); ++i) {
        const TQelField &field = AData.Field(i);
        // Loading a table clears the ticks, so columns have to be added to the memo before another
        // table is picked.
        QelToolGridSetText(grid, fcCheck, i, QString());
        QelToolGridSetText(grid, fcName, i, field.Name.toLower());
        QelToolGridSetText(grid, fcType, i,
                           FieldTypeToStr(TQelCodeUtils::FieldType(field, AData.Driver())));
        QelToolGridSetText(grid, fcLength, i,
                           field.Length > 0 ? QString::number(field.Length) : QString());
        // Shows the value from the first row as a sample, or nothing when the table is empty.
        QelToolGridSetText(grid, fcData, i, hasRow ? AData.TextAt(0, i) : QString());
    }
    sgFields->CalcScrollbars();
    sgFields->Repaint();
}

void TfrmSqlEditor::sgFieldsCellClick(int ACol, int ARow)
{
    TQelSimpleGrid &grid = sgFields->Grid();
    if (ACol != fcCheck || ARow < 0 || ARow >= QelToolGridRowCount(grid))
        return;
    // An empty cell counts as not ticked, so the first click writes "Y" and the second "N".
    const bool ticked = StrToBoolJN(QelToolGridText(grid, fcCheck, ARow));
    QelToolGridSetText(grid, fcCheck, ARow, BoolToYN(!ticked));
    sgFields->Repaint();
}

void TfrmSqlEditor::btnNoneClick(bool AAll)
{
    TQelSimpleGrid &grid = sgFields->Grid();
    for (int row = 0; row < QelToolGridRowCount(grid); ++row)
        QelToolGridSetText(grid, fcCheck, row, BoolToYN(AAll));
    sgFields->Repaint();
}

QString TfrmSqlEditor::GetSelectedColumns() const
{
    const TQelSimpleGrid &grid = sgFields->Grid();
    const QString alias = edtAlias->text();
    // With alias "c" and ticks at id and name the result is "c.id, c.name". Without ticks it is a
    // plain "*", with no alias in front.
    const QString prefix = alias.trimmed().isEmpty() ? QString() : alias + u'.';
    QStringList columns;
    for (int row = 0; row < QelToolGridRowCount(grid); ++row)
        if (StrToBoolJN(QelToolGridText(grid, fcCheck, row)))
            columns << prefix + QelToolGridText(grid, fcName, row);
    return columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
}

void TfrmSqlEditor::btnSelectClick()
{
    // Replaces the whole memo text and resets its undo history; the ticks play no part here.
    memSql->setPlainText(QelRequireDataMain().GetLimitedSelect(
        FConName, FTableName, edtAlias->text().trimmed(), RowLimit()));
}

void TfrmSqlEditor::btnAddClick()
{
    QTextCursor cursor = memSql->textCursor();
    // Drops the selection but keeps the caret, so the columns are inserted there instead of
    // overwriting selected text.
    cursor.clearSelection();
    cursor.insertText(GetSelectedColumns());
    memSql->setTextCursor(cursor);
}

void TfrmSqlEditor::btnInnerClick(bool AInner)
{
    QStringList lines = memSql->toPlainText().split(u'\n');
    const int from = TQelCodeUtils::FindFirstLine(lines, QStringLiteral("from"), true);
    // The columns go in front of the "from" line, closing the select list. Without such a line
    // they are left out, but the join is still added.
    if (from >= 0)
        lines.insert(from, QStringLiteral("    , ") + GetSelectedColumns());
    const QString join =
        (AInner ? QStringLiteral("  inner join ") : QStringLiteral("  left outer join ")) +
        FTableName + u' ' + edtAlias->text() + QStringLiteral(" on");
    int at = -1;
    // The keywords stand in the order of the clauses in a statement, so the first one found marks
    // the end of the joins. The search runs after the insertion above, as that shifts the lines:
    // in "select a", "from t", "where x" the "where" moves from index 2 to 3, and the join goes in
    // at 3.
    for (const char *keyword : {"where", "group by", "order by", "limit"}) {
        at = TQelCodeUtils::FindFirstLine(lines, QString::fromLatin1(keyword), true);
        if (at >= 0)
            break;
    }
    if (at >= 0)
        lines.insert(at, join);
    else
        lines.append(join);
    memSql->setPlainText(lines.join(u'\n'));
}

void TfrmSqlEditor::btnSelectOpen2Click()
{
    if (FRunning)
        return;
    const TQelSqlToolRun run =
        QelRunToolSelect(FConName, memSql, sgSelect->Grid(), sgSelect->font(), RowLimit());
    // The run wrote to the grid's data directly, so the widget has to recompute its scroll bars
    // and repaint.
    sgSelect->CalcScrollbars();
    sgSelect->Repaint();
    lblSelectOpen2->setText(run.Seconds);
    // Clicks made during the run are still queued. They are delivered now, while the button is
    // disabled and FRunning is set, and so are dropped instead of starting the statement again.
    const TFlagGuard running(FRunning);
    btnSelectOpen2->setEnabled(false);
    QCoreApplication::processEvents();
    btnSelectOpen2->setEnabled(true);
}
