#include "foQelDmCompare.h"

#include "uQelDataset.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTextGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr double CFieldWidth = 185;
TfrmQelDmCompare *GCompare = nullptr; // the dialog while it lives

} // namespace

QList<TQelDmCompareRow> QelDmCompareRows(const TQelSimpleGrid &AGrid, int ARow,
                                         const TQelDataset *ADataset)
{
    QList<TQelDmCompareRow> rows;
    const bool record = ADataset && ADataset->Active() && !ADataset->Eof();
    for (int c = 2; c < QelToolGridColumnCount(AGrid); ++c) {
        const QString field = QelToolGridCaption(AGrid, c);
        const int index = ADataset ? ADataset->FieldIndex(field) : -1;
        rows.append({field, QelToolGridText(AGrid, c, ARow),
                     record && index >= 0 ? ADataset->AsString(index) : QString()});
    }
    return rows;
}

TfrmQelDmCompare::TfrmQelDmCompare(QWidget *AParent)
    : TfrmQelToolWindow(TQelToolWindowKind::twMigrationCompare, AParent)
{
    setWindowTitle(QStringLiteral("Migration Compare"));
    setModal(true);
    resize(640, 480);
    auto *layout = new QVBoxLayout(pnlDesk);
    sgCompare = QelNewToolGrid(pnlDesk);
    layout->addWidget(sgCompare, 1);
    auto *row = new QHBoxLayout;
    lblRow = new QLabel(QStringLiteral("0"), pnlDesk);
    btnClose = new QPushButton(QStringLiteral("Close"), pnlDesk);
    row->addWidget(lblRow);
    row->addStretch(1);
    row->addWidget(btnClose);
    layout->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    QelToolGridSetColumns(
        sgCompare->Grid(),
        {QStringLiteral("Field"), QStringLiteral("Source"), QStringLiteral("Destination")},
        {CFieldWidth, 200, 200});
    QelGridsPassEscape(this, [this] { reject(); });
    if (!GCompare)
        GCompare = this;
}

TfrmQelDmCompare::~TfrmQelDmCompare()
{
    if (GCompare == this)
        GCompare = nullptr;
}

TfrmQelDmCompare &TfrmQelDmCompare::Instance(QWidget *AOwner)
{
    if (!GCompare)
        new TfrmQelDmCompare(AOwner); // owned by AOwner
    return *GCompare;
}

void TfrmQelDmCompare::Fill(const TQelSimpleGrid &AGrid, int ARow, const TQelDataset *ADataset)
{
    lblRow->setText(QelToolGridText(AGrid, 0, ARow));
    const QList<TQelDmCompareRow> rows = QelDmCompareRows(AGrid, ARow, ADataset);
    TQelSimpleGrid &grid = sgCompare->Grid();
    grid.SetRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        QelToolGridSetText(grid, 0, r, rows[r].Field);
        QelToolGridSetText(grid, 1, r, rows[r].Source);
        QelToolGridSetText(grid, 2, r, rows[r].Destination);
    }
    FormResize();
    sgCompare->Repaint();
}

void TfrmQelDmCompare::ShowDialog(const TQelSimpleGrid &AGrid, int ARow,
                                  const TQelDataset *ADataset)
{
    Fill(AGrid, ARow, ADataset);
    exec();
}

void TfrmQelDmCompare::resizeEvent(QResizeEvent *AEvent)
{
    TfrmQelToolWindow::resizeEvent(AEvent);
    FormResize();
}

void TfrmQelDmCompare::FormResize()
{
    TQelSimpleGrid &grid = sgCompare->Grid();
    if (QelToolGridColumnCount(grid) < 3)
        return;
    const double width = (pnlDesk->width() - 24 - CFieldWidth) / 2;
    grid.Columns().Items(1)->SetWidth(width);
    grid.Columns().Items(2)->SetWidth(width);
}
