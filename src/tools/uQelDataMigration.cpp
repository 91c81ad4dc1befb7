/*
 * Compares rows read from the default connection with a table on the migration connection and
 * writes the differences there. Open copies the source result into Fields and Rows, Investigate
 * sets each row's Mode by looking up its key in the target, Reduce drops rows by that Mode, and
 * Transfer acts on the modes that are left. The steps share Fields, Rows and KeyCol, so they have
 * to run in that order, with Reduce optional. Names are checked against the target before they are
 * joined into a statement, while row values are bound as parameters.
 */
#include "uQelDataMigration.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelDateConvert.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelNumberRules.h"
#include "uQelParams.h"
#include "uQelSqlIdent.h"
#include "uQelUpsert.h"

#include <QDateTime>
#include <cstring>

namespace {

const QString CMigration = QStringLiteral("migration");
const QString CDefault = QStringLiteral("default");
const QString CSelect = QStringLiteral("MIG-Select");
const QString CInsert = QStringLiteral("MIG-Insert");
const QString CUpdate = QStringLiteral("MIG-Update");
const QString CDataMig = QStringLiteral("MIG-DataMig");
// Converts between grid columns and indexes into Fields, Texts and Values: grid column 2 is field
// 0. KeyCol and the result of FindKeyColumn count grid columns, so this has to be subtracted
// before they index a row.
constexpr int CFirstField = 2; // grid columns 0 "Row" and 1 "Mode" come first

TQelDbCon &TargetCon()
{
    TQelDbCon *con = QelRequireDataMain().GetQelDbCon(CMigration);
    if (!con)
        throw EQelError(QStringLiteral("No migration database chosen"));
    return *con;
}

// The target's spelling of a table as GetTables lists it, case ignored.
QString TargetTable(const QString &ATable)
{
    QStringList tables;
    QelRequireDataMain().GetTables(CMigration, tables);
    for (const QString &table : std::as_const(tables))
        if (table.compare(ATable, Qt::CaseInsensitive) == 0 && QelIsSqlIdentifier(table))
            return ATable;
    throw EQelError(QelInvalidSqlNameText(ATable));
}

// How one grid column is written.
struct TColumnWrite {
    enum TKind { ckValue, ckDateChg, ckUserChg, ckProgChg } Kind = ckValue;
    QChar Letter;
    int InsertParam = -1, UpdateParam = -1;
};

// The date-time of a source value with its milliseconds (SQLite keeps
// them in its ISO text); a value that is none is read from its text.
QDateTime SourceDateTime(const QString &AText, const QVariant &AValue)
{
    // Text values are parsed here first, because this path keeps the milliseconds. In "2024-01-02
    // 03:04:05.678" the blank at position 10 becomes "T" to give the ISO form. When that yields no
    // valid date-time, the general conversion of the value is tried, and the display text comes
    // last.
    if (AValue.typeId() == QMetaType::QString) {
        QString iso = AValue.toString().trimmed();
        if (iso.size() > 19 && iso.at(10) == u' ')
            iso[10] = u'T';
        const QDateTime exact = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (exact.isValid())
            return exact;
    }
    const QDateTime value = QelFieldDateTime(AValue);
    return value.isValid() ? value : QelToQDateTime(StrToDateTime(AText));
}

void BindValue(TQelParams &AParams, int AIndex, QChar ALetter, const QString &AText,
               const QVariant &AValue)
{
    // An empty text is written as NULL even when the value itself is not null, so an empty source
    // string does not arrive in the target as an empty string.
    if (AText.isEmpty() || AValue.isNull()) {
        AParams.ParamNull(AIndex);
        return;
    }
    switch (ALetter.unicode()) {
    case u'C':
        AParams.ParamAsCurrency(AIndex, StrToCurr(AText));
        return;
    case u'D': {
        AParams.ParamAsDateTimeMs(AIndex, SourceDateTime(AText, AValue));
        return;
    }
    case u'F': {
        // Numeric values are taken straight from the variant, since a trip through the display
        // text could lose digits. For other types ok stays false and the text is parsed instead.
        bool ok = false;
        const int type = AValue.typeId();
        const double value = (type == QMetaType::Double || type == QMetaType::Float ||
                              type == QMetaType::Int || type == QMetaType::LongLong)
                                 ? AValue.toDouble(&ok)
                                 : 0;
        AParams.ParamAsFloat(AIndex, ok ? value : StrToFloat(AText));
        return;
    }
    default:
        // Bytes are bound as bytes, and a string value is preferred to its display text. The text
        // serves the remaining types, such as an integer going into a character column.
        if (AValue.typeId() == QMetaType::QByteArray)
            AParams.ParamAsBytes(AIndex, AValue.toByteArray());
        else
            AParams.ParamAsString(AIndex, AValue.typeId() == QMetaType::QString ? AValue.toString()
                                                                                : AText);
    }
}

// The same value: the same type and, for the usual types, the same content
// (floats bit for bit); other types are never taken as the same here.
bool SameValue(const QVariant &A, const QVariant &B)
{
    if (A.typeId() != B.typeId() || A.isNull() != B.isNull())
        return false;
    if (A.isNull())
        return true;
    switch (A.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(A.constData()) ==
               *static_cast<const QString *>(B.constData());
    case QMetaType::Int:
        return A.toInt() == B.toInt();
    case QMetaType::LongLong:
        return A.toLongLong() == B.toLongLong();
    case QMetaType::Double: {
        const double a = A.toDouble(), b = B.toDouble();
        // Comparing the bits makes a NaN equal to an identical NaN and keeps 0.0 apart from -0.0.
        // A false result here does not yet mean a difference: SameText then goes on to compare the
        // texts.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    default:
        return false;
    }
}

// Whether a source value (its text, the value, its field's kind) shows the
// same text as the target's field ATargetField. A text follows from the
// field's kind and its value alone: the same kind and the same value need
// no text written.
bool SameText(const QString &AText, const QVariant &AValue, TQelFieldKind AKind,
              const TQelDataset &ATarget, int ATargetField)
{
    if (AKind == ATarget.Field(ATargetField).Kind && SameValue(AValue, ATarget.Value(ATargetField)))
        return true;
    return AText == ATarget.AsString(ATargetField);
}

QString JoinHeaders(const QStringList &AHeaders, const QString &APrefix)
{
    // The prefix goes before each name and not just the first: a and b with ":" give ":a, :b", the
    // value list that matches the column list "a, b".
    QStringList parts;
    for (const QString &header : AHeaders)
        parts << APrefix + header;
    return parts.join(QStringLiteral(", "));
}

} // namespace

void QelDmCheckTargetNames(const QString &ATable, const QStringList &AColumns)
{
    // Called for its exception alone, so that a missing migration connection is reported before
    // any table or column is looked up.
    TargetCon();
    TargetTable(ATable);
    const TQelColumnTypeList &defs = QelRequireDataMain().GetFieldDefs(CMigration, ATable);
    for (const QString &column : AColumns) {
        bool known = false;
        for (const auto &def : defs)
            known = known || def.first.compare(column, Qt::CaseInsensitive) == 0;
        // Being a real column of the target is not enough: the name must also pass the syntax
        // check, because callers join it into SQL as it stands. The first name that fails ends the
        // check with an exception.
        if (!known || !QelIsSqlColumnName(column))
            throw EQelError(QelInvalidSqlNameText(column));
    }
}

bool TQelDataMigration::IsChangeColumn(const QString &AHeader)
{
    return QelIsChangeColumn(AHeader);
}

QString TQelDataMigration::DetailedSelect(const QString &ATable)
{
    TargetCon();
    TdataMain &dm = QelRequireDataMain();
    // The condition 1 = 0 matches no row, so the query delivers the field list of the table
    // without reading its data.
    dm.QueryPrepare(CMigration, CDataMig,
                    QStringLiteral("select * from ") + TargetTable(ATable) +
                        QStringLiteral(" where 1 = 0"));
    const TQelDatasetPtr ds = dm.QueryOpen(CMigration, CDataMig);
    QStringList names;
    for (int i = 0; ds && i < ds->FieldCount(); ++i)
        names << ds->Field(i).Name.toLower();
    dm.QueryClose(CMigration, CDataMig);
    return QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
           ATable;
}

void TQelDataMigration::Clear()
{
    Fields.clear();
    Rows.clear();
    KeyCol = -1;
}

void TQelDataMigration::Open(const QString &ASql)
{
    // Cleared before the query runs, so a statement that fails leaves an empty list and not the
    // rows of the previous one. KeyCol is reset as well, since it refers to the old Fields.
    Clear();
    TdataMain &dm = QelRequireDataMain();
    dm.QueryPrepare(&dm.RequireDefaultCon(), CDataMig, ASql);
    const TQelDatasetPtr ds = dm.QueryOpen(CDefault, CDataMig);
    if (!ds)
        return;
    for (int c = 0; c < ds->FieldCount(); ++c)
        Fields.push_back(ds->Field(c));
    Rows.resize(size_t(ds->RecordCount()));
    for (int r = 0; r < ds->RecordCount(); ++r) {
        TQelDmRow &row = Rows[size_t(r)];
        // The number is stored as text in the row and is not recomputed by Reduce, so messages
        // from Transfer still name the row by its place in the source result.
        row.RowNo = QString::number(r + 1);
        row.Values.reserve(Fields.size());
        for (int c = 0; c < ds->FieldCount(); ++c) {
            row.Texts << ds->TextAt(r, c);
            row.Values.push_back(ds->ValueAt(r, c));
        }
    }
}

int TQelDataMigration::FindKeyColumn(const QString &AKey) const
{
    // The first match wins when a statement delivers the same name twice. With fields id and name,
    // the key "NAME" is found at index 1 and gives grid column 3.
    for (size_t c = 0; c < Fields.size(); ++c)
        if (Fields[c].Name.compare(AKey, Qt::CaseInsensitive) == 0)
            return int(c) + CFirstField;
    return -1;
}

std::shared_ptr<TQelParams> TQelDataMigration::PrepareTargetSelect(const QString &ATable,
                                                                   const QString &AKey)
{
    TQelDbCon &con = TargetCon();
    // This check has to come before the statement is built, because the table and the key are
    // joined into its text. The key's value is left to the parameter :kid, which the callers set
    // before each opening.
    QelDmCheckTargetNames(ATable, {AKey});
    return QelRequireDataMain().QueryPrepare(&con, CSelect,
                                             QStringLiteral("select * from ") + ATable +
                                                 QStringLiteral(" where ") + AKey +
                                                 QStringLiteral(" = :kid"));
}

TQelDmOutcome TQelDataMigration::Investigate(const QString &ATable, const QString &AKey,
                                             const TQelDmProgress &AProgress)
{
    AProgress.Start(int(Rows.size()));
    KeyCol = FindKeyColumn(AKey);
    // Without a key column no target row can be looked up, so the method ends as Done before it
    // touches the Mode of any row.
    if (KeyCol < CFirstField)
        return TQelDmOutcome::Done;
    TdataMain &dm = QelRequireDataMain();
    const TQelParamsPtr select = PrepareTargetSelect(ATable, AKey);
    // Change columns are left out because Transfer fills them itself; comparing them would mark
    // rows as "U" that differ in nothing but who wrote them and when.
    std::vector<int> compared; // field indexes, change columns left out
    for (size_t c = 0; c < Fields.size(); ++c)
        if (!IsChangeColumn(Fields[c].Name))
            compared.push_back(int(c));
    std::vector<int> targetFields;
    for (size_t r = 0; r < Rows.size(); ++r) {
        TQelDmRow &row = Rows[r];
        select->ParamAsString(QStringLiteral("kid"), row.Texts[KeyCol - CFirstField]);
        const TQelDatasetPtr ds = dm.QueryOpen(select->QelDbCon(), CSelect);
        if (!ds || ds->IsEmpty()) {
            row.Mode = QStringLiteral("I");
        } else {
            // The target's field positions are looked up once, at the first row that exists there,
            // and reused for the later rows, as the same statement is opened each time. Entry k
            // belongs to compared[k].
            if (targetFields.empty())
                for (int c : compared)
                    targetFields.push_back(ds->FieldByName(Fields[size_t(c)].Name.toLower()));
            // The empty Mode is also the loop condition below: the first differing field sets "U"
            // and ends the comparison of this row, and a row without differences keeps the empty
            // Mode.
            row.Mode.clear();
            for (size_t k = 0; k < compared.size() && row.Mode.isEmpty(); ++k)
                if (!SameText(row.Texts[compared[k]], row.Values[size_t(compared[k])],
                              Fields[size_t(compared[k])].Kind, *ds, targetFields[k]))
                    row.Mode = QStringLiteral("U");
        }
        // A cancel takes effect after the current row. The rows up to it keep their new modes,
        // while the later ones still have the modes they had before the call.
        if (!AProgress.Step(int(r) + 1)) {
            dm.QueryClose(select->QelDbCon(), CSelect);
            return TQelDmOutcome::Cancelled;
        }
    }
    dm.QueryClose(select->QelDbCon(), CSelect);
    return TQelDmOutcome::Done;
}

void TQelDataMigration::Reduce(const QString &AChoice)
{
    // Choice 0 keeps both modes, 1 the inserts and 2 the updates. Rows with an empty Mode are
    // dropped under each of them, and a text that is none of the three choices empties the list.
    const bool inserts = AChoice == QelDmReduceChoices[0] || AChoice == QelDmReduceChoices[1];
    const bool updates = AChoice == QelDmReduceChoices[0] || AChoice == QelDmReduceChoices[2];
    std::vector<TQelDmRow> kept;
    for (TQelDmRow &row : Rows) {
        const QString mode = row.Mode.toUpper();
        if ((inserts && mode == u"I") || (updates && mode == u"U"))
            kept.push_back(std::move(row));
    }
    Rows = std::move(kept);
}

TQelDmOutcome TQelDataMigration::Transfer(const QString &ATable, const QString &AKey,
                                          const TQelDmProgress &AProgress)
{
    AProgress.Start(int(Rows.size()));
    TQelDbCon &con = TargetCon();
    const int keyCol = FindKeyColumn(AKey);
    if (keyCol < CFirstField)
        throw EQelError(QStringLiteral("Key column not found: ") + AKey);
    QStringList headers;
    for (const TQelField &field : Fields)
        headers << field.Name;
    // All source columns are checked here, the key among them, because every one of them goes into
    // the insert statement. A source column that the target lacks therefore stops the transfer
    // before a row is written.
    QelDmCheckTargetNames(ATable, headers);
    // The key is taken in the spelling of the header, not of AKey, so that the exact comparison
    // below finds it and leaves it out of the set list.
    const QString key = headers[keyCol - CFirstField];
    QStringList sets;
    for (const QString &header : std::as_const(headers))
        if (header != key)
            sets << header + QStringLiteral(" = :") + header;
    TdataMain &dm = QelRequireDataMain();
    const TQelParamsPtr insert =
        dm.QueryPrepare(&con, CInsert,
                        QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(ATable, headers.join(QStringLiteral(", ")),
                                 JoinHeaders(headers, QStringLiteral(":"))));
    const TQelParamsPtr update =
        dm.QueryPrepare(&con, CUpdate,
                        QStringLiteral("update %1 set %2 %3")
                            .arg(ATable, sets.join(QStringLiteral(", ")),
                                 QStringLiteral("where ") + key + QStringLiteral(" = :") + key));

    // Kind, column letter and parameter positions depend on the column alone, so they are worked
    // out once before the loop over the rows. For the update, the key column's position is that of
    // the parameter in the where clause, which lets one loop fill either statement.
    std::vector<TColumnWrite> writes(headers.size());
    for (qsizetype c = 0; c < headers.size(); ++c) {
        const QString name = headers[c].toLower();
        TColumnWrite &w = writes[size_t(c)];
        w.Kind = name == u"datechg"   ? TColumnWrite::ckDateChg
                 : name == u"usrchg"  ? TColumnWrite::ckUserChg
                 : name == u"progchg" ? TColumnWrite::ckProgChg
                                      : TColumnWrite::ckValue;
        w.Letter = dm.GetFieldDef(CMigration, ATable, name);
        w.InsertParam = insert->ParamIndex(name);
        w.UpdateParam = update->ParamIndex(name);
    }
    const QString user = con.QelGen == qg303QM ? dm.UserId() : dm.UserGuid();
    // Where the connection offers no transaction, each row stands as soon as it is executed, and
    // neither a cancel nor an error takes back the rows before it.
    const bool transaction = dm.CanTransaction(CMigration);
    if (transaction)
        dm.StartTransaction(CMigration);
    // Declared outside the try block because the handler needs it to name the row that failed.
    size_t r = 0;
    try {
        for (; r < Rows.size(); ++r) {
            const TQelDmRow &row = Rows[r];
            const QString mode = row.Mode.toUpper();
            if (mode == u"I" || mode == u"U") {
                TQelParams &params = mode == u"I" ? *insert : *update;
                const bool isInsert = mode == u"I";
                // Taken once per row. The change columns get the time, the user and the program
                // name of this transfer, not the values held by the source.
                const QDateTime now = QDateTime::currentDateTime();
                for (size_t c = 0; c < writes.size(); ++c) {
                    const TColumnWrite &w = writes[c];
                    const int ix = isInsert ? w.InsertParam : w.UpdateParam;
                    switch (w.Kind) {
                    case TColumnWrite::ckDateChg:
                        params.ParamAsDateTime(ix, now);
                        break;
                    case TColumnWrite::ckUserChg:
                        params.ParamAsString(ix, user);
                        break;
                    case TColumnWrite::ckProgChg:
                        params.ParamAsString(ix, QStringLiteral("QEL Migration"));
                        break;
                    case TColumnWrite::ckValue:
                        BindValue(params, ix, w.Letter, row.Texts[qsizetype(c)], row.Values[c]);
                    }
                }
                dm.QueryExecute(&con, isInsert ? CInsert : CUpdate);
            }
            // Rows without a mode are counted too, so the progress reaches the number given to
            // Start. A false answer after the last row still cancels, because the commit comes
            // after the loop.
            if (!AProgress.Step(int(r) + 1)) {
                if (transaction)
                    dm.Rollback(CMigration);
                return TQelDmOutcome::Cancelled;
            }
        }
    } catch (const std::exception &e) {
        // The rollback comes before the new exception is built, so the target is already restored
        // when the caller sees the message.
        if (transaction)
            dm.Rollback(CMigration);
        const TQelDmRow &row = Rows[r];
        throw EQelError(
            QStringLiteral("Row %1 (key %2): %3")
                .arg(row.RowNo, row.Texts[keyCol - CFirstField], QString::fromUtf8(e.what())));
    }
    if (transaction)
        dm.Commit(CMigration);
    return TQelDmOutcome::Done;
}

std::shared_ptr<TQelDataset> TQelDataMigration::SelectTargetRow(const QString &ATable,
                                                                const QString &AKey, int ARow)
{
    // A KeyCol that is already known is not looked up again. AKey must therefore be the key of the
    // last Investigate, or the value of one column would be searched for in another.
    if (KeyCol < CFirstField)
        KeyCol = FindKeyColumn(AKey);
    if (KeyCol < CFirstField)
        throw EQelError(QStringLiteral("Key column not found: ") + AKey);
    // ARow is an index into the current Rows, which after Reduce no longer matches the running
    // number shown in RowNo.
    if (ARow < 0 || ARow >= int(Rows.size()))
        throw EQelError(QStringLiteral("No row selected"));
    const TQelParamsPtr select = PrepareTargetSelect(ATable, AKey);
    select->ParamAsString(QStringLiteral("kid"), Rows[size_t(ARow)].Texts[KeyCol - CFirstField]);
    return QelRequireDataMain().QueryOpen(select->QelDbCon(), CSelect);
}
