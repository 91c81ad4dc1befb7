// This file contains the search page of the code editor (see foQelSearch.h).
#include "foQelSearch.h"

#include "foQelCode.h"
#include "uQelCodeItem.h"
#include "uQelCodeMemo.h"
#include "uQelCodeSearch.h"
#include "uQelShellGuard.h"
#include "uQelToolGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Searches the editor's code items for two terms, lists the hits in a grid and can replace text in
// the listed lines. The grid itself holds the result: the search writes each hit's item name and
// line number, counted from 1, and both the replacement and the double click read them back from
// there. A search therefore has to fill the grid before the other two have rows to work on.
constexpr int KGrowStep = 100;
constexpr double KCodeWidth = 700; // the found line's column (design units)

} // namespace

TfrmQelSearch::TfrmQelSearch(TfrmQelCode &ACode, QWidget *AParent) : QWidget(AParent), FCode(ACode)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    edtSearch1 = new QLineEdit(this);
    edtSearch2 = new QLineEdit(this);
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    cbFav = new QCheckBox(QStringLiteral("Fav"), this);
    cbFav->setToolTip(QStringLiteral("Search in Fav"));
    edtReplace = new QLineEdit(this);
    btnReplace = new QPushButton(QStringLiteral("Replace with"), this);
    edtReplaceWith = new QLineEdit(this);
    // An auto-default button inside a dialog can be pressed by Enter; here Enter in edtSearch1 is
    // left to eventFilter.
    for (QPushButton *button : {btnSearch, btnReplace})
        button->setAutoDefault(false);
    row->addWidget(edtSearch1, 2);
    row->addWidget(new QLabel(QStringLiteral("and"), this));
    row->addWidget(edtSearch2, 2);
    row->addWidget(btnSearch);
    row->addWidget(cbFav);
    row->addSpacing(16);
    row->addWidget(edtReplace, 1);
    row->addWidget(btnReplace);
    row->addWidget(edtReplaceWith, 1);
    column->addLayout(row);
    sgSearch = new TQelToolGrid(
        this, {QStringLiteral("Name"), QStringLiteral("Line"), QStringLiteral("Code")});
    sgSearch->SetColumnWidth(2, KCodeWidth);
    column->addWidget(sgSearch, 1);

    edtSearch1->installEventFilter(this);
    QelConnectGuarded(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    QelConnectGuarded(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
    sgSearch->OnRowDoubleClicked = [this](int ARow) { sgSearchCellDblClick(ARow); };
}

bool TfrmQelSearch::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == edtSearch1 && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
            QelShellGuard([this] { btnSearchClick(); });
            // Swallows the key, so Enter does not travel on to a surrounding dialog and press its
            // default button as well.
            return true;
        }
    }
    return QWidget::eventFilter(AObject, AEvent);
}

void TfrmQelSearch::btnSearchClick()
{
    int count = 0;
    // Rows are reserved 100 at a time, and the grid grows once the last one is used, so the next
    // hit has a row to go to: the 100th hit makes it 200 rows. The trim after the search cuts 250
    // hits from 300 rows to 250, or to 0 without hits.
    sgSearch->SetDataRowCount(KGrowStep);
    const TQelTreeView &scope = *(cbFav->isChecked() ? FCode.tvFav : FCode.tvCode);
    QelSearchCode(scope, edtSearch1->text(), edtSearch2->text(), [&](const TQelSearchHit &AHit) {
        sgSearch->SetText(0, count, AHit.Name);
        sgSearch->SetText(1, count, QString::number(AHit.Line));
        sgSearch->SetText(2, count, AHit.Code);
        if (++count == sgSearch->DataRowCount())
            sgSearch->SetDataRowCount(count + KGrowStep);
    });
    sgSearch->SetDataRowCount(count);
    sgSearch->RowsWritten();
}

void TfrmQelSearch::btnReplaceClick()
{
    bool shownChanged = false;
    for (int row = 0; row < sgSearch->DataRowCount(); ++row) {
        const QString name = sgSearch->Text(0, row);
        const int index = sgSearch->Text(1, row).toInt() - 1;
        QelReplaceInCode(*FCode.tvCode, name, index, edtReplace->text(), edtReplaceWith->text(),
                         [&](TCodeItemData &AData) {
                             shownChanged = shownChanged || &AData == FCode.SelectedData();
                         });
    }
    // The memo shows the item's new code, or its next keystroke would write
    // the old text back.
    if (shownChanged)
        FCode.ShowSelectedAgain();
}

void TfrmQelSearch::sgSearchCellDblClick(int ARow)
{
    if (ARow < 0 || ARow >= sgSearch->DataRowCount())
        return;
    if (!FCode.FindCommand(sgSearch->Text(0, ARow)))
        return;
    const int line = std::max(sgSearch->Text(1, ARow).toInt(), 1);
    const QTextBlock block = FCode.memCode->document()->findBlockByNumber(line - 1);
    QTextCursor cursor(FCode.memCode->document());
    // A line past the end has no valid block; the caret then goes to the start of the text.
    if (block.isValid())
        cursor.setPosition(block.position());
    FCode.memCode->setTextCursor(cursor);
}
