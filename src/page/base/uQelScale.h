// This file contains the program's one way of scaling a panel: Qt Widgets
// has no zoom per panel, so a scale factor is applied to the widgets below a
// panel from their design values.
//
//   | what                               | scaled how                        |
//   |------------------------------------|-----------------------------------|
//   | font of every widget (and of the   | design point size x factor, set   |
//   | parts of standard controls)        | on each widget itself             |
//   | geometry of a widget placed freely | design x, y, width, height x factor |
//   | fixed width or height in a layout  | design value x factor             |
//   | margins and spacing of a layout    | design value x factor             |
//   | owner-drawn controls               | QPainter::scale(QelScaleOf(this)) |
//   |                                    | with the font at its design size  |
//   | check box squares, radio circles   | the style's size x factor (the    |
//   | and the gaps after them            | application's style is wrapped)   |
//
// The design values of a widget are taken the first time it is scaled. A
// widget created into an already scaled panel is scaled by itself when it is
// first shown (its creator places it at design values before); a widget
// placed anew after its first showing is scaled again by QelApplyScale on
// its panel. A widget whose own owner manages its size (the
// side panels of the main window) carries QelScaleKeepGeometry and only has
// its font scaled.
//
// The internals of standard controls (the parts of a combo box, the scroll
// bars of a memo, the buttons of a tab bar) are left to their control; a
// scroll area's content widget and a tab widget's pages are scaled.
#pragma once

class QPainter;
class QWidget;

// Scales AWidget and everything below it to AFactor (1 = design size).
void QelApplyScale(QWidget *AWidget, double AFactor);

// Wraps the application's style for the scale and starts scaling widgets
// shown into scaled panels. QelApplyScale does it at its first call; a
// program calls it before its first widget, so that no widget is polished
// for the plain style first and again for the wrapped one.
void QelInstallScaleStyle();

// The factor last applied to AWidget or to the nearest scaled ancestor; 1
// when none was scaled. Owner-drawn controls paint in design units after
// QelScalePainter.
double QelScaleOf(const QWidget *AWidget);

// APainter.scale(f, f) with f = QelScaleOf(AWidget).
void QelScalePainter(QPainter &APainter, const QWidget *AWidget);

// Marks AWidget so that QelApplyScale scales its font and its children but
// leaves its size to its owner.
void QelScaleKeepGeometry(QWidget *AWidget);

// Scales an integer design value (rounded to the nearest pixel).
int QelScaled(int ADesign, double AFactor);
