// This file contains the filter dialog (see foQelFilter.h).
#include "foQelFilter.h"

#include "foQelDialog.h"
#include "uQelAlignLayout.h"
#include "uQelFormsServices.h"
#include "uQelGridFilter.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTranslation.h"
#include "uStringIniFile.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace {

constexpr double KDesignWidth = 640;
constexpr double KDesignHeight = 480;

// The columns of the filter grid.
enum TFilterColumn { fcNo, fcField, fcOperator, fcValue1, fcValue2 };

// The desk's children in design units: one filling the desk within its
// margins, the others at a place kept from the left or right and from the
// top or bottom edge of the 640 x 480 design, all scaled by the desk's
// factor.
class TFilterDeskLayout : public QLayout {
public:
    explicit TFilterDeskLayout(QWidget *AParent) : QLayout(AParent)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    // The layout owns its items but not their widgets, which belong to the desk. An item removed
    // with takeAt is no longer in the list and is left to whoever took it.
    ~TFilterDeskLayout() override
    {
        for (TItem &item : FItems)
            delete item.Item;
    }

    // addChildWidget makes the desk the widget's parent, which is why the constructor can create
    // the panel and the buttons without one.
    void Fill(QWidget *AWidget, const QMarginsF &AMargins)
    {
        addChildWidget(AWidget);
        FItems.push_back({new QWidgetItem(AWidget), true, AMargins, QRectF(), false, false});
    }
    // ADesign is the place in the 640 x 480 design. The two flags choose the edges whose distance
    // is kept when the desk has another size; without them the left and top edges count.
    void Place(QWidget *AWidget, const QRectF &ADesign, bool AFromRight, bool AFromBottom)
    {
        addChildWidget(AWidget);
        FItems.push_back(
            {new QWidgetItem(AWidget), false, QMarginsF(), ADesign, AFromRight, AFromBottom});
    }

    // QLayout requires this method. An item arriving this way keeps its current geometry as its
    // design place, measured from the left and top.
    void addItem(QLayoutItem *AItem) override
    {
        FItems.push_back({AItem, false, QMarginsF(), QRectF(AItem->geometry()), false, false});
    }
    int count() const override { return int(FItems.size()); }
    // Qt walks a layout by raising the index until it gets null, so an index past the end must
    // return null and not fail.
    QLayoutItem *itemAt(int AIndex) const override
    {
        return AIndex >= 0 && AIndex < count() ? FItems[size_t(AIndex)].Item : nullptr;
    }
    QLayoutItem *takeAt(int AIndex) override
    {
        if (AIndex < 0 || AIndex >= count())
            return nullptr;
        QLayoutItem *item = FItems[size_t(AIndex)].Item;
        FItems.erase(FItems.begin() + AIndex);
        return item;
    }
    QSize sizeHint() const override
    {
        const double f = Factor();
        return QSize(QelScaled(int(KDesignWidth), f), QelScaled(int(KDesignHeight), f));
    }
    // Lets the window become smaller than the design, which the constructor needs when the screen
    // cannot hold the scaled size.
    QSize minimumSize() const override { return QSize(0, 0); }
    // Turns the desk's size into design units, places each item there and scales the result back.
    // At factor 1.5 a desk of 1200 x 900 is 800 x 600 units: "Ok" moves to 800 - (640 - 370) = 530
    // and 600 - (480 - 442) = 562, which is 795,843 in pixels with a size of 189 x 45.
    void setGeometry(const QRect &ARect) override
    {
        QLayout::setGeometry(ARect);
        const double f = Factor();
        const double width = ARect.width() / f;
        const double height = ARect.height() / f;
        for (const TItem &item : FItems) {
            QRectF design;
            if (item.Fills) {
                // At the design size the margins 8, 8, 8, 50 leave the grid 624 x 422, ending at
                // 430 and so above the buttons at 441.
                design = QRectF(item.Margins.left(), item.Margins.top(),
                                width - item.Margins.left() - item.Margins.right(),
                                height - item.Margins.top() - item.Margins.bottom());
            } else {
                design = item.Design;
                if (item.FromRight)
                    design.moveLeft(width - (KDesignWidth - item.Design.left()));
                if (item.FromBottom)
                    design.moveTop(height - (KDesignHeight - item.Design.top()));
            }
            // A desk smaller than the margins would give a negative width or height, hence the
            // lower limit of 0.
            const QRect device(int(std::lround(design.left() * f)) + ARect.left(),
                               int(std::lround(design.top() * f)) + ARect.top(),
                               std::max(0, int(std::lround(design.width() * f))),
                               std::max(0, int(std::lround(design.height() * f))));
            // A widget takes the whole place, whatever its size policy.
            if (QWidget *widget = item.Item->widget())
                widget->setGeometry(device);
            else
                item.Item->setGeometry(device);
        }
    }

private:
    // Margins count only for an item that fills the desk; Design and the two edge flags only for
    // the others.
    struct TItem {
        QLayoutItem *Item; // owned
        bool Fills;
        QMarginsF Margins;
        QRectF Design;
        bool FromRight;
        bool FromBottom;
    };
    // Read anew for each layout pass, so a scale applied to the desk after the items were added
    // still takes effect.
    double Factor() const { return parentWidget() ? QelScaleOf(parentWidget()) : 1.0; }

    std::vector<TItem> FItems;
};

QPushButton *Button(const QString &AText)
{
    auto *button = new QPushButton(AText);
    // Enter belongs to the grid's editor, never to a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The main window's scale when it scales the dialog (above 0.45), else 1.
double DialogScale()
{
    const double scale = QelMainScalePercent() / 100.0;
    return scale > 0.45 ? scale : 1.0;
}

} // namespace

// FSegmentBody is a QPointer and becomes null by itself when the grid widget is destroyed. The
// operator list is filled before BuildFilterPage hands it to the operator column, and the grid
// must exist before FillFilterGrid writes its rows.
TFrmQelFilter::TFrmQelFilter(TQelPageSegment &ASegment)
    : FSegmentBody(ASegment.Grid() ? ASegment.Grid()->Widget() : nullptr), FOperators(false)
{
    setWindowTitle(QStringLiteral("Filter"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    outer->addWidget(pnlDesk);
    auto *desk = new TFilterDeskLayout(pnlDesk);
    pnlGrid = new QWidget;
    pnlGrid->setObjectName(QStringLiteral("pushpanel"));
    desk->Fill(pnlGrid, QMarginsF(8, 8, 8, 50));
    btnOk = Button(QStringLiteral("Ok"));
    desk->Place(btnOk, QRectF(370, 442, 126, 30), true, true);
    btnAbort = Button(QStringLiteral("Abort"));
    desk->Place(btnAbort, QRectF(504, 441, 126, 30), true, true);
    btnClearAll = Button(QStringLiteral("Clear all"));
    desk->Place(btnClearAll, QRectF(14, 441, 123, 30), false, true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClearAll, &QPushButton::clicked, this,
            [this] { QelPageEventEntry([this] { btnClearAllClick(); }); });

    const double scale = QelMainScalePercent() / 100.0;
    // The same limit as in DialogScale, so the desk and the window size agree: at 0.45 or below
    // both stay at the design size.
    if (scale > 0.45)
        QelApplyScale(pnlDesk, scale);
    // An empty translation keeps the caption the button was created with.
    const QString abort = QelTranslate(QStringLiteral("$T(Abort)"));
    if (!abort.isEmpty())
        btnAbort->setText(abort);
    const QString clearAll = QelTranslate(QStringLiteral("$T(clear_all)"));
    if (!clearAll.isEmpty())
        btnClearAll->setText(clearAll);

    // The blank entry lets the user take an operator away again; ApplyFilter leaves out a row
    // without one.
    FOperators.AddGuidItem(QString(), QString());
    for (const TQelFilterOperator &op : QelFilterOperators())
        FOperators.AddGuidItem(op.Caption, op.Key);
    BuildFilterPage();
    FillFilterGrid();

    // The design size grows with the desk's scale, within the screen.
    const double f = DialogScale();
    QSize size(QelScaled(int(KDesignWidth), f), QelScaled(int(KDesignHeight), f));
    QWidget *main = QelMainWindow();
    const QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // On a small screen the window is cut to the available area. The buttons stay at their edges
    // and the grid gives up the space.
    if (available.isValid())
        size = size.boundedTo(available.size());
    resize(size);
    // Without a main window the dialog is centred in the screen's available area instead.
    const QRect area = main ? QRect(main->mapToGlobal(QPoint(0, 0)), main->size()) : available;
    if (area.isValid())
        move(QelCenterOnForm(area, size));
}

TFrmQelFilter::~TFrmQelFilter()
{
    // The page's bodies are freed later than the dialog: nothing of them may
    // point at its operator list then.
    if (TQelSimpleGrid *grid = FilterGrid())
        grid->Columns().Items(fcOperator)->CellLookupHelper = nullptr;
    // FOperators is a member and is destroyed before the base class frees the child widgets.
    // Deleting the page here ends it while the list still exists, and also removes it from
    // pnlGrid, so it is not freed twice.
    delete FPage;
    FPage = nullptr;
}

// The type alone is not enough: the segment must also have a simple grid at the moment.
bool TFrmQelFilter::Filterable(const TQelPageSegment &ASegment)
{
    const TQelPageSegmentType type = ASegment.SegmentType();
    return (type == stGrid || type == stXGrid || type == stXXGrid) && ASegment.SimpleGrid();
}

void TFrmQelFilter::ShowSegment(TQelPageSegment &ASegment)
{
    if (!Filterable(ASegment))
        return;
    TFrmQelFilter form(ASegment);
    // The rows are read after the modal step has ended but while the form still exists, since its
    // page holds them.
    if (QelDialogService().ExecModal(form, dkFilter, form.windowTitle(), QString()) == daOk)
        form.ApplyFilter();
}

// Null when the segment was not built or has no simple grid, so callers test the result before
// using it.
TQelSimpleGrid *TFrmQelFilter::FilterGrid() const
{
    return FFilterSegment ? FFilterSegment->SimpleGrid() : nullptr;
}

TQelSimpleGrid *TFrmQelFilter::SegmentGrid() const
{
    // The segment may be freed while the dialog is up (a queued command
    // fills the page anew); its body goes later than the segment itself.
    auto *body = dynamic_cast<IQelSegmentGrid *>(FSegmentBody.data());
    TQelSimpleGrid *grid = body ? body->SimpleGrid() : nullptr;
    return grid && grid->Parents.Segment ? grid : nullptr;
}

// Nests one division, one category and one grid segment in a page of its own, so the dialog uses
// the same grid as the pages it filters. If the segment gets no grid, the method stops and the
// later steps find nothing to fill or apply.
void TFrmQelFilter::BuildFilterPage()
{
    FPage = TQelPage::Place(pnlGrid, pnlGrid);
    QelSetMargins(FPage, QMarginsF());
    TQelPagePrimaryDiv *division = FPage->PrimaryDivs()->Add();
    division->AutoSize = true;
    TQelPageCategory *category = division->Categories()->Add();
    category->AutoSize = true;
    category->SetSize(120);
    category->SetCaption(QStringLiteral("Filter"));
    category->SetOpened(true);
    FFilterSegment = category->Segments()->Add();
    FFilterSegment->SetSegmentType(stGrid);
    FFilterSegment->SetSegRight(qrWrite);
    FFilterSegment->SetReadOnly(false);
    FFilterSegment->SetHeader(QString());
    TQelSimpleGrid *grid = FilterGrid();
    if (!grid)
        return;
    TQelSgColumns &columns = grid->Columns();
    columns.LineType = ltSingleStretch;
    // The columns must be added in the order of TFilterColumn, because cells are addressed by
    // those values.
    columns.AddColumn(QString(), QStringLiteral("No"), QString(), true, true, 30, 0);
    columns.AddColumn(QString(), QStringLiteral("Field"), QString(), true, true, 100, 0);
    TQelSgColumn *op = columns.AddColumn(QStringLiteral("op"), QStringLiteral("Operator"),
                                         QString(), false, true, 80, 200);
    op->SetCellType(ctLookup);
    // The column keeps a pointer to the dialog's own list, which is why the destructor clears it.
    op->CellLookupHelper = &FOperators;
    columns.AddColumn(QString(), QStringLiteral("Wert 1"), QString(), false, true, 80, 200);
    columns.AddColumn(QString(), QStringLiteral("Wert 2"), QString(), false, true, 80, 200);
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(FFilterSegment->Grid()))
        widget->GridLayout();
}

// Reads the current statement as ini text with one section per column name and the keys "filter",
// "wert_1" and "wert_2". A column without a section gets empty cells.
void TFrmQelFilter::FillFilterGrid()
{
    TQelSimpleGrid *source = SegmentGrid();
    TQelSimpleGrid *grid = FilterGrid();
    if (!source || !grid)
        return;
    TStringIniFile ini;
    ini.SetAsString(source->FilterStatement());
    int row = 0;
    // col counts the source columns and row only the listed ones. If column 0 is hidden, column 1
    // fills row 0 and shows "1" under "No".
    for (int col = 0; col < source->Columns().Count(); ++col) {
        const QString name = QelFilterSectionName(*source, col);
        if (source->Columns().Items(col)->Width() <= 1 || name.isEmpty())
            continue;
        grid->DataCells(fcNo, row)->SetText(QString::number(col));
        TQelSgCell *field = grid->DataCells(fcField, row);
        field->SetText(name);
        // ApplyFilter uses this text as the section name, so it must stay as it was written.
        field->SetReadOnly(true);
        grid->DataCells(fcOperator, row)
            ->SetText(ini.ReadString(name, QStringLiteral("filter"), QString()));
        grid->DataCells(fcValue1, row)
            ->SetText(ini.ReadString(name, QStringLiteral("wert_1"), QString()));
        grid->DataCells(fcValue2, row)
            ->SetText(ini.ReadString(name, QStringLiteral("wert_2"), QString()));
        ++row;
    }
    // The heights depend on the number of rows, so they are worked out after the loop, first for
    // the segment and then for the page.
    FFilterSegment->GridCalcHeight();
    FPage->SetAutoSize();
    FPage->RecalcCells();
}

// Touches only the dialog's cells. The segment's filter changes when "Ok" follows, and the emptied
// rows then produce an empty statement.
void TFrmQelFilter::btnClearAllClick()
{
    TQelSimpleGrid *grid = FilterGrid();
    if (!grid)
        return;
    for (int row = 0; row < grid->RowCount(rtData); ++row)
        for (int col : {fcOperator, fcValue1, fcValue2})
            grid->DataCells(col, row)->SetText(QString());
    FFilterSegment->Grid()->Repaint();
}

// The statement starts from an empty ini, so a section of the old one survives only if a row
// writes it again. With no usable row the grid receives the text of an empty ini.
void TFrmQelFilter::ApplyFilter()
{
    TQelSimpleGrid *grid = FilterGrid();
    if (!grid)
        return;
    // Has to run before the loop, or a value still being typed would be missing from its cell.
    FFilterSegment->Grid()->HideEdit(true);
    TStringIniFile ini;
    for (int row = 0; row < grid->RowCount(rtData); ++row) {
        const QString op = grid->DataCells(fcOperator, row)->Text();
        const QString value1 = grid->DataCells(fcValue1, row)->Text();
        // These two operators test for presence alone, so they count without a value. With another
        // operator an empty first value drops the row, even if the second is filled.
        const bool needsNoValue = op == u"empty" || op == u"notempty";
        if (op.isEmpty() || (value1.isEmpty() && !needsNoValue))
            continue;
        const QString name = grid->DataCells(fcField, row)->Text();
        ini.WriteString(name, QStringLiteral("filter"), op);
        ini.WriteString(name, QStringLiteral("wert_1"), value1);
        ini.WriteString(name, QStringLiteral("wert_2"), grid->DataCells(fcValue2, row)->Text());
    }
    // The segment may have gone while the dialog was up.
    if (TQelSimpleGrid *source = SegmentGrid())
        source->SetFilterStatement(ini.AsString());
}
