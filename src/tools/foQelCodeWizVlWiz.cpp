// This file contains the value-list wizard (see foQelCodeWizVlWiz.h).
#include "foQelCodeWizVlWiz.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelClipboard.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSgColumns.h"
#include "uQelShellGuard.h"
#include "uQelSimpleGrid.h"
#include "uQelWizPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Column widths and stretches are floating values while the editors hold whole numbers. Halves go
// away from zero: 12.5 becomes 13, where a plain cast would give 12.
int Rounded(double AValue)
{
    return int(std::llround(AValue));
}

QLabel *Label(QWidget *AParent, const char *AText)
{
    return new QLabel(QString::fromLatin1(AText), AParent);
}

// The amounts of the width buttons: "0" sets 0, the others add.
const struct {
    const char *Caption;
    // The end of the button's object name. The table serves two tabs with different beginnings, so
    // "10M" gives btnWidth10M on the VL tab and btnCol10M on the Cell tab.
    const char *Suffix;
    // CSetZero is a marker and not an amount, so this value must go through NewWidth and never be
    // added directly.
    int Add;
} CWidthButtons[] = {{"0", "0", TfrmWizVlWiz::CSetZero},
                     {"-10", "10M", -10},
                     {"+10", "10P", 10},
                     {"+50", "50P", 50},
                     {"+200", "200P", 200}};

// Tests for the marker before adding: 100 with -10 gives 90, while 100 with CSetZero gives 0.
int NewWidth(int AValue, int AAdd)
{
    return AAdd == TfrmWizVlWiz::CSetZero ? 0 : AValue + AAdd;
}

} // namespace

TfrmWizVlWiz::TfrmWizVlWiz(QWidget *AParent) : TfrmWizBase(AParent)
{
    // The layout has to come first, since the interpreter is given pnlGrid to show the preview in.
    FormCreate();
    FInter = QelWizNewPreviewInterpreter(itSrvProc, QStringLiteral("WizVlWiz"), pnlGrid);
}

TfrmWizVlWiz::~TfrmWizVlWiz()
{
    // The cell belongs to the preview that is released next. With the pointer cleared, a signal
    // that still arrives from an editor ends in CellChange without touching it.
    FCell = nullptr;
    ReleasePreview();
}

// ---- layout ----------------------------------------------------------------

void TfrmWizVlWiz::FormCreate()
{
    // The order of this list fixes the tab indexes 0, 1 and 2, which the handler below and Init
    // use as numbers.
    const TQelWizMainPanel panel =
        QelWizCreateMainPanel(this, QStringLiteral("tcWizVlWiz"), 225,
                              {{CreateVlTab(), QStringLiteral("VL")},
                               {CreateCellTab(), QStringLiteral("Cell")},
                               {CreateCodeTab(), QStringLiteral("Code")}});
    pnlMain = panel.Main;
    tcWizVlWiz = panel.Tabs;
    pnlGrid = panel.Grid;
    // The handlers are connected only when all three tabs exist, because they reach across tabs: a
    // change of the column count on the VL tab, for example, may clear the editors of the Cell
    // tab.
    BindVlTab();
    BindCellEditors();
    BindCellFlags();
    cmbLdLs->hide();
    cmbLookup->hide();
    // Puts the editors into their state without a cell, with FCol and FRow at -1, before anything
    // can be clicked.
    ClearCellEditors();
    // The Cell tab needs no action when it is opened, as PageSelectCell fills it at each click in
    // the preview. The VL tab does, since its table may be older than the widths set on the Cell
    // tab.
    QelConnectGuarded(tcWizVlWiz, &QTabWidget::currentChanged, this, [this](int AIndex) {
        if (AIndex == 0)
            tabVLClick();
        else if (AIndex == 2)
            tabCodeClick();
    });
}

QWidget *TfrmWizVlWiz::CreateVlTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    CreateSegmentEditors(tab);
    cbGridReadOnly = QelWizGridReadOnlyBox(tab);
    LaySegmentEditors(grid, tab, {});
    grid->addWidget(CreateButtonBoxes(tab, {}), 0, 2, 5, 1);
    auto *columns = new QGroupBox(QStringLiteral("Columns"), tab);
    auto *columnsGrid = new QGridLayout(columns);
    // The lower limit of 1 means that sbColCountChange never removes the last column.
    sbColCount = QelWizSpin(columns, QStringLiteral("sbColCount"), 1, 99);
    sgColumns = Named(new QTableWidget(0, 3, columns), QStringLiteral("sgColumns"));
    sgColumns->setHorizontalHeaderLabels({"", "Width", "Stretch"});
    sgColumns->verticalHeader()->hide();
    sgColumns->setColumnWidth(0, 40);
    columnsGrid->addWidget(Label(columns, "Count"), 0, 0);
    columnsGrid->addWidget(sbColCount, 0, 1);
    columnsGrid->addWidget(sgColumns, 1, 0, 1, 2);
    auto *widthColumn = new QVBoxLayout;
    for (const auto &w : CWidthButtons) {
        QPushButton *b = QelWizButton(columns, QString::fromLatin1(w.Caption),
                                      QStringLiteral("btnWidth") + QString::fromLatin1(w.Suffix));
        widthColumn->addWidget(b);
        // The amount is copied into the handler, so each button keeps its own.
        QelConnectGuarded(b, &QPushButton::clicked, this,
                          [this, add = w.Add] { btnWidthClick(add); });
    }
    widthColumn->addStretch(1);
    columnsGrid->addLayout(widthColumn, 0, 2, 2, 1);
    grid->addWidget(columns, 0, 3, 5, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return tab;
}

QWidget *TfrmWizVlWiz::CreateCellTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    row->addWidget(CreateCellEditors(tab), 1);
    row->addWidget(CreateColumnAndRow(tab));
    return tab;
}

QWidget *TfrmWizVlWiz::CreateCellEditors(QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    edtCellFieldName = Named(new QLineEdit(box), QStringLiteral("edtCellFieldName"));
    edtCellCaption = Named(new QLineEdit(box), QStringLiteral("edtCellCaption"));
    edtCellHintFieldName = Named(new QLineEdit(box), QStringLiteral("edtCellHintFieldName"));
    // The table of places below copies the editors' pointers, so every editor named in it has to
    // exist before that point.
    CreateCellEditorWidgets(box);
    sbColSpan = QelWizSpin(box, QStringLiteral("sbColSpan"), 1, 999);
    // Each entry fills two neighbouring grid columns, the label at Col and its editor at Col + 1.
    // The caption's entry with row 0 and column 2 thus takes columns 2 and 3 of the top row.
    const struct {
        const char *Label;
        QWidget *Editor;
        int Row, Col;
    } places[] = {{"f", edtCellFieldName, 0, 0},     {"c", edtCellCaption, 0, 2},
                  {"h", edtCellHintFieldName, 1, 0}, {"y", cmbCellType, 1, 2},
                  {"a", cmbCellAlign, 2, 0},         {"cy", cmbCharacterType, 3, 2},
                  {"ci", edtCharsIgnore, 4, 0},      {"cs", sbColSpan, 5, 0}};
    for (const auto &place : places) {
        grid->addWidget(Label(box, place.Label), place.Row, place.Col);
        grid->addWidget(place.Editor, place.Row, place.Col + 1);
    }
    grid->addWidget(lblLength, 2, 2);
    grid->addWidget(sbLength, 2, 3);
    // These two combo boxes take the places of label and editor in row 3. FormCreate hides both at
    // the start.
    grid->addWidget(cmbLdLs, 3, 0);
    grid->addWidget(cmbLookup, 3, 1);
    auto *flags = new QWidget(box);
    auto *flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(cbNoData);
    flagRow->addWidget(cbReadOnly);
    grid->addWidget(flags, 5, 2, 1, 2);
    grid->addWidget(cmbNV, 4, 2);
    grid->addWidget(edtNV, 4, 3);
    auto *nvButtons = new QWidget(box);
    auto *nvRow = new QHBoxLayout(nvButtons);
    nvRow->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *Caption;
        const char *Name;
        // Builds the null value from the cell's field name: with the field ID, "$FND" gives
        // $FND(s,ID) and "$PVAL" gives $PVAL(vl,ID). "$GUID" ignores the field.
        std::function<QString(const QString &)> Text;
    } nv[] = {{"$GUID", "btnGuid", [](const QString &) { return QStringLiteral("$GUID()"); }},
              {"$FND", "btnFnd",
               [](const QString &AField) { return QStringLiteral("$FND(s,") + AField + u')'; }},
              {"$PVAL", "btnPval",
               [](const QString &AField) { return QStringLiteral("$PVAL(vl,") + AField + u')'; }}};
    for (const auto &b : nv) {
        QPushButton *button =
            QelWizButton(nvButtons, QString::fromLatin1(b.Caption), QString::fromLatin1(b.Name));
        nvRow->addWidget(button);
        // The function is copied into the handler. The table it comes from is local and gone when
        // the button is clicked, so a captured reference would be left dangling.
        QelConnectGuarded(button, &QPushButton::clicked, this, [this, text = b.Text] {
            // The cell is not set here: the new text makes edtNV signal, and the handler connected
            // in BindCellEditors stores it.
            edtNV->setText(text(edtCellFieldName->text()));
        });
    }
    grid->addWidget(nvButtons, 6, 3);
    grid->setRowStretch(7, 1);
    return box;
}

QGroupBox *TfrmWizVlWiz::CreateColumnAndRow(QWidget *AParent)
{
    // Qt reads a single ampersand in a title as a shortcut mark; the doubled one is shown as one
    // "&".
    auto *group = new QGroupBox(QStringLiteral("Column && Row"), AParent);
    auto *grid = new QGridLayout(group);
    lblColumn = Named(new QLabel(group), QStringLiteral("lblColumn"));
    sbColWidth = QelWizSpin(group, QStringLiteral("sbColWidth"), 0, 999);
    sbColStretch = QelWizSpin(group, QStringLiteral("sbColStretch"), 0, 999);
    lblRow = Named(new QLabel(group), QStringLiteral("lblRow"));
    btnDeleteRow =
        QelWizButton(group, QStringLiteral("Delete Row"), QStringLiteral("btnDeleteRow"));
    grid->addWidget(lblColumn, 0, 0, 1, 2);
    grid->addWidget(Label(group, "width"), 1, 0);
    grid->addWidget(sbColWidth, 1, 1);
    grid->addWidget(Label(group, "stretch"), 2, 0);
    grid->addWidget(sbColStretch, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (const auto &w : CWidthButtons) {
        QPushButton *b = QelWizButton(group, QString::fromLatin1(w.Caption),
                                      QStringLiteral("btnCol") + QString::fromLatin1(w.Suffix));
        b->setMaximumWidth(44);
        buttons->addWidget(b);
        QelConnectGuarded(b, &QPushButton::clicked, this, [this, add = w.Add] {
            // The spin box keeps the sum within its range of 0 to 999, so 5 with "-10" ends at 0.
            // The column is changed by the box's own valueChanged handler, and only if the value
            // really differs.
            sbColWidth->setValue(NewWidth(sbColWidth->value(), add));
        });
    }
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->addWidget(lblRow, 4, 0);
    grid->addWidget(btnDeleteRow, 4, 1);
    QelConnectGuarded(btnDeleteRow, &QPushButton::clicked, this, [this] { btnDeleteRowClick(); });
    return group;
}

// ---- the VL tab --------------------------------------------------------------

TQelPageSegment *TfrmWizVlWiz::Segment() const
{
    // Null as long as no preview grid exists, for instance before the first Init, so callers have
    // to test the result.
    return FGrid ? FGrid->Parents.Segment : nullptr;
}

void TfrmWizVlWiz::RefreshPreview()
{
    // A header, a deleted line or another line type change the height the
    // value list needs.
    if (TQelPageSegment *segment = Segment())
        segment->GridCalcHeight();
    // Comes after the height calculation, so that the page is refreshed with the new height.
    QelWizRefreshPage(FPage);
}

void TfrmWizVlWiz::BindVlTab()
{
    QelConnectGuarded(edtCaption, &QLineEdit::textChanged, this, [this](const QString &AText) {
        if (TQelPageSegment *segment = Segment()) {
            segment->SetHeader(AText);
            RefreshPreview();
        }
    });
    // One handler serves the three boxes, because ApplyButtons reads all the ticks again whichever
    // of them changed.
    for (QCheckBox *box : {cbBtnXls, cbBtnPdf, cbBtnHistory})
        QelConnectGuarded(box, &QCheckBox::toggled, this, [this] { ApplyButtons(); });
    QelConnectGuarded(cmbLineType, &QComboBox::currentIndexChanged, this, [this] {
        if (!FGrid)
            return;
        // The first two characters of an entry are its line type. SegmentSnapshot cuts the text
        // the same way, so entries of this box must keep the type in front.
        FGrid->Columns().LineType = StrToGridLineType(cmbLineType->currentText().left(2));
        QelWizRelayout(FGrid);
        RefreshPreview();
    });
    QelConnectGuarded(sbColCount, &QSpinBox::valueChanged, this,
                      [this](int AValue) { sbColCountChange(AValue); });
    QelConnectGuarded(sgColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
        // The table signals changes made by the program as well. Without this test FillColumnTable
        // would write every number straight back to its column and refresh the preview for each
        // cell.
        if (FTableLock)
            return;
        // A text that is no whole number is shown; the column keeps its value.
        try {
            sgColumnsEditingDone(AItem->row(), AItem->column());
        } catch (const EQelError &E) {
            TfrmQelDialog::ShowMessage(dataMain ? dataMain->ProgName() : QString(), E.Message(),
                                       this);
        }
    });
}

void TfrmWizVlWiz::ApplyButtons()
{
    TQelPageSegment *segment = Segment();
    if (!segment)
        return;
    // The letters come from the snapshot that the generated code is made from, so preview and code
    // show the same buttons.
    const QString letters = SegmentSnapshot().Buttons;
    segment->SetButtons(letters);
    // With buttons but no caption the preview's header becomes a single blank. edtCaption is left
    // empty, and since SegmentSnapshot reads the caption from there, the blank does not get into
    // the code.
    if (!letters.isEmpty() && segment->Header().isEmpty())
        segment->SetHeader(QStringLiteral(" "));
    RefreshPreview();
}

// Adds or removes columns at the right end until the grid has AValue of them: from 2 to 4 appends
// two, from 4 to 2 deletes index 3 and then index 2. The columns that stay keep their index, width
// and cells.
void TfrmWizVlWiz::sbColCountChange(int AValue)
{
    if (FGrid) {
        TQelSgColumns &columns = FGrid->Columns();
        while (columns.Count() < AValue) {
            TQelSgColumn *column = columns.Add();
            column->SetWidth(100);
            column->CellVisible = true;
        }
        // The shown cell would go with its column and leave FCell pointing to nothing, so it is
        // dropped before the deletion. At a new count of 2 a cell in column index 2 is dropped and
        // one in index 1 stays.
        if (FCell && FCol >= AValue)
            ClearCellEditors();
        while (columns.Count() > AValue)
            columns.Delete(columns.Count() - 1);
        QelWizRelayout(FGrid);
        RefreshPreview();
    }
    // Runs without a preview too; the table then lists the columns with empty widths.
    FillColumnTable();
    if (sgColumns->rowCount() > 0) {
        // The last row becomes current in its width column, so the width buttons act on the newest
        // column next.
        sgColumns->setCurrentCell(sgColumns->rowCount() - 1, 1);
        sgColumns->scrollToItem(sgColumns->item(sgColumns->rowCount() - 1, 1));
    }
    sgColumns->setFocus();
}

void TfrmWizVlWiz::FillColumnTable()
{
    // Keeps the itemChanged handler quiet while the table is filled. The flag is simply cleared at
    // the end and not restored to its former value, so this method must not be called inside
    // another stretch that relies on the lock.
    FTableLock = true;
    const int count = sbColCount->value();
    // The spin box decides the number of rows, not the grid. Rows the grid has no column for get
    // blank cells.
    sgColumns->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto *number = new QTableWidgetItem(QString::number(i + 1));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        sgColumns->setItem(i, 0, number);
        const TQelSgColumn *column =
            FGrid && i < FGrid->Columns().Count() ? FGrid->Columns().Items(i) : nullptr;
        sgColumns->setItem(
            i, 1,
            new QTableWidgetItem(column ? QString::number(Rounded(column->GetWidthValue())) : ""));
        sgColumns->setItem(
            i, 2, new QTableWidgetItem(column ? QString::number(Rounded(column->Stretch())) : ""));
    }
    FTableLock = false;
}

void TfrmWizVlWiz::sgColumnsEditingDone(int ARow, int ACol)
{
    // Column 0 holds only the running number. A row beyond the grid's columns, or any row without
    // a preview, has nothing to store to.
    if ((ACol != 1 && ACol != 2) || !FGrid || ARow < 0 || ARow >= FGrid->Columns().Count())
        return;
    const QTableWidgetItem *item = sgColumns->item(ARow, ACol);
    // A text that is no whole number raises before the column changes.
    const int value = StrToInt(item ? item->text() : QString());
    TQelSgColumn *column = FGrid->Columns().Items(ARow);
    if (ACol == 1)
        column->SetWidth(value);
    else
        column->SetStretch(value);
    QelWizRelayout(FGrid);
    RefreshPreview();
}

void TfrmWizVlWiz::btnWidthClick(int AAdd)
{
    // Without a current cell currentRow() is -1, and the button then works on the first row.
    const int row = std::max(0, sgColumns->currentRow());
    // The number column stands for "Width".
    const int col = sgColumns->currentColumn() == 2 ? 2 : 1;
    if (row >= sgColumns->rowCount())
        return;
    QTableWidgetItem *item = sgColumns->item(row, col);
    // A blank or unreadable text counts as 0 here, so "+50" on an empty cell gives 50. This
    // differs from typing into the table, where such a text raises an error.
    const int value = NewWidth(TryStrToInt(item ? item->text() : QString()).value_or(0), AAdd);
    // The lock holds back the itemChanged handler; the column is set further down, so the preview
    // is refreshed once and not twice.
    FTableLock = true;
    // The table deletes the item it had at this place, so the pointer read above must not be used
    // from here on.
    sgColumns->setItem(row, col, new QTableWidgetItem(QString::number(value)));
    FTableLock = false;
    // Without a matching column in a preview the new number stands in the table only.
    if (!FGrid || row >= FGrid->Columns().Count())
        return;
    TQelSgColumn *column = FGrid->Columns().Items(row);
    if (col == 1)
        column->SetWidth(value);
    else
        column->SetStretch(value);
    QelWizRelayout(FGrid);
    RefreshPreview();
}

// Refills the table from the grid, because widths and stretches can also be changed on the Cell
// tab. The current cell is remembered and set again if its row still exists, so the width buttons
// go on with the same column.
void TfrmWizVlWiz::tabVLClick()
{
    const int row = sgColumns->currentRow();
    const int col = sgColumns->currentColumn();
    FillColumnTable();
    if (row >= 0 && row < sgColumns->rowCount())
        sgColumns->setCurrentCell(row, col);
}

// ---- the Cell tab ------------------------------------------------------------

void TfrmWizVlWiz::CellChange(const std::function<void(TQelSgCell &)> &AChange, bool AFull)
{
    // Filling the editors makes them signal just as typing does. Without the lock, showing a cell
    // would write the values back into it one by one, some of them before their editors hold that
    // cell's data.
    if (FEditorLock || !FCell)
        return;
    AChange(*FCell);
    // Callers pass false for type, alignment, lookup and character case, which are followed by a
    // refresh alone. The other changes, such as text or width, have the grid laid out again first.
    if (AFull)
        QelWizRelayout(FGrid);
    RefreshPreview();
}

// Gives the field's value in the first row of the preview's query. AFound says whether the query
// has the field at all, so a known field in an empty result returns an empty text with AFound
// true.
QString TfrmWizVlWiz::FieldText(const QString &AField, bool &AFound) const
{
    AFound = false;
    TQelPageSegment *segment = Segment();
    TdataMain *dm = dataMain;
    if (!segment || !dm)
        return QString();
    // The preview's query is looked up under the interpreter's name and the segment's connection
    // name, joined by "~".
    const TQelDatasetPtr dataset = dm->QueryData(FInter->Name() + u'~' + segment->GetQelConName(0));
    // A query that is missing or not open is treated like an unknown field.
    const int index = dataset && dataset->Active() ? dataset->FieldIndex(AField) : -1;
    AFound = index >= 0;
    return AFound && !dataset->IsEmpty() ? dataset->TextAt(0, index) : QString();
}

void TfrmWizVlWiz::BindCellEditors()
{
    QelConnectGuarded(edtCellFieldName, &QLineEdit::textChanged, this,
                      [this](const QString &AText) {
                          CellChange([&](TQelSgCell &ACell) {
                              bool found = false;
                              ACell.SetDataFieldName(AText);
                              // The cell shows the value of the first row as a sample. While a
                              // name is still half typed it usually matches no field, and the text
                              // is empty until it does.
                              ACell.SetText(FieldText(AText, found));
                              // A cell has either a field or a caption, so typing in one box
                              // closes the other. ShowCell decides anew which of them are open
                              // when a cell is shown.
                              edtCellFieldName->setEnabled(true);
                              edtCellCaption->setEnabled(false);
                          });
                      });
    QelConnectGuarded(edtCellCaption, &QLineEdit::textChanged, this, [this](const QString &AText) {
        CellChange([&](TQelSgCell &ACell) {
            ACell.SetText(AText);
            if (!AText.isEmpty()) {
                // The box's own handler makes the cell read-only; a box
                // ticked already for its column or segment does not fire.
                cbReadOnly->setChecked(true);
                ACell.SetReadOnly(true);
            }
            edtCellFieldName->setEnabled(false);
            edtCellCaption->setEnabled(true);
        });
    });
    QelConnectGuarded(edtCellHintFieldName, &QLineEdit::textChanged, this,
                      [this](const QString &AText) {
                          CellChange([&](TQelSgCell &ACell) {
                              bool found = false;
                              const QString hint = FieldText(AText, found);
                              ACell.SetDataHintFieldName(AText);
                              // Here the difference that AFound makes counts: the name of a known
                              // field gives its sample value as hint, while any other text is
                              // itself the hint.
                              ACell.SetHint(found ? hint : AText);
                          });
                      });
    QelConnectGuarded(edtCharsIgnore, &QLineEdit::textChanged, this, [this](const QString &AText) {
        CellChange([&](TQelSgCell &ACell) { ACell.SetCharsIgnore(AText); });
    });
    QelConnectGuarded(sbColWidth, &QSpinBox::valueChanged, this, [this](int AValue) {
        // The width belongs to the column, so this changes every cell above and below the shown
        // one as well. The same holds for the stretch.
        CellChange([&](TQelSgCell &ACell) { ACell.Column()->SetWidth(AValue); });
    });
    QelConnectGuarded(sbColStretch, &QSpinBox::valueChanged, this, [this](int AValue) {
        CellChange([&](TQelSgCell &ACell) { ACell.Column()->SetStretch(AValue); });
    });
    QelConnectGuarded(edtNV, &QLineEdit::textChanged, this, [this](const QString &AText) {
        CellChange([&](TQelSgCell &ACell) { ACell.SetNullValue(AText); });
    });
    QelConnectGuarded(cmbNV, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        CellChange([&](TQelSgCell &ACell) {
            // The index is used as the enum value, and ShowCell goes the opposite way, so the
            // entries must stand in the enum's order. An empty choice, -1, counts as the first
            // value.
            ACell.SetNullValueAction(TQelNullValueAction(std::max(0, AIndex)));
        });
    });
    QelConnectGuarded(sbLength, &QSpinBox::valueChanged, this, [this](int AValue) {
        CellChange([&](TQelSgCell &ACell) { ACell.SetMaxLength(AValue); });
    });
    QelConnectGuarded(sbColSpan, &QSpinBox::valueChanged, this, [this](int AValue) {
        CellChange([&](TQelSgCell &ACell) { ACell.SetColSpan(AValue); });
    });
}

void TfrmWizVlWiz::BindCellFlags()
{
    QelConnectGuarded(cbNoData, &QCheckBox::toggled, this, [this](bool AChecked) {
        CellChange([&](TQelSgCell &ACell) { ACell.SetNoData(AChecked); });
    });
    QelConnectGuarded(cbReadOnly, &QCheckBox::toggled, this, [this](bool AChecked) {
        CellChange([&](TQelSgCell &ACell) {
            ACell.SetReadOnly(AChecked);
            // Asks the cell and does not rely on AChecked, since a cell can count as read-only for
            // its column or segment. The field name is opened only if the cell is writable
            // afterwards and has no caption.
            if (!ACell.ReadOnly() && edtCellCaption->text().isEmpty())
                edtCellFieldName->setEnabled(true);
        });
    });
    QelConnectGuarded(cmbCellType, &QComboBox::currentIndexChanged, this, [this] {
        CellChange(
            [&](TQelSgCell &ACell) {
                // The type is stored first, because ShowLookupControls reads it back from the cell
                // to decide what to show.
                ACell.SetCellType(StrToCellType(cmbCellType->currentText()));
                ShowLookupControls();
            },
            false);
    });
    // The alignment counts as chosen also when the entry shown is chosen
    // again: "l" then becomes an explicit left.
    QelConnectGuarded(cmbCellAlign, &QComboBox::activated, this, [this] {
        CellChange(
            [&](TQelSgCell &ACell) {
                ACell.SetAlignment(StrToAlignment(cmbCellAlign->currentText(), taLeftJustify));
            },
            false);
    });
    QelConnectGuarded(cmbLookup, &QComboBox::currentIndexChanged, this, [this] {
        CellChange(
            [&](TQelSgCell &ACell) {
                // FCol counts from 0 and the lookup command from 1, so a cell in the second
                // column, FCol 1, passes "2".
                const TLookupChoice choice = ChosenLookup(QString::number(FCol + 1));
                ACell.SetLookupHelper(choice.Helper);
                ACell.SetLookupCmd(choice.Command);
            },
            false);
    });
    QelConnectGuarded(cmbCharacterType, &QComboBox::currentIndexChanged, this, [this] {
        CellChange([&](TQelSgCell &ACell) { ACell.SetCharCase(ChosenCharCase()); }, false);
    });
    QelConnectGuarded(cmbLdLs, &QComboBox::currentIndexChanged, this, [this] { FillLookupList(); });
}

// Without a cell this falls back to the text type and an empty command, which is how
// ClearCellEditors resets the lookup controls.
void TfrmWizVlWiz::ShowLookupControls()
{
    // The cell's command carries its column number: "ls2=KEY".
    ShowLookupFor(FCell ? FCell->CellType() : ctText, FCell ? FCell->LookupCmd() : QString(), true);
}

void TfrmWizVlWiz::PageSelectCell(const TQelPageParents &ASender)
{
    // Selections in other grids of the page and those without a cell are ignored; the editors then
    // keep the cell they show.
    if (ASender.Cell && ASender.SimpleGrid == FGrid)
        ShowCell(ASender.Cell);
}

// Loads a cell into the editors with the lock held, so that nothing is written back. FCell is set
// early because ShowLookupControls further down reads the type and command from it.
void TfrmWizVlWiz::ShowCell(TQelSgCell *ACell)
{
    // The former state is kept and restored at the end, so a caller that already holds the lock
    // still holds it afterwards.
    const bool locked = FEditorLock;
    FEditorLock = true;
    ACell->SetVisible(true);
    FCell = ACell;
    FCol = ACell->Col();
    FRow = ACell->Row()->RowIndex;
    // FCol and FRow count from 0, the labels from 1: FCol 0 reads "column 1".
    lblColumn->setText(QStringLiteral("column ") + QString::number(FCol + 1));
    lblRow->setText(QStringLiteral("row ") + QString::number(FRow + 1));
    edtCellFieldName->setText(ACell->DataFieldName());
    if (const TQelSgColumn *column = ACell->Column()) {
        sbColWidth->setValue(Rounded(column->GetWidthValue()));
        sbColStretch->setValue(Rounded(column->Stretch()));
    }
    // A field name takes precedence, because the text of such a cell is sample data and no
    // caption. A cell with field CITY and text "Rome" leaves the caption box empty and closed; one
    // with only the text "Total" fills it and closes the field box; an empty cell leaves both
    // open.
    const bool field = !ACell->DataFieldName().isEmpty();
    const bool caption = !field && !ACell->Text().isEmpty();
    edtCellCaption->setText(caption ? ACell->Text() : QString());
    edtCellFieldName->setEnabled(!caption);
    edtCellCaption->setEnabled(!field);
    edtCellHintFieldName->setText(ACell->DataHintFieldName());
    QelWizSelectEntry(cmbCellType, CellTypeToStr(ACell->CellType()));
    QelWizSelectEntry(cmbCellAlign, AlignmentToStr(ACell->Alignment()));
    ShowLookupControls();
    cbNoData->setChecked(ACell->NoData());
    cbReadOnly->setChecked(ACell->ReadOnly());
    sbLength->setValue(ACell->MaxLength());
    sbColSpan->setValue(ACell->ColSpan());
    ShowCharCase(ACell->CharCase());
    edtCharsIgnore->setText(ACell->CharsIgnore());
    cmbNV->setCurrentIndex(int(ACell->NullValueAction()));
    edtNV->setText(ACell->NullValue());
    FEditorLock = locked;
}

// Detaches the editors from their cell and empties them. It has to run before a cell is destroyed,
// by deleting its row or column or by a new preview, as FCell is a plain pointer that nothing else
// resets.
void TfrmWizVlWiz::ClearCellEditors()
{
    const bool locked = FEditorLock;
    FEditorLock = true;
    FCell = nullptr;
    FCol = -1;
    FRow = -1;
    for (QLabel *label : {lblColumn, lblRow})
        label->clear();
    for (QLineEdit *edit :
         {edtCellFieldName, edtCellCaption, edtCellHintFieldName, edtCharsIgnore, edtNV}) {
        edit->clear();
        edit->setEnabled(true);
    }
    for (QComboBox *combo : {cmbCellType, cmbCellAlign, cmbCharacterType, cmbNV})
        combo->setCurrentIndex(-1);
    for (QCheckBox *box : {cbNoData, cbReadOnly})
        box->setChecked(false);
    sbLength->setValue(0);
    // A cell spans at least itself, so the empty state is 1 and not 0.
    sbColSpan->setValue(1);
    sbColWidth->setValue(0);
    sbColStretch->setValue(0);
    ShowLookupControls();
    FEditorLock = locked;
}

void TfrmWizVlWiz::btnDeleteRowClick()
{
    // The row of the shown cell, while it is still the grid's row there.
    if (!FCell || !FGrid || FGrid->RowIfAny(rtData, FRow) != FCell->Row())
        return;
    if (!TfrmQelDialog::DialogYesNow(QStringLiteral("Confirmation"),
                                     QStringLiteral("Delete this row"), this))
        return;
    // Kept in a local, because ClearCellEditors sets FRow to -1 before the row is deleted.
    const int row = FRow;
    // The shown cell goes with its row, so the editors let go of it first.
    ClearCellEditors();
    FGrid->DeleteRow(row);
    // The selection moves to the row above the deleted one: after row index 2 is gone, index 1 is
    // selected.
    if (TQelPageSegment *segment = Segment())
        if (IQelSegmentGrid *body = segment->Grid())
            body->SetSelectedRow(row - 1);
    // The selection may have shown a cell again: the editors stay empty
    // until the next click.
    ClearCellEditors();
    RefreshPreview();
}

// ---- the preview -------------------------------------------------------------

QString TfrmWizVlWiz::PreviewProgram(const TQelWizConfig &AGrid,
                                     const std::vector<TQelGenParam> &AParams,
                                     const QString &AWizSql, const QString &AConName)
{
    // The preview runs the code that "Create VL" would produce from the same inputs, with only a
    // form line put before it.
    return QelWizPreviewProgram(QStringLiteral("#frm  y=page  "),
                                GetVlCode(AGrid, AParams, AWizSql, AConName));
}

// Runs the preview for new inputs and then brings the editors and the new grid into step. Qt boxes
// signal only when their value changes, so a box that already holds the wanted value has its
// signal emitted by hand; otherwise a second Init would leave the new preview without that
// setting.
void TfrmWizVlWiz::Init(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
                        const QString &AWizSql, const QString &AConName)
{
    FWizSql = AWizSql;
    FConName = AConName;
    // The old preview is about to be replaced, and the shown cell belongs to it.
    ClearCellEditors();
    TQelPage *page = nullptr;
    // The error is returned as text and held back until the end, so the controls are reset also
    // when the program fails.
    const QString error = RunGeneratedPreview(
        [&] { return PreviewProgram(AGrid, AParams, AWizSql, AConName); }, page);
    // The segment line says "ss"; the box says so too.
    if (cmbLineType->currentIndex() == 1)
        emit cmbLineType->currentIndexChanged(1);
    else
        cmbLineType->setCurrentIndex(1);
    // A second Init meets the count of the first: the new preview's
    // columns are listed all the same.
    if (sbColCount->value() == 2)
        emit sbColCount->valueChanged(2);
    else
        sbColCount->setValue(2);
    edtName->setText(QStringLiteral("vl"));
    // What the VL tab holds already goes into the new preview as well.
    if (!edtCaption->text().isEmpty())
        emit edtCaption->textChanged(edtCaption->text());
    // Ticks left from an earlier preview are applied to the new segment, which knows nothing of
    // them yet.
    if (!SegmentSnapshot().Buttons.isEmpty())
        ApplyButtons();
    // Changing the tab calls tabVLClick and fills the table again. On the VL tab itself this is
    // not needed, as the column count's handler has just filled it.
    if (tcWizVlWiz->currentIndex() != 0)
        tcWizVlWiz->setCurrentIndex(0);
    // Raised only now, when tabs and editors are in a consistent state for the next attempt.
    if (!error.isEmpty())
        throw EQelError(error);
}

// ---- the code ------------------------------------------------------------------

TQelWizVlSegment TfrmWizVlWiz::SegmentSnapshot() const
{
    TQelWizVlSegment segment;
    segment.LineType = cmbLineType->currentText().left(2);
    segment.Name = edtName->text();
    segment.ColCount = sbColCount->text();
    segment.Caption = edtCaption->text();
    segment.Buttons = TickedButtons({});
    segment.ReadOnly = cbGridReadOnly->isChecked();
    // Widths and stretches are taken from the grid with their fractions, not from the table, which
    // shows them rounded. Without a preview the list stays empty, while ColCount still comes from
    // its box.
    for (int c = 0; FGrid && c < FGrid->Columns().Count(); ++c) {
        const TQelSgColumn &column = *FGrid->Columns().Items(c);
        segment.Columns.emplace_back(column.GetWidthValue(), column.Stretch());
    }
    return segment;
}

std::vector<std::vector<TQelWizVlCell>> TfrmWizVlWiz::RowSnapshot() const
{
    std::vector<std::vector<TQelWizVlCell>> rows;
    for (int r = 0; FGrid && r < FGrid->RowCount(rtData); ++r) {
        // One entry per column from the start, so that the position in the vector is the column
        // index.
        std::vector<TQelWizVlCell> cells(size_t(FGrid->Columns().Count()));
        for (int c = 0; c < FGrid->Columns().Count(); ++c) {
            const TQelSgCell *cell = FGrid->CellIfAny(rtData, c, r);
            // A place without a cell keeps its default entry and is not left out: with cells only
            // in columns 0 and 2, entry 1 stays blank and the third cell keeps its position.
            if (!cell)
                continue;
            TQelWizVlCell &out = cells[size_t(c)];
            out.FieldName = cell->DataFieldName();
            // For a cell with a field name this is the sample value of the preview and not a
            // caption, so FieldName has to be looked at first.
            out.Text = cell->Text();
            out.ReadOnly = cell->ReadOnly();
            out.HintFieldName = cell->DataHintFieldName();
            out.ColSpan = cell->ColSpan();
            out.CellType = cell->CellType();
            out.LookupCmd = cell->LookupCmd();
            out.MaxLength = cell->MaxLength();
            out.Alignment = cell->Alignment();
            out.NoData = cell->NoData();
            out.CharsIgnore = cell->CharsIgnore();
            out.NullValueAction = cell->NullValueAction();
            out.NullValue = cell->NullValue();
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Builds the code anew at each call from the current editors and preview grid, so every change is
// included. Statement and connection are those of the last Init.
QString TfrmWizVlWiz::GetWizardCode() const
{
    return QelWizVlPreviewCode(SegmentSnapshot(), RowSnapshot(), FWizSql, FConName);
}
