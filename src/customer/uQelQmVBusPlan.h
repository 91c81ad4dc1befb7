// This file contains "#pdf_vbus", the vertical seat plan with icons, placed
// absolutely (FY does not move):
//
//     #pdf_vbus l=150 t=0 b=0 fs=5 fmt=0.00 db=CON cl_0=16777215 cl_1=16776960 ...
//
// Lengths are millimetres ("fs" points); H := (rows x 10 + 10) mm; the top
// is "t", or "b" - H when "t" is 0 and "b" above 0:
//
//     top            "Bus-Sitzplan"  (55 mm wide, 15 points, bold, dark blue)
//     top + 8        A   B       C   D   (x = l + (j x 9.9 + 3.8) mm)
//     top + 16       +-----------------+  frame 55 mm x H, 1 mm wide
//                    | [ ] [ ]   [ ] [ ] |  row i at y = frame top + (i + 1) x 9.9 mm,
//                    |  ...              |  seats 8 mm square, 0.2 mm outline
//                    +-----------------+
//     + 4 points     A   B       C   D
//
// A seat is filled in its price colour with a grey band (15 %) on the side
// of its orientation: H top, L right, R left, any other bottom.  By status:
// R the price in "fmt" (size fs, bold); G, W, Z, L and F (in A or C, 0.6
// seat to the right) an icon in seats without H, L or R; A the row number
// from row 1 on; E, S, J the stairs and combined icons over two seats in A
// or C; K, T a frame over two seats and the gap with the kitchen or toilet
// icon; O the spiral stairs in B or C, "Oberdeck" in M.  Icons come from
// the icon folder (uQelQmPlanIcons.h).  Afterwards the draw paint stays
// black 0.2 mm wide, the font paint black, and the font keeps the size and
// weight of the last seat text.
#pragma once

class IQelPdfPlanView;
class TQelQmPlanLine;

class TQelQmVBusPlan {
public:
    static void Draw(const TQelQmPlanLine &ALine, IQelPdfPlanView &AView);
};
