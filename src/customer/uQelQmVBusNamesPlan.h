// This file contains "#pdf_vbus_namen", the vertical seat plan with the
// passengers' names inside a grey frame (FY does not move):
//
//     #sql select reihe, spalte, status, nachname, vorname, rz from ...
//     #pdf_vbus_namen x=10 y=20 w=120 h=250 max=14 s=15 db=CON cnd=Y
//
// The frame x, y, w, h (millimetres) is a rounded rectangle (radii 7
// points, grey, 3 points wide).  Cells are cw := w / 5.6 wide and rh := h /
// (max + 1) x 0.82 high; the mirrored columns D, C, M, B, A are the column
// indexes 0 to 4, and the rows run from "max" at the top to 0 at the
// bottom, with gaps of 0.1 cw and 0.2 rh:
//
//     left := x + c cw + 0.1 cw (c + 1)
//     top  := y + (max - r) rh + 0.2 rh (max - r + 1)     (a row above max: above the frame)
//
// Each record, in query order, draws by status:
//   - a name cell (R, W: "nachname" and "vorname"; G "gesperrt", L
//     "Reiseleiter", Z "2. Fahrer"): the cell outlined (radii 1 point),
//     then the label (row, letter, "rz"), 0.28 rh lower the first text,
//     0.31 rh lower again the second, each in a box of the cell's width
//     and rh / 3;
//   - a facility cell, only in the columns D and B (indexes 0 and 3): a
//     box of 2.1 cw by rh (outlined for K and T) whose text begins 0.2 rh
//     below its top and fills the rest of it: E "Einstieg", F "Fahrer", J
//     "Einstieg / Toilette", K "Küche", O "Oberdeck / Wendeltreppe", S
//     "Treppe", T "Toilette".
//
// A text box is first made 5 % of its height higher above and below and as
// much narrower on either side; its text is a centred black paragraph of
// size "s" that shrinks by 0.95 while it is higher than the box and the
// box higher than 5 points, at least to 1 point and for at most 100 steps.
// A box of width 0 or less draws no text.  Afterwards the draw paint is
// black, 1 point wide.
#pragma once

#include <QRectF>
#include <QString>

class IQelPdfPlanView;
class TQelQmPlanLine;

class TQelQmVBusNamesPlan {
public:
    static void Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView);
    // The size at which AText fits the text box ABox (as the rule above
    // makes it from a box of the cell), starting from ASize.
    static float FittedSize(IQelPdfPlanView &AView, const QString &AText, const QRectF &ABox,
                            float ASize);
    // The box a text is laid out in: 5 % of ABox's height higher above and
    // below, as much narrower on either side.
    static QRectF TextBox(const QRectF &ABox);
};
