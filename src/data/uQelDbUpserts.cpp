// This file contains the "db" module's upsert commands, def lines and
// "#filltables" (see uQelDbModule.h and uQelDbUpserts.h).
#include "uQelDbUpserts.h"

#include "dmMain.h"
#include "uQelDbModule.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelSqlIdent.h"
#include "uQelTextRules.h"
#include "uQelUpsert.h"
#include "uQelValues.h"
#include "uStringIniFile.h"

#include <limits>

namespace {

// Goes from text to date to parts; a failure at either step ends in the same fallback text. The
// zero padding keeps the width fixed: year 2024, month 3, day 7 become "2024-03-07".
QString IsoDateText(const QString &AValue)
{
    const std::optional<TDateTime> date = TryStrToDate(AValue);
    const std::optional<TQelDateParts> parts = date ? DecodeDateTime(*date) : std::nullopt;
    if (!parts)
        return QStringLiteral("1899-12-29");
    return QStringLiteral("%1-%2-%3")
        .arg(parts->Year, 4, 10, QChar(u'0'))
        .arg(parts->Month, 2, 10, QChar(u'0'))
        .arg(parts->Day, 2, 10, QChar(u'0'));
}

// Compares case-sensitively, so the caller passes lower-cased text. Every text other than the
// three tested, a misspelt one included, selects ukvGuid.
TUpsert2KeyValue KeyChoice(const QString &AText)
{
    if (AText == u"null")
        return ukvNull;
    if (AText == u"0")
        return ukv0;
    if (AText == u"value")
        return ukvValue;
    return ukvGuid;
}

// Empties the def lines when it goes, whatever way "#filltables" ends.
class TDefLinesConsumer {
public:
    explicit TDefLinesConsumer(std::vector<TQelDefLine> &ALines) : FLines(ALines) {}
    ~TDefLinesConsumer() { FLines.clear(); }
    // A copy would hold the same reference and empty the caller's vector when the copy goes,
    // perhaps while the lines are still being read.
    TDefLinesConsumer(const TDefLinesConsumer &) = delete;
    TDefLinesConsumer &operator=(const TDefLinesConsumer &) = delete;

private:
    // A reference, not a copy, so the vector must outlive this object.
    std::vector<TQelDefLine> &FLines;
};

} // namespace

// Builds conditions and values in one loop, which keeps them in step. Table customer, key id and
// one int key cust_no with "12" give "select id as id from customer where cust_no = :qel_kf1" and
// the integer 12. AKeys must not be empty, or nothing follows "where".
TQelUpsert2Lookup QelUpsert2Lookup(const QString &ATable, const QString &AKeyColumn,
                                   const QList<TQelUpsert2Key> &AKeys)
{
    TQelUpsert2Lookup lookup;
    QStringList conditions;
    for (int i = 0; i < AKeys.size(); ++i) {
        const TQelUpsert2Key &key = AKeys.at(i);
        // Placeholder numbers start at 1 while Values starts at 0: :qel_kf1 belongs to Values[0].
        conditions << QStringLiteral("%1 = :qel_kf%2").arg(key.Column).arg(i + 1);
        if (key.Type == u"int")
            lookup.Values << QVariant(StrToIntDef(key.Value, 0));
        else if (key.Type == u"date")
            lookup.Values << QVariant(IsoDateText(key.Value));
        else
            lookup.Values << QVariant(key.Value);
    }
    lookup.Sql = QStringLiteral("select %1 as id from %2 where %3")
                     .arg(AKeyColumn, ATable, conditions.join(QLatin1String(" and ")));
    return lookup;
}

// --- "#upsert" ---------------------------------------------------------------------------

void TQelDbModule::Upsert(TQelDbModule &AModule, int)
{
    if (!AModule.Cnd())
        return;
    TQelCustomInterpreter &exec = *AModule.FExecInter;
    const QString con = AModule.ConName();
    const bool hst = AModule.FindParamBoolean(QStringLiteral("hst"), true);
    // The record has two sections: KQelUpsertAdditional carries the instructions (table, key,
    // mode, key value), KQelUpsertData the column values.
    TStringIniFile record;
    record.WriteString(KQelUpsertAdditional, QStringLiteral("t"),
                       AModule.FindParamStringReplaced(QStringLiteral("t"), QString()));
    const QString key = exec.GetPrimaryKey(exec.LineP(), QString());
    record.WriteString(KQelUpsertAdditional, QStringLiteral("k"), key);
    record.WriteBool(KQelUpsertAdditional, QStringLiteral("hst"), hst);
    const QString mode =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("i"));
    // "i" sets ins, "a" sets autoins, "c" sets autoins and checkupdate; any other text sets none
    // of the three.
    if (mode == u"i") {
        record.WriteBool(KQelUpsertAdditional, QStringLiteral("ins"), true);
    } else if (mode == u"a" || mode == u"c") {
        record.WriteBool(KQelUpsertAdditional, QStringLiteral("autoins"), true);
        if (mode == u"c")
            record.WriteBool(KQelUpsertAdditional, QStringLiteral("checkupdate"), true);
    }
    exec.Fields2Ini(record);
    // Must follow Fields2Ini: nothing else here fills the data section, so read earlier the key
    // value would be empty.
    record.WriteString(KQelUpsertAdditional, QStringLiteral("kv"),
                       record.ReadString(KQelUpsertData, key, QString()));
    int count = 0;
    AModule.Data().UpsertIni(record, con, AModule.ProgTag(con), count);
    exec.SetVarOrValue(QStringLiteral("n"), QString::number(count));
}

// --- "#upsert2" --------------------------------------------------------------------------

void TQelDbModule::Upsert2(TQelDbModule &AModule, int)
{
    if (!AModule.Cnd())
        return;
    TQelCustomInterpreter &exec = *AModule.FExecInter;
    const QString con = AModule.ConName();
    const bool hst = AModule.FindParamBoolean(QStringLiteral("hst"), true);
    const QString table = AModule.FindParamStringReplaced(QStringLiteral("t"), QString());
    const QString key = exec.GetPrimaryKey(exec.LineP(), QString());
    TStringIniFile record;
    // Stands before Fields2Ini so that this empty text cannot overwrite a key value the fields
    // bring along.
    record.WriteString(KQelUpsertData, key, QString());
    record.WriteString(KQelUpsertAdditional, QStringLiteral("t"), table);
    record.WriteString(KQelUpsertAdditional, QStringLiteral("k"), key);
    record.WriteBool(KQelUpsertAdditional, QStringLiteral("hst"), hst);
    exec.Fields2Ini(record);

    QList<TQelUpsert2Key> keys;
    // Gaps in the numbering are allowed. With kf1 and kf3 given, keys has two entries, bound as
    // :qel_kf1 and :qel_kf2; the type of the second still comes from ky3, since kf and ky share
    // the number i.
    for (int i = 1; i <= 9; ++i) {
        const QString column =
            AModule.FindParamStringReplaced(QStringLiteral("kf%1").arg(i), QString());
        if (column.isEmpty())
            continue;
        // The search value is taken from the record's fields, not from the command's parameters,
        // so Fields2Ini has to run first. A key column without a field gets the empty text.
        TQelUpsert2Key field{
            column, record.ReadString(KQelUpsertData, column, QString()),
            AModule.FindParamStringReplacedLower(QStringLiteral("ky%1").arg(i), QString())};
        // Checked here because the lookup turns a text that is no integer into 0 and would then
        // search for 0.
        if (field.Type == u"int" && !TryStrToInt(field.Value))
            AModule.Log(QStringLiteral("E"),
                        QStringLiteral("#upsert2, no integer: ") + field.Value);
        keys << field;
    }
    // Without a condition the lookup would find the table's first row and
    // overwrite it.
    if (keys.isEmpty())
        AModule.Log(QStringLiteral("E"), QStringLiteral("#upsert2, no key field"));
    // Table and column names go into the statement as plain text and cannot be bound, so they are
    // checked before it is built. The key values need no such check, as they are bound as
    // parameters.
    QelCheckSqlIdentifier(table);
    QelCheckSqlIdentifier(key);
    for (const TQelUpsert2Key &field : keys)
        QelCheckSqlIdentifier(field.Column);
    const TQelUpsert2Lookup lookup = QelUpsert2Lookup(table, key, keys);
    const TUpsert2KeyValue choice = KeyChoice(
        AModule.FindParamStringReplacedLower(QStringLiteral("yk"), QStringLiteral("guid")));

    int count = 0;
    QString keyValue;
    // The callback binds by position, which works because Values has the order of the
    // placeholders. It captures lookup by reference and so is valid only while this method runs.
    QelUpsertIni2(AModule.Data(), record, con, AModule.ProgTag(con), lookup.Sql, count, keyValue,
                  choice, nullptr, [&lookup](TQelParams &AQuery) {
                      for (int i = 0; i < lookup.Values.size(); ++i) {
                          const QVariant &value = lookup.Values.at(i);
                          if (value.typeId() == QMetaType::Int)
                              AQuery.ParamAsInteger(i, value.toInt());
                          else
                              AQuery.ParamAsString(i, value.toString());
                      }
                  });
    exec.SetVarOrValue(QStringLiteral("n"), QString::number(count));
    exec.SetVarOrValue(QStringLiteral("nk"), keyValue);
}

// --- def lines and "#filltables" ---------------------------------------------------------

void TQelDbModule::AddDefLine(TQelDbModule &AModule, int)
{
    // Only stores the line; its table and key are read from Text when the level fires. The order
    // of the calls is the nesting, outermost level first.
    TQelDefLine line;
    line.Text = AModule.FExecInter->LineP();
    line.Object.FKeyColumn = AModule.FindParamString(QStringLiteral("lk"), QString());
    AModule.FDefLines.push_back(std::move(line));
}

void TQelDbModule::FillTables(TQelDbModule &AModule, int)
{
    // Declared before the first return, so an empty statement, a query that does not open, the row
    // limit and an exception all leave no def lines for the next "#filltables".
    const TDefLinesConsumer consumer(AModule.FDefLines);
    const QString con = AModule.ConName();
    const QString sql = AModule.FInter->GetSqlAndClear(1);
    if (sql.isEmpty())
        return;
    const int maxRows =
        AModule.FindParamInteger(QStringLiteral("m"), std::numeric_limits<int>::max());
    const QString name = AModule.QueryName(con + QStringLiteral("~#filltables"));
    AModule.BindQuery(con, name, sql);
    const TQelDatasetPtr ds = AModule.Data().QueryOpen(con, name);
    if (!ds || !ds->Active())
        return;
    int count = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        AModule.FillTablesRow(con, *ds);
        // Tested after the row is written: m=2 handles two rows, and a limit of 1 or less ends
        // after the first.
        if (++count >= maxRows)
            return;
    }
}

void TQelDbModule::FillTablesRow(const QString &ACon, const TQelDataset &ADataset)
{
    // Levels customer (cust_no) and orders (order_no) with rows 1/10, 1/11, 2/11: the first row
    // fires both, the second only orders, the third both, although order_no stays 11. Only the
    // last value is remembered, so rows should arrive grouped by the outer keys; a value that
    // returns later fires its level again.
    for (size_t j = 0; j < FDefLines.size(); ++j) {
        TDefLineObject &level = FDefLines[j].Object;
        const int col = ADataset.FieldIndex(level.FKeyColumn);
        if (col < 0)
            Log(QStringLiteral("E"), QStringLiteral("#filltables, Spalte nicht gefunden"));
        const QString value = ADataset.AsString(col);
        if (value == level.FKeyColumnValue)
            continue;
        level.FKeyColumnValue = value;
        // Resets only the levels after this one; the loop reaches them next, on the same row, and
        // finds their values changed.
        for (size_t inner = j + 1; inner < FDefLines.size(); ++inner)
            FDefLines[inner].Object.FKeyColumnValue = CDefLineSentinel;
        FillLevel(ACon, ADataset, FDefLines[j]);
    }
}

// The level's row: every column of its table that the current row holds
// (names compared without regard to case), the change columns excepted.
void TQelDbModule::FillLevel(const QString &ACon, const TQelDataset &ADataset,
                             const TQelDefLine &ALevel)
{
    // Table and key come from the stored def line, whereas hst below is looked up without that
    // text and so is the same for all levels.
    const QString table = FindParamString(ALevel.Text, QStringLiteral("t"), QString());
    const QString key = Reader().GetPrimaryKey(ALevel.Text, QString());
    if (table.isEmpty() || key.isEmpty())
        Log(QStringLiteral("E"), QStringLiteral("#filltables, param t or k empty"));
    TStringIniFile record;
    record.WriteString(KQelUpsertAdditional, QStringLiteral("t"), table);
    record.WriteString(KQelUpsertAdditional, QStringLiteral("k"), key);
    record.WriteBool(KQelUpsertAdditional, QStringLiteral("hst"),
                     FindParamBoolean(QStringLiteral("hst"), true));
    record.WriteBool(KQelUpsertAdditional, QStringLiteral("autoins"), true);
    QelCheckSqlIdentifier(table);
    const TQelColumnTypeList &columns = Data().GetFieldDefs(ACon, table);
    for (const auto &column : columns) {
        const int col = ADataset.FieldIndex(column.first);
        if (col >= 0 && !QelIsChangeColumn(column.first))
            record.WriteString(KQelUpsertData, column.first, ADataset.AsString(col));
    }
    // Has to follow the loop that fills the data section. If the query does not deliver the key
    // column, the key value is empty.
    record.WriteString(KQelUpsertAdditional, QStringLiteral("kv"),
                       record.ReadString(KQelUpsertData, key, QString()));
    int count = 0;
    Data().UpsertIni(record, ACon, ProgTag(ACon), count);
}
