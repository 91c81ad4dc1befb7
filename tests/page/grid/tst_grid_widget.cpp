// Tests of the owner-drawn grid offscreen: record slots, spans, the text
// drawings of numbers, glyphs, the selection colour and the focus, the
// confirmation window, the bars, the wheel, the hit test, scale 1.5, texts
// that must paint without an error, and two screenshots.
#include "uQelDataServices.h"
#include "uQelComboHelper.h"
#include "uQelError.h"
#include "uQelIconFont.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStyleColors.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

// A page on AHost with one grid segment (defined at the end).
TQelPageSegment *AddGridSegmentOnPage(QWidget *AHost);

namespace {

const QFont CFont(QStringLiteral("DejaVu Sans"), 9);

QColor Color(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

using THost = QWidget;

class TConfirmShell : public IQelShellServices {
public:
    bool Visible = false;
    bool ConfirmationVisible() const override { return Visible; }
};

class GridWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelLoadIconFonts();
        FHost = std::make_unique<THost>();
        FHost->resize(1000, 600);
        QelSetPageLog(
            [this](const QString &AType, const QString &AText) { FLog << AType + ": " + AText; });
    }
    void TearDown() override
    {
        QelSetPageLog(nullptr);
        FHost.reset();
    }
    TQelSimpleGridWidget *MakeGrid(TQelPageSegmentType AType, QSize ASize)
    {
        auto *grid = new TQelSimpleGridWidget(FHost.get(), TQelPageParents(), AType);
        grid->setFont(CFont);
        grid->setGeometry(QRect(QPoint(0, 0), ASize));
        grid->Painter().Trace = &FTrace;
        FHost->show();
        QApplication::processEvents();
        return grid;
    }
    static TQelSgColumn *AddColumn(TQelSimpleGridWidget *AGrid, double AWidth,
                                   TQelPageCellType AType = ctText,
                                   TQelAlignment AAlign = taLeftJustify)
    {
        TQelSgColumn *column = AGrid->Grid().Columns().Add();
        column->SetWidth(AWidth);
        column->CellVisible = true;
        column->SetCellType(AType);
        column->CellAlignment = AAlign;
        return column;
    }
    // A new paint pass; the desk's image.
    QImage Paint(TQelSimpleGridWidget *AGrid)
    {
        AGrid->GridLayout();
        FTrace.clear();
        return AGrid->grab().toImage();
    }
    // The texts drawn inside ARect (design units).
    QStringList TextsIn(const QRectF &ARect) const
    {
        QStringList texts;
        for (const TQelDrawnText &drawn : FTrace)
            if (ARect.adjusted(-1, -1, 1, 1).contains(drawn.Rect))
                texts << drawn.Text;
        return texts;
    }

    std::unique_ptr<THost> FHost;
    std::vector<TQelDrawnText> FTrace;
    QStringList FLog;
};

TEST_F(GridWidget, EmptyGridPaintsTheBackAndHidesTheBar)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 200));
    AddColumn(grid, 100);
    const QImage image = Paint(grid);
    EXPECT_FALSE(grid->VertBarShown());
    EXPECT_TRUE(grid->Painter().Painted().empty());
    EXPECT_EQ(image.pixelColor(50, 11), Color(QelStyleColors().BackgroundColor));
    EXPECT_EQ(image.pixelColor(250, 150), Color(QelStyleColors().BackgroundColor));
}

// Three lines per record: a column on line 2 of the record in slot 1 is
// painted from (1 * 3 + 2) * 22 = 110 to 132.
TEST_F(GridWidget, SlotGeometryOfAMultiLineRecord)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 400));
    grid->Grid().Columns().LineType = ltMulti;
    for (int i = 0; i < 3; ++i)
        AddColumn(grid, 200);
    grid->Grid().Cells(rtHeader, 0, 0)->SetText("H");
    grid->Grid().DataCells(2, 0)->SetText("D");
    const QImage image = Paint(grid);
    ASSERT_EQ(grid->LinesPerRecord(), 3);
    const QRectF rect = grid->Painter().DisplayRect(grid->Grid().DataCells(2, 0));
    EXPECT_EQ(rect.top(), 110);
    EXPECT_EQ(rect.bottom(), 132);
    EXPECT_EQ(rect.left(), 0);
    EXPECT_EQ(rect.right(), 201);
    EXPECT_EQ(image.pixelColor(150, 121), Color(QelStyleColors().Edit));
    EXPECT_EQ(image.pixelColor(150, 11), Color(QelStyleColors().HeaderBackground));
}

// A value-list cell spanning three columns covers the next two: they get
// span 0, are not painted and not hit; the spanning cell is hit there.
TEST_F(GridWidget, ColSpanCoversTheNextCells)
{
    TQelSimpleGridWidget *grid = MakeGrid(stValueList, QSize(400, 100));
    for (int i = 0; i < 4; ++i)
        AddColumn(grid, 80);
    TQelSimpleGrid &model = grid->Grid();
    model.DataCells(0, 0)->SetColSpan(3);
    for (int c = 0; c < 4; ++c)
        model.DataCells(c, 0)->SetVisible(true);
    Paint(grid);
    EXPECT_EQ(model.DataCells(1, 0)->ColSpan(), 0);
    EXPECT_EQ(model.DataCells(2, 0)->ColSpan(), 0);
    EXPECT_EQ(model.DataCells(3, 0)->ColSpan(), 1);
    EXPECT_EQ(grid->Painter().DisplayRect(model.DataCells(0, 0)), QRectF(0, 0, 241, 22));
    EXPECT_TRUE(grid->Painter().DisplayRect(model.DataCells(1, 0)).isNull());
    TQelGridRowType type;
    int col = -1, row = -1;
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(200, 10), type, col, row));
    EXPECT_EQ(type, rtDisplayData);
    EXPECT_EQ(col, 0);
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(260, 10), type, col, row));
    EXPECT_EQ(col, 3);
}

// The number drawings: what is drawn where, by type, alignment and text.
TEST_F(GridWidget, NumberDrawings)
{
    struct TCase {
        TQelPageCellType Type;
        TQelAlignment Align;
        QString Text;
        QStringList Trailing; // drawn trailing (whole part)
        QString Decimals;     // drawn in the decimal column; "-" for none
    } cases[] = {
        {ctInt, taRightJustify, "1234567", {"1 234 567"}, "-"},
        {ctInt, taRightJustify, "0", {""}, "-"},
        {ctInt, taRightJustify, "-1234", {"-1 234"}, "-"},
        {ctInt, taRightJustify, "abc", {"abc"}, "-"}, // no number: as stored
        {ctCurr, taDecimal2, "12,5", {"12"}, ",50"},
        {ctCurr, taDecimal2, "-1234567,125", {"-1 234 567"}, ",13"},
        {ctCurr, taDecimal2, "x,y", {"x"}, ",y"}, // as stored, split at the comma
        {ctCurr4, taDecimal4, "3,14159", {"3"}, ",1416"},
        {ctText, taDecimal2, "7,5", {"7"}, ",5"}, // other types keep their text
        {ctCurrInt, taDecimal2, "42", {"42"}, ",00"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        FHost = std::make_unique<THost>();
        TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
        AddColumn(grid, 200, c.Type, c.Align);
        grid->Grid().DataCells(0, 0)->SetPlainText(c.Text);
        Paint(grid);
        ASSERT_FALSE(FTrace.empty());
        const TQelDrawnText &whole = FTrace.front();
        EXPECT_TRUE(whole.Flags & Qt::AlignTrailing);
        EXPECT_EQ(whole.Text, c.Trailing.front());
        if (c.Decimals == "-") {
            EXPECT_EQ(FTrace.size(), 1u);
            EXPECT_EQ(whole.Rect.right(), 201 - 1 - 2);
            continue;
        }
        ASSERT_EQ(FTrace.size(), 2u);
        const double w = c.Align == taDecimal2 ? grid->Painter().Dec2() : grid->Painter().Dec4();
        EXPECT_DOUBLE_EQ(whole.Rect.right(), 200 - w);
        EXPECT_DOUBLE_EQ(FTrace[1].Rect.left(), 200 - w);
        EXPECT_TRUE(FTrace[1].Flags & Qt::AlignLeading);
        EXPECT_EQ(FTrace[1].Text, c.Decimals);
    }
}

// A decimal column scrolled all but a few pixels under a fixed column
// paints nothing over the fixed one: its decimals are wider than what
// remains of it.
TEST_F(GridWidget, ADecimalCellHalfUnderTheFixedColumnsStaysInItsRect)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    AddColumn(grid, 100);
    AddColumn(grid, 100, ctCurr, taDecimal2);
    AddColumn(grid, 400);
    grid->Grid().Columns().FixedColsCount = 1;
    grid->Grid().DataCells(0, 0)->SetPlainText(QString());
    grid->Grid().DataCells(1, 0)->SetPlainText("12345,50");
    Paint(grid);
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 95);
    grid->horizontalScrollBar()->setValue(95);
    const QImage image = Paint(grid);
    const QRectF fixed = grid->Painter().DisplayRect(grid->Grid().DataCells(0, 0));
    const QRectF scrolled = grid->Painter().DisplayRect(grid->Grid().DataCells(1, 0));
    ASSERT_FALSE(fixed.isNull());
    ASSERT_LT(scrolled.width(), grid->Painter().Dec2());
    const QColor back = image.pixelColor(int(fixed.left()) + 3, int(fixed.center().y()));
    for (int y = int(fixed.top()) + 3; y < int(fixed.bottom()) - 3; ++y)
        for (int x = int(fixed.left()) + 3; x < int(fixed.right()) - 3; ++x)
            ASSERT_EQ(image.pixelColor(x, y), back) << x << "," << y;
}

// The glyphs of display cells by effective type and text.
TEST_F(GridWidget, GlyphsByTypeAndText)
{
    const auto glyph = [](char32_t ACode) { return QString::fromUcs4(&ACode, 1); };
    struct TCase {
        TQelPageCellType Type;
        QString Text;
        QString Drawn;
    } cases[] = {
        {ctBool2, "N", ""},
        {ctBool2, "J", glyph(0xF14A)},
        {ctBool, "N", glyph(0xF0C8)},
        {ctBool, "y", glyph(0xF14A)},
        {ctRadio, "", glyph(0xF111)},
        {ctRadio, "1", glyph(0xF192)},
        {ctTodo, "c", glyph(0xF058)},
        {ctTodo, "X", ""},
        {ctTriPlus, "-", glyph(0xF056)},
        {ctTriEx, "?", glyph(0xF059)},
        {ctLink, "", ""},
        {ctLink, "a", glyph(0xF14D)},
        {ctButton, "h", glyph(0xF017)},
        {ctText, "J", "J"},
    };
    ASSERT_TRUE(QelIconAvailableSolid(0xF056)) << "the icon font is missing";
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(int(c.Type)).arg(c.Text).toStdString());
        FHost = std::make_unique<THost>();
        TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
        AddColumn(grid, 100, c.Type);
        grid->Grid().DataCells(0, 0)->SetPlainText(c.Text);
        Paint(grid);
        ASSERT_EQ(FTrace.size(), 1u);
        EXPECT_EQ(FTrace[0].Text, c.Drawn);
        if (c.Type != ctText) {
            EXPECT_TRUE(FTrace[0].Flags & Qt::AlignHCenter);
        }
    }
}

TEST_F(GridWidget, SortGlyphInTheHeaderAndTheCaptionBeforeIt)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    TQelSgColumn *column = AddColumn(grid, 150);
    column->SortDirection = sdUp;
    TQelSgCell *header = grid->Grid().Cells(rtHeader, 0, 0);
    header->SetText("Amount");
    header->SetShowSort(true);
    Paint(grid);
    ASSERT_EQ(FTrace.size(), 2u);
    char32_t up = 0xF35B;
    EXPECT_EQ(FTrace[0].Text, QString::fromUcs4(&up, 1));
    EXPECT_EQ(FTrace[0].Rect.right(), 150 - 2);
    EXPECT_EQ(FTrace[1].Text, "Amount");
    EXPECT_EQ(FTrace[1].Rect.right(), 150 - 20); // one rectangle height before the edge
}

// The selected cell shows the selection colour only while the grid has the
// focus; a lookup cell draws its chevron in the header colour.
TEST_F(GridWidget, SelectionColourOnlyWithTheFocus)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    AddColumn(grid, 100);
    AddColumn(grid, 100, ctLookup);
    grid->Grid().DataCells(1, 1);
    grid->SetSelectedCol(0);
    grid->SetSelectedRow(1);
    auto *other = new QWidget(FHost.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(400, 0, 50, 50);
    other->show();
    QApplication::setActiveWindow(FHost.get());
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    QImage image = Paint(grid);
    const TQelStyleColors &colors = QelStyleColors();
    EXPECT_EQ(image.pixelColor(80, 33), Color(colors.Selection));
    EXPECT_EQ(image.pixelColor(80, 11), Color(colors.Edit));
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(grid->hasFocus());
    image = Paint(grid);
    EXPECT_EQ(image.pixelColor(80, 33), Color(colors.Edit));
    // The chevron's middle stroke at (R - 9, T + 8) of the lookup cell.
    const QColor chevron = image.pixelColor(200 - 9, 22 + 1 + 8);
    EXPECT_NE(chevron, Color(colors.Edit));
}

TEST_F(GridWidget, NothingNewIsPaintedWhileTheConfirmationWindowIsUp)
{
    TConfirmShell shell;
    TQelServiceRegistration<IQelShellServices> registration(QelShellServicesSlot, shell);
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    AddColumn(grid, 100);
    TQelSgCell *cell = grid->Grid().DataCells(0, 0);
    QImage image = Paint(grid);
    EXPECT_EQ(image.pixelColor(50, 11), Color(QelStyleColors().Edit));
    shell.Visible = true;
    cell->SetCellColorString("red");
    image = Paint(grid);
    EXPECT_TRUE(FTrace.empty());
    EXPECT_EQ(image.pixelColor(50, 11), Color(QelStyleColors().Edit));
    shell.Visible = false;
    image = Paint(grid);
    EXPECT_EQ(image.pixelColor(50, 11), Color(QelStyleColors().Red));
}

// Bars: one record a unit, the range total - slots; the wheel scrolls one
// record a notch and leaves what it cannot do to the page.
TEST_F(GridWidget, BarsAndWheel)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 110)); // 5 slots
    AddColumn(grid, 100);
    grid->Grid().Cells(rtHeader, 0, 0);
    grid->Grid().SetRowCount(10);
    grid->Grid().Cells(rtFooter, 0, 0);
    grid->CalcScrollbars();
    ASSERT_EQ(grid->RecordSlots(), 5);
    ASSERT_TRUE(grid->VertBarShown());
    QScrollBar *bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 12 - 5);
    EXPECT_EQ(bar->pageStep(), 5);

    // True when the grid took the event; an ignored one goes on to the page.
    const auto wheel = [&](int ADelta) {
        QWheelEvent event(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, ADelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(grid->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(120)); // at the top
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(bar->value(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wheel(-40)); // a touchpad: three small deltas make one record
    EXPECT_EQ(bar->value(), 2);
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(bar->value(), 1);
    bar->setValue(bar->maximum());
    EXPECT_FALSE(wheel(-120)); // at the bottom
    EXPECT_EQ(bar->value(), bar->maximum());

    // Painted: the header, rows 7 to 9 of the display list, the footer.
    Paint(grid);
    QStringList rows;
    for (const TQelPaintedCell &cell : grid->Painter().Painted())
        rows << QString("%1:%2@%3").arg(int(cell.Type)).arg(cell.Row).arg(cell.Slot);
    EXPECT_EQ(rows, QStringList({"3:0@0", "2:7@1", "2:8@2", "2:9@3", "4:0@4"}));
    // The footer is hit where it is painted.
    TQelGridRowType type;
    int col = -1, row = -1;
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(50, 4 * 22 + 5), type, col, row));
    EXPECT_EQ(type, rtFooter);
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(50, 22 + 5), type, col, row));
    EXPECT_EQ(type, rtDisplayData);
    EXPECT_EQ(row, 7);
    EXPECT_FALSE(grid->Mouse2Cell(QPointF(150, 5), type, col, row));
    EXPECT_EQ(type, rtNone);
}

// A filtered display list: painting, bars and hit test count display rows;
// the grid takes the focus, its desk never.
TEST_F(GridWidget, FilteredDisplayRowsAndTheFocus)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 66)); // 3 slots
    EXPECT_EQ(grid->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(grid->viewport()->focusProxy(), grid);
    AddColumn(grid, 100);
    TQelSimpleGrid &model = grid->Grid();
    for (int r = 0; r < 10; ++r)
        model.DataCells(0, r)->SetText(QString::number(r));
    model.SetFilteredRows({model.RowIfAny(rtData, 2), model.RowIfAny(rtData, 5),
                           model.RowIfAny(rtData, 7), model.RowIfAny(rtData, 9)});
    grid->CalcScrollbars();
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 4 - 3);
    grid->verticalScrollBar()->setValue(1);
    Paint(grid);
    EXPECT_EQ(TextsIn(QRectF(0, 0, 300, 66)), QStringList({"5", "7", "9"}));
    TQelGridRowType type;
    int col = -1, row = -1;
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(50, 50), type, col, row));
    EXPECT_EQ(row, 3); // display row 3 is data row 9
    EXPECT_EQ(model.RowIfAny(rtDisplayData, row)->RowIndex, 9);
}

TEST_F(GridWidget, WheelWithoutOwnBarGoesToThePage)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 200));
    AddColumn(grid, 100);
    grid->Grid().SetRowCount(2);
    grid->CalcScrollbars();
    ASSERT_FALSE(grid->VertBarShown());
    QWheelEvent event(QPointF(50, 10), grid->mapToGlobal(QPointF(50, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST_F(GridWidget, KeyChangeBringsTheSelectedRowIntoView)
{
    struct {
        int First, Selected, Visible, Value;
    } cases[] = {{5, 2, 4, 2}, {5, 9, 4, 6}, {5, 8, 4, 5}, {5, -1, 4, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(TQelGridPainter::BringIntoView(c.First, c.Selected, c.Visible), c.Value);
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 88)); // 4 slots
    AddColumn(grid, 100);
    grid->Grid().SetRowCount(20);
    grid->CalcScrollbars();
    grid->SetSelectedRow(12);
    grid->SetKeyChange();
    Paint(grid);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 9);
}

// The layout runs again only when the width changes by more than 1.
TEST_F(GridWidget, RelayoutWhenTheWidthChangesByMoreThanOne)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    grid->Grid().Columns().LineType = ltSingleStretch;
    TQelSgColumn *column = AddColumn(grid, 50);
    column->SetStretch(1000);
    grid->GridLayout();
    const double right = column->CalcedRect.right();
    grid->resize(301, 100);
    QApplication::processEvents();
    EXPECT_EQ(column->CalcedRect.right(), right);
    grid->resize(320, 100);
    QApplication::processEvents();
    EXPECT_GT(column->CalcedRect.right(), right);
}

// Columns and rows given after the grid was shown appear with the next
// paint, header and bar included, without a resize or a layout call: the
// tools fill their grids that way.
TEST_F(GridWidget, ColumnsAndRowsChangedAfterShowingAreLaidOutBeforeThePaint)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    grid->GridLayout();
    QApplication::processEvents();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        while (grid->Grid().Columns().Count() > 0)
            grid->Grid().Columns().Delete(0);
        for (int c = 0; c < 2; ++c) {
            AddColumn(grid, 80);
            grid->Grid().Cells(rtHeader, c, 0)->SetText(QStringLiteral("Col%1").arg(c));
        }
        grid->Grid().SetRowCount(0);
        for (int r = 0; r < 6 + round; ++r)
            grid->Grid().DataCells(1, r)->SetText(QStringLiteral("v%1").arg(r));
        grid->Repaint();
        QApplication::processEvents();
        const QImage image = grid->grab().toImage();
        const QRectF header = grid->Painter().DisplayRect(grid->Grid().Cells(rtHeader, 1, 0));
        EXPECT_NEAR(header.left(), 80, 1);
        EXPECT_NEAR(header.width(), 81, 1);
        EXPECT_EQ(header.height(), 22);
        EXPECT_EQ(image.pixelColor(120, 11), Color(QelStyleColors().HeaderBackground));
        EXPECT_TRUE(grid->VertBarShown());
        EXPECT_FALSE(grid->Painter().DisplayRect(grid->Grid().DataCells(1, 1)).isEmpty());
    }
}

// A failing cell ends the pass (the painter ended, the image kept), is
// logged once however often it fails, and the next paint tries again.
TEST_F(GridWidget, PaintErrorEndsThePassAndIsLoggedOnce)
{
    TQelPageParents parents;
    parents.Page = TQelPage::Place(FHost.get(), FHost.get());
    auto *grid = new TQelSimpleGridWidget(FHost.get(), parents, stGrid);
    grid->setFont(CFont);
    grid->setGeometry(0, 0, 300, 100);
    grid->Painter().Trace = &FTrace;
    grid->raise();
    FHost->show();
    AddColumn(grid, 100);
    AddColumn(grid, 100, ctLookupLive);
    TQelComboHelper helper;
    TQelSgCell *cell = grid->Grid().DataCells(1, 0);
    cell->SetCellType(ctLookupLive);
    cell->SetLookupHelper(&helper);
    bool fail = true;
    parents.Page->OnFillLookupLiveEvent = [&](QObject *, TQelComboHelper *, TQelSgCell *) {
        if (fail)
            throw EQelError("the live lookup of the grid test failed");
    };
    for (int i = 0; i < 3; ++i)
        Paint(grid);
    EXPECT_EQ(FLog, QStringList({"E: the live lookup of the grid test failed"}));
    EXPECT_EQ(grid->Painter().Painted().size(), 1u); // the pass ended at the failing cell
    fail = false;
    Paint(grid);
    EXPECT_EQ(grid->Painter().Painted().size(), 2u);
    parents.Page->OnFillLookupLiveEvent = nullptr;
}

// A cleared page frees its segments now and their panels later: a grid
// painted in between no longer reaches its segment.
TEST_F(GridWidget, GridOutlivingItsSegmentPaints)
{
    QelRegisterGridBody();
    FHost->show();
    TQelPageSegment *seg = AddGridSegmentOnPage(FHost.get());
    auto *body = dynamic_cast<TQelSimpleGridWidget *>(seg->Grid());
    ASSERT_NE(body, nullptr);
    QPointer<TQelSimpleGridWidget> grid(body);
    AddColumn(body, 100);
    body->Grid().DataCells(0, 0)->SetText("x");
    seg->Parents.Page->Clear();
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid->Grid().Parents.Segment, nullptr);
    EXPECT_EQ(grid->Grid().SegmentType(), stGrid);
    grid->resize(200, 50);
    Paint(grid);
    EXPECT_EQ(grid->Painter().Painted().size(), 1u);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(grid.isNull());
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

// Line breaks, 1 MB texts and unreadable numbers in every type and
// alignment paint without an error; a long text is cut before drawing.
TEST_F(GridWidget, HardTextsInEveryCellTypePaint)
{
    const QString big(1 << 20, u'8');
    const QString texts[] = {"a\nb\r\nc\td", big, "1e5", "--", "12.5", ",", QString()};
    for (TQelPageSegmentType segment : {stGrid, stValueList}) {
        FHost = std::make_unique<THost>();
        TQelSimpleGridWidget *grid = MakeGrid(segment, QSize(900, 400));
        int col = 0;
        for (int type = ctText; type <= ctCurrInt; ++type)
            for (TQelAlignment align : {taRightJustify, taDecimal2, taDecimal4, taCenter}) {
                AddColumn(grid, 20, TQelPageCellType(type), align);
                for (int r = 0; r < int(std::size(texts)); ++r) {
                    TQelSgCell *cell = grid->Grid().DataCells(col, r);
                    cell->SetCellType(TQelPageCellType(type));
                    cell->SetAlignment(align);
                    cell->SetVisible(true);
                    cell->SetPlainText(texts[r]);
                }
                ++col;
            }
        Paint(grid);
        EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
        EXPECT_FALSE(grid->Painter().Painted().empty());
        for (const TQelDrawnText &drawn : FTrace) {
            EXPECT_LT(drawn.Text.size(), 200);
            EXPECT_FALSE(drawn.Text.contains(u'\n'));
        }
    }
}

// At scale 1.5 the grid paints in design units and divides mouse
// positions by the factor.
TEST_F(GridWidget, ScaleDividesMousePositions)
{
    TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(300, 100));
    AddColumn(grid, 100);
    AddColumn(grid, 100);
    grid->Grid().SetRowCount(3);
    QelApplyScale(FHost.get(), 1.5);
    QApplication::processEvents();
    const QImage image = Paint(grid);
    EXPECT_EQ(grid->RecordSlots(), 4); // 150 pixels are 100 design units
    TQelGridRowType type;
    int col = -1, row = -1;
    ASSERT_TRUE(grid->Mouse2Cell(QPointF(160, 40), type, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(image.pixelColor(75, 16), Color(QelStyleColors().Edit));
}

// What a person should see: every cell type and glyph, a spanning header
// cell, the sort glyph, decimal commas lined up, chevrons, a fixed column
// with the rest scrolled, and a footer row.
void BuildShowcase(TQelSimpleGridWidget *AGrid)
{
    struct TCol {
        const char *Caption;
        TQelPageCellType Type;
        TQelAlignment Align;
        double Width;
        QStringList Values;
    } cols[] = {
        {"No", ctInt, taRightJustify, 70, {"1", "22", "1234567", "0", "-5"}},
        {"Name", ctText, taLeftJustify, 130, {"Miller & Sons", "Baker\nLtd", "", "Ölmühle", "X"}},
        {"Amount", ctCurr, taDecimal2, 110, {"12,5", "1234,56", "-3", "0,05", "no number"}},
        {"Rate", ctCurr4, taDecimal4, 100, {"3,14159", "1", "", "-0,0001", "2,5"}},
        {"Bool", ctBool, taCenter, 50, {"J", "N", "", "1", "y"}},
        {"Bool2", ctBool2, taCenter, 50, {"J", "N", "", "Y", "n"}},
        {"Radio", ctRadio, taCenter, 50, {"J", "N", "N", "N", "N"}},
        {"Todo", ctTodo, taCenter, 50, {"A", "C", "R", "", "A"}},
        {"+/-", ctTriPlus, taCenter, 50, {"+", "-", "0", "", "+"}},
        {"!/?", ctTriEx, taCenter, 50, {"!", "0", "?", "", "!"}},
        {"Link", ctLink, taCenter, 50, {"x", "", "x", "x", ""}},
        {"Btn", ctButton, taCenter, 50, {"H", "C", "E", "D", "?"}},
        {"Lookup", ctLookup, taLeftJustify, 90, {"1", "2", "", "3", "4"}},
        {"IBAN", ctIBAN, taLeftJustify, 190, {"DE44500105175407324931", "", "AT61", "", ""}},
        {"Guid", ctGuid, taLeftJustify, 60, {"{a}", "", "", "", ""}},
    };
    TQelSimpleGrid &grid = AGrid->Grid();
    grid.Columns().FixedColsCount = 1;
    int c = 0;
    for (const TCol &col : cols) {
        TQelSgColumn *column = grid.Columns().Add();
        column->SetWidth(col.Width);
        column->CellVisible = true;
        column->SetCellType(col.Type);
        column->CellAlignment = col.Align;
        if (col.Type == ctLink)
            column->CellReadOnly = c % 2 == 0;
        TQelSgCell *caption = grid.Cells(rtHeader, c, 1);
        caption->SetText(col.Caption);
        caption->SetAlignment(col.Align == taLeftJustify ? taLeftJustify : taCenter);
        for (int r = 0; r < col.Values.size(); ++r)
            grid.DataCells(c, r)->SetPlainText(col.Values[r]);
        ++c;
    }
    grid.Columns().Items(2)->SortDirection = sdUp;
    grid.Cells(rtHeader, 2, 1)->SetShowSort(true);
    TQelSgCell *group = grid.Cells(rtHeader, 4, 0);
    group->SetText("Glyphs (spanning eight columns)");
    group->SetAlignment(taCenter);
    group->SetColSpan(8);
    grid.Cells(rtHeader, 0, 0)->SetText("Orders");
    grid.DataCells(1, 2)->SetCellColorString("yellow");
    grid.DataCells(1, 4)->SetCellColorString("red");
    grid.DataCells(3, 1)->SetReadOnly(true);
    TQelSgCell *sum = grid.Cells(rtFooter, 2, 0);
    sum->SetText("1244,11");
    sum->SetAlignment(taDecimal2);
    sum->SetCellType(ctCurr);
    grid.Cells(rtFooter, 1, 0)->SetText("Total");
    AGrid->SetSelectedCol(3);
    AGrid->SetSelectedRow(0);
}

void SaveShot(QWidget *AWidget, const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(AWidget->grab().save(dir + "/" + AName));
}

TEST_F(GridWidget, Screenshots)
{
    for (const double scale : {1.0, 1.5}) {
        FHost = std::make_unique<THost>();
        FHost->resize(1000, 600);
        TQelSimpleGridWidget *grid = MakeGrid(stGrid, QSize(900, 220));
        BuildShowcase(grid);
        if (scale != 1.0)
            QelApplyScale(FHost.get(), scale);
        QApplication::setActiveWindow(FHost.get());
        grid->setFocus();
        QApplication::processEvents();
        grid->GridLayout();
        grid->horizontalScrollBar()->setValue(140);
        QApplication::processEvents();
        ASSERT_TRUE(grid->horizontalScrollBar()->isVisible());
        // The fixed column stays; the scrolled ones are cut where it ends.
        EXPECT_EQ(grid->Grid().Columns().Items(0)->CalcedRect.left(), 0);
        EXPECT_EQ(grid->Grid().Columns().Items(1)->CalcedRect.left(), 70);
        EXPECT_EQ(grid->Grid().Columns().Items(2)->CalcedRect.left(), 70);
        SaveShot(grid, scale == 1.0 ? "grid_widget.png" : "grid_widget_150.png");
        EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
    }
}

} // namespace

TQelPageSegment *AddGridSegmentOnPage(QWidget *AHost)
{
    TQelPage *page = TQelPage::Place(AHost, AHost);
    TQelPageCategory *cat = page->PrimaryDivs()->Add()->Categories()->Add();
    cat->SetOpened(true);
    TQelPageSegment *seg = cat->Segments()->Add();
    seg->SetSegmentType(stGrid);
    return seg;
}
