// This file contains the horizontal seat plan (see uQelQmBusPlan.h).
#include "uQelQmBusPlan.h"

#include "uQelExchangeServices.h"
#include "uQelQmPlanLine.h"
#include "uQelQmPlanSeats.h"

#include <algorithm>

namespace {

// The seat box of one orientation, relative to (rx, cy): the box, its line
// and the points of the label and the text.
struct TSeatBox {
    QChar Orientation;
    float Left, Top, Right, Bottom;       // box
    float LineX1, LineY1, LineX2, LineY2; // line
    float LabelX, LabelY, TextX, TextY;
};

const TSeatBox KSeatBoxes[] = {
    {u'H', -85, 0, 0, 100, -15, 0, -15, 99, -80, 40, -80, 85},
    {u'V', -100, 0, -15, 100, -85, 0, -85, 99, -80, 40, -80, 85},
    {u'L', -100, 15, 0, 100, 0, 85, -101, 85, -85, 45, -85, 75},
    {u'R', -100, 0, 0, 85, 0, 15, -101, 15, -85, 45, -85, 75},
};

// The plan's units on the page, and its paints.
class TBusPainter {
public:
    // The top is taken from the view once, so the whole plan hangs on the position at
    // construction, even if the view's Y moves later.
    TBusPainter(IQelPdfPlanView &AView, float ALeft, float AScale)
        : FView(AView), FLeft(ALeft), FTop(AView.Y()), FScale(AScale)
    {
    }

    QPointF P(float AU, float AV) const
    {
        // With left 50, top 200 and scale 0.5, the unit point (100, 20) lands at (100, 210).
        return QPointF(qreal(FLeft + AU * FScale), qreal(FTop + AV * FScale));
    }
    QRectF R(float AU1, float AV1, float AU2, float AV2) const
    {
        return QRectF(P(AU1, AV1), P(AU2, AV2));
    }
    void Line(float AU1, float AV1, float AU2, float AV2)
    {
        FView.DrawLine(P(AU1, AV1), P(AU2, AV2), Draw);
    }
    void Outline(float AU1, float AV1, float AU2, float AV2)
    {
        FView.DrawRect(R(AU1, AV1, AU2, AV2), Draw);
    }
    // A quarter arc in the square; AStart is the start angle in Qt's
    // counter-clockwise degrees, the quarter turns clockwise.
    void Arc(float AU1, float AV1, float AU2, float AV2, int AStart)
    {
        // Qt counts arcs in sixteenths of a degree, and a negative span turns clockwise: a start
        // of 180 runs to 90, which is the top left corner.
        FView.DrawArc(R(AU1, AV1, AU2, AV2), AStart * 16, -90 * 16, Draw);
    }
    // A text at a unit point in a size in units.
    void Text(const QString &AText, float AU, float AV, float ASize, bool ABold)
    {
        TQelPdfFontStyle font = FView.Font();
        font.Size = ASize * FScale;
        font.Embolden = ABold;
        // Set even for an empty text, so the font left in the view follows the last call, drawn or
        // not.
        FView.SetFont(font);
        if (!AText.isEmpty())
            FView.DrawText(AText, P(AU, AV));
    }
    IQelPdfPlanView &View() { return FView; }

    TQelPdfPen Draw;                       // the module's draw paint
    TQelPdfPen Seat{Qt::white, 0, dsFill}; // the seat's price colour
    TQelPdfPen Grey{QColor(192, 192, 192), 0, dsFill};

private:
    IQelPdfPlanView &FView; // not owned
    float FLeft;
    float FTop;
    float FScale;
};

// Left and Right are page lengths with the zoom already applied; LabelSize is in plan units and is
// scaled in TBusPainter::Text.
struct TBusParams {
    float Left, Right, LabelSize;
    QString Format;
};

void DrawSeat(TBusPainter &APainter, const TQelQmPlanSeat &ASeat, float ARx, float ACy,
              const TBusParams &AParams)
{
    const TSeatBox *box =
        std::find_if(std::begin(KSeatBoxes), std::end(KSeatBoxes),
                     [&](const TSeatBox &B) { return B.Orientation == ASeat.Orientation; });
    if (box == std::end(KSeatBoxes))
        return;
    QString text;
    float size = AParams.LabelSize;
    bool bold = true;
    // DrawCell passes only G, R, L and Z, which is why the default can stand for Z; a further
    // status sent here would be labelled as the second driver.
    switch (ASeat.Status.unicode()) {
    case u'G':
        text = QStringLiteral("-");
        bold = false;
        break;
    case u'R':
        // With an empty format the box and label still appear, just without a price.
        if (!AParams.Format.isEmpty())
            text = FormatCurr(AParams.Format, ASeat.Price);
        break;
    case u'L':
        text = QStringLiteral("R-Leiter");
        size = 10;
        break;
    default: // 'Z'
        text = QStringLiteral("2. Fahrer");
        size = 10;
        break;
    }
    const QRectF rect =
        APainter.R(ARx + box->Left, ACy + box->Top, ARx + box->Right, ACy + box->Bottom);
    // The fill goes first, as it would otherwise cover the inner half of the outline; line and
    // texts follow on top.
    APainter.View().DrawRect(rect, APainter.Seat);
    APainter.View().DrawRect(rect, APainter.Draw);
    APainter.Line(ARx + box->LineX1, ACy + box->LineY1, ARx + box->LineX2, ACy + box->LineY2);
    APainter.Text(ASeat.Label, ARx + box->LabelX, ACy + box->LabelY, AParams.LabelSize, bold);
    APainter.Text(text, ARx + box->TextX, ACy + box->TextY, size, bold);
}

// The entrance of "E" and "J": a grey bar at the edge and "Einstieg".
void DrawEntrance(TBusPainter &APainter, int AColumn, float ARx)
{
    if (AColumn != 0 && AColumn != 4)
        return;
    const bool front = AColumn == 0;
    // The bars use fixed heights instead of the cell's, because they lie over the outline at 5 and
    // 613; the outline is drawn before the cells, so they cover it.
    APainter.View().DrawRect(front ? APainter.R(ARx - 100, 3, ARx, 10)
                                   : APainter.R(ARx - 100, 611, ARx, 618),
                             APainter.Grey);
    APainter.Text(QStringLiteral("Einstieg"), ARx - 90, front ? 40 : 600, 25, true);
}

void DrawCell(TBusPainter &APainter, const TQelQmPlanSeat &ASeat, int ARow, int AColumn, float ARx,
              float ACy, const TBusParams &AParams)
{
    // Boxes over two seats start at the upper cell of a pair: 220 units are two cells of 100 and
    // the gap of 20. The same status in column 1 or 4 adds no second box.
    const bool aOrC = AColumn == 0 || AColumn == 3;
    switch (ASeat.Status.unicode()) {
    case u'G':
    case u'R':
    case u'L':
    case u'Z':
        DrawSeat(APainter, ASeat, ARx, ACy, AParams);
        break;
    case u'E':
        DrawEntrance(APainter, AColumn, ARx);
        break;
    case u'J':
        DrawEntrance(APainter, AColumn, ARx);
        if (AColumn == 0) {
            // Starting 50 lower leaves room for "Einstieg" at the upper edge; the box of column 3
            // instead stops 50 short, at 550, above the text at 600.
            APainter.Outline(ARx - 50, ACy + 50, ARx, ACy + 220);
            APainter.Text(QStringLiteral("WC"), ARx - 44, ACy + 140, 25, false);
        } else if (AColumn == 3) {
            APainter.Outline(ARx - 50, ACy, ARx, ACy + 170);
            APainter.Text(QStringLiteral("WC"), ARx - 44, ACy + 90, 25, false);
        }
        break;
    case u'K':
    case u'S':
    case u'T':
        if (aOrC) {
            APainter.Outline(ARx - 100, ACy, ARx, ACy + 220);
            const QString text = ASeat.Status == u'K'   ? QStringLiteral("Küche")
                                 : ASeat.Status == u'S' ? QStringLiteral("Treppe")
                                                        : QStringLiteral("Toilette");
            APainter.Text(text, ARx - 93, ACy + 110, 25, false);
        }
        break;
    case u'F':
        if (aOrC) {
            // The box is 100 high and centred in the 220 of the seat pair, with 60 free on either
            // side.
            APainter.Outline(ARx - 100, ACy + 60, ARx, ACy + 160);
            APainter.Line(ARx - 85, ACy + 60, ARx - 85, ACy + 159);
            APainter.Text(QStringLiteral("Fahrer"), ARx - 80, ACy + 115, 25, false);
        }
        break;
    case u'O':
        // One fixed cell writes the word, so it appears once however many cells carry O, and not
        // at all in a plan of fewer than 11 rows.
        if (ARow == 10 && AColumn == 2)
            APainter.Text(QStringLiteral("Oberdeck"), ARx, ACy + 80, 100, false);
        break;
    default:
        break;
    }
}

} // namespace

void TQelQmBusPlan::Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView)
{
    const float zoom = AView.Zoom();
    const TBusParams params{ALine.Millimetres("l", 18) * zoom, ALine.Millimetres("r", 15) * zoom,
                            ALine.Points("fs", 18), ALine.Text("fmt", QStringLiteral("0.00"))};
    TQelQmPlanSeats seats;
    const TQelDatasetPtr rows = ALine.OpenSeatQuery();
    // Without an open result nothing is read, but the outline is still drawn.
    if (rows && rows->Active())
        seats.Read(*rows);
    seats.ColourPrices(ALine);

    const int rowCount = seats.RowCount();
    const float length = float(rowCount * 120 + 100);
    // 13 rows are 1660 units long but are scaled as 1900: with 475 points between the margins the
    // scale is 0.25 and the plan 415 points long. The divisor is never below 1900.
    const float scale = (AView.PageWidth() - params.Left - params.Right) /
                        float(std::max(rowCount, 15) * 120 + 100);
    TBusPainter painter(AView, params.Left, scale);
    // Must precede the first arc or line, since the painter's outlines all use this pen.
    painter.Draw = TQelPdfPen{Qt::black, 3 * scale, dsStroke};
    AView.SetDrawPaint(painter.Draw);
    TQelPdfFontStyle font = AView.Font();
    font.Color = Qt::black;
    // TBusPainter::Text copies the view's font and changes only size and weight, so black set here
    // holds for every text.
    AView.SetFont(font);

    // The left corners have radius 10, the right ones, at the front, 60. The lines below begin and
    // end where the arcs do, for example at 15 = 5 + 10 and length - 65, so a changed radius needs
    // both.
    painter.Arc(5, 5, 25, 25, 180);
    painter.Arc(length - 125, 5, length - 5, 125, 90);
    painter.Arc(length - 125, 493, length - 5, 613, 0);
    painter.Arc(5, 593, 25, 613, 270);
    painter.Line(15, 5, length - 65, 5);
    painter.Line(length - 5, 65, length - 5, 553);
    painter.Line(15, 613, length - 65, 613);
    painter.Line(5, 15, 5, 603);

    for (int i = 0; i < rowCount; ++i) {
        // For 13 rows rx runs from 1560 down to 120, so the last cell begins at 20, inside the
        // left edge.
        const float rx = length - 100 - 120 * float(i);
        for (int j = 0; j < KQmPlanColumns; ++j) {
            // DrawSeat fills with this pen, so the colour must be set before each cell.
            painter.Seat.Color = seats.ColourAt(i, j);
            DrawCell(painter, seats.At(i, j), i, j, rx, 20 + 120 * float(j), params);
        }
    }
    // The outline's lower line lies at 613 and its pen, 3 units wide, reaches 614.5, so what
    // follows starts just below it.
    AView.SetY(AView.Y() + scale * 615);
}
