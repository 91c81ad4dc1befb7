// This file contains the "xls" module (see uQelXlsModule.h).
#include "uQelXlsModule.h"

#include "uOsStuff.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreter.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelXlsCells.h"
#include "uQelXlsReader.h"
#include "uQelXlsWriter.h"

#include <QFileInfo>
#include <climits>

namespace {

// Both the save dialog and the open dialog use this filter.
const QString KFilter = QStringLiteral("Excel workbook (*.xlsx)");
// The C++ operations have no script word to name in their errors, so this stands in its place, as
// in "xls, no row".
const QString KNoWord = QStringLiteral("xls");
// "#xls_cell" takes this colour as "no background": it is the default of "cl", and a cell given
// white explicitly gets no fill either.
constexpr TColor KWhite = 0xFFFFFF;

// Looks only at what follows the last dot, in either case: "a.XLSX" passes, "a.xlsx.bak" does not.
// The file need not exist.
bool isXlsxName(const QString &AFileName)
{
    return QFileInfo(AFileName).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace

TQelXlsModule::TQelXlsModule()
{
    // The handlers are static members that get the module as an argument, so the tables can hold
    // plain function pointers and one copy serves every instance.
    static const TQelWordRow<TQelXlsModule> words[] = {
        {"#xls_start", wkExact, "#xls_start", &CmdStart},
        {"#xls_stop", wkExact, "#xls_stop fn=FILE.xlsx o=Y", &CmdStop},
        {"#xls_sheet", wkExact, "#xls_sheet n=-1 c=TITLE fr=0 fc=0", &CmdSheet},
        {"#xls_row", wkExact, "#xls_row n=-1 h=20", &CmdRow},
        {"#xls_cell", wkExact,
         "#xls_cell z=TEXT frml=FORMULA y=TYPE n=-1 w=-1 a=ALIGN va=l cl=COLOR fc=COLOR fs=bius "
         "bt=thin bl=thin br=thin bb=thin cs=1",
         &CmdCell},
        {"#xls_delete_sheet", wkExact, "#xls_delete_sheet", &CmdDeleteSheet},
        {"#xls_page", wkExact, "#xls_page", &CmdPage},
        {"#xls_grid", wkExact, "#xls_grid i=SEGMENT n=TITLE", &CmdGrid},
        {"#xls_load", wkExact, "#xls_load fn=FILE.xlsx", &CmdLoad},
        {"#xls_looprows", wkExact,
         "#xls_looprows n=VAR er=COMMAND ern=COMMAND db=default m=2147483647 ert=N nex=N",
         &CmdLoopRows},
        {"#qm_flugtabelle", wkExact,
         "#qm_flugtabelle kid=KEY kid_kg=KEY vt=67 vtc=* z1= z2= z3=", &CmdFlugtabelle},
        {"#qm_busrouten_print", wkExact, "#qm_busrouten_print z=5 min=0", &CmdBusroutenPrint},
    };
    static const TQelFunctionRow<TQelXlsModule> functions[] = {
        {"$XLS_COUNT", qffNone, "$XLS_COUNT(sheets|rows|cells[,ADD])", &FnCount},
        {"$XLS_CELL", qffNone, "$XLS_CELL(INDEX)", &FnCell},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

TQelXlsModule::~TQelXlsModule() = default;

// --- State -------------------------------------------------------------------------------

TQelXlsSheet *TQelXlsModule::CurrentSheet()
{
    // The sheet is looked up by its index at each call, so a caller gets nullptr after a discard
    // or a deletion instead of an old address.
    return FWorkbook && FSheetIndex >= 0 ? &FWorkbook->Sheet(FSheetIndex) : nullptr;
}

TQelXlsRow *TQelXlsModule::CurrentRow()
{
    TQelXlsSheet *sheet = CurrentSheet();
    // The index is not compared with the row count here: whoever sets FRowIndex must give it a row
    // that exists in the current sheet, or -1.
    return sheet && FRowIndex >= 0 ? &sheet->Rows()[size_t(FRowIndex)] : nullptr;
}

void TQelXlsModule::DiscardWorkbook()
{
    // The three fields change together, because the indexes mean nothing without the workbook they
    // were taken from. Calling this with no workbook open does no harm, which TDiscardGuard relies
    // on after a step has already discarded it.
    FWorkbook.reset();
    FSheetIndex = -1;
    FRowIndex = -1;
}

TQelXlsWorkbook &TQelXlsModule::NewWorkbook()
{
    // The reference answered holds only until the next discard or replacement.
    SetWorkbook(std::make_unique<TQelXlsWorkbook>());
    return *FWorkbook;
}

void TQelXlsModule::SetWorkbook(std::unique_ptr<TQelXlsWorkbook> ABook)
{
    // Clears the selection along with the old workbook; otherwise the old sheet and row indexes
    // would be applied to ABook.
    DiscardWorkbook();
    FWorkbook = std::move(ABook);
}

// --- Operations --------------------------------------------------------------------------

TQelXlsSheet &TQelXlsModule::AppendSheet(const QString &ATitle)
{
    if (!FWorkbook)
        throw EQelError(KNoWord + QStringLiteral(", no workbook"));
    // The index is assigned only once the append has succeeded, so a title or limit that raises
    // leaves the former sheet and row selected. After it the row must go, since it counted rows of
    // the former sheet.
    FSheetIndex = FWorkbook->AppendSheet(ATitle);
    FRowIndex = -1;
    return FWorkbook->Sheet(FSheetIndex);
}

TQelXlsRow &TQelXlsModule::AppendRow()
{
    TQelXlsSheet *sheet = CurrentSheet();
    if (!sheet)
        throw EQelError(KNoWord + QStringLiteral(", no sheet"));
    FRowIndex = sheet->AppendRow();
    return sheet->Rows()[size_t(FRowIndex)];
}

namespace {

int putCell(TQelXlsRow &ARow, int AColumn, const TQelXlsCell &ACell)
{
    // Either way the answer is the column the cell landed in, which callers need for width, span
    // and style after an append.
    return AColumn < 0 ? TQelXlsWorkbook::AppendCell(ARow, ACell)
                       : TQelXlsWorkbook::PlaceCell(ARow, AColumn, ACell);
}

} // namespace

int TQelXlsModule::XlsCellValue(const QString &AText, TQelPageCellType AType, int AColumn,
                                const TQelXlsStyle &AStyle)
{
    TQelXlsRow *row = CurrentRow();
    if (!row)
        throw EQelError(KNoWord + QStringLiteral(", no row"));
    // The leading "::" picks the free function of the same name, which types the text; without it
    // the name would mean this method. XlsMakeCell then ties the typed cell to the workbook, and
    // putCell stores it.
    return putCell(*row, AColumn, XlsMakeCell(*FWorkbook, ::XlsCellValue(AText, AType), AStyle));
}

int TQelXlsModule::XlsCellFormula(const QString &AFormula, TQelPageCellType AType, int AColumn,
                                  const TQelXlsStyle &AStyle)
{
    TQelXlsRow *row = CurrentRow();
    if (!row)
        throw EQelError(KNoWord + QStringLiteral(", no row"));
    // Whether the cell is appended also decides the formula's number format, so the sign of
    // AColumn is passed on as well as used for the position.
    return putCell(*row, AColumn,
                   XlsMakeCell(*FWorkbook, ::XlsCellFormula(AFormula, AType, AColumn < 0), AStyle));
}

TQelXlsCell &TQelXlsModule::RowCell(int AColumn)
{
    TQelXlsRow *row = CurrentRow();
    if (!row)
        throw EQelError(KNoWord + QStringLiteral(", no row"));
    // A row of 3 cells accepts columns 0 to 2; column 3 raises. The reference answered points into
    // the row's cell list and must not be kept across a call that adds cells.
    if (AColumn < 0 || size_t(AColumn) >= row->Cells.size())
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AColumn));
    return row->Cells[size_t(AColumn)];
}

TQelXlsStyle TQelXlsModule::CellStyle(int AColumn)
{
    // A cell holds only the number of its style in the workbook, so this answers a copy; changes
    // to it take effect through SetCellStyle. RowCell raises first when there is no row, so
    // FWorkbook is set here.
    return FWorkbook->Style(RowCell(AColumn).Style);
}

void TQelXlsModule::SetCellStyle(int AColumn, TQelXlsStyle AStyle)
{
    TQelXlsCell &cell = RowCell(AColumn);
    // The number format belongs to the cell's value, not its look: a date cell given a new style
    // would otherwise show its bare day count. Whatever format AStyle carries is overwritten.
    AStyle.NumberFormat = FWorkbook->Style(cell.Style).NumberFormat;
    // The cell moves to the number of the new style; the style under its old number is left alone,
    // as other cells may use it.
    cell.Style = FWorkbook->InternStyle(AStyle);
}

void TQelXlsModule::SetCellBackground(int AColumn, TColor AColor)
{
    // Reading the whole style, changing one part and writing it back keeps the font, alignment and
    // borders the cell already had.
    TQelXlsStyle style = CellStyle(AColumn);
    style.Background = AColor;
    SetCellStyle(AColumn, style);
}

void TQelXlsModule::SetCellBorders(int AColumn, TQelXlsBorder ATop, TQelXlsBorder ALeft,
                                   TQelXlsBorder ARight, TQelXlsBorder ABottom)
{
    TQelXlsStyle style = CellStyle(AColumn);
    style.Borders[xsTop] = ATop;
    style.Borders[xsLeft] = ALeft;
    style.Borders[xsRight] = ARight;
    style.Borders[xsBottom] = ABottom;
    SetCellStyle(AColumn, style);
}

// The columns the span covers get empty cells, so that the next appended
// cell follows the span and a cell's index stays its column.
void TQelXlsModule::SetCellSpan(int AColumn, int AColumns, int ARows)
{
    RowCell(AColumn); // the cell must exist
    TQelXlsSheet &sheet = *CurrentSheet();
    sheet.SetSpan(FRowIndex, AColumn, TQelXlsSpan{AColumns, ARows});
    // The span is read back because the sheet decides what it records. Without an entry nothing is
    // covered and no cells are added.
    const auto span = sheet.Spans().find({FRowIndex, AColumn});
    if (span == sheet.Spans().end())
        return;
    TQelXlsRow &row = *CurrentRow();
    // A span of 3 columns at column 2 gives end 5: the row is filled up to column 4 and the next
    // appended cell lands in column 5. A row that is already longer keeps its cells, and rows
    // below the current one are not filled.
    const size_t end = size_t(AColumn + span->second.Columns);
    if (row.Cells.size() < end)
        row.Cells.resize(end);
}

void TQelXlsModule::SetCellWidth(int AColumn, double APixels)
{
    // The width applies to the whole sheet column, yet the current row must have a cell there.
    // This check also ensures that CurrentSheet() is not null below.
    RowCell(AColumn);
    CurrentSheet()->SetColumnWidth(AColumn, APixels);
}

void TQelXlsModule::SaveWorkbook(const QString &AFileName)
{
    if (!FWorkbook)
        throw EQelError(KNoWord + QStringLiteral(", no workbook"));
    // The workbook and the selection stay as they are, so a caller that is done with them must
    // discard them itself. The ending of the name is checked before this call, in XlsxPath or
    // OfferWorkbook.
    QelSaveXlsx(*FWorkbook, AFileName);
}

bool TQelXlsModule::OfferWorkbook(const QString &AProposedName, bool AOpen)
{
    const QString fileName = QelSaveFileDialog(AProposedName, KFilter);
    if (fileName.isEmpty())
        return false;
    // The name typed in the dialog may carry another ending. The error is raised without a word in
    // front, as callers run this through Guarded, which adds it.
    if (!isXlsxName(fileName))
        throw EQelError(QStringLiteral("only .xlsx files can be written: ") + fileName);
    SaveWorkbook(fileName);
    // Reached only after a successful save, since a failed one raises.
    if (AOpen)
        QelOpenDocument(*FInter, fileName);
    return true;
}

// --- Command helpers ---------------------------------------------------------------------

bool TQelXlsModule::Condition()
{
    // A missing "cnd" counts as true. Commands ask this before anything else, so a word that is
    // switched off neither fails for want of a workbook nor changes the selection.
    return FindParamBooleanReplaced(QStringLiteral("cnd"), true);
}

void TQelXlsModule::Fail(const QString &AText)
{
    if (FInter)
        FInter->LogError(AText);
    // The throw follows the log entry so that this method never returns, with or without an
    // interpreter. Callers depend on that: they use the checked pointer straight after Fail
    // without a return of their own.
    throw EQelError(AText);
}

TQelXlsWorkbook &TQelXlsModule::NeedWorkbook(const QString &AWord)
{
    if (!FWorkbook)
        Fail(AWord + QStringLiteral(", no workbook"));
    return *FWorkbook;
}

TQelXlsSheet &TQelXlsModule::NeedSheet(const QString &AWord)
{
    // The checks run from the outside in, so the message names the first thing missing: without a
    // workbook even a row word reports "no workbook".
    NeedWorkbook(AWord);
    if (FSheetIndex < 0)
        Fail(AWord + QStringLiteral(", no sheet"));
    return *CurrentSheet();
}

TQelXlsRow &TQelXlsModule::NeedRow(const QString &AWord)
{
    NeedSheet(AWord);
    if (FRowIndex < 0)
        Fail(AWord + QStringLiteral(", no row"));
    return *CurrentRow();
}

void TQelXlsModule::Guarded(const QString &AWord, const std::function<void()> &AStep)
{
    QString message;
    try {
        AStep();
        return;
    } catch (const EQelError &error) {
        // Only EQelError is turned into a message; other exceptions pass through. Under
        // "#xls_stop" the text "only .xlsx files can be written: a.csv" becomes "#xls_stop, only
        // .xlsx files can be written: a.csv". Steps should raise plain errors and leave the
        // logging to the Fail below.
        message = error.Message();
    }
    Fail(AWord + QStringLiteral(", ") + message);
}

QString TQelXlsModule::XlsxPath(const QString &AWord, const QString &AFileName,
                                const QString &AMessage)
{
    QString path;
    Guarded(AWord, [&] { path = QelLocalPath(AFileName); });
    // The ending is tested on the converted path, while the message shows the name as the script
    // gave it. AMessage brings its own leading comma.
    if (!isXlsxName(path))
        Fail(AWord + AMessage + AFileName);
    return path;
}

// --- Commands ----------------------------------------------------------------------------

void TQelXlsModule::RefuseDuringExport(const QString &AWord)
{
    // An export runs the segments' own xls commands, and these may contain any word. Starting,
    // loading or stopping there would replace or discard the workbook the export is filling; words
    // that add sheets, rows and cells stay allowed.
    if (FExporting)
        Fail(AWord + QStringLiteral(", not allowed during an export"));
}

void TQelXlsModule::CmdStart(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    AModule.RefuseDuringExport(QStringLiteral("#xls_start"));
    AModule.NewWorkbook();
}

// The workbook is discarded after the save and after a cancelled dialog; a
// failed save keeps it.
void TQelXlsModule::CmdStop(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_stop");
    AModule.RefuseDuringExport(word);
    AModule.NeedWorkbook(word);
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const bool open = AModule.FindParamBooleanReplaced(QStringLiteral("o"), true);
    if (fileName.isEmpty()) {
        // The answer is not looked at: a cancelled dialog and a save both go on to the discard at
        // the end. An error leaves through Guarded before it.
        AModule.Guarded(word, [&] { AModule.OfferWorkbook(QStringLiteral("qel_export"), open); });
    } else {
        const QString path =
            AModule.XlsxPath(word, fileName, QStringLiteral(", only .xlsx files can be written: "));
        AModule.Guarded(word, [&] { AModule.SaveWorkbook(path); });
        if (open)
            QelOpenDocument(*AModule.FInter, path);
    }
    AModule.DiscardWorkbook();
}

void TQelXlsModule::CmdSheet(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    TQelXlsWorkbook &book = AModule.NeedWorkbook(QStringLiteral("#xls_sheet"));
    const int n = AModule.FindParamIntegerReplaced(QStringLiteral("n"), -1);
    // With 2 sheets, n=0 and n=1 select; n=-1, n=2 or anything higher appends one sheet, and only
    // then is the title "c" read.
    if (n < 0 || n >= book.SheetCount()) {
        AModule.AppendSheet(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
    } else {
        AModule.FSheetIndex = n;
        AModule.FRowIndex = -1;
    }
    // The freeze is set on selection too, so selecting a sheet without "fr" and "fc" sets both
    // back to 0.
    AModule.CurrentSheet()->SetFreeze(AModule.FindParamIntegerReplaced(QStringLiteral("fr"), 0),
                                      AModule.FindParamIntegerReplaced(QStringLiteral("fc"), 0));
}

void TQelXlsModule::CmdRow(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_row");
    TQelXlsSheet &sheet = AModule.NeedSheet(word);
    const int n = AModule.FindParamIntegerReplaced(QStringLiteral("n"), -1);
    // With 3 rows, n=0 to n=2 select. Both n=3 and n=7 append a single row; no gap is filled.
    if (n < 0 || n >= sheet.RowCount())
        AModule.Guarded(word, [&] { AModule.AppendRow(); });
    else
        AModule.FRowIndex = n;
    // Applies to a selected row as well: naming it again without "h" gives it the height 20.
    AModule.CurrentRow()->Height = AModule.FindParamSingle(QStringLiteral("h"), 20);
}

void TQelXlsModule::CmdCell(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_cell");
    AModule.NeedRow(word);
    const auto replaced = [&](const char *AName, const QString &ADefault) {
        return AModule.FindParamStringReplaced(QLatin1String(AName), ADefault);
    };
    // A missing border parameter arrives as an empty word, which means thin. A cell therefore has
    // all four borders unless the script says "none".
    const auto border = [&](const char *AName) {
        return XlsBorderFromWord(
            AModule.FindParamStringReplacedLower(QLatin1String(AName), QString()));
    };
    const QString z = replaced("z", QString());
    const QString formula = replaced("frml", QString());
    const TQelPageCellType type =
        StrToCellType(AModule.FindParamStringLower(QStringLiteral("y"), QString()));
    const int n = AModule.FindParamIntegerReplaced(QStringLiteral("n"), -1);
    // A negative width leaves the column's width alone; 0 is a width and is set.
    const float width = AModule.FindParamSingleReplaced(QStringLiteral("w"), -1);

    TQelXlsStyle style;
    TQelCustomInterpreter *exec = AModule.ExecInter();
    style.HAlign =
        XlsHAlign(exec->FindParamAlignment(exec->LineP(), QStringLiteral("a"), taLeftJustify));
    // The default "l" is neither "b" nor "c" and so gives top.
    style.VAlign = XlsVAlign(replaced("va", QStringLiteral("l")));
    const TColor background = AModule.FindParamColor(QStringLiteral("cl"), KWhite);
    if (background != KWhite)
        style.Background = background;
    style.FontColor = AModule.FindParamColor(QStringLiteral("fc"), 0);
    style.FontStyle =
        XlsFontStyle(AModule.FindParamStringReplacedLower(QStringLiteral("fs"), QString()));
    style.Borders[xsTop] = border("bt");
    style.Borders[xsLeft] = border("bl");
    style.Borders[xsRight] = border("br");
    style.Borders[xsBottom] = border("bb");
    const int span = AModule.FindParamIntegerReplaced(QStringLiteral("cs"), 1);

    AModule.Guarded(word, [&] {
        // A formula wins over "z". The column answered is needed below, because with n=-1 it is
        // known only once the cell has been appended.
        const int column = formula.isEmpty() ? AModule.XlsCellValue(z, type, n, style)
                                             : AModule.XlsCellFormula(formula, type, n, style);
        if (width >= 0)
            AModule.SetCellWidth(column, width);
        // Width and span come after the cell, since both raise for a column without one. If either
        // raises, the cell already written stays in the row.
        AModule.SetCellSpan(column, span);
    });
}

void TQelXlsModule::CmdDeleteSheet(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    AModule.NeedSheet(QStringLiteral("#xls_delete_sheet"));
    AModule.FWorkbook->DeleteSheet(AModule.FSheetIndex);
    // After deleting sheet 1 of 3, index 1 would mean the sheet that followed it, so the selection
    // is cleared rather than kept.
    AModule.FSheetIndex = -1;
    AModule.FRowIndex = -1;
}

// A cancelled dialog leaves a new empty workbook; a file that cannot be
// read leaves the workbook open before (and its sheet and row) as it was.
void TQelXlsModule::CmdLoad(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_load");
    AModule.RefuseDuringExport(word);
    QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    if (fileName.isEmpty()) {
        fileName = QelOpenFileDialog(KFilter);
        if (fileName.isEmpty()) {
            AModule.NewWorkbook();
            return;
        }
    }
    const QString path =
        AModule.XlsxPath(word, fileName, QStringLiteral(", only .xlsx files can be read: "));
    std::unique_ptr<TQelXlsWorkbook> book;
    // Loading goes into a local workbook first, and the open one is replaced only after it
    // succeeded. No sheet is selected afterwards: a script needs "#xls_sheet n=0" before it can
    // reach the rows.
    AModule.Guarded(word, [&] { book = QelLoadXlsx(path); });
    AModule.SetWorkbook(std::move(book));
}

// The command may change the workbook: the loop ends when the sheet it walks
// is gone, and it walks the rows the sheet has at each step.
void TQelXlsModule::CmdLoopRows(TQelXlsModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xls_looprows");
    // The address identifies the sheet throughout the loop, because its index can shift when the
    // command deletes a sheet in front of it.
    TQelXlsSheet *const sheet = &AModule.NeedSheet(word);
    TQelXlsWorkbook *const book = AModule.FWorkbook.get();
    const QString variable = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    QString command = AModule.FindParamStringReplaced(QStringLiteral("er"), QString());
    // "ern" is read without replacement, so its placeholders reach EachRow as written, whereas
    // those in "er" are replaced once, before the first row. When both are given, "ern" wins.
    const QString rawCommand = AModule.FindParamString(QStringLiteral("ern"), QString());
    if (!rawCommand.isEmpty())
        command = rawCommand;
    const QString connection =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("m"), INT_MAX);
    const bool eachRowTrans = AModule.FindParamBooleanReplaced(QStringLiteral("ert"), false);
    const bool noException = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    TQelCustomInterpreter *const exec = AModule.ExecInter();

    const auto sheetIndex = [&]() {
        // The book is compared by address before it is used, because the command may have
        // discarded it. If sheet 0 is deleted while sheet 1 is walked, the search finds the walked
        // sheet at index 0.
        if (AModule.FWorkbook.get() != book)
            return -1;
        for (int i = 0; i < book->SheetCount(); ++i) {
            if (&book->Sheet(i) == sheet)
                return i;
        }
        return -1;
    };
    for (int k = 0;; ++k) {
        const int index = sheetIndex();
        // The order of the two tests matters: the row count may be read only once the sheet is
        // known to exist still. Rows the command appends are walked too, so a command that appends
        // one each time ends only at "m".
        if (index < 0 || k >= sheet->RowCount())
            return;
        // Sheet and row are selected anew at each step, as the command may have moved to others.
        // The loop does not restore the selection it started from.
        AModule.FSheetIndex = index;
        AModule.FRowIndex = k;
        // The variable receives the row's index counted from 0, the same number "#xls_row n="
        // takes.
        if (!variable.isEmpty())
            AModule.FInter->SetVariable(variable, IntToStr(k));
        exec->EachRow(connection, command, word, eachRowTrans, noException);
        // Tested after the row has run: m=2 runs rows 0 and 1, then logs and ends. With the
        // default INT_MAX the loop ends here before k could overflow.
        if (k + 1 >= max) {
            AModule.FInter->DoLog(
                QStringLiteral("I"),
                QStringLiteral("#xls_looprows, Max (%1) reached, loop aborted").arg(max));
            return;
        }
    }
}

// --- Functions ---------------------------------------------------------------------------

QString TQelXlsModule::FnCount(TQelXlsModule &AModule, const QString &, const QStringList &AParams)
{
    if (AParams.isEmpty())
        AModule.Fail(QStringLiteral("$XLS_COUNT - Number of Params less 1"));
    const QString what = QelLower(AParams.first().trimmed());
    int count = 0;
    if (what == u"sheets") {
        // What is missing counts as 0 instead of failing, so a script can use this function to
        // test for a workbook, sheet or row.
        count = AModule.FWorkbook ? AModule.FWorkbook->SheetCount() : 0;
    } else if (what == u"rows") {
        const TQelXlsSheet *sheet = AModule.CurrentSheet();
        count = sheet ? sheet->RowCount() : 0;
    } else if (what == u"cells") {
        const TQelXlsRow *row = AModule.CurrentRow();
        count = row ? int(row->Cells.size()) : 0;
    } else {
        AModule.Fail(QStringLiteral("$XLS_COUNT - unknown count: ") + AParams.first());
    }
    const int add = AParams.size() > 1 ? StrToIntDef(AParams.at(1).trimmed(), 0) : 0;
    // ADD turns a count into an index: with 5 rows, "$XLS_COUNT(rows,-1)" gives 4, the last row.
    // An ADD that is no integer counts as 0, and the 64-bit sum cannot overflow.
    return IntToStr(qint64(count) + add);
}

QString TQelXlsModule::FnCell(TQelXlsModule &AModule, const QString &, const QStringList &AParams)
{
    if (AParams.isEmpty())
        AModule.Fail(QStringLiteral("$XLS_CELL - Number of Params less 1"));
    const QString word = QStringLiteral("$XLS_CELL");
    AModule.NeedRow(word);
    // Cells count from 0, and an INDEX that is no integer reads as 0, the first cell. One outside
    // the row raises the index error of RowCell.
    const int index = StrToIntDef(AParams.first().trimmed(), 0);
    return AModule.FWorkbook->CellText(AModule.RowCell(index));
}
