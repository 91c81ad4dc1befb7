// This file contains "#grd_paste" (see uQelFrmGridPaste.h).
#include "uQelFrmGridPaste.h"

#include "uQelClipboard.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmGridRows.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QStringList>
#include <climits>

namespace {

// Turns clipboard text into grid rows, one line at a time. The command reads its options, checks
// the mode and the optional first line, and hands each remaining line to a TPaste. That cuts the
// line into values and writes them either in column order or through the f_ parameters. Clipboard
// and f_ texts both go through SetChange, so a live lookup list is in place before the text
// arrives.
const QString CNotFound = QStringLiteral("#grd_paste - Segment not found");
const QString CUnknownMode = QStringLiteral("#grd_paste - unknown mode: ");
const QString CKeyNotSet = QStringLiteral("#grd_paste - fxrow has to be set");
const QString CKeyNotFound = QStringLiteral("#grd_paste - fxrow was not found in the grid");
const QString CFirstLine = QStringLiteral("The value of the first data row has to be: ");

// The parameters of one paste.
struct TPaste {
    TQelFrmModule &Module;
    TQelCustomInterpreter &Exec;
    TQelSimpleGrid &Grid;
    QString Sep;
    bool LookupAsText = false;
    bool Trim = true;

    // The values of a line: cut at each separator after one more is
    // appended, so "a<TAB>b" gives a and b.
    QStringList Values(const QString &ALine) const
    {
        // The last piece is the empty text behind the appended separator and is dropped. An empty
        // line therefore gives one empty value, and a line ending in a separator keeps its empty
        // last value.
        QStringList values = (ALine + Sep).split(Sep);
        values.removeLast();
        if (Trim)
            for (QString &value : values)
                value = value.trimmed();
        return values;
    }
    // A change of the cell, also while the grid loads.  A live lookup cell
    // of a new row first gets the list of its own that the row fill gives
    // every such cell, so that a caption finds its key.
    void SetChange(TQelSgCell &ACell, const QString &AText) const
    {
        const TQelSgColumn *column = ACell.Column();
        if (column && QelCellHasLiveList(column->CellType()) && !ACell.LookupHelper())
            TQelFrmGridRowFill::GiveLiveLookup(Module, *column, ACell);
        ACell.SetTextChange(AText, true, true, LookupAsText);
    }
    // "f_<field>" as written; false without it.
    bool RawField(const TQelSgColumn &AColumn, QString &ARaw) const
    {
        return !AColumn.CellFieldName().isEmpty() &&
               Exec.FindParam(QStringLiteral("f_") + AColumn.CellFieldName(), ARaw);
    }
    void FillByPosition(TQelSgRow &ARow, const QString &ALine) const;
    void FillByColumns(TQelSgRow &ARow, const QStringList &AValues) const;
};

// Works in two passes: clipboard values first, then f_ texts for cells that are still empty.
// Surplus values are ignored.
void TPaste::FillByPosition(TQelSgRow &ARow, const QString &ALine) const
{
    const QStringList values = Values(ALine);
    const TQelSgColumns &columns = Grid.Columns();
    int next = 0;
    for (int c = 0; c < columns.Count() && next < values.size(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (QelCellIsAction(column.CellType()))
            continue;
        // A read-only column uses up its value without taking it, while an action column uses up
        // none. With columns k, a link, a read-only v and w, the line A, B, C puts A in k, drops B
        // and puts C in w.
        const QString &value = values[next++];
        if (!column.CellReadOnly)
            SetChange(*ARow.GetCell(c), value);
    }
    TQelInterpreter &root = *Module.Inter();
    for (int c = 0; c < columns.Count(); ++c) {
        TQelSgCell &cell = *ARow.GetCell(c);
        QString raw;
        // An empty clipboard value also falls back to the f_ text. That text is replaced whole;
        // rowN has no special meaning in this mode.
        if (cell.Text().isEmpty() && RawField(*columns.Items(c), raw))
            SetChange(cell, root.ReplaceFunctions(raw));
    }
    ARow.RowInserted = true;
}

// Settles one value per column from its f_ parameter; a column without one, or with an empty
// value, never reaches SetChange.
void TPaste::FillByColumns(TQelSgRow &ARow, const QStringList &AValues) const
{
    const TQelSgColumns &columns = Grid.Columns();
    TQelInterpreter &root = *Module.Inter();
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        TQelSgCell &cell = *ARow.GetCell(c);
        QString raw;
        QString value;
        bool fromClipboard = false;
        if (RawField(column, raw)) {
            // The raw text is tested before any replacement, so a function whose result begins
            // with "row" is not taken for a reference. On the line A, B, C the text row2 gives C;
            // the number is checked against the value count before it is used as an index.
            if (raw.startsWith(QStringLiteral("row"), Qt::CaseInsensitive)) {
                value = raw.mid(3);
                const std::optional<qint32> number = TryStrToInt(value);
                fromClipboard = number && *number >= 0 && *number < AValues.size();
                if (fromClipboard)
                    value = AValues[*number];
            } else {
                value = root.ReplaceFunctions(raw);
            }
        }
        if (Trim)
            value = value.trimmed();
        // An inverted column takes the opposite of what is written: Y becomes N and N becomes Y.
        // An empty text is left out, since the conversion would make a Y or N of it.
        if (column.CellType() == ctBoolInv && !value.isEmpty())
            value = StrToBoolJN(value) ? QStringLiteral("N") : QStringLiteral("Y");
        if (!value.isEmpty() && !(fromClipboard && column.CellReadOnly))
            SetChange(cell, value);
        // Runs for every column, also one without an f_ parameter, and only after any change to
        // the cell.
        TQelFrmGridRowFill::ApplyNullValue(Module, column, cell);
    }
}

// The clipboard's lines; a final line break ends the last line.
QStringList ClipboardLines()
{
    // A, CRLF, B, CRLF splits into three pieces, the last one empty and removed. Only one is
    // removed, so a blank line before the end remains a line. An empty clipboard gives no lines at
    // all.
    QStringList lines = QelClipboard().AsText().split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void TQelFrmGridPaste::GrdPaste(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelInterpreter &root = *AModule.Inter();
    TQelPageSegment *segment = AModule.FindSegment(QStringLiteral("#grd_paste"));
    if (!segment)
        return;
    const TQelFrmGridOf target(segment);
    if (!target.IsGridType())
        root.LogError(CNotFound);
    TPaste paste{AModule, TQelFrmPageCommands::Exec(AModule), *target.Grid, QString()};
    paste.Sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("\t"));
    paste.LookupAsText = AModule.FindParamBooleanReplaced(QStringLiteral("lat"), false);
    paste.Trim = AModule.FindParamBooleanReplaced(QStringLiteral("trim"), true);
    const bool add = AModule.FindParamBooleanReplaced(QStringLiteral("add"), false);
    const QString first = AModule.FindParamStringReplaced(QStringLiteral("fr"), "").trimmed();
    const bool ignoreEmpty = AModule.FindParamBooleanReplaced(QStringLiteral("ige"), false);
    const bool header = AModule.FindParamBooleanReplaced(QStringLiteral("hhr"), false);
    const QString modeWord = AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("d"));
    const QChar mode = modeWord.isEmpty() ? QChar() : modeWord[0];
    if (mode != u'd' && mode != u'c' && mode != u'r')
        root.LogError(CUnknownMode + modeWord);
    int keyCol = -1;
    int keyValue = 0;
    QString keyPre, keyPost;
    if (mode == u'r') {
        const QString keyField = AModule.FindParamStringLower(QStringLiteral("fxrow"), QString());
        if (keyField.isEmpty())
            root.LogError(CKeyNotSet);
        const TQelSgColumns &columns = target.Grid->Columns();
        for (int c = 0; c < columns.Count() && keyCol < 0; ++c)
            if (columns.Items(c)->CellFieldName() == keyField)
                keyCol = c;
        if (keyCol < 0)
            root.LogError(CKeyNotFound);
        keyValue = AModule.FindParamInteger(QStringLiteral("frow"), 0);
        keyPre = AModule.FindParamStringReplaced(QStringLiteral("frowpre"), QString());
        keyPost = AModule.FindParamStringReplaced(QStringLiteral("frowpost"), QString());
    }
    const QStringList lines = ClipboardLines();
    qsizetype next = 0;
    if (!first.isEmpty()) {
        // The whole first line is compared, not just its first value. The fr and hhr options each
        // use up one line, so with both set the data starts at the third.
        if (lines.isEmpty() || lines[0].trimmed() != first)
            root.LogError(CFirstLine + first);
        next = 1;
    }
    if (header)
        ++next;
    TQelSimpleGrid &grid = *target.Grid;
    int current = add ? grid.RowCount(rtData) : 0;
    for (; next < lines.size(); ++next) {
        const QString &line = lines[next];
        // A skipped line does not advance current, so it leaves no gap row. Trimming also strips
        // tabs, so a line of nothing but tabs counts as empty.
        if (ignoreEmpty && line.trimmed().isEmpty())
            continue;
        if (mode == u'd') {
            paste.FillByPosition(*grid.Rows(rtData, current), line);
        } else if (mode == u'c') {
            TQelSgRow &row = *grid.Rows(rtData, current);
            paste.FillByColumns(row, paste.Values(line));
            row.RowInserted = true;
        } else {
            const QStringList values = paste.Values(line);
            // A line too short for frow gives an empty text here rather than a bad index. With
            // frowpre=ID- and frow=0, a line whose first value is 7 looks for ID-7.
            const QString key = keyPre + values.value(keyValue) + keyPost;
            TQelSgRow *row = nullptr;
            // The count is read again for each line, so a row appended for an earlier line can be
            // found by a later one, provided an f_ parameter filled its fxrow cell with that key.
            for (int r = 0; r < grid.RowCount(rtData) && !row; ++r)
                if (target.CellText(keyCol, r).compare(key, Qt::CaseInsensitive) == 0)
                    row = grid.Rows(rtData, r);
            if (!row && add)
                row = grid.InsertRow(INT_MAX);
            if (row)
                paste.FillByColumns(*row, values);
        }
        ++current;
    }
    // Done once, when all lines are in, as added rows can change the height.
    target.Segment->GridCalcHeight();
    target.Body->Repaint();
}

// ---- The words this unit answers ---------------------------------------------

#define QEL_GRD_PASTE_SYNOPSIS                                                                     \
    "i=SEGMENT [y=d|c|r] [sep=SEP] [add=Y|N] [lat=Y|N] [fr=TEXT] [hhr=Y|N] [ige=Y|N] "             \
    "[trim=Y|N] [fxrow=FIELD] [frow=N] [frowpre=TEXT] [frowpost=TEXT] [f_FIELD=VALUE|rowN] "       \
    "[cnd=CONDITION]"

void TQelFrmGridPaste::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_paste", wkExact, "#grd_paste " QEL_GRD_PASTE_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmGridPaste::GrdPaste(M); }},
        {"#grid_paste", wkExact, "#grid_paste (as #grd_paste)",
         [](TQelFrmModule &M, int) { TQelFrmGridPaste::GrdPaste(M); }},
    };
    AModule.RegisterWords(KRows);
}

#undef QEL_GRD_PASTE_SYNOPSIS
