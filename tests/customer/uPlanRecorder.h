// This file contains the recording canvas of the seat plan tests: it sits
// under the "pdf" module as a registration of the seat plans' slot that
// hands the customer module's plans a view recording every drawing call
// (and passing it on, so that the document is drawn as well).
//
//     TPlanRecorder recorder;                  registered while it lives
//     root.run("#pdf_start ...\n#pdf_bus ...");
//     recorder.Ops                             "rect fill #ffff00" 51.0 ...
//
// An op is a text (what, style, colour, text) and its numbers (points):
//
//   | call          | What                          | At                          |
//   |---------------|-------------------------------|-----------------------------|
//   | DrawLine      | line #rrggbb                  | x1 y1 x2 y2 width           |
//   | DrawRect      | rect stroke|fill #rrggbb      | left top right bottom [w]   |
//   | DrawRoundRect | round stroke|fill #rrggbb     | l t r b rx ry [width]       |
//   | DrawArc       | arc START SPAN #rrggbb        | l t r b width               |
//   | DrawText      | text TEXT bold|plain #rrggbb  | x y size                    |
//   | DrawParagraph | para TEXT wWEIGHT #rrggbb     | x y width size              |
//   | DrawPicture   | picture NAME                  | l t r b                     |
//
// Pictures are named by the colour of their first pixel (Icons).
#pragma once

#include "uQelExchangeServices.h"

#include <QHash>
#include <QString>
#include <string>
#include <vector>

struct TPlanOp {
    QString What;
    std::vector<double> At;
};

// Equal texts and numbers within 0.02 points.
bool SameOps(const std::vector<TPlanOp> &AActual, const std::vector<TPlanOp> &AExpected);
std::string ShowOps(const std::vector<TPlanOp> &AOps);

class TPlanRecorder : public IQelPdfSeatPlans {
public:
    TPlanRecorder();
    void DrawSeatPlan(TQelPdfSeatPlan APlan, TQelCustomInterpreter &AExecInter,
                      IQelPdfPlanView &AView) override;

    std::vector<TPlanOp> Ops;
    QHash<QRgb, QString> Icons; // first pixel's colour -> name

private:
    IQelPdfSeatPlans *FPlans; // not owned: the customer module's
    TQelServiceRegistration<IQelPdfSeatPlans> FRegistration;
};

// The expected ops, written as the recorder writes them.
TPlanOp LineOp(const QPointF &AFrom, const QPointF &ATo, const TQelPdfPen &APaint);
TPlanOp RectOp(const QRectF &ARect, const TQelPdfPen &APaint);
TPlanOp RoundOp(const QRectF &ARect, double ARadiusX, double ARadiusY, const TQelPdfPen &APaint);
TPlanOp ArcOp(const QRectF &ARect, int AStart, int ASpan, const TQelPdfPen &APaint);
TPlanOp TextOp(const QString &AText, const QPointF &ABaseline, double ASize, bool ABold,
               const QColor &AColour = Qt::black);
TPlanOp ParaOp(const QString &AText, const QPointF &ATopLeft, double AWidth, double ASize,
               int AWeight, const QColor &AColour = Qt::black);
TPlanOp PictureOp(const QString &AName, const QRectF &ARect);
