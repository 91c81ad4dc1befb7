// This file contains the grid wizard (see foQelCodeWizGridWiz.h).
#include "foQelCodeWizGridWiz.h"

#include "uQelWizPreview.h"

#include "dmMain.h"
#include "uQelClipboard.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSgColumns.h"
#include "uQelShellGuard.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

// Drives a three-tab wizard whose controls edit a live preview grid, from which the final code is
// then produced. Init runs the generated program, puts the default settings into the new grid and
// fills the column list. Choosing a list entry sets FColumn or FHfQelRow, and the editors then
// write through ColumnChange or HfCellChange into that column or cell and refresh the preview.
// FEditorLock stops these writes while editors are being filled from the grid, and
// FRefreshDeferred holds refreshes back during a reset. GetWizardCode combines a snapshot of the
// Grid tab's controls with one of the grid's columns.
TfrmWizGridWiz::TfrmWizGridWiz(QWidget *AParent) : TfrmWizBase(AParent)
{
    FormCreate();
    // The interpreter is handed pnlGrid, which FormCreate assigns, so this call has to come
    // second.
    CreateInterpreter();
}

TfrmWizGridWiz::~TfrmWizGridWiz()
{
    // Both pointers refer into the preview grid. They are dropped before the preview is released,
    // so that ColumnChange and HfCellChange return early from here on.
    FColumn = nullptr;
    FHfQelRow = nullptr;
    ReleasePreview();
}

void TfrmWizGridWiz::CreateInterpreter()
{
    FInter = QelWizNewPreviewInterpreter(itClient, QStringLiteral("WizGridWiz"), pnlGrid);
}

// ---- layout ----------------------------------------------------------------

void TfrmWizGridWiz::FormCreate()
{
    // The pages are built while the arguments are evaluated, before pnlMain, tcWizGridWiz and
    // pnlGrid are assigned. The Create functions therefore must not use those three members.
    const TQelWizMainPanel panel =
        QelWizCreateMainPanel(this, QStringLiteral("tcWizGridWiz"), 249,
                              {{CreateGridTab(), QStringLiteral("Grid")},
                               {CreateColumnTab(), QStringLiteral("Column")},
                               {CreateCodeTab(), QStringLiteral("Code")}});
    pnlMain = panel.Main;
    tcWizGridWiz = panel.Tabs;
    pnlGrid = panel.Grid;
    // The handlers are connected after the pages exist, because they need the widgets, and so the
    // ranges and entries set during construction do not run them.
    BindGridTab();
    BindColumnEditors();
    BindHfEditors();
    // No null-value action and no lookup type before a column is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{edtNV, btnGuid, btnFnd, cmbLdLs, cmbLookup})
        w->hide();
    // The numbers follow the order of the page list above: 0 is Grid, 1 is Column, 2 is Code.
    // Moving a page means changing them here. Returning to the Grid tab needs no action.
    QelConnectGuarded(tcWizGridWiz, &QTabWidget::currentChanged, this, [this](int AIndex) {
        if (AIndex == 1)
            tabColumnClick();
        else if (AIndex == 2)
            tabCodeClick();
    });
}

QWidget *TfrmWizGridWiz::CreateGridTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    CreateSegmentEditors(tab);
    sbFixedColumnsCount = QelWizSpin(tab, QStringLiteral("sbFixedColumnsCount"), 0, 99);
    cbGridReadOnly = QelWizGridReadOnlyBox(tab);
    LaySegmentEditors(grid, tab, {{"FixedColumnsCount", sbFixedColumnsCount}});
    QGroupBox *buttons = CreateButtonBoxes(
        tab,
        {{&cbBtnActive, "cbBtnActive", "A - Active", "Set the selection column all active"},
         {&cbBtnInactive, "cbBtnInactive", "I - Inactive", "Set the selection column all inactive"},
         {&cbBtnFilter, "cbBtnFilter", "F - Filter", ""}});
    grid->addWidget(buttons, 0, 2, 6, 1);
    auto *hf = new QWidget(tab);
    auto *hfGrid = new QGridLayout(hf);
    sbWizGridWizHeaderRowCount = QelWizSpin(hf, QStringLiteral("sbWizGridWizHeaderRowCount"), 0, 3);
    sbWizGridWizFooterRowCount = QelWizSpin(hf, QStringLiteral("sbWizGridWizFooterRowCount"), 0, 3);
    // The row chooser counts from 1 and starts with the range 1 to 1. The header row count handler
    // moves its maximum, so three header rows give a choice of 1 to 3.
    sbWizGirdWizHeaderRow = QelWizSpin(hf, QStringLiteral("sbWizGirdWizHeaderRow"), 1, 1);
    hfGrid->addWidget(new QLabel(QStringLiteral("HeaderRowCount"), hf), 0, 0);
    hfGrid->addWidget(sbWizGridWizHeaderRowCount, 0, 1);
    hfGrid->addWidget(new QLabel(QStringLiteral("FooterRowCount"), hf), 1, 0);
    hfGrid->addWidget(sbWizGridWizFooterRowCount, 1, 1);
    hfGrid->addWidget(new QLabel(QStringLiteral("Row"), hf), 2, 0);
    hfGrid->addWidget(sbWizGirdWizHeaderRow, 2, 1);
    QPushButton *copy = QelWizButton(hf, QStringLiteral("Copy FieldNames to this row"),
                                     QStringLiteral("btnWizGridWizHeaderFieldNames"));
    QPushButton *clear =
        QelWizButton(hf, QStringLiteral("Clear"), QStringLiteral("btnWizGridWizHeaderClear"));
    hfGrid->addWidget(copy, 3, 0, 1, 2);
    hfGrid->addWidget(clear, 4, 0, 1, 2);
    QelConnectGuarded(copy, &QPushButton::clicked, this,
                      [this] { btnWizGridWizHeaderFieldNamesClick(); });
    QelConnectGuarded(clear, &QPushButton::clicked, this,
                      [this] { btnWizGridWizHeaderClearClick(); });
    grid->addWidget(hf, 0, 3, 6, 1);
    // The empty column 4 and the empty row 6 take up the spare space, which keeps the boxes
    // together at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);
    return tab;
}

QWidget *TfrmWizGridWiz::CreateColumnTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *columns = new QWidget(tab);
    auto *columnsLayout = new QVBoxLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    columnsLayout->addWidget(new QLabel(QStringLiteral("Columns"), columns));
    lbColumns = Named(new QListWidget(columns), QStringLiteral("lbColumns"));
    columnsLayout->addWidget(lbColumns);
    columns->setFixedWidth(180);
    row->addWidget(columns);
    // The stretch factor of 1 gives the spare width to the editors in the middle; the column list
    // keeps its fixed width.
    row->addWidget(CreateColumnEditors(tab), 1);
    row->addWidget(CreateHfEditors(tab));
    return tab;
}

QWidget *TfrmWizGridWiz::CreateColumnEditors(QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    edtCellFieldName = Named(new QLineEdit(box), QStringLiteral("edtCellFieldName"));
    // The field name identifies the column and is shown for information. ShowColumn fills it, and
    // no handler writes it back.
    edtCellFieldName->setEnabled(false);
    edtCellHintFieldName = Named(new QLineEdit(box), QStringLiteral("edtCellHintFieldName"));
    edtCellHintFieldName->setToolTip(QStringLiteral("CellHintFieldName (sorry, no live update)"));
    CreateCellEditorWidgets(box);
    btnGuid = QelWizButton(box, QStringLiteral("$GUID"), QStringLiteral("btnGuid"));
    btnFnd = QelWizButton(box, QStringLiteral("$FND"), QStringLiteral("btnFnd"));
    btnPval = QelWizButton(box, QStringLiteral("$PVAL"), QStringLiteral("btnPval"));
    sbWidth = QelWizSpin(box, QStringLiteral("sbWidth"), 0, 999, 10);
    sbWidthStretch = QelWizSpin(box, QStringLiteral("sbWidthStretch"), 0, 999, 50);
    const auto label = [box](const char *AText) {
        return new QLabel(QString::fromLatin1(AText), box);
    };
    grid->addWidget(label("f"), 0, 0);
    grid->addWidget(edtCellFieldName, 0, 1);
    grid->addWidget(label("h"), 0, 2);
    grid->addWidget(edtCellHintFieldName, 0, 3);
    grid->addWidget(label("y"), 1, 0);
    grid->addWidget(cmbCellType, 1, 1);
    grid->addWidget(label("a"), 1, 2);
    grid->addWidget(cmbCellAlign, 1, 3);
    // The cmbLdLs combo box takes the place of a label here, since its choice decides how the
    // lookup list beside it is filled.
    grid->addWidget(cmbLdLs, 2, 0);
    grid->addWidget(cmbLookup, 2, 1);
    grid->addWidget(lblLength, 2, 2);
    grid->addWidget(sbLength, 2, 3);
    grid->addWidget(cbNoData, 3, 0);
    grid->addWidget(cbReadOnly, 3, 1);
    grid->addWidget(label("cy"), 3, 2);
    grid->addWidget(cmbCharacterType, 3, 3);
    grid->addWidget(label("ci"), 4, 0);
    grid->addWidget(edtCharsIgnore, 4, 1);
    grid->addWidget(cmbNV, 4, 2);
    grid->addWidget(edtNV, 4, 3);
    auto *nvButtons = new QWidget(box);
    auto *nvRow = new QHBoxLayout(nvButtons);
    nvRow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnGuid, btnFnd, btnPval})
        nvRow->addWidget(b);
    grid->addWidget(nvButtons, 5, 3);
    grid->addWidget(label("w"), 6, 0);
    grid->addWidget(sbWidth, 6, 1);
    auto *widthButtons = new QWidget(box);
    auto *widthRow = new QHBoxLayout(widthButtons);
    widthRow->setContentsMargins(0, 0, 0, 0);
    // A Set of 0 or more is an absolute width; -1 means that Add is added to the present width.
    // Zero is a real width, so the marker has to be negative.
    const struct {
        const char *Caption;
        const char *Name;
        int Set;
        int Add;
    } widths[] = {{"0", "btn0", 0, 0},
                  {"30", "btn30", 30, 0},
                  {"+50", "btn50", -1, 50},
                  {"+100", "btn100", -1, 100}};
    for (const auto &w : widths) {
        QPushButton *b =
            QelWizButton(widthButtons, QString::fromLatin1(w.Caption), QString::fromLatin1(w.Name));
        widthRow->addWidget(b);
        // Set and Add are captured by value, because the table and the loop variable are gone by
        // the time a button is clicked.
        QelConnectGuarded(b, &QPushButton::clicked, this, [this, set = w.Set, add = w.Add] {
            // With a width of 120, "+50" sets 170. The spin box cuts off at its maximum, so 980
            // plus 50 ends at 999. The value reaches the column through the handler of sbWidth.
            sbWidth->setValue(set >= 0 ? set : sbWidth->value() + add);
        });
    }
    grid->addWidget(widthButtons, 6, 2, 1, 2);
    grid->addWidget(label("wst"), 7, 0);
    grid->addWidget(sbWidthStretch, 7, 1);
    grid->setRowStretch(8, 1);
    return box;
}

QWidget *TfrmWizGridWiz::CreateHfEditors(QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    lbHf = Named(new QListWidget(box), QStringLiteral("lbHf"));
    lbHf->setFixedWidth(60);
    edtHfCaption = Named(new QLineEdit(box), QStringLiteral("edtHfCaption"));
    edtHfHint = Named(new QLineEdit(box), QStringLiteral("edtHfHint"));
    sbHfColSpan = QelWizSpin(box, QStringLiteral("sbHfColSpan"), 0, 999);
    cmbHfType = QelWizCombo(box, QStringLiteral("cmbHfType"),
                            {"", "int", "curr", "curr4", "date", "datemin", "datesec"});
    cmbHfAlign = QelWizCombo(box, QStringLiteral("cmbHfAlign"), QelWizAligns());
    edtHfCmd = Named(new QLineEdit(box), QStringLiteral("edtHfCmd"));
    grid->addWidget(lbHf, 0, 0, 7, 1);
    // The row advances only after the editor is placed, so label and editor share a row. Six pairs
    // fill rows 0 to 5 and leave row at 6 for the aggregate buttons, the last of the seven rows
    // that lbHf spans.
    int row = 0;
    // The labels are created without text. Their captions depend on the chosen header or footer
    // row and are set in lbHfChange.
    for (auto [label, editor] :
         std::initializer_list<std::pair<QLabel **, QWidget *>>{{&lblHfCaption, edtHfCaption},
                                                                {&lblHfHint, edtHfHint},
                                                                {&lblHfColSpan, sbHfColSpan},
                                                                {&lblHfType, cmbHfType},
                                                                {&lblHfAlign, cmbHfAlign},
                                                                {&lblHfCmd, edtHfCmd}}) {
        *label = new QLabel(box);
        grid->addWidget(*label, row, 1);
        grid->addWidget(editor, row++, 2);
    }
    auto *aggregates = new QWidget(box);
    auto *aggregateRow = new QHBoxLayout(aggregates);
    aggregateRow->setContentsMargins(0, 0, 0, 0);
    for (const char *name : {"Count", "Sum", "Min", "Max", "Avg", "Med"}) {
        QPushButton *b = QelWizButton(aggregates, QString::fromLatin1(name),
                                      QStringLiteral("btnHf") + QString::fromLatin1(name));
        aggregateRow->addWidget(b);
        // The buttons are kept so that lbHfChange can show them for footer rows and hide them for
        // header rows.
        FHfAggregateButtons.push_back(b);
        // For a grid named "grid" and a column "amount", the Sum button writes
        // $PVAL(grid,amount,sum). Changing the text of edtHfCmd then stores it in the cell through
        // HfCellChange.
        QelConnectGuarded(
            b, &QPushButton::clicked, this, [this, word = QString::fromLatin1(name).toLower()] {
                if (FColumn)
                    edtHfCmd->setText(QStringLiteral("$PVAL(") + edtName->text() + u',' +
                                      FColumn->CellFieldName() + u',' + word + u')');
            });
    }
    grid->addWidget(aggregates, row, 1, 1, 2);
    return box;
}

// ---- the Grid tab ------------------------------------------------------------

void TfrmWizGridWiz::BindGridTab()
{
    // The controls exist before there is a preview, so each handler on this tab first checks
    // FGrid. This one also needs the segment, because the read or write right is kept there and
    // not in the grid.
    QelConnectGuarded(cbGridReadOnly, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (!FGrid || !FGrid->Parents.Segment)
            return;
        FGrid->Parents.Segment->SetSegRight(AChecked ? qrRead : qrWrite);
        RefreshPreview();
    });
    QelConnectGuarded(sbFixedColumnsCount, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (!FGrid)
            return;
        FGrid->Columns().FixedColsCount = AValue;
        RefreshPreview();
    });
    QelConnectGuarded(cmbLineType, &QComboBox::currentIndexChanged, this, [this] {
        if (!FGrid)
            return;
        // The first two characters of the entry are the line type code; the rest is text for the
        // user. SegmentSnapshot cuts the entry in the same way, so the two have to change
        // together.
        FGrid->Columns().LineType = StrToGridLineType(cmbLineType->currentText().left(2));
        Relayout();
        RefreshPreview();
    });
    QelConnectGuarded(sbWizGridWizHeaderRowCount, &QSpinBox::valueChanged, this,
                      [this](int AValue) {
                          if (!FGrid)
                              return;
                          FGrid->SetHfRowCount(rtHeader, AValue);
                          // With no header rows the maximum stays as it was, because the chooser
                          // cannot go below 1. The two header buttons then find fewer rows than
                          // the chosen number and do nothing. Going from three rows to two pulls a
                          // chosen 3 down to 2.
                          if (AValue > 0)
                              sbWizGirdWizHeaderRow->setMaximum(AValue);
                          RefreshPreview();
                      });
    QelConnectGuarded(sbWizGridWizFooterRowCount, &QSpinBox::valueChanged, this,
                      [this](int AValue) {
                          if (!FGrid)
                              return;
                          // The list of rows on the Column tab is not touched here; tabColumnClick
                          // rebuilds it from the two counts when that tab is opened.
                          FGrid->SetHfRowCount(rtFooter, AValue);
                          RefreshPreview();
                      });
}

void TfrmWizGridWiz::btnWizGridWizHeaderFieldNamesClick()
{
    // The chosen number counts from 1 while Rows counts from 0, so row 2 is fetched as index 1.
    // The check on the row count has to come first, since the grid may have fewer rows than the
    // number shown.
    if (!FGrid || FGrid->RowCount(rtHeader) < sbWizGirdWizHeaderRow->value())
        return;
    TQelSgRow *row = FGrid->Rows(rtHeader, sbWizGirdWizHeaderRow->value() - 1);
    for (int c = 0; c < FGrid->Columns().Count(); ++c) {
        // The field name is only the key for the search; what goes into the header cell is the
        // caption from the same configuration row. A column without a matching row keeps its text.
        const QString name = FGrid->Columns().Items(c)->CellFieldName();
        for (const TQelWizConfigRow &config : FConfig) {
            // Case is ignored, so "Amount" finds "AMOUNT". The first match wins if a field name
            // occurs more than once.
            if (QelWizCell(config, wcFieldName).compare(name, Qt::CaseInsensitive) == 0) {
                row->GetCell(c)->SetText(QelWizCell(config, wcCaption));
                break;
            }
        }
    }
    RefreshPreview();
}

void TfrmWizGridWiz::btnWizGridWizHeaderClearClick()
{
    if (!FGrid || FGrid->RowCount(rtHeader) < sbWizGirdWizHeaderRow->value())
        return;
    TQelSgRow *row = FGrid->Rows(rtHeader, sbWizGirdWizHeaderRow->value() - 1);
    // Only the texts are emptied. Hints, spans and alignments of the cells stay as they are.
    for (int c = 0; c < FGrid->Columns().Count(); ++c)
        row->GetCell(c)->SetText(QString());
    RefreshPreview();
}

// ---- the column editors ------------------------------------------------------

void TfrmWizGridWiz::ColumnChange(const std::function<void(TQelSgColumn &)> &AChange)
{
    // Filling the editors fires the same signals as typing does. The lock keeps those from writing
    // back into the column, and without a chosen column there is nothing to write to.
    if (FEditorLock || !FColumn)
        return;
    // The change runs before this method returns, which is why the handlers may capture their
    // arguments by reference. It must not be stored for later.
    AChange(*FColumn);
    RefreshPreview();
}

void TfrmWizGridWiz::BindColumnEditors()
{
    QelConnectGuarded(lbColumns, &QListWidget::currentRowChanged, this,
                      [this] { lbColumnsChange(); });
    QelConnectGuarded(
        edtCellHintFieldName, &QLineEdit::textChanged, this, [this](const QString &AText) {
            ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellHintFieldName = AText; });
        });
    QelConnectGuarded(edtCharsIgnore, &QLineEdit::textChanged, this, [this](const QString &AText) {
        ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellCharsIgnore = AText; });
    });
    QelConnectGuarded(cbNoData, &QCheckBox::toggled, this, [this](bool AChecked) {
        ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellNoData = AChecked; });
    });
    QelConnectGuarded(cbReadOnly, &QCheckBox::toggled, this, [this](bool AChecked) {
        ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellReadOnly = AChecked; });
    });
    QelConnectGuarded(sbWidth, &QSpinBox::valueChanged, this, [this](int AValue) {
        ColumnChange([&](TQelSgColumn &AColumn) {
            AColumn.SetWidth(AValue);
            // The list entry shows the width in brackets, so it is rewritten along with the
            // column.
            if (QListWidgetItem *entry = lbColumns->currentItem())
                entry->setText(ColumnEntry(AColumn));
            Relayout();
        });
    });
    QelConnectGuarded(sbWidthStretch, &QSpinBox::valueChanged, this, [this](int AValue) {
        ColumnChange([&](TQelSgColumn &AColumn) {
            AColumn.SetStretch(AValue);
            Relayout();
        });
    });
    QelConnectGuarded(sbLength, &QSpinBox::valueChanged, this, [this](int AValue) {
        ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellMaxLength = AValue; });
    });
    QelConnectGuarded(edtNV, &QLineEdit::textChanged, this, [this](const QString &AText) {
        ColumnChange([&](TQelSgColumn &AColumn) {
            // The index is cast straight to the enumeration, so the entries of cmbNV must keep its
            // order. An index of -1, no entry chosen, counts as 0. Action and text are stored
            // together.
            AColumn.SetNullValue(TQelNullValueAction(std::max(0, cmbNV->currentIndex())), AText);
        });
    });
    // This handler does not look at the lock, so that ShowColumn, by setting the index, also shows
    // or hides the editors to suit the column.
    QelConnectGuarded(cmbNV, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        for (QWidget *w : std::initializer_list<QWidget *>{edtNV, btnGuid, btnFnd})
            w->setVisible(AIndex > 0);
    });
    QelConnectGuarded(cmbCellType, &QComboBox::currentIndexChanged, this, [this] {
        ColumnChange([&](TQelSgColumn &AColumn) {
            // The type has to be set first, because ShowLookupControls reads it back from FColumn.
            AColumn.SetCellType(StrToCellType(cmbCellType->currentText()));
            ShowLookupControls();
        });
    });
    // The alignment counts as chosen also when the entry shown is chosen
    // again: "l" then becomes an explicit left.
    QelConnectGuarded(cmbCellAlign, &QComboBox::activated, this, [this] {
        ColumnChange([&](TQelSgColumn &AColumn) {
            AColumn.CellAlignment = StrToAlignment(cmbCellAlign->currentText(), taLeftJustify);
        });
    });
    QelConnectGuarded(cmbLookup, &QComboBox::currentIndexChanged, this, [this] {
        ColumnChange([&](TQelSgColumn &AColumn) {
            // Helper and command come from one choice and are stored together, so that they
            // describe the same lookup.
            const TLookupChoice choice = ChosenLookup(QString());
            AColumn.CellLookupHelper = choice.Helper;
            AColumn.CellLookupCmd = choice.Command;
        });
    });
    QelConnectGuarded(cmbCharacterType, &QComboBox::currentIndexChanged, this, [this] {
        ColumnChange([&](TQelSgColumn &AColumn) { AColumn.CellCharCase = ChosenCharCase(); });
    });
    QelConnectGuarded(cmbLdLs, &QComboBox::currentIndexChanged, this, [this] { FillLookupList(); });
    // The buttons only put a template into edtNV, whose own handler stores it in the column. For
    // the column "Name", $FND gives $FND(s,Name) and $PVAL gives $PVAL(vl,Name).
    QelConnectGuarded(btnGuid, &QPushButton::clicked, this,
                      [this] { edtNV->setText(QStringLiteral("$GUID()")); });
    QelConnectGuarded(btnFnd, &QPushButton::clicked, this, [this] {
        if (FColumn)
            edtNV->setText(QStringLiteral("$FND(s,") + FColumn->CellFieldName() + u')');
    });
    QelConnectGuarded(btnPval, &QPushButton::clicked, this, [this] {
        if (FColumn)
            edtNV->setText(QStringLiteral("$PVAL(vl,") + FColumn->CellFieldName() + u')');
    });
}

void TfrmWizGridWiz::ShowLookupControls()
{
    // Without a column the controls are set up as for a text column with no lookup command.
    ShowLookupFor(FColumn ? FColumn->CellType() : ctText,
                  FColumn ? FColumn->CellLookupCmd : QString(), false);
}

QString TfrmWizGridWiz::ColumnEntry(const TQelSgColumn &AColumn) const
{
    // The width is rounded to a whole number for display, so 79.6 in the column "Name" gives "[80]
    // Name". The column keeps its exact width.
    return u'[' + QString::number(qint64(std::llround(AColumn.GetWidthValue()))) +
           QStringLiteral("] ") + AColumn.CellFieldName();
}

void TfrmWizGridWiz::lbColumnsChange()
{
    QListWidgetItem *entry = lbColumns->currentItem();
    if (!entry || !FGrid)
        return;
    // The entry carries the index of its column in the grid. It is checked against the present
    // column count before use.
    const int index = entry->data(Qt::UserRole).toInt();
    if (index >= 0 && index < FGrid->Columns().Count())
        ShowColumn(FGrid->Columns().Items(index));
}

void TfrmWizGridWiz::ShowColumn(TQelSgColumn *AColumn)
{
    // The former state is restored at the end instead of clearing the lock, so a caller that
    // already holds it does not lose it.
    const bool locked = FEditorLock;
    FEditorLock = true;
    // FColumn is set before the editors are filled, because ShowLookupControls and ShowHfCell read
    // it.
    FColumn = AColumn;
    edtCellFieldName->setText(AColumn->CellFieldName());
    edtCellHintFieldName->setText(AColumn->CellHintFieldName);
    QelWizSelectEntry(cmbCellType, CellTypeToStr(AColumn->CellType()));
    QelWizSelectEntry(cmbCellAlign, AlignmentToStr(AColumn->CellAlignment));
    ShowLookupControls();
    cbNoData->setChecked(AColumn->CellNoData);
    cbReadOnly->setChecked(AColumn->CellReadOnly);
    sbWidth->setValue(int(std::llround(AColumn->GetWidthValue())));
    sbWidthStretch->setValue(int(std::llround(AColumn->Stretch())));
    sbLength->setValue(AColumn->CellMaxLength);
    // This is the reverse of the cast in the edtNV handler and relies on the same order of
    // entries.
    cmbNV->setCurrentIndex(int(AColumn->CellNullValueAction));
    ShowCharCase(AColumn->CellCharCase);
    edtNV->setText(AColumn->CellNullValue);
    // The header and footer editors show the cell where the chosen row and the chosen column meet,
    // so a new column needs them filled again.
    ShowHfCell();
    FEditorLock = locked;
}

// ---- the header and footer cells -------------------------------------------

void TfrmWizGridWiz::HfCellChange(const std::function<void(TQelSgCell &)> &AChange)
{
    // A cell is found by its row and its column, so both have to be chosen before an edit can be
    // stored.
    if (FEditorLock || !FColumn || !FHfQelRow)
        return;
    AChange(*FHfQelRow->GetCell(FColumn->Index()));
    RefreshPreview();
}

void TfrmWizGridWiz::BindHfEditors()
{
    QelConnectGuarded(lbHf, &QListWidget::currentRowChanged, this, [this] { lbHfChange(); });
    QelConnectGuarded(edtHfCaption, &QLineEdit::textChanged, this, [this](const QString &AText) {
        HfCellChange([&](TQelSgCell &ACell) { ACell.SetText(AText); });
    });
    QelConnectGuarded(edtHfHint, &QLineEdit::textChanged, this, [this](const QString &AText) {
        HfCellChange([&](TQelSgCell &ACell) { ACell.SetHint(AText); });
    });
    QelConnectGuarded(sbHfColSpan, &QSpinBox::valueChanged, this, [this](int AValue) {
        HfCellChange([&](TQelSgCell &ACell) { ACell.SetColSpan(AValue); });
    });
    QelConnectGuarded(cmbHfType, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // An index of -1 means that the combo box has no entry, and so no text to turn into a
        // type.
        if (AIndex >= 0)
            HfCellChange([&](TQelSgCell &ACell) {
                ACell.SetCellType(StrToCellType(cmbHfType->currentText()));
            });
    });
    // The signal activated comes from a choice by the user and not from setting the index in code.
    // Choosing the entry already shown therefore also sets the alignment.
    QelConnectGuarded(cmbHfAlign, &QComboBox::activated, this, [this](int AIndex) {
        if (AIndex >= 0)
            HfCellChange([&](TQelSgCell &ACell) {
                ACell.SetAlignment(StrToAlignment(cmbHfAlign->currentText(), taLeftJustify));
            });
    });
    QelConnectGuarded(edtHfCmd, &QLineEdit::textChanged, this, [this](const QString &AText) {
        HfCellChange([&](TQelSgCell &ACell) { ACell.SetCommand(AText); });
    });
}

void TfrmWizGridWiz::tabColumnClick()
{
    const bool locked = FEditorLock;
    FEditorLock = true;
    // The list is rebuilt from the two counts, header rows first: two header rows and one footer
    // row give h1, h2, f1. lbHfChange reads the kind and number back from these texts.
    lbHf->clear();
    for (int n = 1; n <= sbWizGridWizHeaderRowCount->value(); ++n)
        lbHf->addItem(QStringLiteral("h") + QString::number(n));
    for (int n = 1; n <= sbWizGridWizFooterRowCount->value(); ++n)
        lbHf->addItem(QStringLiteral("f") + QString::number(n));
    FEditorLock = locked;
    // The old row is forgotten before a new one is chosen. If there are no header or footer rows
    // it stays null, and HfCellChange ignores the editors.
    FHfQelRow = nullptr;
    FHfRow = 0;
    // Clearing the list left it without a current row, so choosing row 0 counts as a change and
    // runs lbHfChange, which sets FHfQelRow.
    if (lbHf->count() > 0)
        lbHf->setCurrentRow(0);
}

void TfrmWizGridWiz::lbHfChange()
{
    QListWidgetItem *entry = lbHf->currentItem();
    if (!entry || !FGrid)
        return;
    FFooter = entry->text().startsWith(u'f');
    // The entry "f2" gives the footer and the number 2, which is index 1 in the grid.
    FHfRow = entry->text().mid(1).toInt();
    FHfQelRow = FGrid->Rows(FFooter ? rtFooter : rtHeader, FHfRow - 1);
    const QString p = FFooter ? QStringLiteral("f") : QString();
    const QString n = QString::number(FHfRow);
    // Footer captions carry an extra "f" in front: the span is "cs2" for the second header row and
    // "fcs2" for the second footer row.
    lblHfCaption->setText(p + u'c' + n);
    lblHfHint->setText(p + u'h' + n);
    lblHfColSpan->setText(p + QStringLiteral("cs") + n);
    lblHfAlign->setText(p + u'a' + n);
    lblHfType->setText(QStringLiteral("fy") + n);
    lblHfCmd->setText(QStringLiteral("fc") + n);
    // Type, command and the aggregate buttons are offered for footer rows only, which is why their
    // two labels have a fixed "f".
    for (QWidget *w : std::initializer_list<QWidget *>{cmbHfType, edtHfCmd, lblHfType, lblHfCmd})
        w->setVisible(FFooter);
    for (QPushButton *b : FHfAggregateButtons)
        b->setVisible(FFooter);
    const bool locked = FEditorLock;
    FEditorLock = true;
    ShowHfCell();
    FEditorLock = locked;
}

void TfrmWizGridWiz::ShowHfCell()
{
    // Both callers, ShowColumn and lbHfChange, hold the editor lock during this call; otherwise
    // each value set here would be written back to the cell.
    if (!FHfQelRow || !FColumn)
        return;
    // Catching the exception here also lets the callers reach the line that restores FEditorLock.
    // If it escaped, the lock would stay set and later edits would be ignored.
    try {
        TQelSgCell *cell = FHfQelRow->GetCell(FColumn->Index());
        // The caption editor takes the text only from a cell without a command. A command made up
        // of blanks counts as none.
        if (cell->Command().trimmed().isEmpty())
            edtHfCaption->setText(cell->Text());
        edtHfHint->setText(cell->Hint());
        sbHfColSpan->setValue(cell->ColSpan());
        QelWizSelectEntry(cmbHfType, CellTypeToStr(cell->CellType()));
        QelWizSelectEntry(cmbHfAlign, AlignmentToStr(cell->Alignment()));
        edtHfCmd->setText(cell->Command());
    } catch (const std::exception &) {
        // A cell that cannot be shown leaves the editors as they were.
    }
}

// ---- the preview -------------------------------------------------------------

QString TfrmWizGridWiz::PreviewProgram(const TQelWizConfig &AGrid,
                                       const std::vector<TQelGenParam> &AParams,
                                       const QString &AWizSql, const QString &AWizDb)
{
    return QelWizPreviewProgram(
        QStringLiteral("#frm  y=page "),
        GetGridCode(AGrid, AParams, AWizSql, AWizDb, QStringLiteral("aso=Y")));
}

void TfrmWizGridWiz::Init(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
                          const QString &AWizSql, const QString &AWizDb)
{
    FWizSql = AWizSql;
    FWizDB = AWizDb;
    FConfig = AGrid;
    // The new run replaces the grid these pointers refer to, so they are cleared before it starts.
    FColumn = nullptr;
    FHfQelRow = nullptr;
    FHfRow = 0;
    TQelPage *page = nullptr;
    // The error comes back as text instead of ending Init at once, so that the steps below still
    // run.
    const QString error =
        RunGeneratedPreview([&] { return PreviewProgram(AGrid, AParams, AWizSql, AWizDb); }, page);
    // The page can be null after a failed run. The callback goes through QelShellGuard because the
    // page calls it later, outside the guarded signal handlers of this form.
    if (page)
        page->OnResizeCell = [this](const TQelPageParents &ASender) {
            QelShellGuard([&] { PageResizeCell(ASender); });
        };
    // The tab is reset even after a failed run, so that controls and lists match whatever preview
    // there is. The error is raised only afterwards.
    ResetGridTab();
    if (!error.isEmpty())
        throw EQelError(error);
}

void TfrmWizGridWiz::ResetGridTab()
{
    // Each setting goes into the new preview as its handler would put it;
    // the preview is refreshed once at the end.
    ++FRefreshDeferred;
    // A spin box sends valueChanged only when its value differs. If the header count is still 1
    // from the last preview, setValue(1) would be silent and the new grid would never get its
    // header row, so the signal is sent by hand.
    const auto set = [](QSpinBox *ASpin, int AValue) {
        if (ASpin->value() == AValue)
            emit ASpin->valueChanged(AValue);
        else
            ASpin->setValue(AValue);
    };
    set(sbWizGridWizHeaderRowCount, 1);
    set(sbWizGridWizFooterRowCount, 0);
    set(sbWizGirdWizHeaderRow, 1);
    set(sbFixedColumnsCount, 1);
    // The combo box needs the same treatment, since choosing the current index again sends no
    // signal.
    if (cmbLineType->currentIndex() == 1)
        emit cmbLineType->currentIndexChanged(1);
    else
        cmbLineType->setCurrentIndex(1);
    edtName->setText(QStringLiteral("grid"));
    --FRefreshDeferred;
    // The refresh requests collected above are dropped, because the next line does the one refresh
    // that covers them.
    FRefreshPending = false;
    RefreshPreview();
    {
        // The blocker mutes the tab widget's own signal while the page still changes.
        const QSignalBlocker quiet(tcWizGridWiz);
        tcWizGridWiz->setCurrentIndex(0);
    }
    // This comes before the column list is rebuilt, because showing the first column also shows
    // its header cell, and that needs FHfQelRow to point into the new grid.
    tabColumnClick();
    RebuildColumnList();
}

void TfrmWizGridWiz::RebuildColumnList()
{
    {
        // Signals are held back while the list is emptied and refilled, so lbColumnsChange does
        // not run on a half-built list.
        const QSignalBlocker quiet(lbColumns);
        lbColumns->clear();
        // Testing FGrid in the loop condition leaves the list empty when there is no preview.
        for (int i = 0; FGrid && i < FGrid->Columns().Count(); ++i) {
            auto *entry = new QListWidgetItem(ColumnEntry(*FGrid->Columns().Items(i)), lbColumns);
            entry->setData(Qt::UserRole, i);
        }
    }
    if (lbColumns->count() > 0) {
        lbColumns->setCurrentRow(0);
        // The direct call loads the first column even if setting the row sent no signal. If it did
        // send one, the same values are merely loaded twice.
        lbColumnsChange();
    }
}

void TfrmWizGridWiz::Relayout()
{
    QelWizRelayout(FGrid);
}

void TfrmWizGridWiz::RefreshPreview()
{
    if (!FPage)
        return;
    // The value is a counter and not a flag, so deferrals may be nested; refreshing resumes when
    // it is back at 0.
    if (FRefreshDeferred > 0) {
        FRefreshPending = true;
        return;
    }
    FRefreshPending = false;
    ++FRefreshCount;
    QelWizRefreshPage(FPage);
}

void TfrmWizGridWiz::PageSelectCell(const TQelPageParents &ASender)
{
    // Nothing happens when the cell belongs to the column already being edited, so its editors are
    // not filled again.
    if (!FColumn || !ASender.Column || ASender.Column == FColumn)
        return;
    const int index = ASender.Column->Index();
    for (int i = 0; index >= 0 && i < lbColumns->count(); ++i) {
        if (lbColumns->item(i)->data(Qt::UserRole).toInt() == index) {
            // Changing the current row runs lbColumnsChange, which loads the column into the
            // editors.
            lbColumns->setCurrentRow(i);
            return;
        }
    }
}

void TfrmWizGridWiz::PageResizeCell(const TQelPageParents &ASender)
{
    // The resized column is selected first, so that the editors and the current list entry used
    // below belong to it.
    PageSelectCell(ASender);
    if (!ASender.Column)
        return;
    const bool locked = FEditorLock;
    // The grid already has the new width. Without the lock the rounded value would be written
    // back, turning 120.4 into 120.
    FEditorLock = true;
    sbWidth->setValue(int(std::llround(ASender.Column->GetWidthValue())));
    sbWidthStretch->setValue(0);
    FEditorLock = locked;
    // The width handler, which normally rewrites the entry, does nothing under the lock, so the
    // entry is updated here.
    if (QListWidgetItem *entry = lbColumns->currentItem())
        entry->setText(ColumnEntry(*ASender.Column));
    RefreshPreview();
}

// ---- the code ------------------------------------------------------------------

TQelWizSegment TfrmWizGridWiz::SegmentSnapshot() const
{
    // These settings are read from the controls and not from the grid, so they are available
    // without a preview.
    TQelWizSegment segment;
    segment.HeaderRowCount = sbWizGridWizHeaderRowCount->value();
    segment.FooterRowCount = sbWizGridWizFooterRowCount->value();
    segment.FixedColumnsCount = sbFixedColumnsCount->value();
    segment.LineType = cmbLineType->currentText().left(2);
    segment.Name = edtName->text();
    segment.Caption = edtCaption->text();
    segment.Buttons =
        TickedButtons({{cbBtnActive, u'A'}, {cbBtnInactive, u'I'}, {cbBtnFilter, u'F'}});
    segment.ReadOnly = cbGridReadOnly->isChecked();
    return segment;
}

std::vector<TQelWizColumn> TfrmWizGridWiz::ColumnSnapshot() const
{
    std::vector<TQelWizColumn> columns;
    if (!FGrid)
        return columns;
    // A row without a cell in this column yields a default cell, so reading does not depend on the
    // cell being there. Note the order of arguments: row then column here, column then row in
    // CellIfAny.
    const auto hfCell = [this](TQelGridRowType AType, int ARow, int ACol) {
        TQelWizHfCell cell;
        if (TQelSgCell *c = FGrid->CellIfAny(AType, ACol, ARow)) {
            cell.Text = c->Text();
            cell.Hint = c->Hint();
            cell.Command = c->Command();
            cell.ColSpan = c->ColSpan();
            cell.Alignment = c->Alignment();
            cell.CellType = c->CellType();
        }
        return cell;
    };
    // The columns are taken in the order of the list, each found by its stored index. An index
    // outside the grid is skipped.
    for (int i = 0; i < lbColumns->count(); ++i) {
        const int index = lbColumns->item(i)->data(Qt::UserRole).toInt();
        if (index < 0 || index >= FGrid->Columns().Count())
            continue;
        const TQelSgColumn &c = *FGrid->Columns().Items(index);
        TQelWizColumn column;
        column.FieldName = c.CellFieldName();
        column.HintFieldName = c.CellHintFieldName;
        column.CellType = c.CellType();
        column.LookupCmd = c.CellLookupCmd;
        column.MaxLength = c.CellMaxLength;
        // The width is passed on as the column holds it, without the rounding used in the list and
        // the spin box.
        column.Width = c.GetWidthValue();
        column.Stretch = c.Stretch();
        column.Alignment = c.CellAlignment;
        column.NoData = c.CellNoData;
        column.ReadOnly = c.CellReadOnly;
        column.CharsIgnore = c.CellCharsIgnore;
        column.NullValueAction = c.CellNullValueAction;
        column.NullValue = c.CellNullValue;
        // The rows the Grid tab has now, whatever the list showed last.
        for (int n = 0; n < sbWizGridWizHeaderRowCount->value(); ++n)
            column.Header.push_back(hfCell(rtHeader, n, index));
        for (int n = 0; n < sbWizGridWizFooterRowCount->value(); ++n)
            column.Footer.push_back(hfCell(rtFooter, n, index));
        columns.push_back(std::move(column));
    }
    return columns;
}

QString TfrmWizGridWiz::GetWizardCode() const
{
    // The code is put together afresh on each call from the present state; only the SQL and the
    // database are those given to Init.
    return QelWizPreviewCode(SegmentSnapshot(), ColumnSnapshot(), FWizSql, FWizDB);
}
