/*
 * Builds the export scripts by joining strings; it keeps no state and opens no query itself.
 * CreateCsv and CreateXlsx each write a caption part and a record part from the field list, then
 * append the statement made by SqlLines and the opening line made by OpenLine. Both parts take the
 * fields in the same order and skip the same unused ones, which keeps each caption in step with
 * its value.
 */
#include "uQelCsvXlsGenerator.h"

namespace {

const QString CCrLf = QStringLiteral("\r\n");
const QString CGap = QStringLiteral("   ");

} // namespace

QString TQelCsvXlsGenerator::SqlLines(const QString &AWizSql)
{
    if (AWizSql.isEmpty())
        return QString();
    // CR LF is reduced to LF and one closing line break is dropped, so "a\r\nb\r\n" gives two #sql
    // lines and no empty third one. A blank line inside the text stays as "#sql " with nothing
    // after it.
    QString text = AWizSql;
    text.replace(CCrLf, QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    QString lines;
    for (const QString &line : text.split(u'\n'))
        lines += QStringLiteral("#sql ") + line + CCrLf;
    return lines;
}

QString TQelCsvXlsGenerator::FieldValue(const QString &AFieldName, const QString &ACon)
{
    // The three commas leave the third and fourth arguments empty so that the connection lands in
    // the fifth: field id with connection x gives $DATA(dat,id,,,x).
    if (ACon.isEmpty())
        return QStringLiteral("$DATA(dat,") + AFieldName + u')';
    return QStringLiteral("$DATA(dat,") + AFieldName + QStringLiteral(",,,") + ACon + u')';
}

QString TQelCsvXlsGenerator::OpenLine(const std::vector<TQelGenParam> &AParams, const QString &ACon)
{
    QString line = QStringLiteral("#sql_open   n=dat   er=1");
    if (!ACon.isEmpty())
        line += QStringLiteral("   db=") + ACon;
    line += CGap;
    for (const TQelGenParam &param : AParams)
        line += param.Name + u'=' + param.Value + CGap;
    return line;
}

QString TQelCsvXlsGenerator::CreateCsv(const std::vector<TQelGenField> &AFields,
                                       const std::vector<TQelGenParam> &AParams,
                                       const QString &AWizSql, const QString &ACon,
                                       const QString &ASep)
{
    QString captions = QStringLiteral("#text_clear ");
    QString values = QStringLiteral("#cmd #text ");
    for (const TQelGenField &field : AFields) {
        if (!field.Used)
            continue;
        captions += field.Caption + ASep;
        values += FieldValue(field.FieldName, ACon) + ASep;
    }
    return captions + CCrLf + CCrLf + values + CCrLf + CCrLf + SqlLines(AWizSql) + CCrLf +
           OpenLine(AParams, ACon) + CCrLf + CCrLf;
}

QString TQelCsvXlsGenerator::CreateXlsx(const std::vector<TQelGenField> &AFields,
                                        const std::vector<TQelGenParam> &AParams,
                                        const QString &AWizSql, const QString &ACon)
{
    QString text = QStringLiteral("#xls_start") + CCrLf +
                   QStringLiteral("#xls_sheet c=\"Export\"") + CCrLf + QStringLiteral("#xls_row") +
                   CCrLf;
    for (const TQelGenField &field : AFields) {
        if (field.Used)
            text += QStringLiteral("#xls_cell   z=\"") + field.Caption + u'"' + CGap + CCrLf;
    }
    text += CCrLf + QStringLiteral("#cmd_clear #xls_row") + CCrLf;
    for (const TQelGenField &field : AFields) {
        if (field.Used)
            text += QStringLiteral("#cmd #xls_cell   z=\"") + FieldValue(field.FieldName, ACon) +
                    u'"' + CGap + CCrLf;
    }
    return text + CCrLf + SqlLines(AWizSql) + CCrLf + OpenLine(AParams, ACon) + CCrLf + CCrLf +
           QStringLiteral("#xls_stop") + CCrLf + CCrLf;
}
