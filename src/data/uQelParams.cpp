// This file contains the named query (see uQelParams.h).
#include "uQelParams.h"

#include "uQelDataMessages.h"
#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelMySqlLiteral.h"
#include "uQelSqlError.h"
#include "uQelSqliteDriver.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace {

// Runs one SQL text with typed parameter values on a connection and keeps the dataset of the last
// open. Setting a text scans it for names, and the ParamAs methods then store one value for each
// distinct name. Open and Read go through RunSelect, while Execute has its own path; both check
// the connection first and reopen it if it is gone. From there a statement takes one of three
// ways: prepared with bound values, as text (on MySQL with the values written in), or, for Execute
// on SQLite, as a script. FQuery and FKnownFields belong to the current text and connection, so a
// change of either goes through Unprepare.
const QString CBindDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool IsSecretName(const QString &AName)
{
    // Whole names are compared, case aside: "PW" is masked, while "pw2" is shown.
    static const char *const CSecret[] = {"pw", "password", "cpassword"};
    for (const char *s : CSecret) {
        if (AName.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Fills the field from its right end, so short numbers get leading zeros: 7 with width 2 gives
// "07". Digits beyond the width are dropped, and a negative value would give characters that are
// no digits, so callers pass values that fit.
void PutDigits(char16_t *ATo, int AValue, int AWidth)
{
    for (int i = AWidth - 1; i >= 0; --i) {
        ATo[i] = char16_t(u'0' + AValue % 10);
        AValue /= 10;
    }
}

// The bound form of a date-time, CBindDateTime, written directly (year
// 1..9999): every upsert binds its change date and its date columns through
// here, and the formatter of the class library is slow.
QString BindDateTimeText(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    // The separators are already in place and PutDigits overwrites only the digit fields at 0, 5,
    // 8, 11, 14 and 17. No terminating zero follows, which is why the length 19 is passed on
    // explicitly.
    char16_t text[19] = {u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0',
                         u' ', u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    PutDigits(text, AYear, 4);
    PutDigits(text + 5, AMonth, 2);
    PutDigits(text + 8, ADay, 2);
    PutDigits(text + 11, AHour, 2);
    PutDigits(text + 14, AMinute, 2);
    PutDigits(text + 17, ASecond, 2);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

QString BindDateTimeText(const QDateTime &AValue)
{
    const QDate d = AValue.date();
    const QTime t = AValue.time();
    // Other years do not fit the four-digit field, so the slower formatter of Qt writes them.
    if (d.year() < 1 || d.year() > 9999)
        return AValue.toString(CBindDateTime);
    return BindDateTimeText(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

} // namespace

// AName is moved into FName first, so the dataset has to read the member and not the emptied
// argument. This relies on FName being declared before FDataset. Without a connection the dataset
// counts as a SQLite one.
TQelParams::TQelParams(QString AName, TQelDbCon *AQelDbCon)
    : FName(std::move(AName)), FQelDbCon(AQelDbCon),
      FDataset(std::make_shared<TQelDataset>(FName,
                                             AQelDbCon ? AQelDbCon->Kind() : TQelDbKind::dkSqlite))
{
}

// Defined here because the header only declares QSqlQuery, and the unique_ptr needs the complete
// type to delete it.
TQelParams::~TQelParams() = default;

void TQelParams::SetQelDbCon(TQelDbCon *ACon)
{
    // The prepared query was made on the old connection's database and must go before the pointer
    // changes. Text and parameter values stay and serve the new connection.
    Unprepare();
    FQelDbCon = ACon;
}

void TQelParams::SetBuiltSql(const QString &ASql)
{
    // SetSql clears FBuilt, so the flag can only be set after it.
    SetSql(ASql);
    FBuilt = true;
}

void TQelParams::CheckBuiltStatement() const
{
    if (FBuilt && FScan.SeveralStatements)
        throw EQelError(
            QStringLiteral("The statement holds more than one statement: %1").arg(FSql));
}

void TQelParams::SetSql(const QString &ASql)
{
    // Cleared before the shortcut for an unchanged text, so a text first set by SetBuiltSql and
    // now set again here no longer counts as built.
    FBuilt = false;
    // The same text again (an upsert per row, a loop's statement) keeps the
    // scan and the prepared statement.
    if (ASql == FSql && !FSql.isEmpty()) {
        Close();
        return;
    }
    // The new scan is kept apart until the values are carried over, because FScan still has to
    // match FValues during the lookup. From names a, b to b, c the new b takes the old value at
    // index 1, and c stays NULL.
    TQelSqlScan scan = QelScanSql(ASql);
    std::vector<TValue> values(scan.Names.size());
    for (int i = 0; i < scan.Names.size(); ++i) {
        const int old = QelScanIndexOf(FScan, scan.Names.at(i));
        if (old >= 0)
            values[i] = FValues[old];
    }
    Unprepare();
    FSql = ASql;
    FScan = std::move(scan);
    FValues = std::move(values);
    Close();
}

void TQelParams::SetSqlAsWritten(const QString &ASql)
{
    Unprepare();
    FSql = ASql;
    FScan = TQelSqlScan{};
    FScan.Positional = ASql;
    FValues.clear();
    Close();
}

void TQelParams::Prepare()
{
    if (!FQelDbCon)
        throw EQelError(QelDataMsg::NotConnected.arg(FName));
    // A query that is already prepared is kept, so a loop that only changes values prepares once.
    // On MySQL nothing is prepared, since the values go into the text.
    if (!FScan.HasParams() || FQuery || InlineValues())
        return;
    auto query = std::make_unique<QSqlQuery>(FQelDbCon->Database());
    // Forward-only has to be set before the statement is prepared. With high precision Qt fetches
    // numbers as text, so exact decimals do not pass through a double.
    query->setForwardOnly(true);
    query->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query->prepare(FScan.Positional))
        RaiseFailure(query->lastError());
    // Stored only after success: a failed prepare leaves FQuery empty and the next call tries
    // again.
    FQuery = std::move(query);
}

void TQelParams::Unprepare()
{
    // The remembered fields describe the columns of the statement that goes away; kept, they could
    // be applied to the rows of another one.
    FQuery.reset();
    FKnownFields.clear();
}

QString TQelParams::GetParamName(int AIndex) const
{
    // Called for its range check alone; names and values have the same count.
    At(AIndex);
    return FScan.Names.at(AIndex);
}

QString TQelParams::GetParamNameAndValue(int AIndex, bool AMask) const
{
    const QString name = GetParamName(AIndex);
    const TValue &v = At(AIndex);
    // A NULL secret is not masked, so "pw = " with nothing after it tells that no value is set.
    const QString value = AMask && IsSecretName(name) && v.Kind != TKind::pkNull
                              ? QelDataMsg::MaskedValue
                              : ValueText(v);
    return name + QStringLiteral(" = ") + value;
}

int TQelParams::ParamIndex(const QString &AParamName) const
{
    const int ix = QelScanIndexOf(FScan, AParamName);
    if (ix < 0)
        throw EQelError(QelDataMsg::ParamNotFound.arg(AParamName));
    return ix;
}

// The index counts distinct names and not placeholders: in "a = :x or b = :x or c = :y" x is 0 and
// y is 1.
TQelParams::TValue &TQelParams::At(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FValues.size()))
        throw EQelError(QelDataMsg::ParamIndex.arg(AIndex));
    return FValues[AIndex];
}

const TQelParams::TValue &TQelParams::At(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FValues.size()))
        throw EQelError(QelDataMsg::ParamIndex.arg(AIndex));
    return FValues[AIndex];
}

void TQelParams::ParamAsString(const QString &AParamName, const QString &AValue, bool AOraClob)
{
    ParamAsString(ParamIndex(AParamName), AValue, AOraClob);
}

// Large texts need no CLOB type on the drivers of this system: a text
// parameter takes any length, so AOraClob changes nothing.
void TQelParams::ParamAsString(int AIndex, const QString &AValue, bool /*AOraClob*/)
{
    // Qt SQL treats a null QString as SQL NULL. Turning it into an empty text keeps NULL a matter
    // of ParamNull.
    At(AIndex) = {TKind::pkString, AValue.isNull() ? QStringLiteral("") : AValue};
}

void TQelParams::ParamAsDateTime(const QString &AParamName, const QDateTime &AValue)
{
    ParamAsDateTime(ParamIndex(AParamName), AValue);
}

void TQelParams::ParamAsDateTime(int AIndex, const QDateTime &AValue)
{
    if (!AValue.isValid()) {
        ParamNull(AIndex);
        return;
    }
    // Fractions of a second are cut and not rounded: 12:30:15.900 is bound as 12:30:15.
    At(AIndex) = {TKind::pkDateTime, BindDateTimeText(AValue)};
}

void TQelParams::ParamAsDateTime(const QString &AParamName, TDateTime AValue)
{
    ParamAsDateTime(ParamIndex(AParamName), AValue);
}

void TQelParams::ParamAsDateTime(int AIndex, TDateTime AValue)
{
    // Written from the day count's own parts: the value is zone-free, and a
    // local date-time of the computer would move a time inside a daylight
    // saving gap.
    const auto parts = DecodeDateTime(AValue);
    // A day count that cannot be split into parts becomes NULL, as an invalid QDateTime does
    // above.
    if (!parts) {
        ParamNull(AIndex);
        return;
    }
    At(AIndex) = {TKind::pkDateTime, BindDateTimeText(parts->Year, parts->Month, parts->Day,
                                                      parts->Hour, parts->Minute, parts->Second)};
}

void TQelParams::ParamAsCurrency(const QString &AParamName, TQelCurrency AValue)
{
    ParamAsCurrency(ParamIndex(AParamName), AValue);
}

void TQelParams::ParamAsCurrency(int AIndex, TQelCurrency AValue)
{
    const qint64 raw = AValue.Raw;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart and
    // its signed negation would overflow.
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    // Raw counts ten-thousandths: -123400 gives 12 and 3400, so "-12.3400". The sign is written
    // separately because -5000 has the whole part 0, which would lose it, and the padding keeps 50
    // as "0.0050".
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(raw < 0 ? QStringLiteral("-") : QString())
                             .arg(magnitude / 10000)
                             .arg(magnitude % 10000, 4, 10, QChar(u'0'));
    ParamAsDecimalText(AIndex, text);
}

void TQelParams::ParamAsDecimalText(const QString &AParamName, const QString &ADecimal)
{
    ParamAsDecimalText(ParamIndex(AParamName), ADecimal);
}

void TQelParams::ParamAsDecimalText(int AIndex, const QString &ADecimal)
{
    // The text is stored unchecked. Its kind sets it apart from a plain string later: ValueText
    // formats it as an amount, and StatementText tells the literal writer that it is a decimal.
    At(AIndex) = {TKind::pkDecimal, ADecimal};
}

void TQelParams::ParamAsInteger(const QString &AParamName, qint64 AValue)
{
    ParamAsInteger(ParamIndex(AParamName), AValue);
}

void TQelParams::ParamAsInteger(int AIndex, qint64 AValue)
{
    At(AIndex) = {TKind::pkInteger, QVariant::fromValue<qlonglong>(AValue)};
}

void TQelParams::ParamAsFloat(const QString &AParamName, double AValue)
{
    ParamAsFloat(ParamIndex(AParamName), AValue);
}

void TQelParams::ParamAsFloat(int AIndex, double AValue)
{
    At(AIndex) = {TKind::pkFloat, AValue};
}

void TQelParams::ParamAsDateTimeMs(int AIndex, const QDateTime &AValue)
{
    const int ms = AValue.time().msec();
    QString text = BindDateTimeText(AValue);
    // Padded to three digits, as 7 ms must read ".007"; an unpadded ".7" would mean 700 ms.
    if (ms != 0)
        text += u'.' + QString::number(ms).rightJustified(3, u'0');
    At(AIndex) = {TKind::pkDateTime, text};
}

void TQelParams::ParamAsBytes(int AIndex, const QByteArray &AValue)
{
    // Null bytes become empty bytes for the same reason as null texts: only ParamNull is meant to
    // give NULL.
    At(AIndex) = {TKind::pkBytes, AValue.isNull() ? QByteArray("") : AValue};
}

void TQelParams::ParamNull(const QString &AParamName)
{
    ParamNull(ParamIndex(AParamName));
}

void TQelParams::ParamNull(int AIndex)
{
    At(AIndex) = {TKind::pkNull, QVariant()};
}

QVariant TQelParams::ParamValue(int AIndex) const
{
    return At(AIndex).Value;
}

QString TQelParams::ValueText(const TValue &AValue) const
{
    switch (AValue.Kind) {
    case TKind::pkNull:
        return QString();
    case TKind::pkDateTime:
        // The first 19 characters are the part that CBindDateTime can parse; milliseconds added by
        // ParamAsDateTimeMs do not show in this text.
        return QelFieldText(TQelFieldKind::fkDateTime,
                            QDateTime::fromString(AValue.Value.toString().left(19), CBindDateTime));
    case TKind::pkDecimal:
        return QelDecimalText(AValue.Value.toString());
    case TKind::pkFloat:
        return QelFieldText(TQelFieldKind::fkFloat, AValue.Value);
    case TKind::pkBytes:
        return QStringLiteral("0x") + QString::fromLatin1(AValue.Value.toByteArray().toHex());
    case TKind::pkString:
    case TKind::pkInteger:
        break;
    }
    return AValue.Value.toString();
}

void TQelParams::Run(QSqlQuery &AQuery)
{
    // Occurrences maps each "?" to the index of its value: ":a, :b, :a" gives 0, 1, 0. All
    // positions are bound anew on each run, so values changed since the last one take effect.
    for (int i = 0; i < FScan.Occurrences.size(); ++i)
        AQuery.bindValue(i, FValues[FScan.Occurrences.at(i)].Value);
    if (!AQuery.exec())
        RaiseFailure(AQuery.lastError());
}

void TQelParams::RaiseFailure(const QSqlError &AError) const
{
    if (FQelDbCon)
        FQelDbCon->RaiseFailure(AError);
    QelRaiseSql(AError);
}

bool TQelParams::InlineValues() const
{
    return FQelDbCon && FQelDbCon->Kind() == TQelDbKind::dkMySql;
}

QString TQelParams::StatementText() const
{
    if (!FScan.HasParams() || !InlineValues())
        return FSql;
    QStringList literals;
    // One literal per occurrence and in text order, so a name used twice puts its literal in
    // twice.
    for (int ix : FScan.Occurrences) {
        const TValue &v = FValues[ix];
        literals << QelMySqlLiteral(v.Value, v.Kind == TKind::pkDecimal);
    }
    return QelMySqlStatement(FScan.Fragments, literals);
}

TQelDatasetPtr TQelParams::Open(int AMaxRows)
{
    TQelDatasetPtr dataset;
    // The member is replaced only after RunSelect returns, so a failed open leaves the previous
    // dataset in place. The lambda may use FQelDbCon unchecked because RunSelect raises first when
    // there is none.
    RunSelect([&](QSqlQuery &AQuery) {
        dataset = std::make_shared<TQelDataset>(FName, FQelDbCon->Kind());
        dataset->Materialise(AQuery, AMaxRows, FKnownFields);
        FKnownFields = dataset->Fields();
    });
    FDataset = dataset;
    return FDataset;
}

void TQelParams::Read(const std::function<void(const TQelDataset &)> &ARow)
{
    // Unlike Open, this drops the old rows before running, so they are gone even when the
    // statement fails.
    Close();
    RunSelect([&](QSqlQuery &AQuery) {
        TQelDataset rows(FName, FQelDbCon->Kind());
        rows.Stream(AQuery, ARow, FKnownFields);
        FKnownFields = rows.Fields();
    });
}

void TQelParams::RunSelect(const std::function<void(QSqlQuery &)> &ARead)
{
    if (!FQelDbCon)
        throw EQelError(QelDataMsg::NotConnected.arg(FName));
    CheckBuiltStatement();
    // Comes before Prepare, which needs a live connection to prepare on.
    FQelDbCon->ReopenIfGone();
    if (FScan.HasParams() && !InlineValues()) {
        Prepare();
        // Also when reading fails the statement lets go of its result (a
        // SQLite read would otherwise keep the file locked).
        struct TFinish {
            QSqlQuery &Query;
            ~TFinish() { Query.finish(); }
        } finish{*FQuery};
        // Runs after the guard above exists, so a failed execution finishes the query too. The
        // query stays prepared for the next run.
        Run(*FQuery);
        ReadNoting(*FQuery, ARead);
    } else {
        QSqlQuery q(FQelDbCon->Database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(StatementText()))
            RaiseFailure(q.lastError());
        ReadNoting(q, ARead);
        DrainResults(q);
    }
}

int TQelParams::Execute()
{
    if (!FQelDbCon)
        throw EQelError(QelDataMsg::NotConnected.arg(FName));
    CheckBuiltStatement();
    FQelDbCon->ReopenIfGone();
    // Outside a transaction every statement commits at once.
    if (!FQelDbCon->InTransaction())
        FQelDbCon->CheckDatabaseFile();
    if (FScan.HasParams() && !InlineValues()) {
        Prepare();
        Run(*FQuery);
        // Read before finish, since Qt answers -1 for a query that is no longer active.
        const int rows = FQuery->numRowsAffected();
        FQuery->finish();
        return rows;
    }
    // Only texts without placeholders get here on SQLite. A built text skips the script and runs
    // below as a single statement.
    if (FQelDbCon->Kind() == TQelDbKind::dkSqlite && !FBuilt)
        return ExecuteSqliteScript();
    QSqlQuery q(FQelDbCon->Database());
    q.setForwardOnly(true);
    if (!q.exec(StatementText()))
        RaiseFailure(q.lastError());
    // Taken before DrainResults moves on to later results, so with several statements this is the
    // count of the first one.
    const int rows = q.numRowsAffected();
    DrainResults(q);
    return rows;
}

// A text of several statements leaves the results of its later statements
// pending on the server connection; a failure among them would otherwise be
// dropped unseen when the query is reset.
void TQelParams::DrainResults(QSqlQuery &AQuery) const
{
    // nextResult is false at the end as well as on a failure; only the error check after the loop
    // tells them apart.
    while (AQuery.nextResult()) {
    }
    if (AQuery.lastError().isValid())
        RaiseFailure(AQuery.lastError());
}

// ARead's failure to fetch (the rows come after the statement ran) may be
// the connection's end too: the connection takes note before it passes on.
void TQelParams::ReadNoting(QSqlQuery &AQuery, const std::function<void(QSqlQuery &)> &ARead)
{
    try {
        ARead(AQuery);
    } catch (...) {
        // ARead can also throw for a reason of its own, such as an exception from the row callback
        // of Read, so lastError need not hold an error here. The exception itself passes on
        // unchanged.
        if (FQelDbCon)
            FQelDbCon->NoteFailure(AQuery.lastError());
        throw;
    }
}

// SQLite runs only the first statement of a text through Qt SQL; a text of
// several statements (a script, a trigger followed by more) runs here
// statement by statement on the same database handle. The result is the
// rows affected by the last statement.
int TQelParams::ExecuteSqliteScript()
{
    const TQelSqliteHandle handle = TQelSqliteHandle::Of(FQelDbCon->Database());
    if (!handle)
        throw EQelError(QelDataMsg::NotConnected.arg(FQelDbCon->Name()));
    return handle.RunScript(FSql);
}

void TQelParams::Close()
{
    // A new dataset is put in place and the old one is not emptied: a caller that still holds the
    // pointer from Open keeps its rows.
    FDataset =
        std::make_shared<TQelDataset>(FName, FQelDbCon ? FQelDbCon->Kind() : TQelDbKind::dkSqlite);
}
