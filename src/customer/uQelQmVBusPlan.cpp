// This file contains the vertical seat plan with icons (see
// uQelQmVBusPlan.h).
#include "uQelQmVBusPlan.h"

#include "uQelExchangeServices.h"
#include "uQelQmPlanIcons.h"
#include "uQelQmPlanLine.h"
#include "uQelQmPlanSeats.h"

#include <QLineF>

namespace {

const QString KNotReservable = QStringLiteral("Icon_nicht-reservierbar.png");
const QColor KDarkBlue(0, 0, 139);

// The plan's paints and drawing steps in points.
class TVBusPainter {
public:
    // Reads the zoom once, so the lengths keep the scale the view had at construction. Both
    // references must outlive the painter, which is why Draw() creates the icons before it.
    TVBusPainter(IQelPdfPlanView &AView, TQelQmPlanIcons &AIcons)
        : FView(AView), FIcons(AIcons), FZoom(AView.Zoom()), FCell(8 * AView.Zoom())
    {
    }

    float Mm(float AMillimetres) const { return AMillimetres * FZoom; }
    float Cell() const { return FCell; }
    IQelPdfPlanView &View() { return FView; }

    // A centred paragraph of one run.
    void Paragraph(const QString &AText, float AX, float AY, float AWidth, float ASize, int AWeight,
                   const QColor &AColour)
    {
        TQelPdfRun run;
        run.Text = AText;
        run.Weight = AWeight;
        run.Size = ASize;
        run.Color = AColour;
        FView.DrawParagraph(run, AWidth, QPointF(qreal(AX), qreal(AY)));
    }
    // The letters A, B, C, D over the columns 0, 1, 3 and 4.
    void ColumnLetters(float ALeft, float ATop)
    {
        for (int j : {0, 1, 3, 4})
            Paragraph(QString(TQelQmPlanSeats::LetterOf(j, false)), ColumnX(ALeft, j), ATop, Mm(8),
                      15, 700, Qt::black);
    }
    float ColumnX(float ALeft, int AColumn) const
    {
        // The step of 9.9 mm is the 8 mm seat and a gap of 1.9 mm. Column 4 begins at 4 x 9.9 +
        // 3.8 = 43.4 mm and ends at 51.4 mm, inside the 55 mm frame.
        return ALeft + Mm(float(AColumn) * 9.9f + 3.8f);
    }
    void Icon(const QString &AFileName, const QRectF &ARect)
    {
        // A null icon is skipped, so the plan goes on without that picture.
        if (const TQelPdfPicture *icon = FIcons.Icon(AFileName))
            FView.DrawPicture(*icon, ARect);
    }
    // One seat: filled, the grey band on the side of the orientation, the
    // outline and the band's edge; then the text, or the icon of a seat
    // whose band lies at the bottom.
    void Seat(float AX, float AY, QChar AOrientation, const QString &AText,
              const QString &AIcon = QString())
    {
        const qreal cs = qreal(FCell);
        const qreal x = qreal(AX);
        const qreal y = qreal(AY);
        const QRectF cell{x, y, cs, cs};
        QRectF band;
        QLineF edge;
        QPointF text;
        // Each case sets band, inner edge and text start together, so that the text clears the
        // band: with R the band ends at 0.15 of the width and the text starts at 0.22.
        switch (AOrientation.unicode()) {
        case u'H':
            band = QRectF(cell.left(), cell.top(), cell.width(), 0.15 * cs);
            edge = QLineF(band.bottomLeft(), band.bottomRight());
            text = QPointF(x + 0.15 * cs, y + 0.45 * cs);
            break;
        case u'L':
            band = QRectF(x + 0.85 * cs, cell.top(), 0.15 * cs, cell.height());
            edge = QLineF(band.topLeft(), band.bottomLeft());
            text = QPointF(x + 0.05 * cs, y + 0.57 * cs);
            break;
        case u'R':
            band = QRectF(cell.left(), cell.top(), 0.15 * cs, cell.height());
            edge = QLineF(band.topRight(), band.bottomRight());
            text = QPointF(x + 0.22 * cs, y + 0.57 * cs);
            break;
        default:
            band = QRectF(cell.left(), y + 0.85 * cs, cell.width(), 0.15 * cs);
            edge = QLineF(band.topLeft(), band.topRight());
            text = QPointF(x + 0.15 * cs, y + 0.7 * cs);
            break;
        }
        // Later steps cover earlier ones: the fills come first, since they would otherwise hide
        // the inner half of the outline. SeatPaint holds the colour set for this seat by the
        // caller.
        FView.DrawRect(cell, SeatPaint);
        FView.DrawRect(band, Grey);
        FView.DrawRect(cell, Draw);
        FView.DrawLine(edge.p1(), edge.p2(), Draw);
        if (!AText.isEmpty())
            FView.DrawText(AText, text);
        const bool banded = AOrientation == u'H' || AOrientation == u'L' || AOrientation == u'R';
        // The icon is a square of 0.6 seat (4.8 mm) that ends at 0.75 of the height, above the
        // bottom band starting at 0.85.
        if (!AIcon.isEmpty() && !banded)
            Icon(AIcon, QRectF(QPointF(x + 0.2 * cs, y + 0.15 * cs),
                               QPointF(x + 0.8 * cs, y + 0.75 * cs)));
    }
    void SetFont(float ASize, bool ABold)
    {
        // Changes only size and weight of the current font, so the black that Draw() sets
        // beforehand stays.
        TQelPdfFontStyle font = FView.Font();
        font.Size = ASize;
        font.Embolden = ABold;
        FView.SetFont(font);
    }

    // Draw and SeatPaint change during the drawing: the line width between the frame and the
    // seats, the fill colour before each cell.
    TQelPdfPen Draw{Qt::black, 1, dsStroke};
    TQelPdfPen SeatPaint{Qt::white, 0, dsFill};
    TQelPdfPen Grey{QColor(128, 128, 128), 0, dsFill};

private:
    IQelPdfPlanView &FView;  // not owned
    TQelQmPlanIcons &FIcons; // not owned
    float FZoom;
    float FCell; // the seat size, 8 mm
};

struct TVBusParams {
    float PriceSize;
    QString Format;
};

// Draws one cell by its status. Facilities two seats wide are drawn only from the first column of
// a pair (0 or 3); from column 1 they would run over the middle column, from column 4 beyond the
// frame.
void DrawCell(TVBusPainter &APainter, const TQelQmPlanSeat &ASeat, int ARow, int AColumn, float AX,
              float AY, const TVBusParams &AParams)
{
    const float cs = APainter.Cell();
    const bool aOrC = AColumn == 0 || AColumn == 3;
    const QRectF twoCells(qreal(AX), qreal(AY), qreal(2 * cs), qreal(cs));
    switch (ASeat.Status.unicode()) {
    case u'R':
        APainter.SetFont(AParams.PriceSize, true);
        // The price is written with the view's font, so SetFont comes first. An empty format
        // leaves a filled seat without text.
        APainter.Seat(AX, AY, ASeat.Orientation,
                      AParams.Format.isEmpty() ? QString()
                                               : FormatCurr(AParams.Format, ASeat.Price));
        break;
    case u'G':
    case u'W':
    case u'Z':
        APainter.Seat(AX, AY, ASeat.Orientation, QString(), KNotReservable);
        break;
    case u'L':
        APainter.Seat(AX, AY, ASeat.Orientation, QString(), QStringLiteral("Icon_reiseleiter.png"));
        break;
    case u'F':
        // 0.6 seat is 4.8 mm, close to the (8 + 1.9) / 2 = 4.95 mm that would centre the seat over
        // the pair.
        if (aOrC)
            APainter.Seat(AX + 0.6f * cs, AY, ASeat.Orientation, QString(),
                          QStringLiteral("Icon_fahrer.png"));
        break;
    case u'A':
        // The row index itself is printed, so the second row of the plan shows 1 and the first
        // shows nothing.
        if (ARow >= 1)
            APainter.Paragraph(IntToStr(ARow), AX, AY, APainter.Mm(8), 15, 700, Qt::black);
        break;
    case u'E':
    case u'S':
        if (AColumn == 0)
            APainter.Icon(QStringLiteral("Icon_treppe_L.png"), twoCells);
        else if (AColumn == 3)
            APainter.Icon(QStringLiteral("Icon_treppe.png"), twoCells);
        break;
    case u'J':
        if (aOrC)
            APainter.Icon(QStringLiteral("Icon_kombi.png"), twoCells);
        break;
    case u'K':
    case u'T':
        if (aOrC) {
            // With the gap the frame is 17.9 mm wide and reaches the outer edge of the second
            // seat. The icon's square starts 4.95 mm in, which centres it, and is inset by a tenth
            // on each side.
            const float gap = APainter.Mm(1.9f);
            APainter.View().DrawRect(QRectF(qreal(AX), qreal(AY), qreal(2 * cs + gap), qreal(cs)),
                                     APainter.Draw);
            const float left = AX + (cs + gap) / 2;
            APainter.Icon(ASeat.Status == u'K' ? QStringLiteral("Icon_kueche.png")
                                               : QStringLiteral("Icon_toilette.png"),
                          QRectF(QPointF(left + 0.1 * cs, AY + 0.1 * cs),
                                 QPointF(left + 0.9 * cs, AY + 0.9 * cs)));
        }
        break;
    case u'O':
        // "Oberdeck" is wider than its column: from 23.6 mm it goes back 16 mm and takes 40 mm, so
        // its centre at 27.6 mm is still that of the column.
        if (AColumn == 1 || AColumn == 3)
            APainter.Icon(QStringLiteral("Icon_wendeltreppe.png"),
                          QRectF(qreal(AX), qreal(AY), qreal(cs), qreal(cs)));
        else if (AColumn == 2)
            APainter.Paragraph(QStringLiteral("Oberdeck"), AX - APainter.Mm(16), AY,
                               APainter.Mm(40), 12, 700, Qt::black);
        break;
    default:
        break;
    }
}

} // namespace

// Reads the seats before drawing, because the frame's height, and with it a top derived from "b",
// depends on the number of rows. The drawing then runs downward from the title to the lower
// letters.
void TQelQmVBusPlan::Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView)
{
    const float leftMm = ALine.Millimetres("l", 150);
    const float topMm = ALine.Millimetres("t", 0);
    const float bottomMm = ALine.Millimetres("b", 0);
    const TVBusParams params{ALine.Points("fs", 5), ALine.Text("fmt", QStringLiteral("0.00"))};
    TQelQmPlanSeats seats;
    const TQelDatasetPtr rows = ALine.OpenSeatQuery();
    // Without an active dataset the reading is skipped and the plan is drawn from the seats as
    // constructed.
    if (rows && rows->Active())
        seats.Read(*rows);
    seats.ColourPrices(ALine);
    TQelQmPlanIcons icons(ALine);

    TVBusPainter painter(AView, icons);
    AView.SetDrawPaint(painter.Draw);
    TQelPdfFontStyle font = AView.Font();
    font.Color = Qt::black;
    AView.SetFont(font);

    // 12 rows give 130 mm. As rows step by 9.9 mm, the last one starts at 118.8 mm and ends at
    // 126.8 mm, inside the frame.
    const float height = float(seats.RowCount() * 10 + 10);
    // An explicit "t=0" counts like a missing one. With b=200 and 12 rows the title starts at 200
    // - 130 = 70 mm and the frame at 86 mm.
    float top = topMm == 0 && bottomMm > 0 ? bottomMm - height : topMm;
    const float left = painter.Mm(leftMm);
    painter.Paragraph(QStringLiteral("Bus-Sitzplan"), left, painter.Mm(top), painter.Mm(55), 15,
                      700, KDarkBlue);
    top += 8;
    painter.ColumnLetters(left, painter.Mm(top));
    top += 8;
    painter.Draw.Width = painter.Mm(1);
    AView.DrawRoundRect(QRectF(qreal(left), qreal(painter.Mm(top)), qreal(painter.Mm(55)),
                               qreal(painter.Mm(height))),
                        5, 5, painter.Draw);
    painter.Draw.Width = painter.Mm(0.2f);
    AView.SetDrawPaint(painter.Draw);

    for (int i = 0; i < seats.RowCount(); ++i) {
        const float y = painter.Mm(top + float(i + 1) * 9.9f);
        for (int j = 0; j < KQmPlanColumns; ++j) {
            // Must precede DrawCell, since Seat fills with this pen and takes no colour as a
            // parameter.
            painter.SeatPaint.Color = seats.ColourAt(i, j);
            DrawCell(painter, seats.At(i, j), i, j, painter.ColumnX(left, j), y, params);
        }
    }
    // The 4 is added after the conversion, so it is in points and does not grow with the zoom.
    painter.ColumnLetters(left, painter.Mm(top + height) + 4);
}
