// This file contains "#pdf_bus", the horizontal seat plan of a coach (front
// to the right) at the current position FY:
//
//     #sql select reihe, spalte, status, ausrichtung, preis from ...
//     #pdf_bus l=18 r=15 fs=18 fmt=0.00 db=CON cl_0=16777215 cl_1=16776960 ...
//
// The plan is drawn in units: row count x 120 + 100 long (x), 613 high (y),
// at s points a unit, s := (page width - l - r) / (max(rows, 15) x 120 +
// 100), so that a plan of fewer than 15 rows keeps the scale of 15 rows;
// (u, v) is the point (l + u s, FY + v s).  The outline is a rounded
// rectangle of quarter arcs and lines in the draw paint (black, 3 s wide).
// Row i lies at rx := L - 100 - 120 i (row 0 at the front), column j at
// cy := 20 + 120 j:
//
//   | status        | drawing                                                  |
//   |---------------|----------------------------------------------------------|
//   | G, R, L, Z    | the seat box in the price colour by its orientation      |
//   |               | (H, V, L, R; any other draws nothing), its label (12A)   |
//   |               | in size fs and its text: G "-" (fs), R the price in fmt  |
//   |               | (fs), L "R-Leiter" (10), Z "2. Fahrer" (10); all bold    |
//   |               | except G                                                 |
//   | E             | in A or D the grey entrance bar and "Einstieg" (25, bold)|
//   | J             | the entrance, and in A or C a box with "WC" (25)         |
//   | K, S, T       | in A or C a box over two seats: "Küche", "Treppe",       |
//   |               | "Toilette" (25)                                          |
//   | F             | in A or C the driver's box with "Fahrer" (25)            |
//   | O             | in row 10, column M: "Oberdeck" (100)                    |
//
// Sizes are units (points: x s).  Afterwards FY lies s x 615 lower, the
// draw paint stays black 3 s wide, the font paint black, and the font keeps
// the size and weight of the last text.
#pragma once

class IQelPdfPlanView;
class TQelQmPlanLine;

class TQelQmBusPlan {
public:
    static void Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView);
};
