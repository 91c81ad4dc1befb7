// This file contains TQelXlsModule, the "xls" module: QSL scripts build a
// spreadsheet workbook cell by cell, save it as an .xlsx file, load one and
// walk its rows.
//
// State: the open workbook (none until "#xls_start" or "#xls_load"), its
// current sheet and the current row of that sheet.  Replacing or discarding
// the workbook clears the sheet and row; deleting the current sheet clears
// both; selecting a sheet clears the row.
//
//     #xls_start                       new empty workbook
//     #xls_sheet n=-1 c=TITLE fr=0 fc=0  select sheet n or append one
//     #xls_row n=-1 h=20               select row n or append one; its height
//     #xls_cell z=TEXT y=curr n=2 ...  one cell in the current row
//     #xls_stop fn=out.xlsx o=N        save (atomically), then discard
//
// Every word reads "cnd" first.  Without a workbook, sheet or row a word
// fails with "E" word + ", no workbook" (", no sheet", ", no row").  Only
// .xlsx files are written and read.
//
// The C++ operations below the contract serve the page and segment exports
// and the customer's reports: they make and discard the workbook, append
// sheets, rows and typed cells, and style cells of the current row.  They
// raise EQelError ("xls, no sheet", a spreadsheet limit, a save error).
//
// Page and segment exports (uQelXlsPageExport.cpp):
//
//     #xls_page                        every segment of the form's page
//     #xls_grid i=SEGMENT n=TITLE      a segment's grid into a new sheet
//
// An export (the two words' page export, "#page_xls", the header button
// "X") owns the module's workbook: it discards a script's workbook, makes
// a new one, exports each segment into it (a segment's xls command "xc" in
// a new level, else a grid into a sheet of its own), offers it in the save
// dialog as "qel_export", opens the saved file and discards the workbook
// on every way out.  With no sheet after the segments it logs "W" "xls
// export, nothing to export" and asks nothing.  While it runs,
// "#xls_start", "#xls_load" and "#xls_stop" fail with "E" word + ", not
// allowed during an export", another export with "E" "xls export, not
// allowed during an export".  A segment, or a grid column, on which the
// user has no right exports nothing.
//
// The customer's reports (uQelXlsReportWords.cpp), which read no "cnd":
//
//     #qm_flugtabelle kid=KEY kid_kg=KEY vt=67 vtc=* z1= z2= z3=
//     #qm_busrouten_print z=5 min=0
//
// Each discards the open workbook, makes a new one that the customer
// module writes through QelXlsReportsSlot (uQelExchangeServices.h), offers
// it as "flugtabelle" or "bustabelle", opens the saved file and discards
// it on every way out.  Without the customer module the words log "E"
// "<word>: customer module not linked"; during an export "E" word + ",
// not allowed during an export".
#pragma once

#include "uQelInterpreterCustomModule.h"
#include "uQelPageExports.h"
#include "uQelTypes.h"
#include "uQelXlsWorkbook.h"

#include <functional>
#include <memory>

class QObject;
class TQelPageSegment;
class TQelSimpleGrid;

class TQelXlsModule : public TQelInterpreterCustomModule {
public:
    TQelXlsModule();
    ~TQelXlsModule() override;

    // --- The workbook, sheet and row; nullptr when there is none. ----------
    TQelXlsWorkbook *Workbook() { return FWorkbook.get(); }
    TQelXlsSheet *CurrentSheet();
    TQelXlsRow *CurrentRow();
    int CurrentSheetIndex() const { return FSheetIndex; }
    int CurrentRowIndex() const { return FRowIndex; }

    // --- Operations for the exports and reports. -----------------------------
    void DiscardWorkbook();
    // Discards the open workbook and makes a new empty one.
    TQelXlsWorkbook &NewWorkbook();
    // Replaces the workbook by ABook (a loaded one); no sheet is selected.
    void SetWorkbook(std::unique_ptr<TQelXlsWorkbook> ABook);
    // Appends a sheet (its title by the file format's rules) that becomes
    // the current sheet, without a current row.
    TQelXlsSheet &AppendSheet(const QString &ATitle);
    // Appends a row to the current sheet; it becomes the current row.
    TQelXlsRow &AppendRow();
    // A typed cell (uQelXlsCells.h) appended to the current row (AColumn
    // below 0) or placed at the column; answers its column.
    int XlsCellValue(const QString &AText, TQelPageCellType AType, int AColumn = -1,
                     const TQelXlsStyle &AStyle = TQelXlsStyle());
    int XlsCellFormula(const QString &AFormula, TQelPageCellType AType, int AColumn = -1,
                       const TQelXlsStyle &AStyle = TQelXlsStyle());
    // The style of the current row's cell at the column, and a new one (the
    // cell's number format stays).
    TQelXlsStyle CellStyle(int AColumn);
    void SetCellStyle(int AColumn, TQelXlsStyle AStyle);
    void SetCellBackground(int AColumn, TColor AColor);
    void SetCellBorders(int AColumn, TQelXlsBorder ATop, TQelXlsBorder ALeft, TQelXlsBorder ARight,
                        TQelXlsBorder ABottom);
    // The cell spans AColumns columns and ARows rows from the current row;
    // the row gets empty cells up to the span's last column.
    void SetCellSpan(int AColumn, int AColumns, int ARows = 1);
    // The width of the cell's column, in pixels.
    void SetCellWidth(int AColumn, double APixels);
    // Saves the workbook as AFileName (.xlsx only); the workbook stays.
    void SaveWorkbook(const QString &AFileName);
    // Offers the workbook in the save dialog with the proposed name and
    // saves it there; opens the saved file when AOpen.  False when the
    // dialog was cancelled.  The workbook stays.
    bool OfferWorkbook(const QString &AProposedName, bool AOpen);

    // --- Page and segment exports (uQelXlsPageExport.cpp). ------------------
    // APage is a page, ASegment a segment's Object(); other objects export
    // nothing.
    void ExportPageXls(QObject *APage) override;
    void ExportSegmentXls(QObject *ASegment) override;
    // One segment into the open workbook: its xls command, else the grid of
    // a grid-like segment into a new sheet, else nothing.
    void XlsExportSegment(TQelPageSegment &ASegment);
    // The grid's header, shown (filtered, sorted) and footer rows into a
    // new sheet titled ATitle, or the segment's name when it is empty.
    void XlsGridToSheet(TQelSimpleGrid &AGrid, const QString &ATitle);
    bool Exporting() const { return FExporting; }

    // Discards the module's workbook when it goes: an export or report
    // holds one from its start, so that no workbook is left also when a
    // step fails.
    class TDiscardGuard {
    public:
        explicit TDiscardGuard(TQelXlsModule &AModule) : FModule(AModule) {}
        ~TDiscardGuard() { FModule.DiscardWorkbook(); }
        TDiscardGuard(const TDiscardGuard &) = delete;
        TDiscardGuard &operator=(const TDiscardGuard &) = delete;

    private:
        TQelXlsModule &FModule;
    };

private:
    static void CmdStart(TQelXlsModule &AModule, int);
    static void CmdStop(TQelXlsModule &AModule, int);
    static void CmdSheet(TQelXlsModule &AModule, int);
    static void CmdRow(TQelXlsModule &AModule, int);
    static void CmdCell(TQelXlsModule &AModule, int);
    static void CmdDeleteSheet(TQelXlsModule &AModule, int);
    static void CmdLoad(TQelXlsModule &AModule, int);
    static void CmdLoopRows(TQelXlsModule &AModule, int);
    static void CmdPage(TQelXlsModule &AModule, int);
    static void CmdGrid(TQelXlsModule &AModule, int);
    static void CmdFlugtabelle(TQelXlsModule &AModule, int);
    static void CmdBusroutenPrint(TQelXlsModule &AModule, int);
    // A customer report: written through the slot, offered as AProposedName.
    void Report(int AReport, const QString &AWord, const QString &AProposedName);
    static QString FnCount(TQelXlsModule &AModule, const QString &, const QStringList &AParams);
    static QString FnCell(TQelXlsModule &AModule, const QString &, const QStringList &AParams);

    bool Condition();
    // The workbook, sheet or row, or "E" AWord + ", no ..." (which raises).
    TQelXlsWorkbook &NeedWorkbook(const QString &AWord);
    TQelXlsSheet &NeedSheet(const QString &AWord);
    TQelXlsRow &NeedRow(const QString &AWord);
    // The cell of the current row at the column, or the list's index error.
    TQelXlsCell &RowCell(int AColumn);
    // Runs AStep; a spreadsheet limit or file error it raises becomes the
    // "E" message AWord + ", " + its text.
    void Guarded(const QString &AWord, const std::function<void()> &AStep);
    [[noreturn]] void Fail(const QString &AText);
    // AFileName as a local path; "E" AWord + AMessage + AFileName when it is
    // no .xlsx file name.
    QString XlsxPath(const QString &AWord, const QString &AFileName, const QString &AMessage);
    // "E" AWord + ", not allowed during an export" while one runs.
    void RefuseDuringExport(const QString &AWord);
    // The export of the segments AWalk hands to its visitor, in order.
    void ExportSegments(const TQelSegmentWalk &AWalk);

    std::unique_ptr<TQelXlsWorkbook> FWorkbook; // owned; none until a command makes one
    int FSheetIndex = -1;                       // the current sheet of FWorkbook, -1: none
    int FRowIndex = -1;                         // the current row of that sheet, -1: none
    bool FExporting = false;                    // a page or segment export runs
};
