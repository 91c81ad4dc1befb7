// This file contains the table export file (see uQelDbTransfer.h) and the
// "db" module's export, import and migration commands (see uQelDbModule.h).
#include "uQelDbTransfer.h"

#include "dmMain.h"
#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelDataset.h"
#include "uQelDbModule.h"
#include "uQelEncoding.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelSqlIdent.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelUpsert.h"
#include "uStringIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <vector>

namespace {

// Writes tables to a text file, reads such a file back into tables, and copies the rows of a query
// to another connection. For an export, each table is selected and appended by the writer, which
// also tracks whether the text fits the ANSI encoding, and the file is written once at the end.
// For an import, the decoded lines are cut into rows that are upserted one at a time in a single
// transaction, limited to the tables named by the import definitions, which have to be collected
// beforehand. Migration uses no file and hands each row of its query directly to an upsert on the
// target connection.
const QString CCrLf = QStringLiteral("\r\n");
const QString CTableSeparator = QString(40, u'=') + CCrLf;
const QString CRowSeparator = QString(39, u'-') + CCrLf;
const QString CExport = QStringLiteral("export");

// Five characters are enough to count as a separator, although the writer puts out about 40.
// AppendValue refuses value lines that begin the same way, because the reader would drop them; the
// two tests must be changed together.
bool IsSeparatorLine(const QString &ALine)
{
    return ALine.startsWith(QLatin1String("-----")) || ALine.startsWith(QLatin1String("====="));
}

bool IsColumnLine(const QString &ALine)
{
    return ALine.startsWith(QLatin1String("@@@")) && ALine.endsWith(QLatin1String("@@@"));
}

// A column line such as "@@@id@@@" passes this test too, so the reader has to ask IsColumnLine
// first.
bool IsTableLine(const QString &ALine)
{
    return ALine.startsWith(QLatin1String("@@")) && ALine.endsWith(QLatin1String("@@"));
}

// The characters of Windows-1252 between 0x80 and 0x9F.
bool FitsAnsi(char16_t AChar)
{
    // The code points 0x80 to 0x9F themselves fail both this test and the table. So does each half
    // of a surrogate pair, which means a character outside the basic plane rules out ANSI.
    if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF))
        return true;
    static const char16_t CExtra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                      0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                      0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    for (const char16_t extra : CExtra)
        if (AChar == extra)
            return true;
    return false;
}

// Appends the value's lines, each followed by CR LF (a line break of any
// kind ends a line); false when one of them would read as structure.
bool AppendValue(QString &AText, const QString &AValue, bool &AAnsi)
{
    qsizetype start = 0;
    const qsizetype size = AValue.size();
    for (qsizetype i = 0; i <= size; ++i) {
        // The position behind the last character counts as a line feed, so the last line is closed
        // like the others. An empty value therefore gives one empty line, and "a" followed by a
        // break gives "a" and an empty line.
        const char16_t c = i < size ? AValue.at(i).unicode() : u'\n';
        if (c != u'\r' && c != u'\n') {
            // The flag only ever goes from true to false, so one character that does not fit
            // decides the encoding of the whole file.
            if (AAnsi && !FitsAnsi(c))
                AAnsi = false;
            continue;
        }
        const QStringView line = QStringView(AValue).mid(start, i - start);
        // By now earlier lines of the value may already be appended. The caller has to cut the
        // text back when false is returned.
        if (line.startsWith(u"-----") || line.startsWith(u"=====") ||
            (line.startsWith(u"@@") && line.endsWith(u"@@")))
            return false;
        AText += line;
        AText += CCrLf;
        // A CR LF pair is one line break; without this step it would give an additional empty
        // line.
        if (c == u'\r' && i + 1 < size && AValue.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return true;
}

} // namespace

// --- writer ------------------------------------------------------------------------------

QString TQelTableExportWriter::AddTable(const QString &ATable, const TQelDataset &ADataset)
{
    // The text length and the encoding flag are noted so that a refused value takes back the whole
    // table, including rows already written, and its characters no longer influence the encoding.
    // Tables added earlier stay.
    const qsizetype mark = FText.size();
    const bool ansi = FAnsi;
    FText += CTableSeparator;
    std::vector<int> cols;
    QStringList columnLines;
    for (int i = 0; i < ADataset.FieldCount(); ++i) {
        const QString name = QelLower(ADataset.Field(i).Name);
        // Columns that QelIsChangeColumn recognizes are left out of the file, so the kept column
        // numbers are stored in cols and may have gaps.
        if (QelIsChangeColumn(name))
            continue;
        cols.push_back(i);
        columnLines << QStringLiteral("@@@") + name + QStringLiteral("@@@") + CCrLf;
    }
    const QString tableLine = QStringLiteral("@@") + ATable + QStringLiteral("@@") + CCrLf;
    for (int row = 0; row < ADataset.RecordCount(); ++row) {
        FText += CRowSeparator;
        FText += tableLine;
        for (size_t c = 0; c < cols.size(); ++c) {
            FText += columnLines.at(qsizetype(c));
            if (!AppendValue(FText, ADataset.TextAt(row, cols[c]), FAnsi)) {
                FText.truncate(mark);
                FAnsi = ansi;
                // The result names the place of the refused value, for example "customer.note"; an
                // empty result means the table was added.
                return ATable + u'.' + QelLower(ADataset.Field(cols[c]).Name);
            }
        }
    }
    return QString();
}

void TQelTableExportWriter::AddEmptyTable()
{
    // The separator alone is the same text that a table without rows produces. The reader skips
    // it, so it yields no row on import.
    FText += CTableSeparator;
}

QByteArray TQelTableExportWriter::Bytes() const
{
    if (FAnsi)
        return TQelEncoding(ekAnsi).Encode(FText);
    return EncodeTextWithPreamble(FText, TQelEncoding(ekUtf8));
}

// --- reader ------------------------------------------------------------------------------

void QelReadTableExport(const QStringList &ALines,
                        const std::function<void(const TQelExportFileRow &ARow)> &ARow)
{
    TQelExportFileRow row;
    bool inRow = false;
    QString column;
    QStringList values;
    // Closes the column being collected. Value lines gathered without a column name, such as those
    // between a table line and its first column line, are dropped.
    const auto flushColumn = [&] {
        if (!column.isEmpty())
            row.Columns.append({column, values});
        column.clear();
        values.clear();
    };
    for (const QString &line : ALines) {
        if (IsSeparatorLine(line))
            continue;
        if (IsColumnLine(line)) {
            flushColumn();
            // The markers may overlap in a short line: "@@@@" passes the column test with 4
            // characters, and size - 6 would be -2. The lower bound of 0 gives an empty name
            // instead.
            column = line.mid(3, qMax<qsizetype>(0, line.size() - 6));
        } else if (IsTableLine(line)) {
            if (inRow) {
                flushColumn();
                ARow(row);
            }
            // Lines before the first table line belong to no row.
            column.clear();
            values.clear();
            row.Columns.clear();
            row.Table = line.mid(2, qMax<qsizetype>(0, line.size() - 4));
            inRow = true;
        } else {
            values << line;
        }
    }
    // No table line follows the last row, so it has to be handed over here.
    if (inRow) {
        flushColumn();
        ARow(row);
    }
}

QStringList QelTableExportLines(const QByteArray &ABytes)
{
    return QelSplitLines(DecodeText(ABytes));
}

// --- "#sql_exporttables" ----------------------------------------------------------------

void TQelDbModule::ExportTables(TQelDbModule &AModule, int)
{
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const QString con = AModule.ConName();
    // The file name "abort" ends the command before the connection is checked or a file is
    // touched.
    if (fileName == u"abort")
        return;
    AModule.RequireCon(con);
    TdataMain &data = AModule.Data();
    TQelTableExportWriter writer;
    for (int i = 0; i <= 9; ++i) {
        // Up to ten tables are read from the parameters t, t1 to t9. Empty ones are skipped, so
        // the numbering may have gaps.
        const QString param = i == 0 ? QStringLiteral("t") : QStringLiteral("t%1").arg(i);
        const QString table = AModule.FindParamStringReplaced(param, QString());
        if (table.isEmpty())
            continue;
        // A table name cannot be bound as a query parameter and is joined into the statement, so
        // it is checked as an identifier first.
        QelCheckSqlIdentifier(table);
        // Every table uses the same query name, so the next prepare replaces the previous
        // statement. The writer has copied the rows into its text by then.
        data.QueryPrepare(con, CExport, QStringLiteral("select * from ") + table);
        const TQelDatasetPtr ds = data.QueryOpen(con, CExport);
        if (!ds || !ds->Active()) {
            writer.AddEmptyTable();
            continue;
        }
        const QString refused = writer.AddTable(QelLower(table), *ds);
        if (!refused.isEmpty())
            AModule.Log(QStringLiteral("E"),
                        QStringLiteral("#sql_exporttables, value not writable: ") + refused);
    }
    // The file is written only after all tables have been collected, so an error raised before
    // this point leaves an existing file as it was.
    QelWriteFileAtomic(QelLocalPath(fileName), writer.Bytes());
}

// --- "#sql_importdefs", "#sql_importtables" ----------------------------------------------

void TQelDbModule::AddImportDef(TQelDbModule &AModule, int)
{
    // The line is kept as text and its parameters are read during the import, when a row of
    // another table begins.
    AModule.FImportDefs << AModule.FExecInter->LineP();
}

void TQelDbModule::ImportTables(TQelDbModule &AModule, int)
{
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const QString con = AModule.ConName();
    if (fileName == u"abort")
        return;
    const QString path = QelLocalPath(fileName);
    if (!QFileInfo(path).isFile())
        AModule.Log(QStringLiteral("E"),
                    QStringLiteral("#sql_importtables, File does not exist: ") + fileName);
    TdataMain &data = AModule.Data();
    // The transaction starts before the file is opened, so a file that cannot be opened also goes
    // through the rollback below. All rows are committed together or not at all.
    data.StartTransaction(con);
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EQelError(
                QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()));
        AModule.ImportLines(con, QelTableExportLines(file.readAll()));
    } catch (...) {
        data.Rollback(con);
        throw;
    }
    data.Commit(con);
    // The definitions are dropped only after a successful commit. A failed or aborted import keeps
    // them for the next one.
    AModule.FImportDefs.clear();
}

void TQelDbModule::ImportLines(const QString &ACon, const QStringList &ALines)
{
    TdataMain &data = Data();
    const QString prog = ProgTag(ACon);
    TQelImportTable table;
    bool first = true;
    // One record for the whole import; its two sections are set whole for
    // every row (what the upsert wrote into it, "ins" among it, goes too).
    TStringIniFile record;
    // These two entries only create the sections, so that the pointers fetched below are valid.
    // Their content is replaced before the first upsert.
    record.WriteString(KQelUpsertAdditional, QStringLiteral("t"), QString());
    record.WriteString(KQelUpsertData, QStringLiteral("k"), QString());
    QStringList &additional = *record.GetCompleteSection(KQelUpsertAdditional);
    QStringList &values = *record.GetCompleteSection(KQelUpsertData);
    QStringList header;
    TQelMultiLineFields multiLine;
    QelReadTableExport(ALines, [&](const TQelExportFileRow &ARow) {
        // The definition is read again only when the table name changes from one row to the next.
        // The flag is needed for a first row with an empty table name, which would equal the name
        // of the untouched table.
        if (first || ARow.Table != table.Name) {
            first = false;
            table = ReadImportTable(ARow.Table);
            header = {QStringLiteral("t=") + table.Name, QStringLiteral("k=") + table.Key,
                      QStringLiteral("hst=") + (table.Hst ? u'1' : u'0'),
                      QStringLiteral("autoins=1")};
        }
        if (!table.Defined || !table.Writes)
            return;
        multiLine.clear();
        values.clear();
        QString keyValue;
        for (const auto &column : ARow.Columns) {
            QString value;
            // A record entry holds a single line, so a value of two or more lines goes into
            // multiLine and its entry stays empty. The lines "a" and "b" of note give
            // multiLine["note"] with both lines and the entry "note=".
            if (column.second.size() < 2)
                value = QelTrim(column.second.value(0));
            else
                multiLine.insert(QelLower(column.first), column.second);
            // The key value comes from the row's own key column, compared without regard to case.
            // A key of several lines counts as empty here.
            if (keyValue.isEmpty() && column.first.compare(table.Key, Qt::CaseInsensitive) == 0)
                keyValue = value;
            values << column.first + u'=' + value;
        }
        // The header is copied for each row, because it must stay unchanged for the following rows
        // of the same table.
        additional = header;
        additional << QStringLiteral("kv=") + keyValue;
        int count = 0;
        data.UpsertIni(record, ACon, prog, count, &multiLine);
    });
}

TQelDbModule::TQelImportTable TQelDbModule::ReadImportTable(const QString &AName)
{
    TQelImportTable table;
    table.Name = AName;
    for (const QString &def : FImportDefs) {
        if (FindParamStringLower(def, QStringLiteral("t"), QString()) != AName)
            continue;
        table.Defined = true;
        // A definition without "y" counts as "guid_only". Any other mode leaves the table defined
        // but not written, and ImportLines skips its rows.
        table.Writes = FindParamStringLower(def, QStringLiteral("y"),
                                            QStringLiteral("guid_only")) == u"guid_only";
        table.Key = FindParamStringLower(def, QStringLiteral("k"), QString());
        if (table.Key.isEmpty())
            table.Key = Reader().GetPrimaryKey(def, QString());
        table.Hst = FindParamBooleanReplaced(def, QStringLiteral("hst"), true);
        // The first definition for a table wins; later ones for the same name are not read.
        break;
    }
    return table;
}

// --- "#sql_migrate" ----------------------------------------------------------------------

void TQelDbModule::SqlMigrate(TQelDbModule &AModule, int AIndex)
{
    const QString con = AModule.ConName();
    const QString name = AModule.QueryName(QStringLiteral("sql_migrate"));
    // Every parameter is read before the buffer is taken.
    const TQelMigration migration = AModule.ReadMigration();
    const QString sql = AModule.TakeSql(AIndex);
    if (!AModule.Cnd())
        return;
    AModule.BindQuery(con, name, sql);
    AModule.WithOpenQuery(con, name, [&](const TQelDatasetPtr &ADataset) {
        AModule.MigrateRows(migration, ADataset);
    });
}

TQelDbModule::TQelMigration TQelDbModule::ReadMigration()
{
    TQelMigration migration;
    // The "_dest" parameters describe the side that is written, while "db" names the connection
    // the query reads from.
    migration.Target =
        FindParamStringReplacedLower(QStringLiteral("db_dest"), QStringLiteral("default"));
    migration.Hst = FindParamBooleanReplaced(QStringLiteral("hst_dest"), true);
    migration.Table = FindParamStringReplaced(QStringLiteral("t_dest"), QString());
    migration.Key = Reader().GetPrimaryKey(Reader().LineP(), QStringLiteral("_dest"));
    migration.MaxRows =
        FindParamIntegerReplaced(QStringLiteral("m"), std::numeric_limits<int>::max());
    migration.NoException = FindParamBooleanReplaced(QStringLiteral("nex"), false);
    migration.Mode = FindParamStringReplacedLower(QStringLiteral("y_dest"), QStringLiteral("i"));
    return migration;
}

void TQelDbModule::MigrateRows(const TQelMigration &AMigration, const TQelDatasetPtr &ADataset)
{
    // An open result without rows needs no test of its own, since the loop below then ends at
    // once.
    if (!ADataset || !ADataset->Active())
        return;
    const QString prog = ProgTag(AMigration.Target);
    TdataMain &data = Data();
    int count = 0;
    for (ADataset->First(); !ADataset->Eof(); ADataset->Next()) {
        QString error;
        // Each row has its own try, so with "nex" a failing row is logged as a warning and the
        // loop goes on to the next one. No transaction is opened here, unlike in ImportTables.
        try {
            TStringIniFile record;
            record.WriteString(KQelUpsertAdditional, QStringLiteral("t"), AMigration.Table);
            record.WriteString(KQelUpsertAdditional, QStringLiteral("k"), AMigration.Key);
            record.WriteBool(KQelUpsertAdditional, QStringLiteral("hst"), AMigration.Hst);
            if (AMigration.Mode == u"i")
                record.WriteBool(KQelUpsertAdditional, QStringLiteral("ins"), true);
            else if (AMigration.Mode == u"a")
                record.WriteBool(KQelUpsertAdditional, QStringLiteral("autoins"), true);
            for (int i = 0; i < ADataset->FieldCount(); ++i)
                record.WriteString(KQelUpsertData, ADataset->Field(i).Name, ADataset->AsString(i));
            // The key value is read back from the data section, so this has to follow the loop
            // that fills it. It is empty when the query does not return the key column.
            record.WriteString(KQelUpsertAdditional, QStringLiteral("kv"),
                               record.ReadString(KQelUpsertData, AMigration.Key, QString()));
            int written = 0;
            data.UpsertIni(record, AMigration.Target, prog, written);
        } catch (const std::exception &) {
            error = QelCurrentErrorMessage();
        }
        if (!error.isEmpty())
            Log(AMigration.NoException ? QStringLiteral("W") : QStringLiteral("E"),
                QStringLiteral("#sql_migrate - exception raised: ") + error);
        // Failed rows count as well, so "m" limits the rows tried and not the rows written. The
        // test follows the upsert, so at least one row is processed.
        if (++count >= AMigration.MaxRows) {
            Log(QStringLiteral("I"),
                QStringLiteral("OpenSql, Max (%1) reached, loop aborted").arg(AMigration.MaxRows));
            return;
        }
    }
}
