// This file contains TQelPdfModule, the "pdf" module: QSL scripts draw one
// PDF document at a time on A4 pages, at a current position that moves down
// the page, in columns, with a text font and a pen.
//
// Units: scripts give lengths in millimetres, the module draws in points
// (page 595 x 842, landscape 842 x 595, origin top left, y downwards);
// FZoom is points per millimetre (page width / 210, landscape / 297).  FY
// is where the next item goes: the baseline of a text line.
//
//     #pdf_start fn=out.pdf            page 1, FY at 15 mm, one column
//     #pdf_font s=12 b=Y               font; line advance 1.2 x 12 points
//     #pdf_coldef cc=2                 two columns from FY on
//     #pdf_text c=Hello a=r            a line in the column, then advance
//     #pdf_stop o=N                    last page ended, file moved into place
//
// Every word but the seat plans "#pdf_bus" and "#pdf_vbus" reads "cnd"
// first; the plans are the customer module's (QelPdfSeatPlansSlot,
// uQelExchangeServices.h).  Without a document the words that draw or
// change pages fail with "E" word + ", no document"; "#pdf_font",
// "#pdf_drawdef", "#pdf_coldef", "#pdf_sety" and "#pdf_gdef" only set state.
// Paragraphs, grid rows, pictures and barcodes are placed at FY too (their
// top edge) by the words in uQelPdfParagraphWords.cpp and
// uQelPdfPictureWords.cpp.  After a
// start that ended without a document (a cancelled dialog, an existing
// file chosen there) those words do nothing until the next start or stop.
// Lengths lie within +-100,000 mm, sizes and widths within 0 to 1,000
// points; else "E" word + ", value out of range: " + the parameter.
//
// The document grows in a working file and replaces the final file only
// when "#pdf_stop" finds it complete (TQelPdfDocument); a discarded or
// unfinished document leaves nothing behind.
//
// The shared steps below the contract serve the page and segment exports
// and the seat plans too; there no script line may run, and the parameters
// the steps read take their defaults.
//
// Page and segment exports (uQelPdfPageExport.cpp; "#page_pdf", the header
// button "Y"): the save dialog first (cancelled: nothing), then every
// segment on a new page in the orientation of its "pal": its PDF command
// "pc" in a new level of the root, else the grid of a value list, grid or
// cross grid (header rows bold, the rows as shown, columns from their
// screen widths over as many horizontal pages as they need, a page number
// on each page), and the document is closed and opened.  An export owns
// its document: with a script's document open it fails before the dialog
// with "E" "pdf export, a document is already open"; while it runs
// "#pdf_start" and "#pdf_stop" fail with "E" word + ", not allowed during
// an export", another export with "E" "pdf export, not allowed during an
// export".  With nothing to export it logs "W" "pdf export, nothing to
// export" and asks nothing.  A failing step discards the document: the
// chosen file stays as it was.  Segments and grid columns on which the user
// has no right print nothing.
#pragma once

#include "uQelInterpreterCustomModule.h"
#include "uQelPageExports.h"
#include "uQelPdfFont.h"
#include "uQelPdfPen.h"
#include "uQelTypes.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QSet>
#include <QSizeF>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QPainter;
class QPaintDevice;
class QPointF;
class QRectF;
class TQelPdfDocument;
class TQelPdfParagraph;
class TQelPageSegment;
class TQelSimpleGrid;
struct TQelPdfRun;
enum TQelPdfSeatPlan : int;

enum TQelPdfShape { psRectangle, psRoundRect, psOval };

// The grid of "#pdf_gdef": widths in points, the rest in millimetres.
struct TQelPdfGrid {
    static constexpr int KMaxColumns = 20;
    int ColCount = 0;
    std::array<float, KMaxColumns + 1> ColWidths{}; // index 1 to 20
    float Width = 0;                                // columns 1 to ColCount
    float Left = 0;
    float DefaultRowHeight = 10;
    float MarginBottom = 15, MarginLeft = 1, MarginRight = 1, MarginTop = 1;
    bool DrawLines = true;
};

// The horizontal extent of a column in points from the left page edge.
struct TQelPdfColumn {
    float Left = 0;
    float Right = 0;
};

class TQelPdfModule : public TQelInterpreterCustomModule {
public:
    static constexpr int KMaxColumns = 10;

    TQelPdfModule();
    // Discards an open document silently.
    ~TQelPdfModule() override;

    // --- Shared steps. -------------------------------------------------------
    // x of a text in the current column: the offset by the alignment within
    // AWidth plus the column's left edge.  Raises "PDF column out of range".
    float PdfTextOffset(const QString &AText, float AWidth, TQelAlignment AAlignment);
    // One line advance; a column step when FY passes page height - margin.
    void PdfNextLine(float AMarginBottom);
    // The next column, or a new page after the last; FY to the columns' top.
    void PdfNewColumn();
    // Ends the page and begins the next one in FLandscape's orientation.
    void PdfNewPage();
    // The document start: a script line passes false and two empty values,
    // the export true, its orientation and its file name.  A failure to make
    // the working file raises ("E"); a cancelled dialog starts nothing.
    void CmdPdfStart(bool AFromExport, bool ALandscape, const QString &AFileName);
    // The document end; the file opens afterwards when AOpen (or "o").
    void CmdPdfStop(bool AOpen);
    // The export's save dialog: true and the chosen name when confirmed.
    bool PdfSaveDialog(QString &AFileName);

    // --- Page and segment exports (uQelPdfPageExport.cpp). -------------------
    // APage is a page, ASegment a segment's Object(); other objects export
    // nothing.
    void ExportSegmentPdf(QObject *ASegment) override;
    void ExportPagePdf(QObject *APage) override;
    // One segment on a new page (the document started on the first): its
    // PDF command, else the grid export of a grid-like segment.
    void PdfExportSegment(TQelPageSegment &ASegment);
    // The default grid export onto the open page and those after it.
    void PdfGridExport(TQelSimpleGrid &AGrid);
    bool Exporting() const { return FExporting; }

    // --- State for the content commands, exports and seat plans. ------------
    bool HasDocument() const { return FDocument != nullptr; }
    // The painter of the open page; nullptr without a document.
    QPainter *Painter();
    float Y() const { return FY; }
    void SetY(float AValue) { FY = AValue; }
    float Zoom() const { return FZoom; }
    int Page() const { return FPage; }
    QSizeF PageSize() const { return FPageSize; }
    bool Landscape() const { return FLandscape; }
    // The orientation of the pages begun from now on.
    void SetLandscape(bool AValue) { FLandscape = AValue; }
    float LineHeight() const { return FLineHeight; }
    void SetLineHeight(float AValue) { FLineHeight = AValue; }
    int ColCount() const { return FColCount; }
    int ColNum() const { return FColNum; }
    void SetColNum(int AValue) { FColNum = AValue; }
    // The current column; raises "PDF column out of range: " + FColNum.
    const TQelPdfColumn &CurrentColumn() const;

    const TQelPdfFontStyle &FontStyle() const { return FFontStyle; }
    // Sets the text font (resolved on the open document at once).
    void SetFontStyle(const TQelPdfFontStyle &AStyle);
    // The advance of the text in the current font (0 without a document).
    double TextWidth(const QString &AText) const;
    // True when the text's advance in the current font is at most AWidth
    // (uQelPdfFont.h); true without a document.
    bool TextFits(const QString &AText, double AWidth) const;
    // A text run in the current font and colour, baseline from ABaseline.
    void PdfDrawText(const QString &AText, const QPointF &ABaseline);

    const TQelPdfPen &DrawPen() const { return FDrawPen; }
    void SetDrawPen(const TQelPdfPen &APen) { FDrawPen = APen; }
    // The pen's stroke (flat caps, miter joins) and fill brush.
    QPen StrokePen() const;
    QBrush FillBrush() const;
    // The device fonts are resolved on; nullptr without a document.
    const QPaintDevice *Device() const;
    // A paragraph in the module's fonts laid out to AWidth points (a page
    // must be open).
    std::unique_ptr<TQelPdfParagraph> MakeParagraph(const std::vector<TQelPdfRun> &ARuns,
                                                    int AAlign, float AWidth) const;
    // A picture file drawn into the rectangle (points); a file that cannot
    // be read draws nothing.
    void PdfDrawPictureFile(const QString &AFileName, const QRectF &ARect);
    // A line with the pen's stroke, whatever its style.
    void PdfDrawLine(const QPointF &AFrom, const QPointF &ATo);
    // A shape in the rectangle (any corner order) as the pen's style says.
    void PdfDrawShape(TQelPdfShape AShape, const QRectF &ARect, float ARadius);

private:
    static void CmdStart(TQelPdfModule &AModule, int);
    static void CmdStop(TQelPdfModule &AModule, int);
    static void CmdText(TQelPdfModule &AModule, int);
    static void CmdTextO(TQelPdfModule &AModule, int);
    static void CmdFont(TQelPdfModule &AModule, int);
    static void CmdSetY(TQelPdfModule &AModule, int);
    static void CmdCheckNewLine(TQelPdfModule &AModule, int);
    static void CmdNewPage(TQelPdfModule &AModule, int);
    static void CmdNewCol(TQelPdfModule &AModule, int);
    static void CmdExecSub(TQelPdfModule &AModule, int);
    static void CmdLine(TQelPdfModule &AModule, int);
    static void CmdColDef(TQelPdfModule &AModule, int);
    static void CmdDrawDef(TQelPdfModule &AModule, int);
    static void CmdRect(TQelPdfModule &AModule, int);
    static void CmdMulti(TQelPdfModule &AModule, int);
    static void CmdMultiBB(TQelPdfModule &AModule, int);
    static void CmdTextMax(TQelPdfModule &AModule, int);
    static void CmdGDef(TQelPdfModule &AModule, int);
    static void CmdGRow(TQelPdfModule &AModule, int);
    static void CmdGEnd(TQelPdfModule &AModule, int);
    static void CmdInsertPic(TQelPdfModule &AModule, int);
    static void CmdCreateBarcode(TQelPdfModule &AModule, int);
    // The customer's seat plans (uQelPdfSeatPlanWords.cpp).
    static void CmdBus(TQelPdfModule &AModule, int);
    static void CmdVBus(TQelPdfModule &AModule, int);
    static void CmdVBusNamen(TQelPdfModule &AModule, int);
    void SeatPlan(TQelPdfSeatPlan APlan, const QString &AWord);
    static QString FnPage(TQelPdfModule &AModule, const QString &, const QStringList &);
    static QString FnYmm(TQelPdfModule &AModule, const QString &, const QStringList &);

    // "#pdf_text" and "#pdf_texto".
    void TextLine(const QString &AWord, bool AAdvance);
    bool Condition();
    // True when the word may draw.  After a start without a document false
    // (the word does nothing); without one at all "E" AWord + ", no document".
    bool CanDraw(const QString &AWord);
    [[noreturn]] void Fail(const QString &AText);
    // Parameter readers of the commands: replaced, range-checked.  Outside a
    // script line every parameter takes its default.
    QString ParamText(const char *AName, const QString &ADefault);
    bool ParamBool(const char *AName, bool ADefault);
    // An integer; ADefault when missing or no number; one out of the range
    // of a 32-bit integer "E" AWord + ", value out of range: " + AName.
    int ParamInt(const QString &AWord, const char *AName, int ADefault);
    bool HasParam(const char *AName);
    // A number; ADefault when missing or no number; outside ALow to AHigh
    // "E" AWord + ", value out of range: " + AName.
    float ParamNumber(const QString &AWord, const char *AName, float ADefault, float ALow,
                      float AHigh);
    // A length in millimetres (+-100,000), a size in points (0 to 1,000).
    float ParamMm(const QString &AWord, const char *AName, float ADefault);
    float ParamPoints(const QString &AWord, const char *AName, float ADefault);
    QColor ParamColor(const char *AName);
    // The text of "cn", else "c" replaced a second time (restricted).
    QString ParamTextLine();
    QString ParamTextPair(const QString &ACn, const QString &AC);
    // A parameter read raw and lower-cased.
    QString ParamRawLower(const char *AName);

    // Paragraph commands (uQelPdfParagraphWords.cpp).
    struct TParagraphParams;
    TParagraphParams ReadParagraphParams(const QString &AWord, bool AMaxHeight);
    float ParagraphWidth(const TParagraphParams &AParams) const;
    void PaintParagraph(const TQelPdfParagraph &AParagraph, const TParagraphParams &AParams);
    void Multi(const QString &AWord);
    void SplitParagraph(const QString &AText, const TParagraphParams &AParams);
    qsizetype FittingBlank(const QString &AText, float AHeight, float AAvailable,
                           const TParagraphParams &AParams) const;
    void MultiBB(const QString &AWord);
    void TextMax(const QString &AWord);
    void GridDefine();
    void GridRow();

    // Picture and barcode commands (uQelPdfPictureWords.cpp).
    void InsertPicture();
    void CreateBarcode();
    // Drops the open document (its working file goes).
    void DiscardDocument();
    // "E" AWord + ", not allowed during an export" while one runs.
    void RefuseDuringExport(const QString &AWord);
    // The export of the segments AWalk hands to its visitor, in order.
    void ExportSegments(const TQelSegmentWalk &AWalk);
    // True when the segment prints something: a right, and a PDF command
    // or a grid of the exported types.
    static bool PdfExportable(TQelPageSegment &ASegment);
    // The segment's page: its orientation, then a new page, or the
    // document's start on the first.
    void PdfPreparePage(TQelPageSegment &ASegment);
    void ResolveFont();

    std::unique_ptr<TQelPdfDocument> FDocument; // owned; the open document
    QString FDocumentFileName;                  // final file name, as the script gave it
    QString FTemporaryFileName;                 // "tfn" as given (the final name by default)
    bool FStartedEmpty = false;                 // the last start ended without a document
    bool FLandscape = false;                    // pages begun from now on are landscape
    TQelPdfFontStyle FFontStyle;                // the text font's values
    TQelPdfFont FFont;                          // resolved on the open document
    TQelPdfPen FDrawPen;                        // pen of lines and shapes
    QSizeF FPageSize;                           // points; (0, 0) before the first start
    int FPage = 0;                              // current page, 1 for the first
    float FY = 0;                               // current position, points from the top
    float FLineHeight = 0;                      // advance of a text line, points
    float FZoom = 0;                            // points per millimetre
    int FColCount = 0;                          // columns of the layout
    int FColNum = 0;                            // current column from 0
    float FColYPos = 0;                         // where columns begin, points
    std::array<TQelPdfColumn, KMaxColumns> FColMargins{};
    QSet<QString> FLineGroup; // "grp" values drawn since the start
    TQelPdfGrid FGrid;        // the grid of "#pdf_gdef"
    QString FPdfFileName;     // the file chosen in the export's save dialog
    bool FExporting = false;  // a page or segment export runs
};
