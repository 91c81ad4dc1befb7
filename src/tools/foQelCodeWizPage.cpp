// This file contains the code editor's "SimpleGrid Wizard" page (see
// foQelCodeWizPage.h).
#include "foQelCodeWizPage.h"

#include "dmMain.h"
#include "foQelCodeWizGridWiz.h"
#include "foQelCodeWizVlWiz.h"
#include "uQelClipboard.h"
#include "uQelCsvXlsGenerator.h"
#include "uQelShellGuard.h"
#include "uQelWizPreview.h"
#include "uQelWizSample.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// The captions are also the keys of the steps: WizardStep gives them to the tabs as text and
// ShowWizardStep finds a tab by that text. The uses below pick an entry by its index, so a changed
// order has to be followed there.
const char *const KWizSteps[] = {"SQL", "Params", "Data", "Config", "Code"};
// One caption for each column of the configuration grid. The loops over that grid run to wcCount
// and address the columns by the wc constants, so the number and order of the captions have to
// agree with them.
const char *const KWizConfigCaptions[] = {"A",      "Fieldname", "Caption", "Width", "Stretch",
                                          "Length", "Type",      "Align",   "R",     "Data"};

// A grid without rows, one column per caption. AParent may be null, because WizardStep takes the
// grid over afterwards.
QTableWidget *WizGrid(QWidget *AParent, const QStringList &ACaptions)
{
    auto *grid = new QTableWidget(0, int(ACaptions.size()), AParent);
    grid->setHorizontalHeaderLabels(ACaptions);
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

QTableWidgetItem *WizItem(const QString &AText, bool AEditable)
{
    auto *item = new QTableWidgetItem(AText);
    // Only the editable flag goes; the cell can still be selected, which the "Data" step needs for
    // choosing a sample row.
    if (!AEditable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A fixed box lacks ItemIsEnabled, so it is greyed and cannot be toggled, but it still carries its
// state for WizText to read.
QTableWidgetItem *WizCheckItem(bool AChecked, bool AEditable)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(AEditable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                             : Qt::ItemIsSelectable);
    item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool IsCheckColumn(int ACol)
{
    return ACol == wcUse || ACol == wcReadOnly;
}

QString WizText(const QTableWidget *AGrid, int ARow, int ACol)
{
    // A place that was never given an item yields an empty text rather than a null pointer to
    // follow.
    const QTableWidgetItem *item = AGrid->item(ARow, ACol);
    if (!item)
        return QString();
    if (IsCheckColumn(ACol) && AGrid->columnCount() == wcCount)
        return item->checkState() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    return item->text();
}

} // namespace

TfrmWizPage::TfrmWizPage(QWidget *AParent) : QWidget(AParent)
{
    FormCreate();
}

// The wizards go before the page's widgets, their panels back into their
// own forms first.
TfrmWizPage::~TfrmWizPage() = default;

// The controls and the body may arrive without a parent. They get one here, so they are owned by
// the step's page and deleted with it. The tabs stand in the order of the calls.
QWidget *TfrmWizPage::WizardStep(const QString &ACaption, QWidget *ABody,
                                 const std::vector<QWidget *> &AControls, bool ARestart)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QWidget(page);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    for (QWidget *control : AControls) {
        control->setParent(bar);
        row->addWidget(control);
    }
    // The stretch takes the free width, which keeps the step's own controls on the left and
    // "Restart" at the right edge.
    row->addStretch(1);
    if (ARestart) {
        QPushButton *restart = QelWizButton(bar, QStringLiteral("Restart"));
        row->addWidget(restart);
        QelConnectGuarded(restart, &QPushButton::clicked, this, [this] { btnWizRestartClick(); });
    }
    column->addWidget(bar);
    if (ABody) {
        ABody->setParent(page);
        // The factor 1 gives the body all the spare height; the bar keeps its natural one.
        column->addWidget(ABody, 1);
    }
    tcWizard->addTab(page, ACaption);
    return page;
}

void TfrmWizPage::FormCreate()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tcWizard = new QTabWidget(this);
    // With the bar hidden the user cannot jump to a step whose input is not filled yet. The tab
    // texts stay in use as search keys.
    tcWizard->tabBar()->hide();
    layout->addWidget(tcWizard);
    // Takes the click handler as a member function pointer, so each step can list its buttons
    // inline. The button has no parent until WizardStep adopts it.
    const auto button = [this](const char *ACaption, void (TfrmWizPage::*AClick)()) {
        QPushButton *b = QelWizButton(nullptr, QString::fromLatin1(ACaption));
        QelConnectGuarded(b, &QPushButton::clicked, this, [this, AClick] { (this->*AClick)(); });
        return b;
    };

    memWizSql = new QPlainTextEdit(QStringLiteral("select * from data_list "));
    memWizSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    WizardStep(KWizSteps[0], memWizSql,
               {button("SQL Prepare", &TfrmWizPage::btnWizSqlPrepareClick)}, true);

    sgWizParams = WizGrid(nullptr, {"Parameter", "Value"});
    cmbWizCon = new QComboBox;
    cmbWizCon->setMinimumWidth(160);
    WizardStep(
        KWizSteps[1], sgWizParams,
        {button("SQL Open", &TfrmWizPage::btnWizOpenClick), new QLabel("DB Connection"), cmbWizCon},
        true);

    sgWizData = WizGrid(nullptr, {});
    // The cells refuse editing but still take the current-cell mark, and btnWizConfigClick reads
    // its sample values from the current row.
    sgWizData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WizardStep(KWizSteps[2], sgWizData, {button("Config", &TfrmWizPage::btnWizConfigClick)}, true);

    QStringList captions;
    for (const char *caption : KWizConfigCaptions)
        captions << QString::fromLatin1(caption);
    sgWizConfig = WizGrid(nullptr, captions);
    edtWizCsvSep = new QLineEdit(QStringLiteral(";"));
    edtWizCsvSep->setFixedWidth(40);
    WizardStep(KWizSteps[3], sgWizConfig,
               {button("Create Grid", &TfrmWizPage::btnWizCreateGridClick),
                button("Create VL", &TfrmWizPage::btnWizCreateVLClick),
                button("Grid Wizard", &TfrmWizPage::btnWizWizardGridClick),
                button("VL Wizard", &TfrmWizPage::btnWizWizardVlClick),
                button("Create CSV", &TfrmWizPage::btnWizCreateCsvClick), edtWizCsvSep,
                button("Create XLSX", &TfrmWizPage::btnWizCreateXlsClick)},
               true);

    memWizCode = new QPlainTextEdit;
    memWizCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    WizardStep(KWizSteps[4], memWizCode, {new QLabel("(Text is already copied to clipboard.)")},
               true);

    // The wizards' panels go into these pages.
    for (QWidget **tab : {&tabWizGridWiz, &tabWizVlWiz}) {
        *tab = new QWidget;
        // The layout installs itself on the page. EmbeddedWizard later puts the wizard's panel
        // into it, so the page must have one by then.
        new QVBoxLayout(*tab);
        (*tab)->layout()->setContentsMargins(0, 0, 0, 0);
        // The same two texts are passed to ShowWizardStep by the wizard buttons and must stay
        // equal to them.
        tcWizard->addTab(*tab, tab == &tabWizGridWiz ? QStringLiteral("Grid Wizard")
                                                     : QStringLiteral("VL Wizard"));
    }
}

// Compares the caption with each tab's text. A caption no tab has leaves the current step as it
// is, without an error.
void TfrmWizPage::ShowWizardStep(const QString &ACaption)
{
    for (int i = 0; i < tcWizard->count(); ++i)
        if (tcWizard->tabText(i) == ACaption)
            tcWizard->setCurrentIndex(i);
}

QString TfrmWizPage::GetWizConName() const
{
    const QString name = cmbWizCon->currentIndex() < 0 ? QString() : cmbWizCon->currentText();
    return name.isEmpty() ? QStringLiteral("default") : name;
}

void TfrmWizPage::PrepareWizardPage()
{
    cmbWizCon->clear();
    if (dataMain)
        cmbWizCon->addItems(dataMain->GetDbConnectionList());
    // An empty list gets -1, which GetWizConName turns into "default".
    cmbWizCon->setCurrentIndex(cmbWizCon->count() > 0 ? 0 : -1);
}

// Starts the parameter list afresh: values typed in earlier are replaced by those the scan
// returns.
void TfrmWizPage::btnWizSqlPrepareClick()
{
    sgWizParams->setRowCount(0);
    for (const TQelGenParam &param : QelWizScanParams(memWizSql->toPlainText() + "\r\n")) {
        const int row = sgWizParams->rowCount();
        sgWizParams->insertRow(row);
        sgWizParams->setItem(row, 0, WizItem(param.Name, true));
        sgWizParams->setItem(row, 1, WizItem(param.Value, true));
    }
    ShowWizardStep(KWizSteps[1]);
    sgWizParams->setColumnWidth(1, 800);
}

// Names and values are both read from the grid, where both can be edited, so the generators see
// what the user left there and not what the scan found.
std::vector<TQelGenParam> TfrmWizPage::WizParams() const
{
    std::vector<TQelGenParam> params;
    for (int row = 0; row < sgWizParams->rowCount(); ++row)
        params.push_back({WizText(sgWizParams, row, 0), WizText(sgWizParams, row, 1)});
    return params;
}

// Each grid row becomes wcCount texts in column order, the check columns as "True" or "False".
// Rows whose use box is unticked are included as well; leaving them out is up to the reader of the
// configuration.
TQelWizConfig TfrmWizPage::WizConfig() const
{
    TQelWizConfig config;
    for (int row = 0; row < sgWizConfig->rowCount(); ++row) {
        TQelWizConfigRow cells;
        for (int col = 0; col < wcCount; ++col)
            cells << WizText(sgWizConfig, row, col);
        config.push_back(cells);
    }
    return config;
}

void TfrmWizPage::btnWizOpenClick()
{
    sgWizData->setRowCount(0);
    // The generators and both wizards work with this stored text and not with memWizSql. An edit
    // of the statement reaches them only after the next "SQL Open".
    FWizSql = QelWizStripValues(memWizSql->toPlainText());
    const TQelWizSample sample = QelWizOpenSample(GetWizConName(), FWizSql, WizParams());
    sgWizData->setColumnCount(int(sample.Fields.size()));
    // The names are measured in the header's own font, as that is where they are shown.
    const QFontMetrics metrics(sgWizData->horizontalHeader()->font());
    for (int col = 0; col < int(sample.Fields.size()); ++col) {
        const TQelField &field = sample.Fields[size_t(col)];
        sgWizData->setHorizontalHeaderItem(col, new QTableWidgetItem(field.Name));
        sgWizData->setColumnWidth(col,
                                  QelWizSampleWidth(metrics.horizontalAdvance(field.Name), field));
    }
    sgWizData->setRowCount(int(sample.Rows.size()));
    for (int row = 0; row < int(sample.Rows.size()); ++row)
        for (int col = 0; col < sample.Rows[size_t(row)].size(); ++col)
            sgWizData->setItem(row, col, WizItem(sample.Rows[size_t(row)].at(col), false));
    ShowWizardStep(KWizSteps[2]);
    // Without rows there is no cell to make current. currentRow() is then -1 and btnWizConfigClick
    // works with empty sample values.
    if (sgWizData->rowCount() > 0 && sgWizData->columnCount() > 0) {
        sgWizData->setCurrentCell(0, 0);
        sgWizData->scrollToItem(sgWizData->item(0, 0));
    }
}

// Turns the sample on its side: each column of the data grid becomes one row of the configuration,
// so a query with three fields gives rows 0 to 2. Changes made in the configuration before are
// discarded.
void TfrmWizPage::btnWizConfigClick()
{
    sgWizConfig->setRowCount(0);
    const int current = sgWizData->currentRow();
    for (int col = 0; col < sgWizData->columnCount(); ++col) {
        const QTableWidgetItem *header = sgWizData->horizontalHeaderItem(col);
        const QString sampleValue = current >= 0 ? WizText(sgWizData, current, col) : QString();
        const TQelWizConfigRow cells =
            QelWizConfigRow(header ? header->text() : QString(), col, sampleValue);
        // The grid was emptied and col counts up from 0, so this always appends.
        sgWizConfig->insertRow(col);
        for (int c = 0; c < wcCount; ++c) {
            if (IsCheckColumn(c))
                sgWizConfig->setItem(col, c,
                                     WizCheckItem(cells.at(c) == u"True", c == wcUse || col > 0));
            else
                sgWizConfig->setItem(col, c, WizItem(cells.at(c), c != wcFieldName && c != wcData));
        }
    }
    ShowWizardStep(KWizSteps[3]);
    sgWizConfig->setColumnWidth(wcData, 300);
}

void TfrmWizPage::ShowGeneratedCode(const QString &AText)
{
    memWizCode->setPlainText(AText);
    QelClipboard().SetAsText(AText);
    ShowWizardStep(KWizSteps[4]);
}

void TfrmWizPage::btnWizCreateGridClick()
{
    ShowGeneratedCode(
        TfrmWizGridWiz::GetGridCode(WizConfig(), WizParams(), FWizSql, GetWizConName(), QString()));
}

void TfrmWizPage::btnWizCreateVLClick()
{
    ShowGeneratedCode(TfrmWizVlWiz::GetVlCode(WizConfig(), WizParams(), FWizSql, GetWizConName()));
}

namespace {

// The CSV and spreadsheet scripts name no connection for the default one.
QString ExportConName(const QString &AConName)
{
    // GetWizConName reports "default" both for no choice and for a connection really called that,
    // so both end up with an empty name here.
    return AConName == u"default" ? QString() : AConName;
}

} // namespace

void TfrmWizPage::btnWizCreateCsvClick()
{
    ShowGeneratedCode(TQelCsvXlsGenerator::CreateCsv(QelWizGenFields(WizConfig()), WizParams(),
                                                     FWizSql, ExportConName(GetWizConName()),
                                                     edtWizCsvSep->text()));
}

void TfrmWizPage::btnWizCreateXlsClick()
{
    ShowGeneratedCode(TQelCsvXlsGenerator::CreateXlsx(QelWizGenFields(WizConfig()), WizParams(),
                                                      FWizSql, ExportConName(GetWizConName())));
}

namespace {

// The wizard, made once, with its panel moved into APage.
template <class TWizard>
TWizard &EmbeddedWizard(std::unique_ptr<TWizard> &AWizard, QWidget *APage,
                        std::function<void()> ARestart)
{
    // The callback is set only when the wizard is made. It captures the page, which holds the
    // wizard and therefore outlives it.
    if (!AWizard) {
        AWizard = std::make_unique<TWizard>();
        AWizard->OnRestart = std::move(ARestart);
    }
    // Adding the panel to the layout also moves it from the wizard's form to APage. The test keeps
    // a second call from adding it again.
    if (AWizard->pnlMain->parentWidget() != APage)
        APage->layout()->addWidget(AWizard->pnlMain);
    AWizard->pnlMain->show();
    return *AWizard;
}

} // namespace

void TfrmWizPage::btnWizWizardGridClick()
{
    TfrmWizGridWiz &wizard =
        EmbeddedWizard(FGridWiz, tabWizGridWiz, [this] { btnWizRestartClick(); });
    ShowWizardStep(QStringLiteral("Grid Wizard"));
    wizard.Init(WizConfig(), WizParams(), FWizSql, GetWizConName());
}

void TfrmWizPage::btnWizWizardVlClick()
{
    TfrmWizVlWiz &wizard = EmbeddedWizard(FVlWiz, tabWizVlWiz, [this] { btnWizRestartClick(); });
    // The step is changed before Init runs, because Init raises an error of the preview program at
    // its end; the user is then already in the wizard.
    ShowWizardStep(QStringLiteral("VL Wizard"));
    wizard.Init(WizConfig(), WizParams(), FWizSql, GetWizConName());
}

void TfrmWizPage::btnWizRestartClick()
{
    // Only the step changes. Statement, parameters, sample and configuration all stay as they
    // were.
    ShowWizardStep(KWizSteps[0]);
}
