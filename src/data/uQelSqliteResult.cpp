// This file contains the query of the program's SQLite driver (see
// uQelSqliteResult.h).
#include "uQelSqliteResult.h"

#include "uQelSqliteDriver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlField>
#include <QUuid>
#include <algorithm>
#include <numeric>
#include <sqlite3.h>

// Runs one prepared SQLite statement for a Qt SQL query and serves its rows. The order is prepare,
// then exec, which binds the values and already takes the first step, then fetches that move on
// from there. FStatementRow is the row SQLite stands on, at() the row the caller stands on, and
// the two differ: after exec they are 0 and "before first" when there is a row. Scrollable queries
// copy rows into FKept and read them back from it; forward-only queries read straight from the
// statement, except after fetchLast. Errors of a step are passed on through lastError, which exec
// clears first.
Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)
Q_DECLARE_METATYPE(sqlite3_stmt *)

namespace {

QString ResultText(const char *AText)
{
    return QCoreApplication::translate("QSQLiteResult", AText);
}

// The value type of a declared column type, as Qt's driver maps it.
QMetaType::Type TypeOfDeclared(const QString &ADeclared)
{
    const QString name = ADeclared.toLower();
    // Apart from "numeric", whole names are compared: "INTEGER" gives Int and "numeric(10,2)"
    // Double, while "bigint" and "varchar(20)" fall through to QString. The type only describes
    // the field; the values themselves follow what is stored.
    if (name == u"integer" || name == u"int")
        return QMetaType::Int;
    if (name == u"double" || name == u"float" || name == u"real" || name.startsWith(u"numeric"))
        return QMetaType::Double;
    if (name == u"blob")
        return QMetaType::QByteArray;
    if (name == u"boolean" || name == u"bool")
        return QMetaType::Bool;
    return QMetaType::QString;
}

// The value type of a column without a declared type, by its first value.
QMetaType::Type TypeOfStored(int AStorage)
{
    switch (AStorage) {
    case SQLITE_INTEGER:
        return QMetaType::Int;
    case SQLITE_FLOAT:
        return QMetaType::Double;
    case SQLITE_BLOB:
        return QMetaType::QByteArray;
    case SQLITE_TEXT:
        return QMetaType::QString;
    // Reached for a NULL in the first row and for the -1 that ReadFields passes when there is no
    // row.
    default:
        return QMetaType::UnknownType;
    }
}

// True for a value bound as NULL: a null variant, and a null text, blob,
// date, time, date-time or UUID.
bool IsNullValue(const QVariant &AValue)
{
    // A variant holding a null QString is not itself null in Qt 6, hence the look inside below. An
    // empty but non-null text is not NULL and is bound as "".
    if (AValue.isNull())
        return true;
    switch (AValue.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(AValue.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(AValue.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(AValue.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate *>(AValue.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(AValue.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(AValue.constData())->isNull();
    default:
        return false;
    }
}

int BindText(sqlite3_stmt *AStatement, int AIndex, const QString &AText)
{
    // The length is in bytes, so "abc" gives 6. SQLITE_TRANSIENT makes SQLite copy the text, which
    // is needed because callers pass temporaries that are gone before the statement is stepped.
    return sqlite3_bind_text16(AStatement, AIndex, AText.utf16(),
                               int(AText.size() * qsizetype(sizeof(char16_t))), SQLITE_TRANSIENT);
}

int BindValue(sqlite3_stmt *AStatement, int AIndex, const QVariant &AValue)
{
    if (IsNullValue(AValue))
        return sqlite3_bind_null(AStatement, AIndex);
    switch (AValue.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(AValue.constData());
        return sqlite3_bind_blob(AStatement, AIndex, bytes->constData(), int(bytes->size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(AStatement, AIndex, AValue.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(AStatement, AIndex, AValue.toDouble());
    // An unsigned value such as 3000000000 does not fit a 32-bit int, so it goes the 64-bit way.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(AStatement, AIndex, AValue.toLongLong());
    case QMetaType::QDateTime:
        return BindText(AStatement, AIndex, AValue.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        // The fixed width, as in "09:05:00.000", makes stored times sort as text in the order of
        // time.
        return BindText(AStatement, AIndex, AValue.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString:
        return BindText(AStatement, AIndex, *static_cast<const QString *>(AValue.constData()));
    default:
        return BindText(AStatement, AIndex, AValue.toString());
    }
}

// A column name of SQLite's, without the double quotes Qt's driver drops.
QString NameText(const char *AName)
{
    QString name = QString::fromUtf8(AName);
    name.remove(u'"');
    return name;
}

} // namespace

TQelSqliteResult::TQelSqliteResult(const TQelSqliteDriver *ADriver) : QSqlResult(ADriver)
{
    ADriver->AddResult(this);
}

TQelSqliteResult::~TQelSqliteResult()
{
    // The driver may be gone before its queries (Qt SQL then warns).
    if (const TQelSqliteDriver *driver = Driver())
        driver->RemoveResult(this);
    // Does nothing when the driver's close has already finalized the statement, because the
    // pointer is null by then. It needs no driver, so it may follow the check above.
    Finalize();
}

const TQelSqliteDriver *TQelSqliteResult::Driver() const
{
    return static_cast<const TQelSqliteDriver *>(driver());
}

void TQelSqliteResult::Finalize()
{
    ClearResult();
    if (!FStatement)
        return;
    sqlite3_finalize(FStatement);
    FStatement = nullptr;
}

void TQelSqliteResult::ClearResult()
{
    // FAtEnd stays true until exec has bound its values, so no step can happen in between.
    // FStatementRow starts at -1 so that the first row found becomes row 0.
    FFields.clear();
    FColumns = 0;
    FStatementRow = -1;
    FAtEnd = true;
    FKept.clear();
    FKeptFirst = 0;
    FKeptRows = 0;
}

void TQelSqliteResult::SetError(const QString &AText, QSqlError::ErrorType AType, int ACode)
{
    const TQelSqliteDriver *driver = Driver();
    sqlite3 *connection = driver ? driver->Connection() : nullptr;
    // The message is that of the connection's latest failed call, so this has to run before
    // another SQLite call can replace it.
    setLastError(QSqlError(AText,
                           connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString(),
                           AType, QString::number(ACode)));
}

QVariant TQelSqliteResult::handle() const
{
    return QVariant::fromValue(FStatement);
}

bool TQelSqliteResult::reset(const QString &ASql)
{
    return prepare(ASql) && exec();
}

bool TQelSqliteResult::prepare(const QString &ASql)
{
    const TQelSqliteDriver *driver = Driver();
    if (!driver || !driver->isOpen() || driver->isOpenError())
        return false;
    // A query may be prepared again; the old statement must go first or its pointer would be
    // overwritten and lost.
    Finalize();
    setSelect(false);
    // With the closing NUL counted SQLite need not copy the text.
    const QByteArray text = ASql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(driver->Connection(), text.constData(), int(text.size()) + 1,
                                      &FStatement, &tail);
    if (rc != SQLITE_OK) {
        SetError(ResultText("Unable to execute statement"), QSqlError::StatementError, rc);
        Finalize();
        return false;
    }
    // SQLite compiles one statement and points tail at the rest. "select 1; " passes, while any
    // further text, even a comment, is refused, and the statement already compiled is dropped.
    if (tail && !QString::fromUtf8(tail).trimmed().isEmpty()) {
        SetError(ResultText("Unable to execute multiple statements at a time"),
                 QSqlError::StatementError, SQLITE_MISUSE);
        Finalize();
        return false;
    }
    // A text of blanks or comments also gets here, with a null statement; exec then reports it.
    return true;
}

// Qt SQL hands the statement over with named placeholders only (a "?" as
// ":0", ":1", ...) and the values in the order the placeholders stand in.
// As many values as SQLite has parameters are bound in order; fewer
// parameters are a name used more than once, which takes the value of its
// first place.
bool TQelSqliteResult::BindValues()
{
    const QList<QVariant> values = boundValues();
    const int count = sqlite3_bind_parameter_count(FStatement);
    std::vector<int> places(size_t(count), -1); // per parameter its value
    // Example for a repeated name: "a = :x or b = :x or c = :y" has 2 parameters and 3 values. The
    // names are ":x" and ":y", so the places become 0 and 2 and the second value for ":x" is not
    // used.
    if (count == values.size()) {
        std::iota(places.begin(), places.end(), 0);
    } else if (count >= 1 && count < values.size()) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QString::fromUtf8(sqlite3_bind_parameter_name(FStatement, i + 1));
        for (int v = 0; v < values.size(); ++v) {
            const qsizetype parameter = names.indexOf(boundValueName(v));
            // One name SQLite does not know spoils the whole mapping; setting the places back to
            // -1 leads to the mismatch error below.
            if (parameter < 0) {
                places.assign(places.size(), -1);
                break;
            }
            if (places[size_t(parameter)] < 0)
                places[size_t(parameter)] = v;
        }
    }
    // More parameters than values leave the places at -1 and fail here. With no parameter at all
    // there is no place to find, so values given without a parameter need the second test.
    if (std::find(places.begin(), places.end(), -1) != places.end() ||
        (count == 0 && !values.isEmpty())) {
        setLastError(QSqlError(ResultText("Parameter count mismatch"), QString(),
                               QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // SQLite numbers its parameters from 1, the list of places from 0.
        const int rc = BindValue(FStatement, i + 1, values.at(places[size_t(i)]));
        if (rc != SQLITE_OK) {
            SetError(ResultText("Unable to bind parameters"), QSqlError::StatementError, rc);
            Finalize();
            return false;
        }
    }
    return true;
}

bool TQelSqliteResult::exec()
{
    // The old rows, position and error are cleared first. The error check after the step relies on
    // this: what it finds there can only come from the current run.
    ClearResult();
    setAt(QSql::BeforeFirstRow);
    setLastError(QSqlError());
    if (!FStatement) {
        // A text of only blanks or comments has no statement.
        setLastError(QSqlError(ResultText("Unable to fetch row"), ResultText("No query"),
                               QSqlError::ConnectionError));
        setAt(QSql::AfterLastRow);
        return false;
    }
    // SQLite refuses to bind to a statement that is still in the middle of its rows, so it is set
    // back before BindValues.
    const int rc = sqlite3_reset(FStatement);
    if (rc != SQLITE_OK) {
        SetError(ResultText("Unable to reset statement"), QSqlError::StatementError, rc);
        Finalize();
        return false;
    }
    if (!BindValues())
        return false;
    FAtEnd = false;
    // This step does the work: an insert or update runs to its end here, a query stops on its
    // first row. That row is not fetched yet, so the first fetch must not step again.
    const bool row = Step();
    if (lastError().isValid()) {
        setSelect(false);
        setActive(false);
        return false;
    }
    // Columns decide what counts as a select: a query without rows still has them, a plain insert
    // has none, and an insert with RETURNING has them again.
    ReadFields(!row);
    setSelect(!FFields.isEmpty());
    setActive(true);
    return true;
}

bool TQelSqliteResult::Step()
{
    // Without this check a further step after the end would make SQLite run the statement again
    // from the start.
    if (FAtEnd || !FStatement)
        return false;
    const int rc = sqlite3_step(FStatement);
    if (rc == SQLITE_ROW) {
        ++FStatementRow;
        return true;
    }
    FAtEnd = true;
    // The error is taken before the reset below. For a caller a false return means end or failure
    // alike, and lastError tells which.
    if (rc != SQLITE_DONE)
        SetError(ResultText("Unable to fetch row"), QSqlError::ConnectionError, rc);
    setAt(QSql::AfterLastRow);
    sqlite3_reset(FStatement);
    return false;
}

void TQelSqliteResult::ReadFields(bool AEmptyResult)
{
    FColumns = sqlite3_column_count(FStatement);
    for (int i = 0; i < FColumns; ++i) {
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(FStatement, i));
        // Without a row the storage type is undefined in SQLite, so -1 stands in for it. A column
        // with neither a declared type nor a row then gets the unknown type.
        const int storage = AEmptyResult ? -1 : sqlite3_column_type(FStatement, i);
        QSqlField field(
            NameText(sqlite3_column_name(FStatement, i)),
            QMetaType(declared.isEmpty() ? TypeOfStored(storage) : TypeOfDeclared(declared)),
            NameText(sqlite3_column_table_name(FStatement, i)));
        field.setSqlType(storage);
        FFields.append(field);
    }
}

QVariant TQelSqliteResult::ColumnValue(int AColumn) const
{
    // The stored type of this very value decides, not the column's declared type, so rows of one
    // column may give variants of different types. Integers always come back as 64-bit.
    switch (sqlite3_column_type(FStatement, AColumn)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(FStatement, AColumn)));
    case SQLITE_FLOAT:
        // The precision policy applies to floating-point values alone; policies other than the two
        // integer ones read a double.
        switch (numericalPrecisionPolicy()) {
        case QSql::LowPrecisionInt32:
            return QVariant(qint32(sqlite3_column_int(FStatement, AColumn)));
        case QSql::LowPrecisionInt64:
            return QVariant(qint64(sqlite3_column_int64(FStatement, AColumn)));
        default:
            return QVariant(sqlite3_column_double(FStatement, AColumn));
        }
    case SQLITE_NULL:
        // A null variant that still has the type QString, so isNull also works on a kept value.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(FStatement, AColumn);
        return QVariant(
            QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(FStatement, AColumn)));
    }
    default: {
        // The text pointer first, then its length in that form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStatement, AColumn));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(FStatement, AColumn)));
    }
    }
}

void TQelSqliteResult::KeepCurrentRow()
{
    // FKept is one flat list, row after row with FColumns values each. The first kept row fixes
    // the number that the later rows are counted from.
    if (FKeptRows == 0)
        FKeptFirst = FStatementRow;
    for (int i = 0; i < FColumns; ++i)
        FKept.push_back(ColumnValue(i));
    ++FKeptRows;
}

const QVariant *TQelSqliteResult::KeptValue(int AColumn) const
{
    // The positions before the first and after the last row are negative and so find nothing. With
    // 3 columns and rows kept from 0, row 2 and column 1 give index 2 * 3 + 1 = 7.
    const int row = at() - FKeptFirst;
    if (FKeptRows == 0 || row < 0 || row >= FKeptRows)
        return nullptr;
    return &FKept[size_t(row) * size_t(FColumns) + size_t(AColumn)];
}

bool TQelSqliteResult::StandsOnCurrentRow() const
{
    // After the end FStatementRow still holds the number of the last row, so FAtEnd has to be
    // checked too; the column functions must not be called without a current row.
    return !FAtEnd && FStatement && at() >= 0 && at() == FStatementRow;
}

QVariant TQelSqliteResult::data(int AColumn)
{
    if (AColumn < 0 || AColumn >= FColumns)
        return QVariant();
    // Kept values come first, because for a kept row the statement may already stand further on or
    // be at its end.
    if (const QVariant *kept = KeptValue(AColumn))
        return *kept;
    return StandsOnCurrentRow() ? ColumnValue(AColumn) : QVariant();
}

bool TQelSqliteResult::isNull(int AColumn)
{
    if (AColumn < 0 || AColumn >= FColumns)
        return true;
    if (const QVariant *kept = KeptValue(AColumn))
        return kept->isNull();
    return !StandsOnCurrentRow() || sqlite3_column_type(FStatement, AColumn) == SQLITE_NULL;
}

bool TQelSqliteResult::fetch(int ARow)
{
    if (ARow < 0 || !isActive() || !isSelect())
        return false;
    if (isForwardOnly()) {
        if (ARow < at())
            return false;
        // After exec the statement is on row 0, so fetch(0) takes no step and fetch(1) takes one.
        // Rows passed on the way are lost to a forward-only query.
        while (FStatementRow < ARow) {
            if (!Step())
                return false;
        }
        // Catches a fetch of the last row's number after the end, where the loop has nothing to do
        // but the statement has no row any more.
        if (FStatementRow != ARow || FAtEnd)
            return false;
        // A row kept by fetchLast is behind the statement now.
        FKept.clear();
        FKeptRows = 0;
        setAt(ARow);
        return true;
    }
    while (FKeptFirst + FKeptRows <= ARow) {
        // Steps only when the statement is still on a row already kept. For fetch(1) right after
        // exec, row 0 is kept without a step, then one step leads to row 1, which is kept as well.
        if (FStatementRow < FKeptFirst + FKeptRows && !Step())
            return false;
        KeepCurrentRow();
    }
    setAt(ARow);
    return true;
}

bool TQelSqliteResult::fetchFirst()
{
    // Going back is impossible here, so the first row can be had only while no fetch has moved the
    // position.
    if (isForwardOnly() && at() != QSql::BeforeFirstRow)
        return false;
    return fetch(0);
}

bool TQelSqliteResult::fetchLast()
{
    if (!isActive() || !isSelect())
        return false;
    if (!isForwardOnly()) {
        // Each pass keeps one more row until the step fails. That step has set the position behind
        // the last row, so it is put back on the last kept one below.
        while (!FAtEnd && fetch(FKeptFirst + FKeptRows)) {
        }
        if (lastError().isValid() || FKeptRows == 0)
            return false;
        setAt(FKeptFirst + FKeptRows - 1);
        return true;
    }
    // Forward only: the last row is kept before the statement moves past it.
    if (FAtEnd || FStatementRow < 0)
        return false;
    int last = -1;
    while (!FAtEnd) {
        FKept.clear();
        FKeptRows = 0;
        // Copied before the step, which makes the column values invalid. With three rows, rows 0,
        // 1 and 2 are kept in turn, each replacing the one before, and row 2 is left when the end
        // is reached.
        KeepCurrentRow();
        last = FStatementRow;
        Step();
    }
    if (lastError().isValid())
        return false;
    // The final step has moved the position behind the last row; setting it back lets data() find
    // the kept copy.
    setAt(last);
    return true;
}

int TQelSqliteResult::size()
{
    // SQLite does not know the number of rows before it has stepped through them; -1 tells Qt SQL
    // so.
    return -1;
}

int TQelSqliteResult::numRowsAffected()
{
    const TQelSqliteDriver *driver = Driver();
    // The count belongs to the connection, not to this query. It has to be read before another
    // statement on the same connection changes rows.
    return driver && driver->Connection() ? sqlite3_changes(driver->Connection()) : -1;
}

QVariant TQelSqliteResult::lastInsertId() const
{
    const TQelSqliteDriver *driver = Driver();
    if (isActive() && driver && driver->Connection()) {
        // Also a value of the whole connection: after an update it is still the id of an earlier
        // insert. 0 means that none was made and gives an empty variant.
        const qint64 id = sqlite3_last_insert_rowid(driver->Connection());
        if (id)
            return id;
    }
    return QVariant();
}

QSqlRecord TQelSqliteResult::record() const
{
    return isActive() && isSelect() ? FFields : QSqlRecord();
}

void TQelSqliteResult::detachFromResultSet()
{
    // The reset ends the read, so an unfinished query stops holding its lock on the file. The
    // statement stays compiled and can be run again with exec.
    if (FStatement)
        sqlite3_reset(FStatement);
    ClearResult();
}
