#include "foQelMigration.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "foQelDmCompare.h"
#include "foQelSqlExec.h"
#include "foQelSqlOpen.h"
#include "uQelCodeItem.h"
#include "uQelCodeTrees.h"
#include "uQelControls.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelInterpreterServices.h"
#include "uQelShellGuard.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTextGrid.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString CMigrationCon = QStringLiteral("migration");
const QColor CSourceOnly(0, 100, 0);
const QColor CDestOnly(139, 0, 0);
constexpr int CRepaintMs = 100;

bool UserIsAdministrator()
{
    const IQelUserRights *rights = QelUserRightsSlot.Get();
    return rights && rights->RightIsAdmin();
}

QPushButton *Button(QWidget *AParent, const QString &ACaption)
{
    return new QPushButton(ACaption, AParent);
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

void ShowProgMessage(const QString &AText, QWidget *AOver)
{
    TfrmQelDialog::ShowMessage(QelRequireDataMain().ProgName(), AText, AOver);
}

QString Trimmed(const QString &AText)
{
    return AText.trimmed();
}

} // namespace

TfrmQelMigration::TfrmQelMigration(QWidget *AParent)
    : TfrmQelToolWindow(TQelToolWindowKind::twMigration, AParent)
{
    setWindowTitle(QStringLiteral("Migration"));
    resize(1400, 712);
    auto *layout = new QVBoxLayout(pnlDesk);
    layout->setContentsMargins(4, 4, 4, 4);
    pcMain = new QTabWidget(pnlDesk);
    layout->addWidget(pcMain, 1);

    FQelSqlOpen1 = new TfrmSqlOpen(this);
    FQelSqlOpen1->hide();
    pcMain->addTab(FQelSqlOpen1->Desk(), QStringLiteral("SQL Select"));
    FSqlExec = new TfrmSqlExec(this, TQelSqlExecHost::MigrationWindow());
    FSqlExec->hide();
    pcMain->addTab(FSqlExec->Desk(), QStringLiteral("SQL Exec"));
    pcMain->addTab(BuildDataPage(), QStringLiteral("Data Migration"));
    pcMain->addTab(BuildAllDataPage(), QStringLiteral("All Data Migration"));
    pcMain->addTab(BuildCodePage(), QStringLiteral("Code Migration"));
    pcMain->setCurrentIndex(4);

    auto *bottom = new QHBoxLayout;
    cmbDatabase = new QComboBox(pnlDesk);
    cmbDatabase->setMaxVisibleItems(20);
    cmbDatabase->setMinimumWidth(300);
    btnClose = Button(pnlDesk, QStringLiteral("Close"));
    bottom->addWidget(cmbDatabase);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    timProgress = new QTimer(this);
    timProgress->setInterval(2000);
    timProgress->setSingleShot(false);

    // Escape stops a running step, else closes the window, also while a
    // grid has the keyboard.
    QelGridsPassEscape(this, [this] {
        if (FRunning)
            FCancel = true;
        else
            reject();
    });
    QelConnectGuarded(cmbDatabase, &QComboBox::activated, this, [this] { cmbDatabaseChange(); });
    QelConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    QelConnectGuarded(timProgress, &QTimer::timeout, this, [this] { timProgressTimer(); });
}

TfrmQelMigration::~TfrmQelMigration()
{
    FCancel = true;
    SavePosition();
    if (dataMain)
        if (TStringIniFile *user = dataMain->UserIni())
            user->UpdateFile();
    if (tvCode)
        tvCode->clear();
    FTrees.reset();
}

QWidget *TfrmQelMigration::BuildCodePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *splitter = new QSplitter(page);
    pnlCodeLeft = new QWidget(splitter);
    pnlCodeLeft->setMinimumWidth(260);
    tvCode = TQelTreeView::Place(pnlCodeLeft);
    tvFavHidden = new TQelTreeView(page);
    tvFavHidden->hide();
    FTrees = std::make_unique<TQelCodeTrees>(tvCode, tvFavHidden);
    tvCode->OnChange = [this](TQelTreeView *) { QelShellGuard([this] { CodeTreeChange(); }); };
    sgCode = new QTableWidget(0, 3, splitter);
    sgCode->setHorizontalHeaderLabels(
        {QStringLiteral("Source"), QStringLiteral("Dest"), QStringLiteral("Code")});
    sgCode->setColumnWidth(0, 60);
    sgCode->setColumnWidth(1, 60);
    sgCode->setColumnWidth(2, 2000);
    sgCode->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCode->verticalHeader()->hide();
    sgCode->setWordWrap(false);
    sgCode->verticalHeader()->setDefaultSectionSize(20);
    // Headers at their column's start: "Code" shows in its 2000 wide column.
    sgCode->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto *row = new QHBoxLayout;
    btnCodeExecute = Button(page, QStringLiteral("-"));
    // Wide enough for "Insert" and "Update", whatever it reads now.
    btnCodeExecute->setMinimumWidth(
        btnCodeExecute->fontMetrics().horizontalAdvance(QStringLiteral("Update")) + 48);
    cbCodeExecuteWeiter = new QCheckBox(QStringLiteral("Go to the next node"), page);
    cbCodeParent = new QCheckBox(QStringLiteral("übertrage Parent bei INSERT"), page);
    cbCodeParent->setChecked(true);
    row->addWidget(btnCodeExecute);
    row->addWidget(cbCodeExecuteWeiter);
    row->addWidget(cbCodeParent);
    row->addStretch(1);
    layout->addLayout(row);
    QelConnectGuarded(btnCodeExecute, &QPushButton::clicked, this,
                      [this] { btnCodeExecuteClick(); });
    return page;
}

QWidget *TfrmQelMigration::BuildDataPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    lbDataMigration = new QListWidget(page);
    lbDataMigration->setMaximumWidth(220);
    layout->addWidget(lbDataMigration);
    auto *right = new QVBoxLayout;
    layout->addLayout(right, 1);
    memDataMigration = new QPlainTextEdit(page);
    memDataMigration->setMaximumHeight(90);
    right->addWidget(memDataMigration);
    auto *row1 = new QHBoxLayout;
    btnDmOpen = Button(page, QStringLiteral("Open"));
    cbDmDetailed = new QCheckBox(QStringLiteral("Detailed"), page);
    edtDmKey = new QLineEdit(page);
    btnDmInvestigate = Button(page, QStringLiteral("Investigate"));
    btnDmTransfer = Button(page, QStringLiteral("Transfer"));
    cmbDmReduce = new QComboBox(page);
    cmbDmReduce->addItems(QelDmReduceChoices);
    btnDmReduce = Button(page, QStringLiteral("Reduce"));
    btnDmCompare = Button(page, QStringLiteral("Compare selected row"));
    edtDmTableName = new QLineEdit(page);
    // Two rows, so that the edits keep room for a table's names in a
    // window of the default 1000 pixels: the table, then the steps.
    edtDmKey->setMinimumWidth(180);
    edtDmTableName->setMinimumWidth(180);
    row1->addWidget(btnDmOpen);
    row1->addWidget(cbDmDetailed);
    row1->addWidget(new QLabel(QStringLiteral("Key Column"), page));
    row1->addWidget(edtDmKey, 1);
    row1->addWidget(new QLabel(QStringLiteral("Table Name"), page));
    row1->addWidget(edtDmTableName, 1);
    right->addLayout(row1);
    auto *steps = new QHBoxLayout;
    steps->addWidget(btnDmInvestigate);
    steps->addWidget(btnDmTransfer);
    steps->addWidget(cmbDmReduce);
    steps->addWidget(btnDmReduce);
    steps->addWidget(btnDmCompare);
    steps->addStretch(1);
    right->addLayout(steps);
    auto *row2 = new QHBoxLayout;
    pbDmProgress = new QProgressBar(page);
    pbDmProgress->setValue(0);
    btnDmCancel = Button(page, QStringLiteral("Cancel"));
    btnDmCancel->setEnabled(false);
    row2->addWidget(pbDmProgress, 1);
    row2->addWidget(btnDmCancel);
    right->addLayout(row2);
    sgDataMigration = QelNewToolGrid(page);
    right->addWidget(sgDataMigration, 1);

    QelConnectGuarded(lbDataMigration, &QListWidget::itemDoubleClicked, this,
                      [this] { lbDataMigrationDblClick(); });
    QelConnectGuarded(btnDmOpen, &QPushButton::clicked, this, [this] { btnDmOpenClick(); });
    QelConnectGuarded(btnDmInvestigate, &QPushButton::clicked, this,
                      [this] { btnDmInvestigateClick(); });
    QelConnectGuarded(btnDmTransfer, &QPushButton::clicked, this, [this] { btnDmTransferClick(); });
    QelConnectGuarded(btnDmReduce, &QPushButton::clicked, this, [this] { btnDmReduceClick(); });
    QelConnectGuarded(btnDmCompare, &QPushButton::clicked, this, [this] { btnDmCompareClick(); });
    connect(btnDmCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    return page;
}

QWidget *TfrmQelMigration::BuildAllDataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    btnAdmTable = Button(page, QStringLiteral("Get Tables"));
    btnAdmExecute = Button(page, QStringLiteral("Execute"));
    cbAdmIgnoreHist = new QCheckBox(QStringLiteral("Ignore History Tables"), page);
    cbAdmIgnoreHist->setChecked(true);
    row->addWidget(btnAdmTable);
    row->addWidget(cbAdmIgnoreHist);
    row->addWidget(btnAdmExecute);
    row->addStretch(1);
    layout->addLayout(row);
    auto *memos = new QHBoxLayout;
    memAdbTables = new QPlainTextEdit(page);
    memAdbLog = new QPlainTextEdit(page);
    memAdbLog->setReadOnly(true);
    memos->addWidget(memAdbTables, 1);
    memos->addWidget(memAdbLog, 2);
    layout->addLayout(memos, 1);
    QelConnectGuarded(btnAdmTable, &QPushButton::clicked, this, [this] { btnAdmTableClick(); });
    QelConnectGuarded(btnAdmExecute, &QPushButton::clicked, this, [this] { btnAdmExecuteClick(); });
    return page;
}

// --- start, target ----------------------------------------------------------

void TfrmQelMigration::Init()
{
    TdataMain &dm = QelRequireDataMain();
    TStringIniFile *ini = dm.Ini();
    cmbDatabase->clear();
    FTargetNumbers.clear();
    const int count = ini->ReadInteger(QStringLiteral("DB"), QStringLiteral("count"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString section =
            ini->ReadString(QStringLiteral("DB"), QStringLiteral("db_%1").arg(i), QString())
                .trimmed();
        if (section.isEmpty())
            continue;
        cmbDatabase->addItem(section + QStringLiteral(" - ") +
                             ini->ReadString(section, QStringLiteral("Name"), QString()));
        FTargetNumbers.push_back(i);
    }
    cmbDatabase->setCurrentIndex(-1);
    QStringList tables;
    dm.GetTables(QStringLiteral("default"), tables);
    lbDataMigration->clear();
    lbDataMigration->addItems(tables);
    FHasInit = true;
}

void TfrmQelMigration::Execute()
{
    if (!UserIsAdministrator())
        return;
    if (!FHasInit)
        Init();
    exec();
}

void TfrmQelMigration::OpenAt(const QString &AName)
{
    (void)AName;
    Execute();
}

bool TfrmQelMigration::HasTarget() const
{
    return cmbDatabase->currentIndex() >= 0 && dataMain && dataMain->MigCon();
}

bool TfrmQelMigration::RequireTarget()
{
    if (HasTarget())
        return true;
    ShowProgMessage(QelNoMigrationDb, this);
    return false;
}

void TfrmQelMigration::cmbDatabaseChange()
{
    const int index = cmbDatabase->currentIndex();
    if (index < 0 || FRunning)
        return;
    const QString section =
        QelRequireDataMain().SetMigrationDB(FTargetNumbers[size_t(index)], FDriver);
    setWindowTitle(QStringLiteral("Migration  -  ") + section);
    FQelSqlOpen1->Init();
    FSqlExec->CreateSqlExecButtons(FDriver);
    // The item selected before the target was chosen is compared now.
    CodeTreeChange();
}

// --- code migration ---------------------------------------------------------

void TfrmQelMigration::showEvent(QShowEvent *AEvent)
{
    TfrmQelToolWindow::showEvent(AEvent);
    QelShellGuard([this] { LoadCodeTree(); });
}

void TfrmQelMigration::LoadCodeTree()
{
    FSelectedData = nullptr;
    FCodeSource.clear();
    FCodeRows.clear();
    sgCode->setRowCount(0);
    FTrees->LoadCode();
}

void TfrmQelMigration::CodeTreeChange()
{
    TCodeItemData *item = nullptr;
    if (!TQelCodeTrees::GetData(tvCode->QelSelected(), item)) {
        FSelectedData = nullptr;
        FCodeSource.clear();
        FCodeRows.clear();
        sgCode->setRowCount(0);
        return;
    }
    FSelectedData = item;
    FCodeSource = QelCodeLines(item->Code());
    if (HasTarget()) {
        LoadDestCode();
        DiffCode();
    }
}

void TfrmQelMigration::LoadDestCode()
{
    FCodeDest.clear();
    FDestId.clear();
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = dm.MigCon();
    if (!con || !FSelectedData)
        return;
    const QString name = QStringLiteral("MIG-Code");
    dm.QueryPrepare(con, name,
                    QStringLiteral("select * from %1 where name = :kname or %2 = :kid")
                        .arg(con->CommandTable, con->CommandTableId));
    TQelParamsPtr query = con->GetQuery(name, TQelQueryType::qtMain);
    query->ParamAsString(QStringLiteral("kname"), FSelectedData->Name());
    query->ParamAsString(QStringLiteral("kid"), FSelectedData->ID());
    const TQelDatasetPtr ds = dm.QueryOpen(con, name);
    FDestParent.clear();
    const int rows = ds ? ds->RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        ds->SetRecNo(r);
        FCodeDest = QelCodeLines(ds->AsString(QStringLiteral("code")));
        FDestId = ds->AsString(con->CommandTableId);
        FDestParent = ds->AsString(QStringLiteral("parent"));
        FSelectedData->FTimestampDest =
            QelFieldDateTime(ds->Value(ds->FieldByName(QStringLiteral("datechg"))));
    }
    dm.QueryClose(con, name);
    if (rows == 0) {
        btnCodeExecute->setText(QStringLiteral("Insert"));
    } else if (rows > 1) {
        FCodeRows.clear();
        sgCode->setRowCount(0);
        throw EQelError(QStringLiteral("Different name and id found"));
    } else {
        const bool differs =
            Trimmed(FSelectedData->Code()) != Trimmed(FCodeDest.join(QStringLiteral("\r\n")));
        btnCodeExecute->setText(differs ? QStringLiteral("Update") : QStringLiteral("-"));
    }
}

void TfrmQelMigration::DiffCode()
{
    FCodeRows = QelDiffCode(FCodeSource, FCodeDest);
    sgCode->setRowCount(int(FCodeRows.size()));
    for (size_t r = 0; r < FCodeRows.size(); ++r) {
        const TQelDiffRow &row = FCodeRows[r];
        auto *source = new QTableWidgetItem(row.Source ? QString::number(row.Source) : QString());
        auto *dest = new QTableWidgetItem(row.Dest ? QString::number(row.Dest) : QString());
        if (row.OnlySource())
            source->setForeground(CSourceOnly);
        if (row.OnlyDest())
            dest->setForeground(CDestOnly);
        for (QTableWidgetItem *item : {source, dest})
            item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        sgCode->setItem(int(r), 0, source);
        sgCode->setItem(int(r), 1, dest);
        sgCode->setItem(int(r), 2, new QTableWidgetItem(row.Code));
    }
}

void TfrmQelMigration::btnCodeExecuteClick()
{
    if (!FSelectedData || !RequireTarget())
        return;
    TdataMain &dm = QelRequireDataMain();
    TCodeItemData &item = *FSelectedData;
    const QString caption = btnCodeExecute->text();
    const QString refused = QStringLiteral("Kommando ") + item.Name() +
                            QStringLiteral(" konnte nicht migriert werden, da es ") +
                            QStringLiteral("zwischenteitlich geändert wurde.");
    if (caption == u"Insert") {
        const QString parent = cbCodeParent->isChecked() ? item.Parent() : FDestParent;
        if (!dm.WriteCommand(CMigrationCon, item.ID(), item.Name(), item.Code(), parent, u'I',
                             item.FTimestamp))
            ShowProgMessage(refused, this);
    } else if (caption == u"Update") {
        if (!dm.WriteCommand(CMigrationCon, FDestId, item.Name(), item.Code(), FDestParent, u'U',
                             item.FTimestampDest))
            ShowProgMessage(refused, this);
    }
    LoadDestCode();
    DiffCode();
    if (cbCodeExecuteWeiter->isChecked()) {
        ProcessMessages();
        SelectNextNode();
    }
}

void TfrmQelMigration::SelectNextNode()
{
    QTreeWidgetItem *item = tvCode->currentItem();
    if (!item)
        return;
    QTreeWidgetItem *next = nullptr;
    QTreeWidgetItem *parent = item->parent();
    if (item->childCount() > 0) {
        next = item->child(0);
    } else if (parent && parent->indexOfChild(item) + 1 < parent->childCount()) {
        next = parent->child(parent->indexOfChild(item) + 1);
    } else if (!parent) {
        const int index = tvCode->indexOfTopLevelItem(item);
        if (index + 1 < tvCode->topLevelItemCount())
            next = tvCode->topLevelItem(index + 1);
    } else if (QTreeWidgetItem *grand = parent->parent()) {
        const int index = grand->indexOfChild(parent);
        if (index + 1 < grand->childCount())
            next = grand->child(index + 1);
    }
    if (next)
        tvCode->SetQelSelected(QelTreeViewItemCast(next));
}

// --- data migration ---------------------------------------------------------

TQelDmProgress TfrmQelMigration::Progress()
{
    // A maximum of 0 would make the bar a busy indicator that nothing ends.
    return {[this](int AMax) {
                pbDmProgress->setMaximum(std::max(AMax, 1));
                pbDmProgress->setValue(0);
                FRepaint.start();
            },
            [this](int AValue) {
                if (FRepaint.elapsed() >= CRepaintMs || AValue == pbDmProgress->maximum()) {
                    pbDmProgress->setValue(AValue);
                    ProcessMessages();
                    FRepaint.restart();
                }
                return !FCancel;
            }};
}

void TfrmQelMigration::SetRunning(bool ARunning)
{
    FRunning = ARunning;
    if (ARunning)
        FCancel = false;
    for (QWidget *control : std::initializer_list<QWidget *>{
             btnDmOpen, btnDmInvestigate, btnDmTransfer, btnDmReduce, btnDmCompare, lbDataMigration,
             cmbDatabase, btnAdmTable, btnAdmExecute, btnCodeExecute})
        control->setEnabled(!ARunning);
    btnDmCancel->setEnabled(ARunning);
}

namespace {

// Marks the window running while it lives (a step in progress).
class TRunning {
public:
    explicit TRunning(std::function<void(bool)> ASet) : FSet(std::move(ASet)) { FSet(true); }
    ~TRunning() { FSet(false); }
    TRunning(const TRunning &) = delete;
    TRunning &operator=(const TRunning &) = delete;

private:
    std::function<void(bool)> FSet;
};

double FieldWidth(const TQelField &AField, const QFontMetrics &AMetrics)
{
    double width = AMetrics.horizontalAdvance(AField.Name) + 10;
    if (AField.Kind == TQelFieldKind::fkText && AField.Length > 0)
        width = std::max(width, 7.0 * std::min(AField.Length, 40));
    if (AField.Kind == TQelFieldKind::fkDate || AField.Kind == TQelFieldKind::fkDateTime)
        width = 70;
    return width;
}

} // namespace

void TfrmQelMigration::ShowDataGrid()
{
    TQelSimpleGrid &grid = sgDataMigration->Grid();
    QStringList captions{QStringLiteral("Row"), QStringLiteral("Mode")};
    QList<double> widths{50, 50};
    const QFontMetrics metrics(sgDataMigration->font());
    for (const TQelField &field : FData.Fields) {
        captions << field.Name;
        widths << FieldWidth(field, metrics);
    }
    QelToolGridClear(grid);
    // New rows: no row is selected, the grid is painted again at once.
    sgDataMigration->SetSelectedRow(-1);
    sgDataMigration->Repaint();
    if (FData.Fields.empty() && FData.Rows.empty())
        return;
    QelToolGridSetColumns(grid, captions, widths);
    grid.SetRowCount(int(FData.Rows.size()));
    for (size_t r = 0; r < FData.Rows.size(); ++r) {
        const TQelDmRow &row = FData.Rows[r];
        QelToolGridSetText(grid, 0, int(r), row.RowNo);
        QelToolGridSetText(grid, 1, int(r), row.Mode);
        for (qsizetype c = 0; c < row.Texts.size(); ++c)
            QelToolGridSetText(grid, int(c) + 2, int(r), row.Texts[c]);
    }
}

void TfrmQelMigration::ShowModes()
{
    TQelSimpleGrid &grid = sgDataMigration->Grid();
    for (size_t r = 0; r < FData.Rows.size(); ++r)
        QelToolGridSetText(grid, 1, int(r), FData.Rows[r].Mode);
    sgDataMigration->Repaint();
}

void TfrmQelMigration::lbDataMigrationDblClick()
{
    QListWidgetItem *item = lbDataMigration->currentItem();
    if (!item || FRunning)
        return;
    const QString table = item->text();
    edtDmTableName->setText(table);
    memDataMigration->setPlainText(TQelDataMigration::SelectAll(table));
    edtDmKey->setText(table + QStringLiteral("_id"));
    FData.Clear();
    ShowDataGrid();
    if (cbDmDetailed->isChecked()) {
        if (!RequireTarget())
            return;
        memDataMigration->setPlainText(TQelDataMigration::DetailedSelect(table));
    }
    btnDmOpenClick();
}

void TfrmQelMigration::btnDmOpenClick()
{
    if (FRunning)
        return;
    if (memDataMigration->toPlainText().trimmed().isEmpty()) {
        QListWidgetItem *item = lbDataMigration->currentItem();
        if (!item)
            return;
        edtDmTableName->setText(item->text());
        memDataMigration->setPlainText(TQelDataMigration::SelectAll(item->text()));
        edtDmKey->setText(item->text() + QStringLiteral("_id"));
    }
    FData.Clear();
    ShowDataGrid();
    FData.Open(memDataMigration->toPlainText());
    ShowDataGrid();
    pbDmProgress->setValue(0);
}

void TfrmQelMigration::btnDmInvestigateClick()
{
    if (FRunning || !RequireTarget())
        return;
    {
        TRunning running([this](bool ARunning) { SetRunning(ARunning); });
        FData.Investigate(edtDmTableName->text(), edtDmKey->text(), Progress());
        ShowModes();
    }
    timProgress->start();
}

void TfrmQelMigration::btnDmReduceClick()
{
    if (FRunning)
        return;
    FData.Reduce(cmbDmReduce->currentText());
    ShowDataGrid();
}

void TfrmQelMigration::btnDmTransferClick()
{
    if (FRunning || !RequireTarget())
        return;
    TQelDmOutcome outcome;
    {
        TRunning running([this](bool ARunning) { SetRunning(ARunning); });
        outcome = FData.Transfer(edtDmTableName->text(), edtDmKey->text(), Progress());
    }
    if (outcome == TQelDmOutcome::Done)
        btnDmInvestigateClick();
    else
        timProgress->start();
}

void TfrmQelMigration::btnDmCompareClick()
{
    if (FRunning || !RequireTarget())
        return;
    const int row = sgDataMigration->SelectedRow();
    const TQelDatasetPtr ds = FData.SelectTargetRow(edtDmTableName->text(), edtDmKey->text(), row);
    TfrmQelDmCompare::Instance(this).ShowDialog(sgDataMigration->Grid(), row, ds.get());
}

void TfrmQelMigration::timProgressTimer()
{
    timProgress->stop();
    pbDmProgress->setValue(0);
}

// --- all data migration -----------------------------------------------------

void TfrmQelMigration::btnAdmTableClick()
{
    if (FRunning || !RequireTarget())
        return;
    QStringList tables;
    QelRequireDataMain().GetTables(CMigrationCon, tables);
    if (cbAdmIgnoreHist->isChecked())
        tables.removeIf([](const QString &ATable) {
            return ATable.toLower().indexOf(QStringLiteral("_hist"), 1) >= 1;
        });
    memAdbTables->setPlainText(tables.join(u'\n'));
}

void TfrmQelMigration::AdmLog(const QString &ALine)
{
    memAdbLog->appendPlainText(ALine);
}

void TfrmQelMigration::MigrateTable(const QString &ATable)
{
    FMigrationTableName = ATable;
    AdmLog(QStringLiteral("v  Migrate: ") + ATable);
    memDataMigration->setPlainText(TQelDataMigration::SelectAll(ATable));
    edtDmKey->setText(ATable + QStringLiteral("_id"));
    edtDmTableName->setText(ATable);
    FData.Clear();
    ShowDataGrid();
    FData.Open(memDataMigration->toPlainText());
    ShowDataGrid();
    AdmLog(QStringLiteral("v      Table opened"));
    ProcessMessages();
    const TQelDmProgress progress = Progress();
    if (FData.Investigate(ATable, edtDmKey->text(), progress) == TQelDmOutcome::Cancelled)
        throw TQelDmOutcome::Cancelled;
    ShowModes();
    AdmLog(QStringLiteral("v      Differences investigated"));
    ProcessMessages();
    if (FData.Transfer(ATable, edtDmKey->text(), progress) == TQelDmOutcome::Cancelled)
        throw TQelDmOutcome::Cancelled;
    AdmLog(QStringLiteral("v      Data transferred"));
}

void TfrmQelMigration::btnAdmExecuteClick()
{
    if (FRunning || !RequireTarget())
        return;
    memAdbLog->clear();
    ProcessMessages();
    TRunning running([this](bool ARunning) { SetRunning(ARunning); });
    const QStringList lines = memAdbTables->toPlainText().split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
        } else if (line.startsWith(QStringLiteral("--"))) {
            AdmLog(QStringLiteral("o  Do not migrate: ") + line.mid(2));
        } else {
            try {
                MigrateTable(line);
            } catch (TQelDmOutcome) {
                AdmLog(QStringLiteral("x  Migration cancelled."));
                return;
            } catch (const std::exception &) {
                AdmLog(QStringLiteral("x  Exception: ") + QelCurrentErrorMessage());
                AdmLog(QStringLiteral("x  Migration aborted."));
                throw;
            }
        }
        AdmLog(QString());
        ProcessMessages();
    }
    AdmLog(QStringLiteral("v  Data migration finished"));
}

// --- closing ------------------------------------------------------------------

void TfrmQelMigration::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && FRunning) {
        FCancel = true;
        return;
    }
    TfrmQelToolWindow::keyPressEvent(AEvent);
}

void TfrmQelMigration::reject()
{
    // A running step stops after its current row, then the window closes.
    FCancel = true;
    TfrmQelToolWindow::reject();
}
