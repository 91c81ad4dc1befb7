// This file contains the segment lines of the "frm" module (see
// uQelFrmSegmentCommands.h).
#include "uQelFrmSegmentCommands.h"

#include "dmMain.h"
#include "uOsStuff.h"
#include "uQelEncoding.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmSynopses.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStringList.h"

#include <QFile>
#include <QFileInfo>

using P = TQelFrmPageCommands;

// Which grid parameters a segment line reads, and how.
struct TQelFrmSegmentCommands::TGridParams {
    // When this is false the header and footer counts on the module stay as they were. Only the
    // value list line uses it that way.
    bool RowCounts = true;          // "hrc", "frc"
    bool RowCountsReplaced = true;  // else raw
    // Only GrdSeg turns this on. The other grid lines need a plain number in "fcc".
    bool FixedColsReplaced = false; // "fcc"; else raw
    bool SelectionColumn = true;    // "sc"
    bool NoHorizontalBar = true;    // "whs"
    bool AddCommand = true;         // "acmd"
};

// ---- the common set-up ------------------------------------------------------------

TQelPageSegment &TQelFrmSegmentCommands::AddSegment(TQelFrmModule &AModule,
                                                    TQelPageSegmentType AType)
{
    // The page is checked before the category. The lines below dereference FLastCat, so
    // DefinitionError must not return here.
    P::RequirePage(AModule);
    if (!AModule.FLastCat)
        P::DefinitionError(AModule, QStringLiteral("no category"));
    TQelCustomInterpreter &exec = P::Exec(AModule);
    TQelPageSegment &segment = *AModule.FLastCat->Segments()->Add();
    // From here on "#text_line" and "#btns_btn" find the new segment through FLastSeg. It is
    // registered before its parameters are read, so an exception in one of the replacements below
    // leaves it in the category and as the last segment.
    AModule.FLastSeg = &segment;
    segment.LineP = exec.LineP();
    segment.SegmentName = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    segment.SetSegmentType(AType);
    const TQelRight right = exec.GetRight(QString());
    segment.SetSegRight(right);
    // Only qrWrite leaves the segment editable. A segment with qrNone is still created and keeps
    // that right, whereas BtnsBtn adds no button at all for qrNone.
    segment.SetReadOnly(right != qrWrite);
    segment.SetHeader(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
    segment.SetButtons(AModule.FindParamStringReplaced(QStringLiteral("b"), QString()));
    // The open state is read without replacing functions, unlike the parameters around it, so "oc"
    // must hold its letter literally. A line without it counts as "o".
    segment.SetOpenClose(StrToOpenCloseType(
        AModule.FindParamStringLower(QStringLiteral("oc"), QStringLiteral("o"))));
    // A missing "mho" or "mhc" is stored as -1, so a height of 0 written in the line stays
    // distinct from no height at all.
    segment.MaxHeightOpened = AModule.FindParamSingleReplaced(QStringLiteral("mho"), -1);
    segment.MaxHeightClosed = AModule.FindParamSingleReplaced(QStringLiteral("mhc"), -1);
    segment.AutoSizeOpened = AModule.FindParamBooleanReplaced(QStringLiteral("aso"), false);
    segment.AutoSizeClosed = AModule.FindParamBooleanReplaced(QStringLiteral("asc"), false);
    segment.PdfCommand = AModule.FindParamStringReplaced(QStringLiteral("pc"), QString());
    segment.XlsCommand = AModule.FindParamStringReplaced(QStringLiteral("xc"), QString());
    return segment;
}

void TQelFrmSegmentCommands::KeepDataTables(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TQelCustomInterpreter &exec = P::Exec(AModule);
    for (int i = 0; i < 10; ++i) {
        // Slot 0 has no digit and the others carry their index: i = 0 reads "t" and i = 3 reads
        // "t3". The same suffix picks the key, so a table and its key cannot drift apart.
        const QString suffix = i == 0 ? QString() : QString::number(i);
        const QString table = AModule.FindParamStringReplaced(u't' + suffix, QString());
        // A gap does not end the loop. A line with "t" and "t2" but no "t1" fills slots 0 and 2
        // and leaves slot 1 untouched, so the index always matches the digit in the line.
        if (table.isEmpty())
            continue;
        ASegment.SetDataTable(i, table);
        ASegment.SetDataKey(i, exec.GetPrimaryKey(exec.LineP(), suffix));
    }
}

// ---- grids -------------------------------------------------------------------------

void TQelFrmSegmentCommands::ApplyGridParams(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                             const TGridParams &AParams)
{
    // The parameters fall into groups that the caller switches on or off through AParams. A group
    // that is off is not read at all, so its functions are not run and the grid keeps its own
    // setting.
    if (AParams.RowCounts) {
        const auto count = [&AModule, &AParams](const char *AName, int ADefault) {
            const QString name = QLatin1String(AName);
            return AParams.RowCountsReplaced ? AModule.FindParamIntegerReplaced(name, ADefault)
                                             : AModule.FindParamInteger(name, ADefault);
        };
        // The counts are kept on the module and not in the segment, so the next segment line that
        // reads them overwrites them. Without parameters a grid gets one header row and no footer
        // row.
        AModule.FHeaderRowCount = count("hrc", 1);
        AModule.FFooterRowCount = count("frc", 0);
    }
    const QString fcc = QStringLiteral("fcc");
    // "fcc" and "clt" are read for every caller. Whether functions in "fcc" are replaced depends
    // on the line type, while those in "clt" always are.
    const int fixedCols = AParams.FixedColsReplaced ? AModule.FindParamIntegerReplaced(fcc, 0)
                                                    : AModule.FindParamInteger(fcc, 0);
    const TQelGridLineType lineType = StrToGridLineType(
        AModule.FindParamStringReplaced(QStringLiteral("clt"), QStringLiteral("sf")));
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    // A segment without a simple grid is not an error here: the values have been read and are then
    // dropped.
    if (grid) {
        grid->Columns().FixedColsCount = fixedCols;
        grid->Columns().LineType = lineType;
    }
    // The cast gives null both when the segment has no grid widget and when the widget is of
    // another class, so each use below tests it.
    auto *widget = dynamic_cast<TQelSimpleGridWidget *>(ASegment.Grid());
    if (AParams.SelectionColumn) {
        // The parameter is read before the widget is tested, so functions in it run either way. A
        // missing "sc" passes -1 on, which overwrites an earlier selection column instead of
        // keeping it.
        const int column = AModule.FindParamIntegerReplaced(QStringLiteral("sc"), -1);
        if (widget)
            widget->SetSelectionColumn(column);
    }
    if (AParams.NoHorizontalBar) {
        const bool without = AModule.FindParamBooleanReplaced(QStringLiteral("whs"), false);
        if (widget)
            widget->SetWithoutHorizontalScrollBar(without);
    }
    if (AParams.AddCommand) {
        const QString command = AModule.FindParamStringReplaced(QStringLiteral("acmd"), QString());
        if (grid)
            grid->AddCommand = command;
    }
}

// "cc" columns of the widths "w<i>" (a width below 0 adds none) and the
// stretches "wst<i>": value lists and structured grids.
void TQelFrmSegmentCommands::AddFixedColumns(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    // The numbers run from 1 to "cc", so a count of 0 or less adds no column, and widths numbered
    // above the count are never read. With the default of 2 a "w3" has no effect.
    const int count = AModule.FindParamIntegerReplaced(QStringLiteral("cc"), 2);
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i);
        const int width = AModule.FindParamIntegerReplaced(QStringLiteral("w") + number, -1);
        const int stretch = AModule.FindParamIntegerReplaced(QStringLiteral("wst") + number, -1);
        // A skipped number leaves no empty place. With cc=3, w1=100 and w3=50 the grid gets two
        // columns, and the one from "w3" becomes the second, so a column's position can differ
        // from its number.
        if (width < 0 || !grid)
            continue;
        TQelSgColumn *column = grid->Columns().Add();
        column->SetWidth(width);
        column->SetStretch(stretch);
        // A width of 0 still adds the column but hides its cells. With w1=100 and w2=0 both
        // columns exist, and only the first is visible. Leaving "w2" out would add no second
        // column.
        column->CellVisible = width > 0;
    }
}

// Reads every group of grid parameters, with functions replaced in the counts and in "fcc" too.
// The columns are not made here, unlike in SGrdSeg and VlSeg.
void TQelFrmSegmentCommands::GrdSeg(TQelFrmModule &AModule)
{
    TGridParams params;
    params.FixedColsReplaced = true;
    ApplyGridParams(AModule, AddSegment(AModule, stGrid), params);
}

void TQelFrmSegmentCommands::XGrdSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = AddSegment(AModule, stXGrid);
    // The list lives on the module and not on the segment, so what an earlier cross grid left
    // there is freed before this one is set up. It follows AddSegment, so an exception there
    // leaves the old entries alone.
    TQelFrmModule::FreeNamedObjects(AModule.FXGridCols);
    TGridParams params;
    // Here the row counts are read raw, so a function written in "hrc" or "frc" is not replaced,
    // unlike in "#grd_seg".
    params.RowCountsReplaced = false;
    ApplyGridParams(AModule, segment, params);
}

void TQelFrmSegmentCommands::XXGrdSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = AddSegment(AModule, stXXGrid);
    // This type uses both module lists, so both are freed. XGrdSeg frees only the first and leaves
    // FXXGridCols as it is.
    TQelFrmModule::FreeNamedObjects(AModule.FXGridCols);
    TQelFrmModule::FreeNamedObjects(AModule.FXXGridCols);
    TGridParams params;
    params.RowCountsReplaced = false;
    // "whs" and "acmd" are not read for this type. Writing them in the line has no effect here,
    // and the widget and grid keep what they had.
    params.NoHorizontalBar = false;
    params.AddCommand = false;
    ApplyGridParams(AModule, segment, params);
}

void TQelFrmSegmentCommands::SGrdSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = AddSegment(AModule, stSGrid);
    TGridParams params;
    // No selection column and no add command are read for this type. The row counts keep their
    // default of being replaced.
    params.SelectionColumn = false;
    params.AddCommand = false;
    ApplyGridParams(AModule, segment, params);
    // The columns come from the segment line itself, through "cc", "w<i>" and "wst<i>".
    AddFixedColumns(AModule, segment);
}

void TQelFrmSegmentCommands::VlSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = AddSegment(AModule, stValueList);
    TGridParams params;
    // Without this the defaults of one header row and no footer row would overwrite the counts
    // that an earlier grid line left on the module.
    params.RowCounts = false;
    params.SelectionColumn = false;
    params.AddCommand = false;
    ApplyGridParams(AModule, segment, params);
    AddFixedColumns(AModule, segment);
}

// ---- text, buttons ------------------------------------------------------------------

void TQelFrmSegmentCommands::TextSeg(TQelFrmModule &AModule)
{
    // The returned segment is not needed, because the "#text_line" lines that follow reach it
    // through FLastSeg.
    AddSegment(AModule, stText);
}

void TQelFrmSegmentCommands::BtnsSeg(TQelFrmModule &AModule)
{
    // With a false condition no segment is made and FLastSeg stays on the earlier one. The
    // "#btns_btn" lines that belong to this segment therefore need the same condition, or they
    // meet the earlier segment instead.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    AddSegment(AModule, stButtons);
}

void TQelFrmSegmentCommands::BtnsBtn(TQelFrmModule &AModule)
{
    // The condition is tested before the segment, so a button that is switched off raises no
    // complaint when its segment was switched off too.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    // The button goes to the last segment added, so no other segment line may stand between
    // "#btns_seg" and its buttons.
    if (!segment || segment->SegmentType() != stButtons || !segment->ButtonDock())
        P::DefinitionError(AModule, QStringLiteral("no button segment"));
    TQelCustomInterpreter &exec = P::Exec(AModule);
    const TQelRight right = exec.GetRight(QString());
    // Without any right the button is left out altogether. With qrRead it is added but read-only.
    if (right == qrNone)
        return;
    // "ro" can only narrow the right: with write access and ro=y the button is read-only, while
    // ro=n does not lift a read right. For qrRead the parameter is not even evaluated.
    const bool readOnly =
        right == qrRead || AModule.FindParamBooleanReplaced(QStringLiteral("ro"), false);
    // "cmd" and "cnf" are not read here; the button is given the line itself. C++ does not fix the
    // order in which these arguments are evaluated, so functions in one parameter must not rely on
    // those in another having run.
    segment->AddButton(
        AModule.FindParamStringReplaced(QStringLiteral("c"), QString()),
        AModule.FindParamStringReplaced(QStringLiteral("h"), QString()), exec.LineP(),
        AModule.FindParamStringReplacedLower(QStringLiteral("se"), QStringLiteral("b")),
        AModule.FindParamInteger(QStringLiteral("w"), 200), readOnly,
        AModule.FindParamBooleanReplaced(QStringLiteral("nl"), false), right);
}

void TQelFrmSegmentCommands::TextLine(TQelFrmModule &AModule)
{
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    // Memo segments are accepted as well, so "#text_line" can also add to a memo.
    if (!segment || (segment->SegmentType() != stText && segment->SegmentType() != stMemo))
        P::DefinitionError(AModule, QStringLiteral("no text segment"));
    segment->AddLineUnchanged(P::Exec(AModule).LineP());
}

// ---- memos ----------------------------------------------------------------------------

void TQelFrmSegmentCommands::MemoSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = AddSegment(AModule, stMemo);
    // The "z" text is set first and serves as a fallback. A link that yields no cell, or a file
    // that is unnamed or absent, leaves it standing, whereas the data source clears it before
    // loading.
    segment.SetLinkedText(AModule.FindParamStringReplaced(QStringLiteral("z"), QString()));
    segment.LinesRefresh();
    segment.SetWordWrap(AModule.FindParamBooleanReplaced(QStringLiteral("ww"), true));
    int index = 0;
    // The index is only needed for the call; nothing here reads it afterwards.
    segment.DataQuelle = P::Exec(AModule).FindParamQuelle(segment.LineP, dqData, index, QString());
    switch (segment.DataQuelle) {
    case dqData:
        MemoFromData(AModule, segment);
        break;
    case dqLink:
        MemoFromLink(AModule, segment);
        break;
    case dqFile:
        MemoFromFile(AModule, segment);
        break;
    // Any other source loads nothing, so the memo keeps its "z" text.
    default:
        break;
    }
}

void TQelFrmSegmentCommands::MemoFromData(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    ASegment.SetQelConName(0, QStringLiteral("default"));
    // Key and text are emptied before the load, so a failed load shows an empty memo without a
    // key, and not the "z" text.
    ASegment.DataKeyValue.clear();
    ASegment.SetLinkedText(QString());
    ASegment.DataItem = AModule.FindParamStringReplaced(QStringLiteral("i"), QString());
    // A line without "k" gets the reference "none", which passes the test below, so the load is
    // still tried.
    ASegment.DataRef = AModule.FindParamStringReplaced(QStringLiteral("k"), QStringLiteral("none"));
    if (ASegment.DataItem.isEmpty() || ASegment.DataRef.isEmpty())
        return;
    QString id;
    QString text;
    // When nothing is loaded, the item and reference stay set while DataKeyValue stays empty.
    if (!QelRequireDataMain().LoadDataMemo(ASegment.DataItem, ASegment.DataRef, id, text))
        return;
    ASegment.DataKeyValue = id;
    ASegment.SetLinkedText(text);
    // Filling the memo is not an edit. The flag is cleared so that the save does not collect the
    // segment, and only then is the page status computed, so that it sees the cleared flag.
    ASegment.SetHasChanged(false);
    AModule.FPage->SetStatus();
}

void TQelFrmSegmentCommands::MemoFromLink(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    const QString name = AModule.FindParamStringLower(QStringLiteral("i"), QString());
    const QString field = AModule.FindParamStringReplacedLower(QStringLiteral("f"), QString());
    // The source is looked up while this line runs, so its segment line must come before the
    // memo's. The name in "i" is taken lower-cased and without replacement, the field with
    // replacement.
    TQelPageSegment *source = AModule.FPage->PrimaryDivs()->FindSegmentByName(name);
    if (!source)
        P::DefinitionError(AModule, QStringLiteral("segment %1 not found").arg(name));
    // Null is the normal answer for a grid source too: the link then sits in the columns, and the
    // memo keeps its present text.
    TQelSgCell *cell = LinkToSource(ASegment, *source, field);
    if (!cell)
        return;
    ASegment.SetLinkedText(cell->Text());
    // The save follows this pointer from an edited memo back to the value list that owns the cell,
    // and marks that list as changed.
    ASegment.LinkedCell = cell;
    ASegment.SetHasChanged(false);
    AModule.FPage->SetStatus();
}

TQelSgCell *TQelFrmSegmentCommands::LinkToSource(TQelPageSegment &ASegment,
                                                 TQelPageSegment &ASource, const QString &AField)
{
    // The connection name is taken over even when no cell or column matches below.
    ASegment.SetQelConName(0, ASource.GetQelConName(0));
    TQelSimpleGrid *grid = ASource.SimpleGrid();
    if (!grid)
        return nullptr;
    if (ASource.SegmentType() == stValueList) {
        const int columns = grid->Columns().Count();
        for (int r = 0; r < grid->RowCount(rtData); ++r)
            for (int c = 0; c < columns; ++c) {
                TQelSgCell *cell = grid->CellIfAny(rtData, c, r);
                // The names are compared exactly, including case, and MemoFromLink passes the
                // field lower-cased. A field name kept with capitals would not match.
                if (!cell || cell->DataFieldName() != AField)
                    continue;
                cell->SetLinkedSegment(&ASegment);
                // The search ends at the first match, so a second cell of the same field stays
                // unlinked.
                return cell;
            }
        return nullptr;
    }
    if (ASource.SegmentType() != stGrid)
        return nullptr;
    TQelSgColumns &columns = grid->Columns();
    // There is no early exit, because every column of the field needs the link. HasLinkedColumns
    // is set only on a match and is never cleared here.
    for (int c = 0; c < columns.Count(); ++c)
        if (columns.Items(c)->CellFieldName() == AField) {
            columns.Items(c)->LinkedSegment = &ASegment;
            columns.HasLinkedColumns = true;
        }
    // A linked column has no single cell whose text could be shown yet, so the caller gets null as
    // if nothing had matched.
    return nullptr;
}

void TQelFrmSegmentCommands::MemoFromFile(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    // DataTable 0 keeps the name lower-cased; the file is opened by the name
    // as written, which DataFileName keeps for the save.
    ASegment.DataFileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    ASegment.SetDataTable(0, ASegment.DataFileName);
    if (ASegment.DataFileName.isEmpty())
        return;
    const QString path = QelLocalPath(ASegment.DataFileName);
    // An absent file, or a path that names a directory, is no error: the memo keeps its "z" text
    // and DataFileName stays set.
    if (!QFileInfo(path).isFile())
        return;
    // Windows-1252, or the encoding a byte-order mark names (the save writes
    // UTF-8 with its mark when Windows-1252 lacks a character).
    QFile file(path);
    // A file that exists but cannot be opened does raise an error, so an unreadable file is not
    // mistaken for an absent one.
    if (!file.open(QIODevice::ReadOnly))
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // Splitting and joining again brings the line breaks of the file to a single line feed each.
    ASegment.SetLinkedText(QelSplitLines(DecodeText(file.readAll())).join(u'\n'));
    ASegment.SetHasChanged(false);
    AModule.FPage->SetStatus();
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmSegmentCommands::RegisterWords(TQelFrmModule &AModule)
{
    // The table is built once, on the first call, and serves every module: the functions capture
    // nothing and get the module as an argument. A second spelling of a word is a row of its own
    // that calls the same method, so a new spelling needs no other change.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#text_seg", wkExact, "#text_seg " QEL_SEGMENT_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::TextSeg(M); }},
        {"#segtext", wkExact, "#segtext (as #text_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::TextSeg(M); }},
        {"#text_line", wkExact, "#text_line TEXT",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::TextLine(M); }},
        {"#textline", wkExact, "#textline (as #text_line)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::TextLine(M); }},
        {"#memo_seg", wkExact,
         "#memo_seg " QEL_SEGMENT_SYNOPSIS
         " [z=TEXT] [ww=Y|N] [q=data|link|file] [i=ITEM|SEGMENT] [k=REF] [f=FIELD] [fn=FILE]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::MemoSeg(M); }},
        {"#segmemo", wkExact, "#segmemo (as #memo_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::MemoSeg(M); }},
        {"#vl_seg", wkExact,
         "#vl_seg " QEL_SEGMENT_SYNOPSIS
         " [fcc=N] [clt=sf|ss|mf|ms] [whs=Y|N] [cc=N] [w1=W] [wst1=N]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::VlSeg(M); }},
        {"#segvl", wkExact, "#segvl (as #vl_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::VlSeg(M); }},
        {"#grd_seg", wkExact, "#grd_seg " QEL_SEGMENT_SYNOPSIS " " QEL_GRID_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::GrdSeg(M); }},
        {"#seggrd", wkExact, "#seggrd (as #grd_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::GrdSeg(M); }},
        {"#xgrd_seg", wkExact, "#xgrd_seg " QEL_SEGMENT_SYNOPSIS " " QEL_GRID_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::XGrdSeg(M); }},
        {"#segxgrd", wkExact, "#segxgrd (as #xgrd_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::XGrdSeg(M); }},
        {"#xxgrd_seg", wkExact,
         "#xxgrd_seg " QEL_SEGMENT_SYNOPSIS " [hrc=N] [frc=N] [fcc=N] [clt=sf|ss|mf|ms] [sc=COL]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::XXGrdSeg(M); }},
        {"#segxxgrd", wkExact, "#segxxgrd (as #xxgrd_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::XXGrdSeg(M); }},
        {"#sgrd_seg", wkExact,
         "#sgrd_seg " QEL_SEGMENT_SYNOPSIS
         " [fcc=N] [hrc=N] [frc=N] [clt=sf|ss|mf|ms] [whs=Y|N] [cc=N] [w1=W] [wst1=N]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::SGrdSeg(M); }},
        {"#sgrdseg", wkExact, "#sgrdseg (as #sgrd_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::SGrdSeg(M); }},
        {"#btns_seg", wkExact, "#btns_seg " QEL_SEGMENT_SYNOPSIS " [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsSeg(M); }},
        {"#segbtns", wkExact, "#segbtns (as #btns_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsSeg(M); }},
        {"#segbuttons", wkExact, "#segbuttons (as #btns_seg)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsSeg(M); }},
        {"#btns_btn", wkExact,
         "#btns_btn c=CAPTION cmd=CMD [cnf=QUESTION] [h=HINT] [w=WIDTH] [se=bcepf] [nl=Y|N] "
         "[r=RIGHTS] [ro=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsBtn(M); }},
        {"#segbtn", wkExact, "#segbtn (as #btns_btn)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsBtn(M); }},
        {"#segbutton", wkExact, "#segbutton (as #btns_btn)",
         [](TQelFrmModule &M, int) { TQelFrmSegmentCommands::BtnsBtn(M); }},
    };
    AModule.RegisterWords(KRows);
}
