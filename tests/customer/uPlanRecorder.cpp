// This file contains the recording canvas of the seat plan tests (see
// uPlanRecorder.h).
#include "uPlanRecorder.h"

#include "uQelPdfPicture.h"

#include <cmath>
#include <sstream>

namespace {

// Gives the style and colour part of an op's text: a yellow fill becomes "fill #ffff00". Every
// style other than dsFill is written as a stroke.
QString PaintText(const TQelPdfPen &APaint)
{
    return QString(APaint.Style == dsFill ? "fill " : "stroke ") + APaint.Color.name();
}

std::vector<double> Corners(const QRectF &ARect)
{
    // A rectangle given with a negative width or height yields the same corners as its positive
    // twin: left 10 with width -4 gives left 6 and right 10. How a plan spans its rectangles
    // therefore does not affect the comparison.
    const QRectF r = ARect.normalized();
    return {r.left(), r.top(), r.right(), r.bottom()};
}

// The widths of strokes count, those of fills do not.
void AddWidth(std::vector<double> &AAt, const TQelPdfPen &APaint)
{
    if (APaint.Style != dsFill)
        AAt.push_back(APaint.Width);
}

// Passes state (position, font, paint) straight to the inner view and records only the drawing
// calls. It holds two references and keeps nothing itself, so it must not outlive the DrawSeatPlan
// call that creates it.
class TRecordingView : public IQelPdfPlanView {
public:
    TRecordingView(IQelPdfPlanView &AInner, TPlanRecorder &ARecorder)
        : FInner(AInner), FRecorder(ARecorder)
    {
    }
    float Y() const override { return FInner.Y(); }
    void SetY(float AValue) override { FInner.SetY(AValue); }
    float Zoom() const override { return FInner.Zoom(); }
    float PageWidth() const override { return FInner.PageWidth(); }
    TQelPdfPen DrawPaint() const override { return FInner.DrawPaint(); }
    void SetDrawPaint(const TQelPdfPen &APaint) override { FInner.SetDrawPaint(APaint); }
    TQelPdfFontStyle Font() const override { return FInner.Font(); }
    void SetFont(const TQelPdfFontStyle &AFont) override { FInner.SetFont(AFont); }

    void DrawLine(const QPointF &AFrom, const QPointF &ATo, const TQelPdfPen &APaint) override
    {
        // Recorded ops come from the same builder functions the tests use for their expected ops,
        // so a change of format in a builder reaches both sides at once.
        FRecorder.Ops.push_back(LineOp(AFrom, ATo, APaint));
        FInner.DrawLine(AFrom, ATo, APaint);
    }
    void DrawRect(const QRectF &ARect, const TQelPdfPen &APaint) override
    {
        FRecorder.Ops.push_back(RectOp(ARect, APaint));
        FInner.DrawRect(ARect, APaint);
    }
    void DrawRoundRect(const QRectF &ARect, float ARadiusX, float ARadiusY,
                       const TQelPdfPen &APaint) override
    {
        FRecorder.Ops.push_back(RoundOp(ARect, ARadiusX, ARadiusY, APaint));
        FInner.DrawRoundRect(ARect, ARadiusX, ARadiusY, APaint);
    }
    void DrawArc(const QRectF &ARect, int AStartAngle, int ASpanAngle,
                 const TQelPdfPen &APaint) override
    {
        FRecorder.Ops.push_back(ArcOp(ARect, AStartAngle, ASpanAngle, APaint));
        FInner.DrawArc(ARect, AStartAngle, ASpanAngle, APaint);
    }
    void DrawText(const QString &AText, const QPointF &ABaseline) override
    {
        // DrawText gets no font with the call, so the one in force is read from the inner view,
        // where SetFont put it. Size, boldness and colour of the op depend on the state at this
        // moment.
        const TQelPdfFontStyle font = FInner.Font();
        FRecorder.Ops.push_back(TextOp(AText, ABaseline, font.Size, font.Embolden, font.Color));
        FInner.DrawText(AText, ABaseline);
    }
    float ParagraphHeight(const TQelPdfRun &ARun, float AWidth) override
    {
        // Measuring draws nothing, so it leaves no op.
        return FInner.ParagraphHeight(ARun, AWidth);
    }
    void DrawParagraph(const TQelPdfRun &ARun, float AWidth, const QPointF &ATopLeft) override
    {
        FRecorder.Ops.push_back(
            ParaOp(ARun.Text, ATopLeft, AWidth, ARun.Size, ARun.Weight, ARun.Color));
        FInner.DrawParagraph(ARun, AWidth, ATopLeft);
    }
    void DrawPicture(const TQelPdfPicture &APicture, const QRectF &ARect) override
    {
        // A null image has no pixel to read, so it is looked up under 0. The key is a whole QRgb
        // with its alpha, so opaque red must be entered in Icons as 0xffff0000; a colour that is
        // not entered is recorded as "picture ?".
        const QRgb first = APicture.Image.isNull() ? 0 : APicture.Image.pixel(0, 0);
        FRecorder.Ops.push_back(PictureOp(FRecorder.Icons.value(first, "?"), ARect));
        FInner.DrawPicture(APicture, ARect);
    }

private:
    IQelPdfPlanView &FInner;  // not owned
    TPlanRecorder &FRecorder; // not owned
};

} // namespace

// The order counts as well: the same calls made in another order are not the same ops.
bool SameOps(const std::vector<TPlanOp> &AActual, const std::vector<TPlanOp> &AExpected)
{
    if (AActual.size() != AExpected.size())
        return false;
    for (size_t i = 0; i < AActual.size(); ++i) {
        const TPlanOp &a = AActual[i];
        const TPlanOp &e = AExpected[i];
        // Equal lengths are checked here because the loop below indexes both number lists with the
        // same j.
        if (a.What != e.What || a.At.size() != e.At.size())
            return false;
        // Coordinates pass through float in the view, so exact equality would be too strict: 51.00
        // and 51.015 match, 51.00 and 51.03 do not.
        for (size_t j = 0; j < a.At.size(); ++j)
            if (std::abs(a.At[j] - e.At[j]) > 0.02)
                return false;
    }
    return true;
}

// Writes each op on a line of its own, starting with the line break, so the text can be appended
// directly to a failure message. An empty list gives an empty string.
std::string ShowOps(const std::vector<TPlanOp> &AOps)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    for (const TPlanOp &op : AOps) {
        out << "\n  " << op.What.toStdString();
        for (double v : op.At)
            out << ' ' << v;
    }
    return out.str();
}

// FPlans has to read the slot before FRegistration enters this recorder in it. The order of the
// members in the class decides that, not the order written here; swapped, FPlans could be the
// recorder itself and DrawSeatPlan would call itself without end.
TPlanRecorder::TPlanRecorder()
    : FPlans(QelPdfSeatPlansSlot.Get()), FRegistration(QelPdfSeatPlansSlot, *this)
{
}

void TPlanRecorder::DrawSeatPlan(TQelPdfSeatPlan APlan, TQelCustomInterpreter &AExecInter,
                                 IQelPdfPlanView &AView)
{
    // The wrapper lives for this one call, while Ops belongs to the recorder: several plans drawn
    // one after the other add up in a single list, which nothing here clears.
    TRecordingView view(AView, *this);
    if (FPlans)
        FPlans->DrawSeatPlan(APlan, AExecInter, view);
}

TPlanOp LineOp(const QPointF &AFrom, const QPointF &ATo, const TQelPdfPen &APaint)
{
    // The end points stay in the order given, so a line drawn from right to left differs from the
    // same line drawn from left to right. The width is recorded whatever the pen's style.
    TPlanOp op{"line " + APaint.Color.name(), {AFrom.x(), AFrom.y(), ATo.x(), ATo.y()}};
    op.At.push_back(APaint.Width);
    return op;
}

TPlanOp RectOp(const QRectF &ARect, const TQelPdfPen &APaint)
{
    TPlanOp op{"rect " + PaintText(APaint), Corners(ARect)};
    AddWidth(op.At, APaint);
    return op;
}

TPlanOp RoundOp(const QRectF &ARect, double ARadiusX, double ARadiusY, const TQelPdfPen &APaint)
{
    // A filled round rectangle has six numbers (corners and radii), a stroked one seven, with the
    // width last.
    TPlanOp op{"round " + PaintText(APaint), Corners(ARect)};
    op.At.push_back(ARadiusX);
    op.At.push_back(ARadiusY);
    AddWidth(op.At, APaint);
    return op;
}

TPlanOp ArcOp(const QRectF &ARect, int AStart, int ASpan, const TQelPdfPen &APaint)
{
    // The angles go into the text and not among the numbers, so they must match exactly; the
    // tolerance of SameOps does not apply to them.
    TPlanOp op{QString("arc %1 %2 ").arg(AStart).arg(ASpan) + APaint.Color.name(), Corners(ARect)};
    op.At.push_back(APaint.Width);
    return op;
}

TPlanOp TextOp(const QString &AText, const QPointF &ABaseline, double ASize, bool ABold,
               const QColor &AColour)
{
    // Boldness and colour are compared exactly as part of the text, the size with the tolerance of
    // the numbers.
    return {"text " + AText + (ABold ? " bold " : " plain ") + AColour.name(),
            {ABaseline.x(), ABaseline.y(), ASize}};
}

TPlanOp ParaOp(const QString &AText, const QPointF &ATopLeft, double AWidth, double ASize,
               int AWeight, const QColor &AColour)
{
    return {QString("para %1 w%2 ").arg(AText).arg(AWeight) + AColour.name(),
            {ATopLeft.x(), ATopLeft.y(), AWidth, ASize}};
}

TPlanOp PictureOp(const QString &AName, const QRectF &ARect)
{
    return {"picture " + AName, Corners(ARect)};
}
