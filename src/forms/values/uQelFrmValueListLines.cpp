// This file contains the definition lines of value lists (see
// uQelFrmValueListLines.h).
#include "uQelFrmValueListLines.h"

#include "uQelFrmLineParams.h"
#include "uQelFrmLookupHelper.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"

using P = TQelFrmPageCommands;

namespace {

// "cy<n>" by its first letter: "l" lower case, "u" upper case, any other
// normal.
int CharCase(const QString &AValue)
{
    // DataCell's lines reach this through ConvertLower, so cy1=Upper arrives in lower case and
    // gives upper case. An empty value falls through to normal.
    if (AValue.startsWith(u'l'))
        return ccLowerCase;
    if (AValue.startsWith(u'u'))
        return ccUpperCase;
    return ccNormal;
}

// The line's right, capped by the segment's: a segment without rights gives
// none, a read-only one lowers write to read.
TQelRight LineRight(TQelCustomInterpreter &AExec, const QString &ALine,
                    const TQelPageSegment &ASegment)
{
    TQelRight right = AExec.GetRight(ALine, QString());
    // The segment can only take rights away: a line with write in a read-only segment gets read,
    // while a line with read in a writable segment stays at read.
    if (ASegment.SegRight() == qrNone)
        return qrNone;
    if (ASegment.SegRight() == qrRead && right == qrWrite)
        return qrRead;
    return right;
}

// The name of parameter APrefix for column ANumber ("c" and "2": "c2").
class TCellName {
public:
    // The converted name depends on the text kept in this object. Passing a temporary straight to
    // a call is fine because it lives until the call ends, but the converted name must not be
    // stored beyond that.
    TCellName(const char16_t *APrefix, const QString &ANumber)
        : FName(QString::fromUtf16(APrefix) + ANumber)
    {
    }
    operator TQelFrmParamName() const { return TQelFrmParamName(FName); }

private:
    const QString FName; // outlives the name made from it
};

} // namespace

TQelPageSegment &TQelFrmValueListLines::RequireValueList(TQelFrmModule &AModule)
{
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    // The dereference at the end relies on DefinitionError not returning. The grid is part of the
    // test, so callers may use SimpleGrid() without a check of their own.
    if (!segment || segment->SegmentType() != stValueList || !segment->SimpleGrid())
        P::DefinitionError(AModule, QStringLiteral("no value-list segment"));
    return *segment;
}

void TQelFrmValueListLines::VlLine(TQelFrmModule &AModule)
{
    TQelCustomInterpreter &exec = P::Exec(AModule);
    const TQelFrmLineParams line(exec.LineP(), exec);
    // The condition comes before the segment check, so a line switched off by cnd raises no error
    // even where no value list is open.
    if (!line.BooleanReplaced(u"cnd", true))
        return;
    TQelPageSegment &segment = RequireValueList(AModule);
    // A line without rights adds no row at all, so the lines after it move up. Read and write are
    // treated alike here, as the line's right is not handed on to its cells.
    if (LineRight(exec, line.Line(), segment) == qrNone)
        return;
    TQelSimpleGrid &grid = *segment.SimpleGrid();
    // The index is one past the last row, which makes this a new row: with three rows, 0 to 2, the
    // line becomes row 3.
    TQelSgRow &row = *grid.Rows(rtData, grid.RowCount(rtData));
    // The row keeps the text of its line. The null-value parameters nv, nvi, nvc and nvic are not
    // read while the cells are configured; the fill looks them up in a line text later.
    row.LineP = line.Line();
    const int columns = grid.Columns().Count();
    const TQelLineCellRules rules;
    for (int col = 0; col < columns; ++col)
        ConfigureCell(AModule, line, col, *row.GetCell(col), rules);
    // The height is calculated after the row exists and its cells are configured, so the new line
    // is counted.
    segment.GridCalcHeight();
}

void TQelFrmValueListLines::ConfigureCell(TQelFrmModule &AModule, const TQelFrmLineParams &ALine,
                                          int ACol, TQelSgCell &ACell,
                                          const TQelLineCellRules &ARules)
{
    const QString number = QString::number(ACol + 1);
    const QString caption = ALine.Replaced(TCellName(u"c", number));
    // The caption is tested after replacement, so c2 with a function that yields an empty text
    // gives a data cell, not an empty caption.
    if (!caption.isEmpty())
        CaptionCell(caption, ACell);
    else
        DataCell(AModule, ALine, number, ACell, ARules);
    CommonSettings(ALine, number, ACell, ARules);
}

void TQelFrmValueListLines::CaptionCell(const QString &ACaption, TQelSgCell &ACell)
{
    ACell.SetText(ACaption);
    ACell.SetReadOnly(true);
    // The second flag makes the state permanent for the fill: a caption cell may also name a rof
    // field, and FillCell would otherwise make it editable when that field says no.
    ACell.SetRightReadOnly(true);
    ACell.SetVisible(true);
}

void TQelFrmValueListLines::DataCell(TQelFrmModule &AModule, const TQelFrmLineParams &ALine,
                                     const QString &ANumber, TQelSgCell &ACell,
                                     const TQelLineCellRules &ARules)
{
    TQelCustomInterpreter &exec = P::Exec(AModule);
    const auto name = [&ANumber](const char16_t *APrefix) { return TCellName(APrefix, ANumber); };
    // The type must be set first, because the next test reads it back to decide whether the cell
    // needs a lookup helper.
    ACell.SetCellType(ALine.ConvertLower(name(u"y"), QString(), StrToCellType));
    if (QelCellShowsCombo(ACell.CellType())) {
        QString description;
        ACell.SetLookupHelper(
            TQelFrmLookupHelper::CreateLookupHelper(AModule, ALine.Line(), ANumber, description));
    }
    // A text given here survives until a record value replaces it. While it is not empty,
    // ApplyNullValue leaves the cell alone, so z2 takes precedence over nv2 in a cell that no
    // record fills.
    ACell.SetText(ALine.Replaced(name(u"z")));
    const TQelRight right = exec.GetRight(ALine.Line(), ANumber);
    // Anything below write makes the cell read-only, and the rules can force it even with the
    // write right. Visibility depends on the right alone: a cell with read is shown but locked,
    // one with none is hidden.
    const bool readOnly = right != qrWrite || ARules.ReadOnly;
    ACell.SetReadOnly(readOnly);
    ACell.SetRightReadOnly(readOnly);
    ACell.SetVisible(right != qrNone);
    ACell.SetMaxLength(ALine.IntegerReplaced(name(u"l"), 0));
    ACell.SetCharsIgnore(ALine.Replaced(name(u"ci")));
    ACell.SetCharsAllowed(ALine.Replaced(name(u"ca")));
    // Field names are stored in lower case, so f2=Person_ID looks for person_id in the record.
    ACell.SetDataFieldName(ALine.ReplacedLower(name(u"f")));
    ACell.SetYFieldName(ALine.ReplacedLower(name(u"yf")));
    int sourceIndex = 0;
    ACell.SetDataQuelle(exec.FindParamQuelle(ALine.Line(), dqSQL, sourceIndex, ANumber));
    // The index matters beyond loading: HandOverKey passes a key to the tree node only for cells
    // of source 0, the value used here when the lookup leaves the index untouched.
    ACell.SetDataQIndex(sourceIndex);
    ACell.SetNoData(ALine.BooleanReplaced(name(u"nd"), false));
    ACell.SetPassword(ALine.BooleanReplaced(name(u"pw"), false));
    ACell.SetChangeCommand(ALine.Replaced(name(u"chg")));
}

void TQelFrmValueListLines::CommonSettings(const TQelFrmLineParams &ALine, const QString &ANumber,
                                           TQelSgCell &ACell, const TQelLineCellRules &ARules)
{
    const auto name = [&ANumber](const char16_t *APrefix) { return TCellName(APrefix, ANumber); };
    ACell.SetCharCase(ALine.ConvertLower(name(u"cy"), QString(), CharCase));
    ACell.SetAlignment(ALine.Convert(name(u"a"), QString(), [](const QString &AValue) {
        return StrToAlignment(AValue, taLeftJustify);
    }));
    // The name keeps its case, unlike f, because the fill shows the name itself as the hint when
    // the record has no such field. A plain text can therefore serve as a fixed hint.
    ACell.SetDataHintFieldName(ALine.Replaced(name(u"h")));
    ACell.SetColSpan(ALine.IntegerReplaced(name(u"cs"), 1));
    ACell.SetCommand(ALine.Replaced(name(u"cmd")));
    QString color;
    // Under a node's rules a ccc of the cell takes the place of the node's command, and the node's
    // command applies only where the line names none. Otherwise the text is stored as written.
    if (ARules.ColorCommandNode)
        ACell.SetCellColorCommand(ALine.Find(name(u"ccc"), color) ? ALine.Replaced(name(u"ccc"))
                                                                  : ARules.ColorCommand);
    else
        ACell.SetCellColorCommand(ALine.String(name(u"ccc")));
    // Everything set above applies to both kinds of line; the settings below are left untouched in
    // a structured grid's node lines.
    if (!ARules.ArpAndRof)
        return;
    ACell.SetCellArp(ALine.SingleReplaced(name(u"arp"), 0));
    ACell.SetReadOnlyFieldName(ALine.Replaced(name(u"rof")));
}

void TQelFrmValueListLines::VlHist(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = RequireValueList(AModule);
    TQelCustomInterpreter &exec = P::Exec(AModule);
    const QString field = AModule.FindParamStringReplacedLower(QStringLiteral("f"), QString());
    // Either right being none is enough to list the field. With read or write on both, the word
    // has no effect, so fields stay in the history by default.
    if (segment.SegRight() == qrNone || exec.GetRight(QString()) == qrNone)
        segment.HistoryNoShowFields << field;
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmValueListLines::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#vl_line", wkExact,
         "#vl_line [c1=CAPTION] [f1=FIELD] [y1=TYPE] [z1=TEXT] [ld1=|ls1=|llc1=LOOKUP] [r1=RIGHTS] "
         "[ro1=Y|N] [pw1=Y|N] [cs1=SPAN] [h1=FIELD] [rof1=FIELD] [nv1|nvi1|nvc1|nvic1=VALUE] ... "
         "[r=RIGHTS] [ro=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmValueListLines::VlLine(M); }},
        {"#vlline", wkExact, "#vlline (as #vl_line)",
         [](TQelFrmModule &M, int) { TQelFrmValueListLines::VlLine(M); }},
        {"#vl_hist", wkExact, "#vl_hist f=FIELD [r=RIGHTS] [ro=Y|N]",
         [](TQelFrmModule &M, int) { TQelFrmValueListLines::VlHist(M); }},
        {"#vlhist", wkExact, "#vlhist (as #vl_hist)",
         [](TQelFrmModule &M, int) { TQelFrmValueListLines::VlHist(M); }},
    };
    AModule.RegisterWords(KRows);
}
