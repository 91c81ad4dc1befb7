// This file contains the seat plans of the "pdf" module (see
// uQelPdfModule.h): "#pdf_bus", "#pdf_vbus" and "#pdf_vbus_namen" are rows
// of the module's table, drawn by the customer module through
// QelPdfSeatPlansSlot (uQelExchangeServices.h) on a view of the module's
// state.  "#pdf_bus" and "#pdf_vbus" have no condition.
#include "uQelCustomInterpreter.h"
#include "uQelExchangeServices.h"
#include "uQelPdfModule.h"
#include "uQelPdfParagraph.h"
#include "uQelPdfPicture.h"

#include <QPainter>

namespace {

QPen strokeOf(const TQelPdfPen &APaint)
{
    QPen pen(APaint.Color, qreal(APaint.Width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The view of the module's state a plan draws through.  A plan reads its
// parameters and its query before it draws, but a $-function among them
// may have ended the document: without one the painter draws nothing.
class TQelPdfModulePlanView : public IQelPdfPlanView {
public:
    explicit TQelPdfModulePlanView(TQelPdfModule &AModule) : FModule(AModule) {}

    float Y() const override { return FModule.Y(); }
    void SetY(float AValue) override { FModule.SetY(AValue); }
    float Zoom() const override { return FModule.Zoom(); }
    float PageWidth() const override { return float(FModule.PageSize().width()); }
    TQelPdfPen DrawPaint() const override { return FModule.DrawPen(); }
    void SetDrawPaint(const TQelPdfPen &APaint) override { FModule.SetDrawPen(APaint); }
    TQelPdfFontStyle Font() const override { return FModule.FontStyle(); }
    void SetFont(const TQelPdfFontStyle &AFont) override { FModule.SetFontStyle(AFont); }

    void DrawLine(const QPointF &AFrom, const QPointF &ATo, const TQelPdfPen &APaint) override
    {
        if (QPainter *painter = FModule.Painter()) {
            painter->setPen(strokeOf(APaint));
            painter->drawLine(AFrom, ATo);
        }
    }
    void DrawRect(const QRectF &ARect, const TQelPdfPen &APaint) override
    {
        if (QPainter *painter = Prepare(APaint))
            painter->drawRect(ARect.normalized());
    }
    void DrawRoundRect(const QRectF &ARect, float ARadiusX, float ARadiusY,
                       const TQelPdfPen &APaint) override
    {
        if (QPainter *painter = Prepare(APaint))
            painter->drawRoundedRect(ARect.normalized(), qreal(ARadiusX), qreal(ARadiusY));
    }
    void DrawArc(const QRectF &ARect, int AStartAngle, int ASpanAngle,
                 const TQelPdfPen &APaint) override
    {
        if (QPainter *painter = FModule.Painter()) {
            painter->setPen(strokeOf(APaint));
            painter->setBrush(Qt::NoBrush);
            painter->drawArc(ARect, AStartAngle, ASpanAngle);
        }
    }
    void DrawText(const QString &AText, const QPointF &ABaseline) override
    {
        FModule.PdfDrawText(AText, ABaseline);
    }
    float ParagraphHeight(const TQelPdfRun &ARun, float AWidth) override
    {
        if (!FModule.HasDocument())
            return 0;
        return FModule.MakeParagraph({ARun}, paCenter, AWidth)->Height();
    }
    void DrawParagraph(const TQelPdfRun &ARun, float AWidth, const QPointF &ATopLeft) override
    {
        if (QPainter *painter = FModule.Painter())
            FModule.MakeParagraph({ARun}, paCenter, AWidth)->Paint(*painter, ATopLeft);
    }
    void DrawPicture(const TQelPdfPicture &APicture, const QRectF &ARect) override
    {
        if (QPainter *painter = FModule.Painter())
            QelPdfDrawPicture(*painter, APicture, ARect);
    }

private:
    // The painter set for a shape in the paint's style; none without a
    // document.
    QPainter *Prepare(const TQelPdfPen &APaint)
    {
        QPainter *painter = FModule.Painter();
        if (!painter)
            return nullptr;
        painter->setPen(APaint.Style == dsFill ? QPen(Qt::NoPen) : strokeOf(APaint));
        painter->setBrush(APaint.Style == dsStroke ? QBrush(Qt::NoBrush) : QBrush(APaint.Color));
        return painter;
    }

    TQelPdfModule &FModule; // not owned
};

} // namespace

void TQelPdfModule::CmdBus(TQelPdfModule &AModule, int)
{
    AModule.SeatPlan(spBus, QStringLiteral("#pdf_bus"));
}

void TQelPdfModule::CmdVBus(TQelPdfModule &AModule, int)
{
    AModule.SeatPlan(spVBus, QStringLiteral("#pdf_vbus"));
}

void TQelPdfModule::CmdVBusNamen(TQelPdfModule &AModule, int)
{
    if (AModule.Condition())
        AModule.SeatPlan(spVBusNames, QStringLiteral("#pdf_vbus_namen"));
}

void TQelPdfModule::SeatPlan(TQelPdfSeatPlan APlan, const QString &AWord)
{
    IQelPdfSeatPlans *plans = QelPdfSeatPlansSlot.Get();
    if (!plans)
        Fail(AWord + QStringLiteral(": customer module not linked"));
    if (!CanDraw(AWord))
        return;
    TQelPdfModulePlanView view(*this);
    plans->DrawSeatPlan(APlan, *FExecInter, view);
    if (QPainter *painter = Painter())
        painter->setBrush(Qt::NoBrush);
}
