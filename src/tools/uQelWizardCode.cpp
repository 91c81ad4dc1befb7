// This file contains the pure code generation of the grid code generator
// page and its wizards (see uQelWizardCode.h).
#include "uQelWizardCode.h"

#include "uQelParamText.h"
#include "uQelSqlScanner.h"
#include "uQelUpsert.h"

#include <cmath>
#include <map>

namespace {

const QString CCrLf = QStringLiteral("\r\n");
// Separates two pieces of a line; pieces are joined without further checks, so each brings its own
// gap.
const QString CGap = QStringLiteral("   ");

// Every value of the dialog goes into the code through QelQslValue or
// QelQslQuoted (uQelParamText.h), so that the code means what the dialog
// shows: a blank quotes a value, a double quote or a line break refuses it.
QString Quoted(const QString &AText)
{
    return QelQslQuoted(AText);
}

QString Value(const QString &AText)
{
    return QelQslValue(AText);
}

// A lookup command "ld=KEY" (or "ls<n>=KEY") with its key as a value.
QString LookupPiece(const QString &ACommand)
{
    // Only the part behind the first "=" is treated as a value; quoting the whole command would
    // hide its key. In "ls2=my key" the "ls2=" stays as it is and "my key" goes through Value. A
    // command without "=" is a value as a whole.
    const qsizetype eq = ACommand.indexOf(u'=');
    return eq < 0 ? Value(ACommand) : ACommand.left(eq + 1) + Value(ACommand.mid(eq + 1));
}

QString Rounded(double AValue)
{
    // Halves round away from zero, so 2.5 becomes "3"; the code gets whole numbers without a
    // decimal sign.
    return QString::number(qint64(std::llround(AValue)));
}

// A statement with its "{...}" value parts taken out: the text that runs,
// and each value (single quotes removed) by the position in that text
// where its "{" stood.  A value holds whatever stands up to the next "}",
// so nothing in it is read as SQL.
struct TQelWizStripped {
    QString Sql;
    std::map<qsizetype, QString> Values;
};

// Copies the statement character by character and cuts out each braced part. For ":id{'5'} and"
// the result is ":id and" with the value 5 stored under position 3, just behind the name.
TQelWizStripped StripValueParts(const QString &ASql)
{
    TQelWizStripped stripped;
    stripped.Sql.reserve(ASql.size());
    qsizetype i = 0;
    while (i < ASql.size()) {
        const QChar c = ASql.at(i);
        if (c != u'{') {
            // A "}" that closes nothing is dropped from the statement.
            if (c != u'}')
                stripped.Sql += c;
            ++i;
            continue;
        }
        qsizetype close = ASql.indexOf(u'}', i + 1);
        // A "{" without its "}" takes the rest of the statement as its value; i then ends one past
        // the size, which stops the loop.
        if (close < 0)
            close = ASql.size();
        // The key is the length of the text kept so far. Two parts in a row share one position,
        // and emplace keeps the first: ":id{1}{2}" gives 1.
        stripped.Values.emplace(stripped.Sql.size(), ASql.mid(i + 1, close - i - 1).remove(u'\''));
        i = close + 1;
    }
    return stripped;
}

// Both forms end in a gap behind the empty "t=", so that ParamPieces can be appended directly.
QString DataLine(const QString &AWizDb)
{
    if (AWizDb == u"default")
        return QStringLiteral("#grd_data   q=sql   t=   ");
    return QStringLiteral("#grd_data   q=sql   db=") + Value(AWizDb) + QStringLiteral("   t=   ");
}

QString ParamPieces(const std::vector<TQelGenParam> &AParams)
{
    QString pieces;
    // An empty value stays bare: the gap behind it keeps it present.
    for (const TQelGenParam &param : AParams)
        pieces +=
            param.Name + u'=' + (param.Value.isEmpty() ? QString() : Value(param.Value)) + CGap;
    return pieces;
}

QString ConfigColumnLine(const TQelWizConfigRow &ARow, bool AFirstRow)
{
    const QString name = QelWizCell(ARow, wcFieldName);
    // A first field such as "user_id" becomes a narrow read-only ID column. The caption, width,
    // type and other cells of its row are not used then.
    if (AFirstRow && name.toLower().endsWith(u"_id"))
        return QStringLiteral("#grd_col   f=") + Value(name.toLower()) +
               QStringLiteral("   c1=ID   w=30   y=guid   ro=Y");
    QString line = QStringLiteral("#grd_col   f=") + Value(name) + QStringLiteral("   c1=") +
                   Quoted(QelWizCell(ARow, wcCaption));
    static const struct {
        TQelWizConfigCol Col;
        const char *Key;
    } keys[] = {{wcWidth, "w"}, {wcStretch, "wst"}, {wcLength, "l"}, {wcType, "y"}, {wcAlign, "a"}};
    // An empty cell writes no key at all; the others appear in the order of the table above,
    // whatever the order in the dialog.
    for (const auto &key : keys) {
        const QString cell = QelWizCell(ARow, key.Col);
        if (cell.isEmpty())
            continue;
        line += CGap + QLatin1String(key.Key) + u'=' + Value(cell);
        // "a" aligns the cells, while "a1" is the alignment key of the first header row (see
        // HfPieces), so the caption stays on the left when the data does not.
        if (key.Col == wcAlign)
            line += QStringLiteral("   a1=l");
    }
    if (QelWizCell(ARow, wcReadOnly) == u"True")
        line += QStringLiteral("   ro=Y");
    return line;
}

// The caption, or a blank one when a button is ticked, then the buttons.
QString CaptionPieces(const QString &ACaption, const QString &AButtons)
{
    QString pieces;
    if (!ACaption.isEmpty())
        pieces += QStringLiteral("   c=") + Quoted(ACaption);
    else if (!AButtons.isEmpty())
        pieces += QStringLiteral("   c=") + Quoted(QStringLiteral(" "));
    if (!AButtons.isEmpty())
        pieces += QStringLiteral("   b=") + AButtons;
    return pieces;
}

// The value list's connection at the end of its data line.
QString VlConPiece(const QString &AConName)
{
    // An empty name counts as the default connection here, and neither is written out.
    if (AConName.isEmpty() || AConName == u"default")
        return QString();
    return QStringLiteral("   db=") + Value(AConName);
}

QString VlSegmentLine(const TQelWizVlSegment &ASegment)
{
    // Only the first two characters of the line type are written; whatever follows them is
    // dropped.
    QString line = QStringLiteral("#vl_seg   clt=") + ASegment.LineType.left(2) +
                   QStringLiteral("   n=") + Value(ASegment.Name) + QStringLiteral("   cc=") +
                   Value(ASegment.ColCount) + CaptionPieces(ASegment.Caption, ASegment.Buttons);
    // The keys count the columns from 1, so Columns[0] gives "w1" and "wst1".
    for (size_t i = 0; i < ASegment.Columns.size(); ++i) {
        const QString n = QString::number(i + 1);
        line += QStringLiteral("   w") + n + u'=' + Rounded(ASegment.Columns[i].first);
        // A stretch up to 0.5 is left out, so that a written one rounds to at least 1.
        if (ASegment.Columns[i].second > 0.5)
            line += QStringLiteral("   wst") + n + u'=' + Rounded(ASegment.Columns[i].second);
    }
    if (ASegment.ReadOnly)
        line += QStringLiteral("   ro=Y");
    return line;
}

// Writes one cell of a value list line. Each key carries the column number at its end, as in "f2="
// or "ro2=", and a setting that equals its default is left out to keep the line short.
QString VlCellPieces(const TQelWizVlCell &ACell, int AColumn)
{
    const QString n = QString::number(AColumn);
    const auto key = [&n](const char *AKey) { return CGap + QLatin1String(AKey) + n + u'='; };
    QString pieces;
    // A field name takes precedence over a fixed text, and the read-only flag is written only for
    // a cell with a field.
    if (!ACell.FieldName.isEmpty()) {
        pieces += key("f") + Value(ACell.FieldName);
        if (ACell.ReadOnly)
            pieces += key("ro") + u'Y';
    } else if (!ACell.Text.isEmpty()) {
        pieces += key("c") + Quoted(ACell.Text);
    }
    if (!ACell.HintFieldName.isEmpty())
        pieces += key("h") + Value(ACell.HintFieldName);
    if (ACell.ColSpan > 1)
        pieces += key("cs") + QString::number(ACell.ColSpan);
    if (ACell.CellType != ctText)
        pieces += key("y") + CellTypeToStr(ACell.CellType);
    // No number is added here, because the command brings its own, as in "ls2=KEY".
    if (QelWizHasLookupList(ACell.CellType))
        pieces += CGap + LookupPiece(ACell.LookupCmd);
    if (ACell.MaxLength > 0)
        pieces += key("l") + QString::number(ACell.MaxLength);
    if (ACell.Alignment != taLeftJustify)
        pieces += key("a") + AlignmentToStr(ACell.Alignment);
    if (ACell.NoData)
        pieces += key("nd") + u'Y';
    if (!ACell.CharsIgnore.isEmpty())
        pieces += key("ci") + Quoted(ACell.CharsIgnore);
    // The action supplies the key's name and the null value is what stands behind "=", so one
    // piece carries both.
    if (ACell.NullValueAction != nvNone)
        pieces +=
            CGap + NullValueActionToStr(ACell.NullValueAction) + n + u'=' + Value(ACell.NullValue);
    return pieces;
}

QString SegmentLine(const TQelWizSegment &ASegment)
{
    // The header row count is written even when it is 0, while the footer rows and fixed columns
    // appear only above 0.
    QString line = QStringLiteral("#grd_seg   hrc=") + QString::number(ASegment.HeaderRowCount);
    if (ASegment.FooterRowCount > 0)
        line += QStringLiteral("   frc=") + QString::number(ASegment.FooterRowCount);
    if (ASegment.FixedColumnsCount > 0)
        line += QStringLiteral("   fcc=") + QString::number(ASegment.FixedColumnsCount);
    line += QStringLiteral("   clt=") + ASegment.LineType.left(2);
    line += QStringLiteral("   n=") + Value(ASegment.Name);
    line += CaptionPieces(ASegment.Caption, ASegment.Buttons);
    if (ASegment.ReadOnly)
        line += QStringLiteral("   ro=Y");
    return line;
}

// Writes one header or footer cell of a column. ARow counts from 1 and ends each key; the footer
// puts an "f" before the same keys, so "h1" for a header hint becomes "fh1" for a footer hint.
QString HfPieces(const TQelWizHfCell &ACell, int ARow, bool AFooter)
{
    const QString p = AFooter ? QStringLiteral("f") : QString();
    const QString n = QString::number(ARow);
    QString pieces;
    // In a footer the text and the formula share the key "fc<n>", so the text is written only
    // without a command; otherwise the key would stand twice in the line.
    if (ACell.Command.isEmpty() && !ACell.Text.isEmpty())
        pieces += CGap + p + u'c' + n + u'=' + Quoted(ACell.Text);
    if (!ACell.Hint.isEmpty())
        pieces += CGap + p + u'h' + n + u'=' + Quoted(ACell.Hint);
    if (ACell.ColSpan > 1)
        pieces += CGap + p + QStringLiteral("cs") + n + u'=' + QString::number(ACell.ColSpan);
    if (ACell.Alignment != taLeftJustify)
        pieces += CGap + p + u'a' + n + u'=' + AlignmentToStr(ACell.Alignment);
    // Cell types and formulas are written for footer cells only, so a header cell is complete
    // here.
    if (!AFooter)
        return pieces;
    if (ACell.CellType != ctText)
        pieces += QStringLiteral("   fy") + n + u'=' + CellTypeToStr(ACell.CellType);
    // The grid's footer reads its formula from "fc<n>".
    if (!ACell.Command.isEmpty())
        pieces += QStringLiteral("   fc") + n + u'=' + Quoted(ACell.Command);
    return pieces;
}

// Writes the whole column on one line: first the settings of its data cells with unnumbered keys,
// then the numbered pieces of its header and footer rows.
QString PreviewColumnLine(const TQelWizColumn &AColumn)
{
    QString line = QStringLiteral("#grd_col   f=") + Value(AColumn.FieldName);
    if (!AColumn.HintFieldName.isEmpty())
        line += QStringLiteral("   h=") + Value(AColumn.HintFieldName);
    if (AColumn.CellType != ctText)
        line += QStringLiteral("   y=") + CellTypeToStr(AColumn.CellType);
    if (QelWizHasLookupList(AColumn.CellType))
        line += CGap + LookupPiece(AColumn.LookupCmd);
    if (AColumn.MaxLength > 0)
        line += QStringLiteral("   l=") + QString::number(AColumn.MaxLength);
    line += QStringLiteral("   w=") + Rounded(AColumn.Width);
    if (AColumn.Stretch > 0.3)
        line += QStringLiteral("   wst=") + Rounded(AColumn.Stretch);
    if (AColumn.Alignment != taLeftJustify)
        line += QStringLiteral("   a=") + AlignmentToStr(AColumn.Alignment);
    if (AColumn.NoData)
        line += QStringLiteral("   nd=Y");
    if (AColumn.ReadOnly)
        line += QStringLiteral("   ro=Y");
    if (!AColumn.CharsIgnore.isEmpty())
        line += QStringLiteral("   ci=") + Quoted(AColumn.CharsIgnore);
    if (AColumn.NullValueAction != nvNone)
        line +=
            CGap + NullValueActionToStr(AColumn.NullValueAction) + u'=' + Value(AColumn.NullValue);
    // Row 0 of the vector is row 1 in the code, for the header and the footer alike.
    for (size_t i = 0; i < AColumn.Header.size(); ++i)
        line += HfPieces(AColumn.Header[i], int(i) + 1, false);
    for (size_t i = 0; i < AColumn.Footer.size(); ++i)
        line += HfPieces(AColumn.Footer[i], int(i) + 1, true);
    return line;
}

} // namespace

std::vector<TQelGenParam> QelWizScanParams(const QString &ASql)
{
    // The parameters are those of the statement that runs; a value belongs
    // to the name its "{" follows at once.
    const TQelWizStripped stripped = StripValueParts(ASql);
    // Scanning the stripped text keeps a colon inside a value, such as a time, from being taken
    // for a parameter.
    const TQelSqlScan scan = QelScanSql(stripped.Sql);
    std::vector<TQelGenParam> params;
    // One entry per occurrence, not per name: ":a{1} or :a{2}" gives two entries named a, with the
    // values 1 and 2, in the order of the statement.
    for (int i = 0; i < scan.Occurrences.size(); ++i) {
        // A value is found only when its position equals the end of the name. In ":id {5}" the
        // blank moves the value one place on, so the parameter stays empty.
        const auto value = stripped.Values.find(scan.Ends.at(i));
        params.push_back({scan.Names.at(scan.Occurrences.at(i)),
                          value == stripped.Values.end() ? QString() : value->second});
    }
    return params;
}

QString QelWizStripValues(const QString &ASql)
{
    return StripValueParts(ASql).Sql;
}

bool QelWizHasLookupList(TQelPageCellType AType)
{
    return AType == ctLookup || AType == ctLookupText;
}

QString QelWizFieldNameToCaption(const QString &AFieldName)
{
    QString caption = AFieldName.toLower();
    // An empty name has no first letter to raise; a single letter is returned in lower case.
    if (caption.size() < 2)
        return caption;
    caption[0] = caption.at(0).toUpper();
    // "USER_NAME" becomes "User Name". The loop stops before the last character, since i + 1 must
    // exist, so an underscore at the end stays.
    for (qsizetype i = 1; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'_')
            continue;
        caption[i] = u' ';
        caption[i + 1] = caption.at(i + 1).toUpper();
    }
    return caption;
}

TQelWizConfigRow QelWizConfigRow(const QString &AFieldName, int AIndex, const QString &AData)
{
    const QString name = AFieldName.toLower();
    // The row is created with all its cells; those not set here stay empty, and the generators
    // then leave out their keys.
    TQelWizConfigRow row(wcCount);
    // Columns that QelIsChangeColumn recognises start unticked. The generators compare with
    // exactly "True", so any other text counts as not ticked.
    row[wcUse] = QelIsChangeColumn(name) ? QStringLiteral("False") : QStringLiteral("True");
    row[wcFieldName] = name;
    row[wcCaption] = QelWizFieldNameToCaption(name);
    row[wcReadOnly] = AIndex == 0 ? QStringLiteral("True") : QStringLiteral("False");
    row[wcData] = AData;
    return row;
}

QString QelWizCell(const TQelWizConfigRow &ARow, TQelWizConfigCol ACol)
{
    // A row shorter than the asked column reads as empty instead of being accessed beyond its end.
    return ACol < ARow.size() ? ARow.at(ACol) : QString();
}

std::vector<TQelGenField> QelWizGenFields(const TQelWizConfig &AConfig)
{
    std::vector<TQelGenField> fields;
    // Unticked rows are passed on with a false flag, so the fields keep the order and number of
    // the configuration rows.
    for (const TQelWizConfigRow &row : AConfig)
        fields.push_back({QelWizCell(row, wcUse) == u"True", QelWizCell(row, wcFieldName),
                          QelWizCell(row, wcCaption)});
    return fields;
}

QString QelWizGridCode(const TQelWizConfig &AConfig, const std::vector<TQelGenParam> &AParams,
                       const QString &AWizSql, const QString &AWizDb, const QString &AGridSeg)
{
    // AGridSeg is inserted as it stands, without Value or Quoted, so the caller has to pass
    // finished code pieces.
    QString code =
        QStringLiteral("#grd_seg   frc=0   fcc=1   clt=ss   n=grid   ") + AGridSeg + CCrLf;
    for (size_t i = 0; i < AConfig.size(); ++i) {
        // The test for the ID column looks at the configuration's first row, not at the first
        // ticked one; when row 0 is unticked, no column gets the ID form.
        if (QelWizCell(AConfig[i], wcUse) == u"True")
            code += ConfigColumnLine(AConfig[i], i == 0) + CCrLf;
    }
    // The statement's lines come before the data line that runs it. AWizSql is passed on
    // unchanged, so value parts in braces have to be removed beforehand, as QelWizStripValues
    // does.
    return code + TQelCsvXlsGenerator::SqlLines(AWizSql) + DataLine(AWizDb) + ParamPieces(AParams) +
           CCrLf;
}

QString QelWizVlCode(const TQelWizConfig &AConfig, const std::vector<TQelGenParam> &AParams,
                     const QString &AWizSql, const QString &AConName)
{
    // Each field becomes a line of two cells: the caption in column 1 ("c1") and the field in
    // column 2 ("f2"), which is why the length, type and read-only keys below end in 2.
    QString code =
        QStringLiteral("#vl_seg   cc=2   clt=ss   w1=100   w2=300   wst2=300  n=vl") + CCrLf;
    for (const TQelWizConfigRow &row : AConfig) {
        if (QelWizCell(row, wcUse) != u"True")
            continue;
        code += QStringLiteral("#vl_line   c1=") + Quoted(QelWizCell(row, wcCaption)) +
                QStringLiteral("   f2=") + Value(QelWizCell(row, wcFieldName));
        if (!QelWizCell(row, wcLength).isEmpty())
            code += QStringLiteral("   l2=") + Value(QelWizCell(row, wcLength));
        if (!QelWizCell(row, wcType).isEmpty())
            code += QStringLiteral("   y2=") + Value(QelWizCell(row, wcType));
        if (QelWizCell(row, wcReadOnly) == u"True")
            code += QStringLiteral("   ro2=Y");
        code += CCrLf;
    }
    // The parameter pieces must follow the empty "t=" directly, and the connection closes the
    // line.
    code += TQelCsvXlsGenerator::SqlLines(AWizSql) + QStringLiteral("#vl_data   q=sql   t=   ") +
            ParamPieces(AParams) + VlConPiece(AConName);
    return code + CCrLf;
}

QString QelWizPreviewCode(const TQelWizSegment &ASegment,
                          const std::vector<TQelWizColumn> &AColumns, const QString &AWizSql,
                          const QString &AWizDb)
{
    // The columns belong to the segment line before them and are written in the order of AColumns.
    // Unlike QelWizGridCode, this adds no parameter pieces to the data line.
    QString code = SegmentLine(ASegment) + CCrLf;
    for (const TQelWizColumn &column : AColumns)
        code += PreviewColumnLine(column) + CCrLf;
    return code + TQelCsvXlsGenerator::SqlLines(AWizSql) + DataLine(AWizDb) + CCrLf;
}

QString QelWizVlPreviewCode(const TQelWizVlSegment &ASegment,
                            const std::vector<std::vector<TQelWizVlCell>> &ARows,
                            const QString &AWizSql, const QString &AConName)
{
    QString code = VlSegmentLine(ASegment) + CCrLf;
    for (const std::vector<TQelWizVlCell> &row : ARows) {
        code += QStringLiteral("#vl_line");
        // A cell's number is its position in the row and is not shifted by spans: a first cell
        // with ColSpan 2 writes "cs1=2", and the next one still uses number 2. A row without cells
        // leaves a bare "#vl_line".
        for (size_t c = 0; c < row.size(); ++c)
            code += VlCellPieces(row[c], int(c) + 1);
        code += CCrLf;
    }
    return code + TQelCsvXlsGenerator::SqlLines(AWizSql) +
           QStringLiteral("#vl_data   q=sql   t=   ") + VlConPiece(AConName) + CCrLf;
}
