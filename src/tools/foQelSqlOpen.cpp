// This file contains TfrmSqlOpen, the SQL runner (see foQelSqlOpen.h).
#include "foQelSqlOpen.h"

#include "dmMain.h"
#include "uQelClipboard.h"
#include "uQelCodeUtils.h"
#include "uQelDataset.h"
#include "uQelIconFont.h"
#include "uQelLinePrefix.h"
#include "uQelSimpleGridWidget.h"
#include "uQelSqlToolRun.h"
#include "uQelTextGrid.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {

// The run log pasted into the memo as bare statements: "#sql" lines only,
// each from its sixth character; when the next line holds that text and
// "-----", the part of the next line after its first "-----".
QStringList LogToStatements(const QStringList &ALines)
{
    QStringList kept;
    for (int i = 0; i < ALines.size(); ++i) {
        const QString &line = ALines.at(i);
        if (line.left(4) != u"#sql")
            continue;
        // Drops "#sql" and the one character after it, which matches the prefix that
        // btnSqlSqlClick puts before a line.
        QString statement = line.mid(5);
        const QString next = i + 1 < ALines.size() ? ALines.at(i + 1) : QString();
        const QString dashes = QStringLiteral("-----");
        // For example "#sql select :id" followed by "select :id-----select 7" yields "select 7".
        // The following line is not skipped: the loop looks at it next and drops it unless it
        // starts with "#sql" itself.
        if (!statement.isEmpty() && next.contains(statement) && next.contains(dashes))
            statement = next.mid(next.indexOf(dashes) + dashes.size());
        // A line holding nothing but "#sql" leaves no statement and is left out.
        if (!statement.isEmpty())
            kept << statement;
    }
    return kept;
}

// The column list of a list maker: every non-empty trimmed line after the
// prefix ("." appended to a prefix without one), joined with ", ".
QString ColumnList(const QString &APrefix, const QStringList &ALines)
{
    // Prefix "a" or "a." with the lines "id" and " name " gives "a.id, a.name"; an empty prefix
    // gives "id, name".
    QString prefix = APrefix.trimmed();
    if (!prefix.isEmpty() && !prefix.endsWith(u'.'))
        prefix += u'.';
    QStringList parts;
    for (const QString &line : ALines)
        if (!line.trimmed().isEmpty())
            parts << prefix + line.trimmed();
    return parts.join(QStringLiteral(", "));
}

QStringList MemoLines(const QPlainTextEdit *AMemo)
{
    // An empty memo gives one empty line, not an empty list; both users of the lines drop empty
    // ones.
    return AMemo->toPlainText().split(u'\n');
}

} // namespace

// Builds the whole page inside pnlDesk and leaves the frame itself hidden, so the page has no data
// until Init has run. The splitters arrange their children in creation order: statement above,
// tables left, result pages right.
TfrmSqlOpen::TfrmSqlOpen(QWidget *AOwner) : QWidget(AOwner)
{
    setVisible(false);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    auto *desk = new QVBoxLayout(pnlDesk);
    desk->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Vertical, pnlDesk);
    desk->addWidget(split);
    auto *top = new QWidget(split);
    BuildTop(top);
    auto *bottom = new QSplitter(Qt::Horizontal, split);
    auto *tables = new QWidget(bottom);
    BuildTables(tables);
    TabControl1 = new QTabWidget(bottom);
    BuildPages();
    bottom->setStretchFactor(1, 1);
    split->setStretchFactor(1, 1);
    // Has to come last: it uses widgets from all three builders, and adding the first tab already
    // emits currentChanged, which must not reach lbSelectChange while the pages are still being
    // built.
    Connect();
}

TfrmSqlOpen::~TfrmSqlOpen() = default;

void TfrmSqlOpen::BuildTop(QWidget *AParent)
{
    auto *column = new QVBoxLayout(AParent);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    cmbDatabase = new QComboBox(AParent);
    cmbDatabase->setMaxVisibleItems(20);
    btnOpen = new QPushButton(QStringLiteral("Open"), AParent);
    cmbSelect = QelNewRowLimitBox(AParent);
    lblSelectOpen2 = new QLabel(QStringLiteral("0,000"), AParent);
    btnSqlSql = new QPushButton(QStringLiteral("#sql"), AParent);
    btnSqlLog = new QPushButton(QStringLiteral("log#"), AParent);
    btnSqlHist = new QPushButton(QStringLiteral("SQL from History"), AParent);
    for (QWidget *w : std::initializer_list<QWidget *>{
             cmbDatabase, btnOpen, cmbSelect, lblSelectOpen2, btnSqlSql, btnSqlLog, btnSqlHist})
        bar->addWidget(w);
    bar->addStretch(1);
    column->addLayout(bar);
    memSql = new QPlainTextEdit(AParent);
    // The filter sees a key before the memo does, which is how eventFilter catches the keys that
    // run the statement.
    memSql->installEventFilter(this);
    column->addWidget(memSql, 1);
}

void TfrmSqlOpen::BuildTables(QWidget *AParent)
{
    auto *column = new QVBoxLayout(AParent);
    column->setContentsMargins(0, 0, 0, 0);
    auto *filter = new QHBoxLayout;
    edtSelect = new QLineEdit(AParent);
    btnTablesRefresh = new QPushButton(AParent);
    btnTablesRefresh->setFixedWidth(28);
    filter->addWidget(edtSelect, 1);
    filter->addWidget(btnTablesRefresh);
    column->addLayout(filter);
    lbSelect = new QListWidget(AParent);
    column->addWidget(lbSelect, 1);
}

void TfrmSqlOpen::BuildPages()
{
    // The pages are kept as widget pointers and lbSelectChange compares those pointers, so the
    // order of the tabs can change without touching the handlers.
    auto page = [&](const QString &ACaption) {
        auto *w = new QWidget(TabControl1);
        TabControl1->addTab(w, ACaption);
        return w;
    };
    tabSelect = page(QStringLiteral("Select"));
    tabResultFields = page(QStringLiteral("Result Fields"));
    tabHistory = page(QStringLiteral("SQL History"));
    tabData = page(QStringLiteral("Table Data"));
    tabFields = page(QStringLiteral("Table Fields"));

    (new QVBoxLayout(tabSelect))->addWidget(sgSelect = QelNewToolGrid(tabSelect));

    auto *result = new QVBoxLayout(tabResultFields);
    auto *resultBar = new QHBoxLayout;
    btnResultFields = new QPushButton(QStringLiteral("Liste erstellen"), tabResultFields);
    cbResultFields = new QCheckBox(QStringLiteral("Paste"), tabResultFields);
    // Ticked, the finished list goes to the clipboard; unticked, it replaces the lines of the memo
    // it was made from (see MakeList).
    cbResultFields->setChecked(true);
    edtResultFields = new QLineEdit(tabResultFields);
    resultBar->addWidget(btnResultFields);
    resultBar->addWidget(cbResultFields);
    resultBar->addWidget(edtResultFields, 1);
    result->addLayout(resultBar);
    result->addWidget(memResultFields = new QPlainTextEdit(tabResultFields), 1);

    auto *hist = new QHBoxLayout(tabHistory);
    lbHist = new QListWidget(tabHistory);
    memHist = new QPlainTextEdit(tabHistory);
    hist->addWidget(lbHist, 1);
    hist->addWidget(memHist, 2);

    (new QVBoxLayout(tabData))->addWidget(sgData = QelNewToolGrid(tabData));

    auto *fields = new QVBoxLayout(tabFields);
    auto *fieldsBar = new QHBoxLayout;
    btnFields = new QPushButton(QStringLiteral("Liste erstellen"), tabFields);
    edtFields = new QLineEdit(tabFields);
    cbFields = new QCheckBox(QStringLiteral("Paste"), tabFields);
    cbFields->setChecked(true);
    fieldsBar->addWidget(btnFields);
    fieldsBar->addWidget(new QLabel(QStringLiteral("Prefix"), tabFields));
    fieldsBar->addWidget(edtFields, 1);
    fieldsBar->addWidget(cbFields);
    fields->addLayout(fieldsBar);
    fields->addWidget(memFields = new QPlainTextEdit(tabFields), 1);
}

void TfrmSqlOpen::Connect()
{
    // Connects any signal to a handler without parameters. The lambda takes no arguments, so Qt
    // drops those of the signal, and QelToolEvent is wrapped around each handler in this one
    // place.
    auto on = [this](auto *ASender, auto ASignal, void (TfrmSqlOpen::*AHandler)()) {
        connect(ASender, ASignal, this,
                [this, AHandler] { QelToolEvent([&] { (this->*AHandler)(); }); });
    };
    on(btnOpen, &QPushButton::clicked, &TfrmSqlOpen::btnOpenClick);
    on(cmbDatabase, &QComboBox::currentIndexChanged, &TfrmSqlOpen::cmbDatabaseChange);
    // Refreshing is the same as choosing the connection again: the tables are read anew and the
    // filter is applied to them.
    on(btnTablesRefresh, &QPushButton::clicked, &TfrmSqlOpen::cmbDatabaseChange);
    on(edtSelect, &QLineEdit::textChanged, &TfrmSqlOpen::edtSelectChange);
    on(lbSelect, &QListWidget::currentRowChanged, &TfrmSqlOpen::lbSelectChange);
    on(lbSelect, &QListWidget::itemDoubleClicked, &TfrmSqlOpen::lbSelectDblClick);
    // The table list and the tabs share a handler because what a page shows depends on both the
    // selected table and the visible page.
    on(TabControl1, &QTabWidget::currentChanged, &TfrmSqlOpen::lbSelectChange);
    on(lbHist, &QListWidget::currentRowChanged, &TfrmSqlOpen::lbHistChange);
    on(btnSqlHist, &QPushButton::clicked, &TfrmSqlOpen::btnSqlHistClick);
    on(btnFields, &QPushButton::clicked, &TfrmSqlOpen::btnFieldsClick);
    on(btnResultFields, &QPushButton::clicked, &TfrmSqlOpen::btnResultFieldsClick);
    on(btnSqlSql, &QPushButton::clicked, &TfrmSqlOpen::btnSqlSqlClick);
    on(btnSqlLog, &QPushButton::clicked, &TfrmSqlOpen::btnSqlLogClick);
}

void TfrmSqlOpen::Init()
{
    QelSetIconButton(btnTablesRefresh, 0xF01E);
    btnTablesRefresh->raise();
    QelFillConnectionBox(cmbDatabase);
    // Called directly so that the tables are loaded whatever signals the filling of the box has
    // sent. With no connection in the box it returns without doing anything.
    cmbDatabaseChange();
    TabControl1->setCurrentWidget(tabSelect);
}

void TfrmSqlOpen::SetFontSize(double ASize)
{
    for (QPlainTextEdit *memo : {memSql, memFields, memHist}) {
        QFont font = memo->font();
        font.setPointSizeF(ASize);
        memo->setFont(font);
    }
}

bool TfrmSqlOpen::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == memSql && AEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
        // Enter needs Ctrl here, while F5 and F9 run the statement with any modifiers.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_F5 || key->key() == Qt::Key_F9 ||
            (enter && key->modifiers().testFlag(Qt::ControlModifier)))
            QelToolEvent([this] { btnOpenClick(); });
    }
    // The key goes on to the memo in every case.
    return QWidget::eventFilter(AWatched, AEvent);
}

int TfrmSqlOpen::RowLimit() const
{
    return TQelCodeUtils::RowLimit(cmbSelect->currentText());
}

QString TfrmSqlOpen::SelectedTable() const
{
    const QListWidgetItem *item = lbSelect->currentItem();
    // A list can have a current item that is not selected, and such an item does not count. The
    // empty result means "no table", which both callers check.
    return item && item->isSelected() ? item->text() : QString();
}

// Disables the widgets that can start a run or replace the statement. The keys caught in
// eventFilter do not pass through a button, so btnOpenClick has to check FRunning as well.
void TfrmSqlOpen::SetRunning(bool ARunning)
{
    FRunning = ARunning;
    for (QWidget *w : std::initializer_list<QWidget *>{btnOpen, lbSelect, btnSqlHist})
        w->setEnabled(!ARunning);
}

void TfrmSqlOpen::btnOpenClick()
{
    if (FRunning)
        return;
    RunStatement();
}

// Runs the memo's statement into sgSelect, shows the time taken and records the statement in the
// history. The query has finished by the time QelRunToolSelect returns, so everything below works
// on its result.
void TfrmSqlOpen::RunStatement()
{
    const TQelSqlToolRun run =
        QelRunToolSelect(FConName, memSql, sgSelect->Grid(), sgSelect->font(), RowLimit());
    sgSelect->CalcScrollbars();
    sgSelect->Repaint();
    lblSelectOpen2->setText(run.Seconds);
    // Clicks and keys that piled up while the query blocked the window are delivered now, to
    // disabled widgets and a set FRunning, so an impatient second click on "Open" does not run the
    // statement again.
    SetRunning(true);
    QCoreApplication::processEvents();
    SetRunning(false);
    // A statement that did not open stays out of the history. Trimming lets AddHistory recognise a
    // repeated statement whose surrounding white space differs.
    if (run.Opened)
        AddHistory(run.Statement.trimmed());
    // This may call lbSelectChange through currentChanged, which does nothing for the "Select"
    // page.
    TabControl1->setCurrentWidget(tabSelect);
}

// FHistory and the rows of lbHist run in parallel, newest first, and handlers use the row as index
// into FHistory, so each change must be made to both at the same position. A repeated statement
// moves to the front with a new time instead of appearing twice, and keeps the connection stored
// with it.
void TfrmSqlOpen::AddHistory(const QString &ASql)
{
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    std::unique_ptr<THistItem> item;
    for (size_t i = 0; i < FHistory.size(); ++i) {
        if (FHistory[i]->FSql == ASql) {
            item = std::move(FHistory[i]);
            FHistory.erase(FHistory.begin() + qint64(i));
            // takeItem hands the ownership of the row to the caller, so it has to be deleted here.
            delete lbHist->takeItem(int(i));
            break;
        }
    }
    if (!item)
        item = std::make_unique<THistItem>(THistItem{ASql, FConName});
    // Keeps lbHistChange from running between the two inserts, when the list already has the new
    // row but FHistory does not. A row reads like "12:30:05 - default".
    const QSignalBlocker block(lbHist);
    lbHist->insertItem(0, now + QStringLiteral(" - ") + item->FCon);
    FHistory.insert(FHistory.begin(), std::move(item));
}

QString TfrmSqlOpen::HistoryCaption(int AIndex) const
{
    // There is no range check: AIndex must be an existing row, as item returns null for any other.
    return lbHist->item(AIndex)->text();
}

void TfrmSqlOpen::lbHistChange()
{
    const int row = lbHist->currentRow();
    // Without a current row the index is -1, and the memo keeps the text it shows.
    if (row >= 0 && row < HistoryCount())
        memHist->setPlainText(HistoryItem(row).FSql);
}

void TfrmSqlOpen::btnSqlHistClick()
{
    const int row = lbHist->currentRow();
    // Besides a valid row this demands that it is selected, so a row that is merely current does
    // not overwrite the statement in the memo.
    if (row < 0 || row >= HistoryCount() || !lbHist->item(row)->isSelected())
        return;
    const THistItem &item = HistoryItem(row);
    memSql->setPlainText(item.FSql);
    const int ix = cmbDatabase->findText(item.FCon, Qt::MatchExactly);
    // When the box no longer offers the stored connection, findText returns -1; the statement is
    // taken over all the same and the current connection stays.
    if (ix >= 0 && ix != cmbDatabase->currentIndex()) {
        // With the signal blocked and the handler called directly, the tables are loaded once, and
        // an error from loading them leaves through this click's own handler.
        const QSignalBlocker block(cmbDatabase);
        cmbDatabase->setCurrentIndex(ix);
        cmbDatabaseChange();
    }
}

void TfrmSqlOpen::cmbDatabaseChange()
{
    // The index is -1 while the box is empty, for example when it is cleared before being filled.
    if (cmbDatabase->currentIndex() < 0)
        return;
    FConName = cmbDatabase->currentText();
    FTables.clear();
    QelRequireDataMain().GetTables(FConName, FTables);
    // Fills the visible list through the filter, so text already typed in edtSelect also applies
    // to the tables of the new connection.
    edtSelectChange();
}

void TfrmSqlOpen::edtSelectChange()
{
    const QString filter = edtSelect->text();
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList shown;
    for (const QString &table : FTables)
        if (filter.isEmpty() || (table.size() >= filter.size() &&
                                 collator.compare(table.left(filter.size()), filter) == 0))
            shown << table;
    // Without the block, emptying and refilling the list could call lbSelectChange for rows that
    // are about to vanish and query the database for them.
    const QSignalBlocker block(lbSelect);
    lbSelect->clear();
    lbSelect->addItems(shown);
}

void TfrmSqlOpen::lbSelectDblClick()
{
    const QString table = SelectedTable();
    if (table.isEmpty() || FRunning)
        return;
    // Replaces the memo's text, since RunStatement takes its statement from the memo and not from
    // the table list.
    memSql->setPlainText(QelRequireDataMain().GetLimitedSelect(FConName, table, RowLimit()));
    // Lets the new statement appear before the query blocks the window, while further clicks in
    // the table list are ignored. The lock is released again before RunStatement sets its own.
    SetRunning(true);
    QCoreApplication::processEvents();
    SetRunning(false);
    RunStatement();
}

// Fills the visible page for the selected table. "Result Fields" depends on the last result and
// needs no table; "Select" and "SQL History" have nothing to load, so choosing tables there costs
// no query.
void TfrmSqlOpen::lbSelectChange()
{
    QWidget *page = TabControl1->currentWidget();
    const QString table = SelectedTable();
    if (page == tabResultFields) {
        QStringList headers;
        // Starts at column 1, so a grid with columns 0 to 3 gives three lines.
        // btnResultFieldsClick later turns these lines into a column list.
        for (int col = 1; col < QelToolGridColumnCount(sgSelect->Grid()); ++col)
            headers << QelToolGridCaption(sgSelect->Grid(), col);
        memResultFields->setPlainText(headers.join(u'\n'));
        return;
    }
    if ((page != tabData && page != tabFields) || table.isEmpty())
        return;
    TdataMain &dm = QelRequireDataMain();
    // The same 42 goes into the statement, the query call and the grid; change all three together.
    const QString sql = dm.ReplaceSqlFunction(dm.GetLimitedSelect(FConName, table, 42));
    QelUseToolQuery(FConName, QStringLiteral("Select"), sql, 42, [&](TQelDataset *AData) {
        // Without a dataset the page keeps what it showed before.
        if (!AData)
            return;
        if (page == tabData) {
            TQelCodeUtils::SqlOpen(sgData->Grid(), sgData->font(), *AData, 42);
            sgData->CalcScrollbars();
            sgData->Repaint();
        } else {
            // One name per line is the form that MakeList reads when btnFieldsClick builds the
            // column list.
            memFields->setPlainText(AData->FieldNames().join(u'\n'));
        }
    });
}

void TfrmSqlOpen::MakeList(QLineEdit *APrefix, QPlainTextEdit *AMemo, QCheckBox *APaste)
{
    const QString list = ColumnList(APrefix->text(), MemoLines(AMemo));
    // With "Paste" the memo keeps its lines, so another list with a different prefix can be made
    // from them straight away.
    if (APaste->isChecked())
        QelClipboard().SetAsText(list);
    else
        AMemo->setPlainText(list);
}

void TfrmSqlOpen::btnFieldsClick()
{
    MakeList(edtFields, memFields, cbFields);
}

void TfrmSqlOpen::btnResultFieldsClick()
{
    MakeList(edtResultFields, memResultFields, cbResultFields);
}

void TfrmSqlOpen::btnSqlSqlClick()
{
    // The prefix is the button's caption plus a blank, "#sql " with five characters.
    // LogToStatements cuts off exactly that many, so a new caption would also need a change there.
    ToggleLinePrefix(btnSqlSql->text() + u' ', memSql);
}

void TfrmSqlOpen::btnSqlLogClick()
{
    // Lines without "#sql" are dropped, so a memo that has none ends up empty. setPlainText also
    // resets the undo history, so the user cannot bring the log back with undo.
    memSql->setPlainText(LogToStatements(MemoLines(memSql)).join(u'\n'));
    memSql->setFocus();
}
