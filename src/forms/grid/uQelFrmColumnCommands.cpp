// This file contains the column lines of the "frm" module (see
// uQelFrmColumnCommands.h).
#include "uQelFrmColumnCommands.h"

#include "uQelDataset.h"
#include "uQelFrmLineParams.h"
#include "uQelFrmLookupHelper.h"
#include "uQelFrmModule.h"
#include "uQelFrmSynopses.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelMap.h"
#include "uQelMapModel.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"

#include <memory>

using P = TQelFrmPageCommands;

namespace {

// "a", "a<n>", "fa<n>": an alignment, left when none is given.
TQelAlignment ReadAlignment(const QString &AValue)
{
    return StrToAlignment(AValue, taLeftJustify);
}

// "jy": "sum" adds the joined values, anything else lists them.
TQelJoinType JoinType(const QString &AValue)
{
    return AValue == u"sum" ? jtSum : jtKomma;
}

// A column line in a map segment: a "map_" kind in AKind (the executing
// line's "y", replaced, lower-cased) makes the column the carrier of that map
// property (its field the map's field for it, its type the kind's,
// IsMapSpecCol); false for any other kind.
bool MapColumn(TQelPageSegment &ASegment, const QString &AKind, TQelSgColumn &AColumn)
{
    const TQelMapColumnKind *kind = TQelMapModel::ColumnKind(AKind);
    if (!kind)
        return false;
    if (TQelMap *map = ASegment.Map() ? ASegment.Map()->AsMap() : nullptr)
        map->*(kind->Field) = AColumn.CellFieldName();
    AColumn.SetCellType(kind->CellType);
    AColumn.IsMapSpecCol = true;
    return true;
}

// The columns a column line adds to: a map's, else a grid's; nullptr.
TQelSgColumns *ColumnsOf(TQelPageSegment *ASegment, TQelSimpleGrid *&AGrid)
{
    AGrid = nullptr;
    if (!ASegment)
        return nullptr;
    if (ASegment->SegmentType() == stMap)
        return ASegment->Map() ? ASegment->Map()->Columns() : nullptr;
    AGrid = ASegment->SimpleGrid();
    return AGrid ? &AGrid->Columns() : nullptr;
}

// A parameter name and a row number ("c" and 2 give "c2") without a
// string of its own: the look-ups of the header and footer cells.
class TNumberedName {
public:
    explicit TNumberedName(int ANumber)
    {
        // The digits of the number as QString::number writes them, and
        // their part of a short code.
        char16_t digits[12];
        qsizetype count = 0;
        unsigned value = ANumber < 0 ? 0u - unsigned(ANumber) : unsigned(ANumber);
        do {
            digits[count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (ANumber < 0)
            FDigits[FDigitCount++] = u'-';
        while (count > 0)
            FDigits[FDigitCount++] = digits[--count];
        FDigitCode = TQelFrmParamName::CodeOf(FDigits, FDigitCount);
    }
    TQelFrmParamName operator()(TQelFrmParamName APrefix)
    {
        const QStringView prefix = APrefix.Name();
        qsizetype length = 0;
        while (length < prefix.size() && length < 4)
            FBuffer[length] = prefix[length].unicode(), ++length;
        for (qsizetype i = 0; i < FDigitCount && length < qsizetype(std::size(FBuffer)); ++i)
            FBuffer[length++] = FDigits[i];
        const QStringView name(FBuffer, length);
        // A short prefix and short digits make a short name: its code is
        // theirs side by side.
        if (APrefix.Code() == 0 || FDigitCode == 0 || length > 4)
            return TQelFrmParamName(name);
        return TQelFrmParamName::WithCode(name,
                                          (APrefix.Code() << (16 * FDigitCount)) | FDigitCode);
    }

private:
    char16_t FDigits[12];
    qsizetype FDigitCount = 0;
    quint64 FDigitCode = 0;
    char16_t FBuffer[16];
};

// "h<n>" / "fh<n>" replaced, "|^|" as a line break; with a record set a raw
// value that names one of its fields gives that field's value instead.
QString CellHint(const TQelFrmLineParams &ALine, const TQelDataset *ADataSet,
                 TQelFrmParamName AName)
{
    if (ADataSet) {
        const int field = ADataSet->FieldIndex(ALine.String(AName));
        if (field >= 0)
            return ADataSet->AsString(field);
    }
    QString hint = ALine.Replaced(AName);
    if (hint.contains(u'|'))
        hint.replace(QStringLiteral("|^|"), QStringLiteral("\r\n"));
    return hint;
}

// What header and footer cells share: the text with the record's field
// AField appended (a missing field raises), the hint and the alignment.
// Unset hints and alignments stay unset.
void FillCellTexts(const TQelFrmLineParams &ALine, const TQelDataset *ADataSet,
                   TNumberedName &AName, QString AText, TQelFrmParamName AField,
                   TQelFrmParamName AHint, TQelFrmParamName AAlignment, TQelSgCell &ACell)
{
    if (ADataSet) {
        const QString field = ALine.Lower(AName(AField));
        if (!field.isEmpty())
            AText += ADataSet->AsString(field);
    }
    ACell.SetText(AText);
    const QString hint = CellHint(ALine, ADataSet, AName(AHint));
    if (!hint.isEmpty() || !ACell.Hint().isEmpty())
        ACell.SetHint(hint);
    const TQelAlignment alignment = ALine.Convert(AName(AAlignment), QString(), ReadAlignment);
    if (alignment != ACell.Alignment())
        ACell.SetAlignment(alignment);
}

// "cy" by its first letter: "l" lower case, "u" upper case, any other normal.
int CharCase(const QString &AValue)
{
    if (AValue.startsWith(u'l'))
        return ccLowerCase;
    if (AValue.startsWith(u'u'))
        return ccUpperCase;
    return ccNormal;
}

} // namespace

void TQelFrmColumnCommands::GrdCol(TQelFrmModule &AModule)
{
    DefineColumn(AModule, P::Exec(AModule).LineP(), nullptr, -1, -1);
}

QString TQelFrmColumnCommands::GetPrimaryKey(TQelFrmModule &AModule, const QString &ALine,
                                             const QString &APostfix)
{
    return AModule.FInter->GetPrimaryKey(ALine, APostfix);
}

TQelSgColumn *TQelFrmColumnCommands::DefineColumn(TQelFrmModule &AModule, const QString &ALine,
                                                  const TQelDataset *ADataSet, int AXGridIndex,
                                                  int AXXGridIndex)
{
    TQelCustomInterpreter &exec = P::Exec(AModule);
    // The column line and the executing line, each scanned once; for the
    // command words they are the same line.
    const TQelFrmLineParams line(ALine, exec);
    std::unique_ptr<const TQelFrmLineParams> executingLine;
    if (exec.LineP() != ALine)
        executingLine = std::make_unique<const TQelFrmLineParams>(exec.LineP(), exec);
    const TQelFrmLineParams &own = executingLine ? *executingLine : line;

    if (!own.BooleanReplaced(u"cnd", true))
        return nullptr;
    P::RequirePage(AModule);
    TQelPageSegment *segment = AModule.FLastSeg;
    TQelSimpleGrid *grid = nullptr;
    TQelSgColumns *columns = ColumnsOf(segment, grid);
    if (!columns)
        P::DefinitionError(AModule, QStringLiteral("no grid segment"));

    TQelSgColumn &column = *columns->Add();
    column.LineP = ALine;
    column.SetWidth(line.IntegerReplaced(u"w", 100));
    column.SetStretch(line.IntegerReplaced(u"wst", 0));
    column.Caption = own.Replaced(u"c");
    column.SetCellFieldName(line.ReplacedLower(u"f"));
    column.CellYFieldName = line.ReplacedLower(u"yf");
    column.CellHintFieldName = line.Replaced(u"h");
    QString source;
    if (line.Find(u"q", source)) {
        int sourceIndex = 0;
        column.CellDataQuelle = exec.FindParamQuelle(ALine, dqSQL, sourceIndex, QString());
        column.CellDataQIndex = sourceIndex;
    } else {
        column.CellDataQuelle = dqSQL;
        column.CellDataQIndex = 0;
    }
    // A map's special column carries a map property; any other type is read
    // as in a grid.
    if (segment->SegmentType() != stMap || !MapColumn(*segment, own.ReplacedLower(u"y"), column))
        column.SetCellType(line.ConvertLower(u"y", QString(), StrToCellType));
    if (QelCellShowsCombo(column.CellType())) {
        QString description;
        column.CellLookupHelper =
            TQelFrmLookupHelper::CreateLookupHelper(AModule, ALine, QString(), description);
    }
    column.CellMaxLength = line.Integer(u"l", 0);
    SetRights(exec, line, *segment, column);
    column.OpenClose = own.ConvertLower(u"oc", QStringLiteral("oc"), StrToOpenCloseType);
    column.CellReadOnlyFieldName = line.Replaced(u"rof");
    column.CellAlignment = line.Convert(u"a", QString(), ReadAlignment);
    column.CellCommand = line.Replaced(u"cmd");
    if (column.CellCommand.isEmpty())
        column.CellCommand = line.String(u"cmdn");
    column.CellColorCommand = line.String(u"ccc");
    column.CellChangeCommand = line.Replaced(u"chg");
    column.ColumnGroups = line.Replaced(u"grp");
    column.CellNoData = line.Boolean(u"nd", false);
    column.CellCharCase = own.ConvertLower(u"cy", QString(), CharCase);
    column.CellCharsIgnore = line.Replaced(u"ci");
    column.CellCharsAllowed = line.Replaced(u"ca");
    column.CellArp = line.SingleReplaced(u"arp", 0);
    if (grid) {
        const int col = columns->Count() - 1;
        for (int n = 1; n <= AModule.FHeaderRowCount; ++n)
            FillHeaderCell(line, ADataSet, n, *grid->Cells(rtHeader, col, n - 1));
        for (int n = 1; n <= AModule.FFooterRowCount; ++n)
            FillFooterCell(line, ADataSet, n, *grid->Cells(rtFooter, col, n - 1));
    }
    SetNullValue(own, column);
    column.XGridIndex = AXGridIndex;
    column.XXGridIndex = AXXGridIndex;
    column.JoinType = own.ConvertLower(u"jy", QString(), JoinType);
    return &column;
}

// The column's right: the line's own ("r", "ro"), capped by the segment's
// (none hides, read-only lowers write to read).  A hidden column has no
// width and no stretch.
void TQelFrmColumnCommands::SetRights(TQelCustomInterpreter &AExec, const TQelFrmLineParams &ALine,
                                      const TQelPageSegment &ASegment, TQelSgColumn &AColumn)
{
    // As the interpreter's GetRight reads the line: lower-cased, "ro"
    // replaced, write lowered to read by it.
    QString readOnly;
    const bool lowered =
        ALine.Find(u"ro", readOnly) && StrToBoolJN(AExec.ReplaceFunctions(QelLower(readOnly)));
    TQelRight right =
        ALine.ConvertLower(u"r", QStringLiteral("frm"), [&AExec](const QString &AName) {
            return AExec.Inter()->GetRightOfDef(AName);
        });
    if (lowered && right == qrWrite)
        right = qrRead;
    if (ASegment.SegRight() == qrNone)
        right = qrNone;
    else if (ASegment.SegRight() == qrRead && right == qrWrite)
        right = qrRead;
    AColumn.CellRight = right;
    AColumn.CellReadOnly = right != qrWrite;
    AColumn.CellVisible = right != qrNone && AColumn.GetWidthValue() > 0;
    if (!AColumn.CellVisible) {
        AColumn.SetWidth(0);
        AColumn.SetStretch(0);
    }
}

// The first of "nvic", "nvi", "nvc", "nv" the executing line has, in that
// order, whatever their order on the line.
void TQelFrmColumnCommands::SetNullValue(const TQelFrmLineParams &ALine, TQelSgColumn &AColumn)
{
    static constexpr struct {
        TQelFrmParamName Name;
        TQelNullValueAction Action;
    } KOrder[] = {
        {u"nvic", nvInsertChange},
        {u"nvi", nvInsert},
        {u"nvc", nvChange},
        {u"nv", nvValue},
    };
    for (const auto &entry : KOrder) {
        QString value;
        if (ALine.Find(entry.Name, value)) {
            AColumn.SetNullValue(entry.Action, value);
            return;
        }
    }
    AColumn.SetNullValue(nvNone, QString());
}

void TQelFrmColumnCommands::FillHeaderCell(const TQelFrmLineParams &ALine,
                                           const TQelDataset *ADataSet, int ARow, TQelSgCell &ACell)
{
    TNumberedName name(ARow);
    FillCellTexts(ALine, ADataSet, name, ALine.Replaced(name(u"c")), u"f", u"h", u"a", ACell);
    ACell.SetShowSort(ALine.BooleanReplaced(name(u"ss"), true));
    ACell.SetColSpan(ALine.IntegerReplaced(name(u"cs"), 1));
}

void TQelFrmColumnCommands::FillFooterCell(const TQelFrmLineParams &ALine,
                                           const TQelDataset *ADataSet, int ARow, TQelSgCell &ACell)
{
    TNumberedName name(ARow);
    const QString formula = ALine.String(name(u"fc"));
    FillCellTexts(ALine, ADataSet, name, formula, u"ff", u"fh", u"fa", ACell);
    ACell.SetColSpan(ALine.Integer(name(u"fcs"), 1));
    if (!formula.isEmpty() || !ACell.Command().isEmpty())
        ACell.SetCommand(formula);
    ACell.SetCellType(ALine.ConvertLower(name(u"fy"), QString(), StrToCellType));
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmColumnCommands::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_col", wkExact, "#grd_col " QEL_COLUMN_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
        {"#grdcol", wkExact, "#grdcol (as #grd_col)",
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
        {"#xgrd_col", wkExact, "#xgrd_col " QEL_COLUMN_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
        {"#xgrdcol", wkExact, "#xgrdcol (as #xgrd_col)",
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
        {"#xxgrd_col", wkExact, "#xxgrd_col " QEL_COLUMN_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
        {"#xxgrdcol", wkExact, "#xxgrdcol (as #xxgrd_col)",
         [](TQelFrmModule &M, int) { TQelFrmColumnCommands::GrdCol(M); }},
    };
    AModule.RegisterWords(KRows);
}
