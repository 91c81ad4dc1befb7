// This file contains the vouchers (see uQelQmVouchers.h).
#include "uQelQmVouchers.h"

#include "uQelFunctionParams.h"
#include "uQelQmData.h"
#include "uQelQmDialect.h"
#include "uQelQmModule.h"
#include "uQelQmVoucherLock.h"
#include "uQelTextRules.h"

namespace {

// The lock, the number query and the insert share this name one after another; the number is
// copied out before the insert is prepared.
const QString CQueryName = QStringLiteral("gutsch");

// Looks for the lowest free number: the outer join to mgs keeps candidates without a voucher. The
// values 101 and 1 give the candidate 101 + 15000 = 15101.
const QString CNumberK =
    QStringLiteral("select min(t.zahl + 15000 * t2.zahl) as nr   from tessmar.stamm_tage t left "
                   "outer join tessmar.stamm_tage t2 on t2.zahl between 1 and 99 left outer join "
                   "mgs m on m.gutschein_code = 'K' and m.gutschein_nr = t.zahl  + 15000 * "
                   "t2.zahl where t.zahl > 100 and m.gutschein_nr is null");
const QString CHighest =
    QStringLiteral("select max(gutschein_nr) as nr from mgs where gutschein_code = :code");
const QString CNext =
    QStringLiteral("select max(gutschein_nr) + 1 from mgs where gutschein_code = :code");
const QString CInsert = QStringLiteral(
    "INSERT INTO mgs (mndtid, adrnr, gutschein_code, gutschein_nr, datum_gueltigbis, refmndtid, "
    "bit_pro_person, wert, bemerkung, datum_gueltigab, bit_entwertet) VALUES (1, :adrnr, "
    ":prefix, :gutschein_nr, :datum_gueltigbis, 28,  'N', :wert, :bemerkung, :datum_gueltigab, "
    "'N')");

// The number the query gives for the code: its first column as text.
QString ChooseNumber(TQelQmModule &AModule, TQelDbCon &ACon, const QString &AFunction,
                     bool AGutsch2, const QString &ACode)
{
    // Code K uses its own number range under both functions and takes precedence over AGutsch2.
    // Its statement has no :code, hence the conditional binding below.
    const bool k = ACode == QLatin1String("K");
    const QString &statement = k ? CNumberK : AGutsch2 ? CNext : CHighest;
    TQelParams &query = QelQmPrepare(
        ACon, CQueryName, statement + QLatin1String(QelQmDialectOf(ACon.Kind()).NumberRead));
    if (!k)
        query.ParamAsString(QStringLiteral("code"), ACode);
    TQelDatasetPtr rows;
    // Fail must not return, as the next step reads the dataset.
    if (!QelQmOpen(ACon, CQueryName, rows))
        AModule.Fail(AFunction + QStringLiteral(" Sequenz lieferte keinen Wert"));
    const QString number = rows->AsString(0);
    if (AGutsch2 || k)
        return number;
    return TQelQmVouchers::NumberAfter(number) + TQelQmVouchers::YearSuffix(Now());
}

} // namespace

// Splits off the last two characters, the year, and raises the rest: "12325" gives "124", to which
// ChooseNumber adds the current year, in 2026 "12426". Two characters or fewer hold no counter and
// give an empty text.
QString TQelQmVouchers::NumberAfter(const QString &AMax)
{
    if (AMax.size() <= 2)
        return QString();
    return IntToStr(StrToInt64(AMax.left(AMax.size() - 2)) + 1);
}

QString TQelQmVouchers::YearSuffix(TDateTime ANow)
{
    // The year is not padded, so two digits, which NumberAfter cuts off, come out for 2010 to
    // 2099.
    const std::optional<TQelDateParts> parts = DecodeDateTime(ANow);
    return IntToStr(parts ? parts->Year - 2000 : 0);
}

TDateTime TQelQmVouchers::EndOfMonth24Ahead(TDateTime AToday)
{
    const std::optional<TQelDateParts> parts = DecodeDateTime(AToday);
    if (!parts)
        return AToday;
    // Counts months from zero and goes one past the target, so that a day less is the month's end.
    // March 2025: 24300 + 2 + 25 = 24327, that is 2027 and remainder 3, so 1 April 2027 less a day
    // is 31 March 2027.
    const int month = parts->Year * 12 + (parts->Month - 1) + 25;
    const std::optional<TDateTime> first = TryEncodeDateTime(month / 12, month % 12 + 1, 1);
    return first ? *first - 1 : AToday;
}

TDateTime TQelQmVouchers::ValidFrom(const QString &AValue, TDateTime AToday)
{
    if (QelSameText(AValue, QStringLiteral("now")))
        return AToday;
    // Any value other than "now", even a date, gives this fixed past day.
    return *TryEncodeDateTime(1940, 7, 27);
}

QString TQelQmVouchers::FnGutsch(TQelQmModule &AModule, const QString &, const QStringList &AParams)
{
    return Issue(AModule, vkGutsch, AParams);
}

QString TQelQmVouchers::FnGutsch2(TQelQmModule &AModule, const QString &,
                                  const QStringList &AParams)
{
    return Issue(AModule, vkGutsch2, AParams);
}

QString TQelQmVouchers::Issue(TQelQmModule &AModule, TQelQmVoucherKind AKind,
                              const QStringList &AParams)
{
    const bool gutsch2 = AKind == vkGutsch2;
    const QString function = gutsch2 ? QStringLiteral("$QM_GUTSCH2") : QStringLiteral("$QM_GUTSCH");
    // Also the index of the optional connection name, which follows the required parameters.
    const int needed = gutsch2 ? 6 : 5;
    if (AParams.size() < needed)
        AModule.Fail(function + QStringLiteral(" Anzahl der Parameter zu gering"));
    const QString code = AParams.at(1);
    TQelDbCon &con = QelQmConnection(QelParamOr(AParams, needed, QStringLiteral("default")));

    // Held from before the number is read until the insert is committed, so no other client can
    // read the same number in between. An exception on the way lets the destructor undo the work.
    TQelQmVoucherLock lock(con, CQueryName, function);
    const QString number = ChooseNumber(AModule, con, function, gutsch2, code);
    const TDateTime today = Today();
    TDateTime validTo = EndOfMonth24Ahead(today);
    // An unreadable date falls back to 365 days from now.
    if (gutsch2)
        validTo = TryStrToDate(AParams.at(5)).value_or(Now() + 365);

    TQelParams &insert = QelQmPrepare(con, CQueryName, CInsert);
    insert.ParamAsString(QStringLiteral("adrnr"), AParams.at(0));
    insert.ParamAsString(QStringLiteral("prefix"), code);
    if (number.isEmpty())
        insert.ParamNull(QStringLiteral("gutschein_nr"));
    else
        insert.ParamAsString(QStringLiteral("gutschein_nr"), number);
    insert.ParamAsDateTime(QStringLiteral("datum_gueltigbis"), validTo);
    insert.ParamAsString(QStringLiteral("wert"), AParams.at(2));
    insert.ParamAsString(QStringLiteral("bemerkung"), AParams.at(3));
    insert.ParamAsDateTime(QStringLiteral("datum_gueltigab"), ValidFrom(AParams.at(4), today));
    QelQmExecute(con, CQueryName);
    lock.Commit();
    return code + number;
}
