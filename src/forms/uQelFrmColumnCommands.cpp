// This file contains the column lines of the "frm" module (see
// uQelFrmColumnCommands.h).
#include "uQelFrmColumnCommands.h"

#include "uQelDataset.h"
#include "uQelFrmLookupHelper.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

using P = TQelFrmPageCommands;

namespace {

// Lists the types for which DefineColumn creates a lookup helper. A new lookup type has to be
// added here, or its columns are defined without one.
bool IsLookupType(TQelPageCellType AType)
{
    return AType == ctLookup || AType == ctLookupLive || AType == ctLookupStatus ||
           AType == ctLookupText;
}

// The columns a column line adds to: a map's, else a grid's; nullptr.
TQelSgColumns *ColumnsOf(TQelPageSegment *ASegment, TQelSimpleGrid *&AGrid)
{
    // Cleared first, so a map or a missing segment leaves it null. DefineColumn takes that as the
    // sign that there are no header and footer cells to fill.
    AGrid = nullptr;
    if (!ASegment)
        return nullptr;
    // A map segment ends here even when it has no map yet; it is not tried as a grid.
    if (ASegment->SegmentType() == stMap)
        return ASegment->Map() ? ASegment->Map()->Columns() : nullptr;
    AGrid = ASegment->Grid() ? ASegment->Grid()->SimpleGrid() : nullptr;
    return AGrid ? &AGrid->Columns() : nullptr;
}

} // namespace

void TQelFrmColumnCommands::GrdCol(TQelFrmModule &AModule)
{
    // Defines the column from the executing line alone: without a record set the cell texts and
    // hints come from the parameters, and both grid indexes are -1.
    DefineColumn(AModule, P::Exec(AModule).LineP(), nullptr, -1, -1);
}

QString TQelFrmColumnCommands::GetPrimaryKey(TQelFrmModule &AModule, const QString &ALine,
                                             const QString &APostfix)
{
    return AModule.FInter->GetPrimaryKey(ALine, APostfix);
}

// Adds one column and fills it from two places: calls that pass ALine read that line, while those
// without it, such as "cnd", "c", "oc", "jy" and the null value, read the executing line. GrdCol
// passes the executing line, so both are the same there; a caller with another ALine must keep the
// difference in mind.
TQelSgColumn *TQelFrmColumnCommands::DefineColumn(TQelFrmModule &AModule, const QString &ALine,
                                                  const TQelDataset *ADataSet, int AXGridIndex,
                                                  int AXXGridIndex)
{
    // Tested before a page is required and before a column is added, so a line with a false
    // condition leaves no trace. The caller gets nullptr and must expect it.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return nullptr;
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    TQelSimpleGrid *grid = nullptr;
    TQelSgColumns *columns = ColumnsOf(segment, grid);
    // The code below dereferences columns, so DefinitionError must not return here.
    if (!columns)
        P::DefinitionError(AModule, QStringLiteral("no grid segment"));
    TQelCustomInterpreter &exec = P::Exec(AModule);

    // From here on the column is the last one in the list, and the index for the header and footer
    // cells below depends on that.
    TQelSgColumn &column = *columns->Add();
    column.LineP = ALine;
    column.SetWidth(AModule.FindParamIntegerReplaced(ALine, QStringLiteral("w"), 100));
    column.SetStretch(AModule.FindParamIntegerReplaced(ALine, QStringLiteral("wst"), 0));
    column.Caption = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    column.SetCellFieldName(
        AModule.FindParamStringReplacedLower(ALine, QStringLiteral("f"), QString()));
    column.CellYFieldName =
        AModule.FindParamStringReplacedLower(ALine, QStringLiteral("yf"), QString());
    column.CellHintFieldName =
        AModule.FindParamStringReplaced(ALine, QStringLiteral("h"), QString());
    int sourceIndex = 0;
    column.CellDataQuelle = exec.FindParamQuelle(ALine, dqSQL, sourceIndex, QString());
    column.CellDataQIndex = sourceIndex;
    column.SetCellType(AModule.FindParamCelltype(ALine, QStringLiteral("y")));
    // Needs the cell type set just above, so the two steps cannot change places.
    if (IsLookupType(column.CellType())) {
        QString description;
        column.CellLookupHelper =
            TQelFrmLookupHelper::CreateLookupHelper(AModule, ALine, QString(), description);
    }
    column.CellMaxLength = AModule.FindParamInteger(ALine, QStringLiteral("l"), 0);
    // Must follow SetWidth and SetStretch: the visibility depends on the width, and a hidden
    // column has both set back to 0, which a later setter would undo.
    SetRights(AModule, ALine, *segment, column);
    column.OpenClose = StrToOpenCloseType(
        AModule.FindParamStringLower(QStringLiteral("oc"), QStringLiteral("oc")));
    column.CellReadOnlyFieldName =
        AModule.FindParamStringReplaced(ALine, QStringLiteral("rof"), QString());
    column.CellAlignment =
        StrToAlignment(AModule.FindParamString(ALine, QStringLiteral("a"), QString()),
                       taLeftJustify);
    column.CellCommand = AModule.FindParamStringReplaced(ALine, QStringLiteral("cmd"), QString());
    // "cmdn" counts only when "cmd" is missing or empty after its replacement, and its own text is
    // stored unreplaced.
    if (column.CellCommand.isEmpty())
        column.CellCommand = AModule.FindParamString(ALine, QStringLiteral("cmdn"), QString());
    column.CellColorCommand = AModule.FindParamString(ALine, QStringLiteral("ccc"), QString());
    column.CellChangeCommand =
        AModule.FindParamStringReplaced(ALine, QStringLiteral("chg"), QString());
    column.ColumnGroups = AModule.FindParamStringReplaced(ALine, QStringLiteral("grp"), QString());
    column.CellNoData = AModule.FindParamBoolean(ALine, QStringLiteral("nd"), false);
    column.CellCharCase = AModule.FindParamCharCase(QString(), QStringLiteral("cy"), ccNormal);
    column.CellCharsIgnore =
        AModule.FindParamStringReplaced(ALine, QStringLiteral("ci"), QString());
    column.CellCharsAllowed =
        AModule.FindParamStringReplaced(ALine, QStringLiteral("ca"), QString());
    column.CellArp = AModule.FindParamSingleReplaced(ALine, QStringLiteral("arp"), 0);
    if (grid) {
        // Parameter names count the rows from 1, the grid counts from 0. If this is the third
        // column and there are two header rows, "c1" goes to cell (2, 0) and "c2" to cell (2, 1).
        // A row count of 0 skips the loop.
        const int col = columns->Count() - 1;
        for (int n = 1; n <= AModule.FHeaderRowCount; ++n)
            FillHeaderCell(AModule, ALine, ADataSet, n, *grid->Cells(rtHeader, col, n - 1));
        for (int n = 1; n <= AModule.FFooterRowCount; ++n)
            FillFooterCell(AModule, ALine, ADataSet, n, *grid->Cells(rtFooter, col, n - 1));
    }
    SetNullValue(AModule, column);
    column.XGridIndex = AXGridIndex;
    column.XXGridIndex = AXXGridIndex;
    // Anything but "sum", a missing "jy" included, gives jtKomma.
    column.JoinType = AModule.FindParamStringLower(QStringLiteral("jy"), QString()) == u"sum"
                          ? jtSum
                          : jtKomma;
    return &column;
}

// The column's right: the line's own ("r", "ro"), capped by the segment's
// (none hides, read-only lowers write to read).  A hidden column has no
// width and no stretch.
void TQelFrmColumnCommands::SetRights(TQelFrmModule &AModule, const QString &ALine,
                                      const TQelPageSegment &ASegment, TQelSgColumn &AColumn)
{
    TQelRight right = P::Exec(AModule).GetRight(ALine, QString());
    // The segment can only lower the right. A line with qrWrite in a qrRead segment ends as
    // qrRead, so the column is shown but read-only; a line with qrNone stays hidden in any
    // segment.
    if (ASegment.SegRight() == qrNone)
        right = qrNone;
    else if (ASegment.SegRight() == qrRead && right == qrWrite)
        right = qrRead;
    AColumn.CellReadOnly = right != qrWrite;
    // A width of 0 hides the column whatever its right, so "w=0" is enough to keep a field in the
    // column list without showing it.
    AColumn.CellVisible = right != qrNone && AColumn.GetWidthValue() > 0;
    if (!AColumn.CellVisible) {
        AColumn.SetWidth(0);
        AColumn.SetStretch(0);
    }
}

// The first of "nvic", "nvi", "nvc", "nv" the executing line has, in that
// order, whatever their order on the line.
void TQelFrmColumnCommands::SetNullValue(TQelFrmModule &AModule, TQelSgColumn &AColumn)
{
    static const struct {
        const char *Name;
        TQelNullValueAction Action;
    } KOrder[] = {
        {"nvic", nvInsertChange},
        {"nvi", nvInsert},
        {"nvc", nvChange},
        {"nv", nvValue},
    };
    for (const auto &entry : KOrder) {
        QString value;
        // FindParam reports whether the parameter is there, not whether it has a text, so an empty
        // value also ends the search. A line with "nv=0" and "nvi=5" gets nvInsert with "5", and
        // its "nv" is not looked at.
        if (AModule.FindParam(QLatin1String(entry.Name), value)) {
            AColumn.SetNullValue(entry.Action, value);
            return;
        }
    }
    // Reached when the line has none of the four; the action is then set to nvNone explicitly.
    AColumn.SetNullValue(nvNone, QString());
}

// "h<n>" / "fh<n>" replaced, "|^|" as a line break; with a record set a raw
// value that names one of its fields gives that field's value instead.
QString TQelFrmColumnCommands::CellHint(TQelFrmModule &AModule, const QString &ALine,
                                        const TQelDataset *ADataSet, const QString &AName)
{
    if (ADataSet) {
        // A negative index means that the record set has no field of that name, and the value is
        // then treated as ordinary text. A field's value is returned as it is, without the "|^|"
        // step below.
        const int field = ADataSet->FieldIndex(AModule.FindParamString(ALine, AName, QString()));
        if (field >= 0)
            return ADataSet->AsString(field);
    }
    QString hint = AModule.FindParamStringReplaced(ALine, AName, QString());
    hint.replace(QStringLiteral("|^|"), QStringLiteral("\r\n"));
    return hint;
}

void TQelFrmColumnCommands::FillHeaderCell(TQelFrmModule &AModule, const QString &ALine,
                                           const TQelDataset *ADataSet, int ARow,
                                           TQelSgCell &ACell)
{
    // The row number becomes the suffix of every parameter read here, so ARow must count from 1:
    // row 2 reads "c2", "f2", "h2", "a2", "ss2" and "cs2".
    const QString n = QString::number(ARow);
    QString text = AModule.FindParamStringReplaced(ALine, QStringLiteral("c") + n, QString());
    if (ADataSet) {
        const QString field = AModule.FindParamStringLower(ALine, QStringLiteral("f") + n, QString());
        // The field's value is appended to the caption and does not replace it: "c1" with the text
        // "Year " and a field holding 2024 give "Year 2024". Without a record set "f<n>" is not
        // read at all.
        if (!field.isEmpty())
            text += ADataSet->AsString(field);
    }
    ACell.SetText(text);
    ACell.SetHint(CellHint(AModule, ALine, ADataSet, QStringLiteral("h") + n));
    ACell.SetAlignment(StrToAlignment(
        AModule.FindParamString(ALine, QStringLiteral("a") + n, QString()), taLeftJustify));
    ACell.SetShowSort(AModule.FindParamBooleanReplaced(ALine, QStringLiteral("ss") + n, true));
    ACell.SetColSpan(AModule.FindParamIntegerReplaced(ALine, QStringLiteral("cs") + n, 1));
}

void TQelFrmColumnCommands::FillFooterCell(TQelFrmModule &AModule, const QString &ALine,
                                           const TQelDataset *ADataSet, int ARow,
                                           TQelSgCell &ACell)
{
    const QString n = QString::number(ARow);
    // Read without replacement, because the same text is shown in the cell and stored as its
    // command further down.
    const QString formula = AModule.FindParamString(ALine, QStringLiteral("fc") + n, QString());
    QString text = formula;
    if (ADataSet) {
        const QString field =
            AModule.FindParamStringLower(ALine, QStringLiteral("ff") + n, QString());
        if (!field.isEmpty())
            text += ADataSet->AsString(field);
    }
    // The shown text may carry a field value behind the formula, while SetCommand below gets the
    // formula alone, so the appended value never becomes part of the command.
    ACell.SetText(text);
    ACell.SetHint(CellHint(AModule, ALine, ADataSet, QStringLiteral("fh") + n));
    ACell.SetAlignment(StrToAlignment(
        AModule.FindParamString(ALine, QStringLiteral("fa") + n, QString()), taLeftJustify));
    ACell.SetColSpan(AModule.FindParamInteger(ALine, QStringLiteral("fcs") + n, 1));
    ACell.SetCommand(formula);
    // Footer cells have a type of their own from "fy<n>"; the header cells filled above are given
    // none.
    ACell.SetCellType(AModule.FindParamCelltype(ALine, QStringLiteral("fy") + n));
}
