// This file contains the vertical seat plan with names (see
// uQelQmVBusNamesPlan.h).
#include "uQelQmVBusNamesPlan.h"

#include "uQelExchangeServices.h"
#include "uQelQmData.h"
#include "uQelQmPlanLine.h"
#include "uQelQmPlanSeats.h"

namespace {

// Draws a vertical bus plan from the rows of a seat query. Draw reads position, size and font size
// from the line, paints the outer frame, sets a thin black pen and a black font on the view and
// then walks the rows. For each row it draws, the layout turns row and column into a rectangle,
// and the painter fills that with a label and names or with a facility text. Each text is shrunk
// to its box before it is drawn.
constexpr float KMinBoxHeight = 5; // points: a lower box never shrinks its text
constexpr float KMinSize = 1;      // points
constexpr int KMaxShrinkSteps = 100;

TQelPdfRun TextRun(const QString &AText, float ASize)
{
    TQelPdfRun run;
    run.Text = AText;
    run.Size = ASize;
    run.Color = Qt::black;
    return run;
}

// The facility texts of the statuses; empty for the others.
QString FacilityText(QChar AStatus)
{
    switch (AStatus.unicode()) {
    case u'E':
        return QStringLiteral("Einstieg");
    case u'F':
        return QStringLiteral("Fahrer");
    case u'J':
        return QStringLiteral("Einstieg / Toilette");
    case u'K':
        return QStringLiteral("Küche");
    case u'O':
        return QStringLiteral("Oberdeck / Wendeltreppe");
    case u'S':
        return QStringLiteral("Treppe");
    case u'T':
        return QStringLiteral("Toilette");
    default:
        return QString();
    }
}

struct TNamesLayout {
    float X, Y, CellWidth, RowHeight;
    int Max;

    // Rows count upwards from the bottom: row Max lies at the top and row 0 lowest. A gap of a
    // tenth of the cell width precedes each column and a fifth of the row height each row. With X
    // 0 and CellWidth 100, column 0 starts at 10 and column 2 at 230.
    QRectF Cell(int ARow, int AColumn, float AWidth) const
    {
        const float c = float(AColumn);
        const float fromTop = float(Max - ARow);
        const float left = X + c * CellWidth + 0.1f * CellWidth * (c + 1);
        const float top = Y + fromTop * RowHeight + 0.2f * RowHeight * (fromTop + 1);
        return QRectF(qreal(left), qreal(top), qreal(AWidth), qreal(RowHeight));
    }
};

class TNamesPainter {
public:
    TNamesPainter(IQelPdfPlanView &AView, float ASize) : FView(AView), FSize(ASize) {}

    void TextBox(const QString &AText, const QRectF &ABox)
    {
        const QRectF box = TQelQmVBusNamesPlan::TextBox(ABox);
        if (box.width() <= 0 || AText.isEmpty())
            return;
        // FittedSize gets the outer box because it applies the inset itself; passing the inset box
        // would apply it twice.
        const float size = TQelQmVBusNamesPlan::FittedSize(FView, AText, ABox, FSize);
        FView.DrawParagraph(TextRun(AText, size), float(box.width()), box.topLeft());
    }
    void NameCell(const TNamesLayout &ALayout, int ARow, int AColumn, const QString &ALabel,
                  const QString &AFirst, const QString &ASecond)
    {
        const QRectF cell = ALayout.Cell(ARow, AColumn, ALayout.CellWidth);
        FView.DrawRoundRect(cell, 1, 1, Draw);
        const qreal rh = qreal(ALayout.RowHeight);
        QRectF box(cell.left(), cell.top(), cell.width(), rh / 3);
        TextBox(ALabel, box);
        // The shifts add up: the three boxes start at 0, 0.28 and 0.59 of the row height. Each is
        // a third high, so neighbours overlap slightly and the last ends at about 0.92.
        box.translate(0, 0.28 * rh);
        TextBox(AFirst, box);
        box.translate(0, 0.31 * rh);
        TextBox(ASecond, box);
    }
    void FacilityCell(const TNamesLayout &ALayout, int ARow, int AColumn, QChar AStatus)
    {
        // A facility spans two columns: two cell widths plus the gap of 0.1 between them.
        const QRectF cell = ALayout.Cell(ARow, AColumn, 2.1f * ALayout.CellWidth);
        if (AStatus == u'K' || AStatus == u'T')
            FView.DrawRoundRect(cell, 1, 1, Draw);
        const qreal offset = 0.2 * qreal(ALayout.RowHeight);
        TextBox(FacilityText(AStatus), cell.adjusted(0, offset, 0, 0));
    }

    TQelPdfPen Draw;

private:
    IQelPdfPlanView &FView; // not owned
    float FSize;
};

} // namespace

QRectF TQelQmVBusNamesPlan::TextBox(const QRectF &ABox)
{
    // The box gets narrower but taller, both by amounts taken from its height: 100 by 20 becomes
    // 98 by 22 and starts 1 higher. A box no wider than a tenth of its height has no width left,
    // which the painter checks before drawing.
    const qreal d = 0.05 * ABox.height();
    return ABox.adjusted(d, -d, -d, d);
}

float TQelQmVBusNamesPlan::FittedSize(IQelPdfPlanView &AView, const QString &AText,
                                      const QRectF &ABox, float ASize)
{
    const QRectF box = TextBox(ABox);
    const float width = float(box.width());
    const float height = float(box.height());
    float size = ASize;
    // Each step takes 5 percent off, so 15 goes to 14.25, then about 13.54, and reaches the floor
    // of 1 after 53 steps. The floor itself is not measured, so a long text may still be higher
    // than its box.
    for (int step = 0; step < KMaxShrinkSteps && size > KMinSize && height > KMinBoxHeight;
         ++step) {
        if (AView.ParagraphHeight(TextRun(AText, size), width) <= height)
            break;
        size = std::max(size * 0.95f, KMinSize);
    }
    return size;
}

void TQelQmVBusNamesPlan::Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView)
{
    const float zoom = AView.Zoom();
    const float x = ALine.Millimetres("x", 0) * zoom;
    const float y = ALine.Millimetres("y", 0) * zoom;
    const float w = ALine.Millimetres("w", 0) * zoom;
    const float h = ALine.Millimetres("h", 0) * zoom;
    const int max = ALine.Integer(QStringLiteral("max"), 14);
    // A max of -1 would make the divisor of the row height zero, and a lower one would turn it
    // negative.
    if (max < 0)
        ALine.Fail(ALine.Word() + QStringLiteral(", value out of range: max"));
    const float size = ALine.Points("s", 15);
    const TQelDatasetPtr rows = ALine.OpenSeatQuery();

    TQelPdfPen frame = AView.DrawPaint();
    frame.Color = QColor(128, 128, 128);
    frame.Width = 3;
    AView.SetDrawPaint(frame);
    AView.DrawRoundRect(QRectF(qreal(x), qreal(y), qreal(w), qreal(h)), 7, 7, frame);
    TNamesPainter painter(AView, size);
    painter.Draw = frame;
    painter.Draw.Color = Qt::black;
    painter.Draw.Width = 1;
    AView.SetDrawPaint(painter.Draw);
    TQelPdfFontStyle font = AView.Font();
    font.Color = Qt::black;
    AView.SetFont(font);
    // The frame is already drawn at this point, so a query without an open result leaves an empty
    // bus outline.
    if (!rows || !rows->Active())
        return;

    // The width holds five cells and six gaps of a tenth, 5.6 cell widths. The factor 0.82 makes
    // room for the row gaps: with max 14, 15 rows and 16 gaps need 18.2 row heights, about 0.995
    // of h.
    const TNamesLayout layout{x, y, w / 5.6f, h / (float(max) + 1) * 0.82f, max};
    TQelDataset &data = *rows;
    const int reihe = data.FieldByName(QStringLiteral("reihe"));
    const int spalte = data.FieldByName(QStringLiteral("spalte"));
    const int status = data.FieldByName(QStringLiteral("status"));
    const int nachname = data.FieldByName(QStringLiteral("nachname"));
    const int vorname = data.FieldByName(QStringLiteral("vorname"));
    const int rz = data.FieldByName(QStringLiteral("rz"));
    for (data.First(); !data.Eof(); data.Next()) {
        const qint32 row = QelQmIntegerField(data, reihe);
        const QChar letter = TQelQmPlanSeats::FirstOf(data.AsString(spalte));
        const int column = TQelQmPlanSeats::ColumnOf(letter, true);
        // A row number outside the plan or a letter without a column skips that seat instead of
        // failing the whole plan.
        if (row < 0 || row >= KQmPlanRows || column < 0)
            continue;
        const QChar state = TQelQmPlanSeats::FirstOf(data.AsString(status));
        const QString label = IntToStr(row) + letter + data.AsString(rz);
        switch (state.unicode()) {
        case u'R':
        case u'W':
            painter.NameCell(layout, row, column, label, data.AsString(nachname),
                             data.AsString(vorname));
            break;
        case u'G':
            painter.NameCell(layout, row, column, label, QStringLiteral("gesperrt"), QString());
            break;
        case u'L':
            painter.NameCell(layout, row, column, label, QStringLiteral("Reiseleiter"), QString());
            break;
        case u'Z':
            painter.NameCell(layout, row, column, label, QStringLiteral("2. Fahrer"), QString());
            break;
        default:
            // Facility cells are two columns wide, so they start only at column 0 or 3; the same
            // status in another column draws nothing, nor does a status without a text.
            if ((column == 0 || column == 3) && !FacilityText(state).isEmpty())
                painter.FacilityCell(layout, row, column, state);
            break;
        }
    }
}
