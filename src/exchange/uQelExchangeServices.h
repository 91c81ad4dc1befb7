// This file contains the file dialogs and the opening of written files as
// the exchange modules use them, on the program's file-dialog service
// (uQelInterpreterServices.h) and its desktop service (ShellOpen,
// uOsStuff.h).  Without a file-dialog service (qslrun, tests) a dialog is
// cancelled; without a display it is cancelled too.
//
// It also declares what the "pdf" module asks of the customer module: the
// three seat plans, words of the "pdf" module whose drawing the customer
// library registers (QelPdfSeatPlansSlot).  The module hands them a narrow
// view of its state (IQelPdfPlanView): the painter of the open page, FY,
// FZoom, the draw paint, the font with its paint and the page width.
// Without a registration the words log "E" "<word>: customer module not
// linked".
//
// Likewise the "xls" module's two reports of the customer module
// (QelXlsReportsSlot): the module makes the workbook, hands the report a
// narrow view of it (IQelXlsReportView: sheets, rows, typed cells, spans,
// widths), then offers it in the save dialog and discards it.
#pragma once

#include "uQelPdfFont.h"
#include "uQelPdfMarkup.h"
#include "uQelPdfPen.h"
#include "uQelServiceSlot.h"
#include "uQelTypes.h"
#include "uQelXlsWorkbook.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class TQelCustomInterpreter;
class TQelInterpreter;
struct TQelPdfPicture;

// The file the user picks to save into, proposed as AProposedName (no
// folder, no extension) of the type AFilter ("Excel workbook (*.xlsx)"); a
// name without extension gets the filter's first one; empty when cancelled.
QString QelSaveFileDialog(const QString &AProposedName, const QString &AFilter);
// The file the user picks to open; empty when cancelled.
QString QelOpenFileDialog(const QString &AFilter);
// Opens the written file AFileName with the application the system
// associates with it; when the desktop cannot, a "W" line of AInter says so
// and names the file (it stays written).
void QelOpenDocument(TQelInterpreter &AInter, const QString &AFileName);

// What a seat plan may use of the "pdf" module while its word runs: the
// state that later commands see, and the painter of the open page.  All
// lengths are points, origin top left, y downwards.
class IQelPdfPlanView {
public:
    virtual ~IQelPdfPlanView() = default;

    // --- State that stays for later commands. --------------------------------
    // FY: the current vertical position.
    virtual float Y() const = 0;
    virtual void SetY(float AValue) = 0;
    // FZoom: points per millimetre.
    virtual float Zoom() const = 0;
    virtual float PageWidth() const = 0;
    // The draw paint: the pen of the module's lines and shapes.
    virtual TQelPdfPen DrawPaint() const = 0;
    virtual void SetDrawPaint(const TQelPdfPen &APaint) = 0;
    // The text font; its colour is the font paint's.
    virtual TQelPdfFontStyle Font() const = 0;
    virtual void SetFont(const TQelPdfFontStyle &AFont) = 0;

    // --- The painter.  Shapes follow the style of their paint. ----------------
    virtual void DrawLine(const QPointF &AFrom, const QPointF &ATo, const TQelPdfPen &APaint) = 0;
    virtual void DrawRect(const QRectF &ARect, const TQelPdfPen &APaint) = 0;
    virtual void DrawRoundRect(const QRectF &ARect, float ARadiusX, float ARadiusY,
                               const TQelPdfPen &APaint) = 0;
    // An arc of the ellipse in ARect, angles in sixteenths of a degree as Qt
    // counts them: from 3 o'clock, counter-clockwise positive.
    virtual void DrawArc(const QRectF &ARect, int AStartAngle, int ASpanAngle,
                         const TQelPdfPen &APaint) = 0;
    // One run in the font (Font()) from its baseline's start.
    virtual void DrawText(const QString &AText, const QPointF &ABaseline) = 0;
    // A centred paragraph of one run laid out to AWidth: its height, and the
    // paragraph painted at its top-left corner.
    virtual float ParagraphHeight(const TQelPdfRun &ARun, float AWidth) = 0;
    virtual void DrawParagraph(const TQelPdfRun &ARun, float AWidth, const QPointF &ATopLeft) = 0;
    // A picture read with QelPdfReadPicture, drawn into the rectangle.
    virtual void DrawPicture(const TQelPdfPicture &APicture, const QRectF &ARect) = 0;
};

// The seat plans of the customer module.  The opaque declaration in
// uQelPdfModule.h names this type too.
enum TQelPdfSeatPlan : int {
    spBus,      // "#pdf_bus": horizontal, labels and prices
    spVBus,     // "#pdf_vbus": vertical, price colours and icons
    spVBusNames // "#pdf_vbus_namen": vertical, the passengers' names
};

class IQelPdfSeatPlans {
public:
    virtual ~IQelPdfSeatPlans() = default;
    // Draws the plan of the line of AExecInter (its parameters, and its
    // root's SQL buffer 1 as the seat query) through AView.  The document
    // is open; the condition, where the word has one, was true.  Errors
    // end the line.
    virtual void DrawSeatPlan(TQelPdfSeatPlan APlan, TQelCustomInterpreter &AExecInter,
                              IQelPdfPlanView &AView) = 0;
};

extern TQelServiceSlot<IQelPdfSeatPlans> QelPdfSeatPlansSlot;

// What a report may do with the workbook the "xls" module made for it.
class IQelXlsReportView {
public:
    virtual ~IQelXlsReportView() = default;
    // A new sheet that becomes the current sheet.
    virtual void AppendSheet(const QString &ATitle) = 0;
    // A new row of the current sheet that becomes the current row; its
    // height in points, the spreadsheet's default below 0.
    virtual void AppendRow(float AHeight = -1) = 0;
    // A typed cell (uQelXlsCells.h) appended to the current row; its column.
    virtual int AppendCell(const QString &AText, TQelPageCellType AType,
                           const TQelXlsStyle &AStyle) = 0;
    // The cell at the column of the current row spans the columns and rows.
    virtual void SetCellSpan(int AColumn, int AColumns, int ARows) = 0;
    // The width of the column, in pixels.
    virtual void SetCellWidth(int AColumn, double APixels) = 0;
};

// The spreadsheet reports of the customer module.
enum TQelXlsReport : int {
    xrFlugtabelle,   // "#qm_flugtabelle"
    xrBusroutenPrint // "#qm_busrouten_print"
};

class IQelXlsReports {
public:
    virtual ~IQelXlsReports() = default;
    // Writes the report of the line of AExecInter (its parameters, and its
    // root's SQL buffer 1 as the data query) through AView into the new
    // workbook.  Errors end the line; the module then discards the workbook.
    virtual void WriteReport(TQelXlsReport AReport, TQelCustomInterpreter &AExecInter,
                             IQelXlsReportView &AView) = 0;
};

extern TQelServiceSlot<IQelXlsReports> QelXlsReportsSlot;
