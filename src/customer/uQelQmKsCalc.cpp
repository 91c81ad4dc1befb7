// This file contains the case statistics (see uQelQmKsCalc.h).
#include "uQelQmKsCalc.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelQmData.h"
#include "uQelQmDialect.h"
#include "uQelQmModule.h"

#include <QDate>
#include <optional>
#include <set>

namespace {

// CLoad names the one query over the assignments. CQuery is shared by both history queries and the
// update, so a result under that name has to be read to its end before the next statement is
// prepared.
const QString CLoad = QStringLiteral("KsCalc");
const QString CQuery = QStringLiteral("KsCalc2");

// The docdate limit is inclusive, while the status and datechg limits are exclusive. Status and
// datechg are tested on the case, not on the assignment.
const QString CLoadSql = QStringLiteral(
    "select a.*  from tessmar.ks_vorgang_az a  inner join tessmar.ks_vorgang v on "
    "v.ks_vorgang_id = a.ks_vorgang_id      and v.docdate >= :kdocdate  where v.status > 10 "
    "and v.datechg > :kdatechg  ");
// Grouping by datechg gives one row per distinct change time, over all assignments of the case.
const QString CCaseEventsSql =
    QStringLiteral("select max(status) as status, max(az) as az, datechg from  "
                   "tessmar.ks_vorgang_hist where ks_vorgang_id = :kid group by datechg");
const QString CAzEventsSql = QStringLiteral("select zugewiesen, az, datechg from  "
                                            "tessmar.ks_vorgang_az_hist where ks_vorgang_id = "
                                            ":kid and az = :kaz");
// %1: the database's time.
const char *const CUpdateSql =
    "update tessmar.ks_vorgang_az set min_netto = :kmin_netto, min_brutto = :kmin_brutto, "
    "cnt_bea = :kcnt_bea, cnt_ibn = :kcnt_ibn, usrchg = 1, datechg = %1, progchg = "
    "'QEL-Server' where ks_vorgang_az_id = :kid";

constexpr qint64 KSecondsPerDay = 86400;

// The whole seconds of a field's date-time; a NULL or no date-time raises.
qint64 SecondsOf(const TQelDataset &ARows, int AField)
{
    // Only hour, minute and second are passed on, so two changes that differ by a fraction of a
    // second get the same count and share one event.
    const QDateTime value = QelFieldDateTime(ARows.Value(AField));
    if (!value.isValid())
        throw EQelError(QStringLiteral("'") + ARows.AsString(AField) +
                        QStringLiteral("' is not a valid date and time"));
    const QTime time = value.time();
    return QelQmKsSeconds(value.date().year(), value.date().month(), value.date().day(),
                          time.hour(), time.minute(), time.second());
}

} // namespace

// Julian day times 86400 plus the time of day. Each day counts as 86400 seconds, so a difference
// across a clock change is the plain wall-clock difference.
qint64 QelQmKsSeconds(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    return QDate(AYear, AMonth, ADay).toJulianDay() * KSecondsPerDay + AHour * 3600 + AMinute * 60 +
           ASecond;
}

// The inverse of QelQmKsSeconds: 2459317 * 86400 + 90 gives "2021-04-12 00:01:30". The fields have
// fixed widths, so the text order of the keys in FEvents is also their time order; another format
// must keep that.
QString QelQmKsKey(qint64 ASeconds)
{
    const QDate date = QDate::fromJulianDay(ASeconds / KSecondsPerDay);
    const QTime time = QTime(0, 0).addSecs(int(ASeconds % KSecondsPerDay));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           time.toString(QStringLiteral("HH:mm:ss"));
}

int QelQmKsMinutes(qint64 ASeconds)
{
    // The sign is taken off first so that both directions round alike: 90 s gives 2 and -90 s
    // gives -2.
    const bool negative = ASeconds < 0;
    const qint64 seconds = negative ? -ASeconds : ASeconds;
    qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    // A rest of exactly 30 rounds up only from an odd minute: 90 s is 1 rest 30 and becomes 2,
    // while 150 s is 2 rest 30 and stays 2.
    if (rest > 30 || (rest == 30 && minutes % 2 == 1))
        ++minutes;
    return int(negative ? -minutes : minutes);
}

// --- The events of one assignment --------------------------------------------------------

void TQmKsCalcAz::AddCaseEvent(qint64 ASeconds, int AStatus, const QString &AAz)
{
    // try_emplace leaves an event that already has this second untouched, and the flag tells which
    // of the two cases it is.
    const auto [event, added] = FEvents.try_emplace(QelQmKsKey(ASeconds));
    if (added) {
        // Status and assignment are replaced together. An equal or lower status changes nothing,
        // so among equals the first one added stays.
        event->second = TQmKsCalcVgEv{AStatus, AAz, ASeconds, 0, etVg};
    } else if (AStatus > event->second.FStatus) {
        event->second.FStatus = AStatus;
        event->second.FAz = AAz;
    }
}

void TQmKsCalcAz::AddAzEvent(qint64 ASeconds, int AUserId, const QString &AAz)
{
    const auto [event, added] = FEvents.try_emplace(QelQmKsKey(ASeconds));
    if (added)
        event->second = TQmKsCalcVgEv{0, QString(), ASeconds, 0, etAz};
    // On a second that has a case event, its status and type stay. Of several assignment rows on
    // one second, the last one added sets the handler.
    event->second.FUserId = AUserId;
    event->second.FAz = AAz;
    event->second.FDateChg = ASeconds;
}

bool TQmKsCalcAz::Unchanged() const
{
    return FMinBrutto == FCalcMinBrutto && FMinNetto == FCalcMinNetto && FCntBea == FCalcCntBea &&
           FCntIbn == FCalcCntIbn;
}

// --- The calculation ---------------------------------------------------------------------

void TQmKsCalc::CalcAz(TQmKsCalcAz &AAz)
{
    // One walk in key order. With own events at 10:00 status 11, 10:10 status 12, 10:30 status 11
    // and 10:45 status 15, the entries are 2, the net minutes 10 + 15 = 25 and the gross minutes
    // 45.
    const TQmKsCalcVgEv *previous = nullptr;
    std::optional<qint64> firstEntry, lastExit, openSince;
    std::set<int> handlers;
    // Starting from 0 makes a repeated call give the same figures. An assignment without events
    // ends with 0 in all four.
    AAz.FCalcCntIbn = 0;
    AAz.FCalcMinNetto = 0;
    AAz.FCalcMinBrutto = 0;
    for (const auto &[key, event] : AAz.FEvents) {
        // The case history holds the events of other assignments too, so each event is checked for
        // belonging to this one.
        const bool own = event.FAz == AAz.FAz;
        const bool in11 = own && event.FStatus == 11;
        const bool previousOwn = previous && previous->FAz == AAz.FAz;
        // Status 15 directly after an own event ends this assignment's stretch even when the event
        // carries another assignment.
        const bool leavesBy15 = previousOwn && event.FStatus == 15;
        // The status of the preceding event decides, whichever assignment it belongs to;
        // consecutive events in status 11 count as one entry.
        if (in11 && (!previous || previous->FStatus != 11))
            ++AAz.FCalcCntIbn;
        if (in11 && !firstEntry)
            firstEntry = event.FDateChg;
        // Overwritten each time, so the latest exit remains. The status 0 of a pure assignment
        // event is not above 11 and sets no exit here.
        if ((own && event.FStatus > 11) || leavesBy15)
            lastExit = event.FDateChg;
        // Further events in status 11 keep the start of the stretch that is already open.
        if (in11 && !openSince)
            openSince = event.FDateChg;
        if (((own && event.FStatus != 11) || leavesBy15) && openSince) {
            // Each stretch is rounded by itself: two stretches of 90 s add 2 + 2 = 4 minutes, not
            // 3. A stretch still open after the last event adds nothing.
            AAz.FCalcMinNetto += QelQmKsMinutes(event.FDateChg - *openSince);
            openSince.reset();
        }
        if (event.FUserId > 0)
            handlers.insert(event.FUserId);
        // The pointer stays valid because the map is not changed during the walk.
        previous = &event;
    }
    AAz.FCalcCntBea = int(handlers.size());
    // The gross time stays 0 without an entry or an exit, or when the last exit is not later than
    // the first entry.
    if (firstEntry && lastExit && *lastExit > *firstEntry)
        AAz.FCalcMinBrutto = QelQmKsMinutes(*lastExit - *firstEntry);
}

void TQmKsCalc::CmdKsCalc(TQelQmModule &, int)
{
    Calc();
}

void TQmKsCalc::Calc()
{
    TQmKsCalc calc;
    calc.CalcAssignments();
}

void TQmKsCalc::CalcAssignments()
{
    LoadAssignments();
    for (auto &[key, az] : FKsVorgangAzIdList) {
        // Case events go in first: AddAzEvent then adds its handler to them and has the last word
        // on the assignment. In the reverse order a case event could replace the assignment an
        // assignment row had set.
        LoadCaseEvents(az);
        LoadAzEvents(az);
        CalcAz(az);
        SaveAz(key, az);
    }
}

void TQmKsCalc::LoadAssignments()
{
    TQelDbCon &con = QelQmConnection(QString());
    TQelParams &query = QelQmPrepare(con, CLoad, CLoadSql);
    query.ParamAsDateTime(QStringLiteral("kdocdate"), *TryEncodeDateTime(2021, 4, 12));
    query.ParamAsDateTime(QStringLiteral("kdatechg"), Now() - 7);
    TQelDatasetPtr rows;
    // Without a result the list stays empty, and the run ends with nothing computed or written.
    if (!QelQmOpen(con, CLoad, rows))
        return;
    const int id = rows->FieldByName(QStringLiteral("ks_vorgang_az_id"));
    const int caseId = rows->FieldByName(QStringLiteral("ks_vorgang_id"));
    const int az = rows->FieldByName(QStringLiteral("az"));
    const int brutto = rows->FieldByName(QStringLiteral("min_brutto"));
    const int netto = rows->FieldByName(QStringLiteral("min_netto"));
    const int bea = rows->FieldByName(QStringLiteral("cnt_bea"));
    const int ibn = rows->FieldByName(QStringLiteral("cnt_ibn"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TQmKsCalcAz assignment;
        assignment.FKsVorgangId = rows->AsString(caseId);
        assignment.FAz = rows->AsString(az);
        assignment.FMinBrutto = QelQmIntegerField(*rows, brutto);
        assignment.FMinNetto = QelQmIntegerField(*rows, netto);
        assignment.FCntBea = QelQmIntegerField(*rows, bea);
        assignment.FCntIbn = QelQmIntegerField(*rows, ibn);
        // The id is kept as text because SaveAz binds it again as the key of the update.
        FKsVorgangAzIdList.emplace_back(rows->AsString(id), std::move(assignment));
    }
}

void TQmKsCalc::LoadCaseEvents(TQmKsCalcAz &AAz)
{
    TQelDbCon &con = QelQmConnection(QString());
    TQelParams &query = QelQmPrepare(con, CQuery, CCaseEventsSql);
    query.ParamAsString(QStringLiteral("kid"), AAz.FKsVorgangId);
    TQelDatasetPtr rows;
    if (!QelQmOpen(con, CQuery, rows))
        return;
    const int status = rows->FieldByName(QStringLiteral("status"));
    const int az = rows->FieldByName(QStringLiteral("az"));
    const int datechg = rows->FieldByName(QStringLiteral("datechg"));
    // The query needs no "order by", since the map sorts the events by their key.
    for (rows->First(); !rows->Eof(); rows->Next())
        AAz.AddCaseEvent(SecondsOf(*rows, datechg), QelQmIntegerField(*rows, status),
                         rows->AsString(az));
}

void TQmKsCalc::LoadAzEvents(TQmKsCalcAz &AAz)
{
    TQelDbCon &con = QelQmConnection(QString());
    TQelParams &query = QelQmPrepare(con, CQuery, CAzEventsSql);
    query.ParamAsString(QStringLiteral("kid"), AAz.FKsVorgangId);
    // Unlike the case events, these rows are limited to the one assignment.
    query.ParamAsString(QStringLiteral("kaz"), AAz.FAz);
    TQelDatasetPtr rows;
    if (!QelQmOpen(con, CQuery, rows))
        return;
    const int user = rows->FieldByName(QStringLiteral("zugewiesen"));
    const int az = rows->FieldByName(QStringLiteral("az"));
    const int datechg = rows->FieldByName(QStringLiteral("datechg"));
    for (rows->First(); !rows->Eof(); rows->Next())
        AAz.AddAzEvent(SecondsOf(*rows, datechg), QelQmIntegerField(*rows, user),
                       rows->AsString(az));
}

void TQmKsCalc::SaveAz(const QString &AKey, const TQmKsCalcAz &AAz)
{
    // An assignment whose figures all match gets no update, so its datechg, usrchg and progchg
    // stay as they are.
    if (AAz.Unchanged())
        return;
    TQelDbCon &con = QelQmConnection(QString());
    // The database's time is an SQL expression that depends on the kind of connection, so it is
    // put into the text instead of being bound as a value.
    const QString sql =
        QString::fromLatin1(CUpdateSql).arg(QLatin1String(QelQmDialectOf(con.Kind()).Now));
    TQelParams &query = QelQmPrepare(con, CQuery, sql);
    query.ParamAsFloat(QStringLiteral("kmin_netto"), AAz.FCalcMinNetto);
    query.ParamAsFloat(QStringLiteral("kmin_brutto"), AAz.FCalcMinBrutto);
    query.ParamAsFloat(QStringLiteral("kcnt_bea"), AAz.FCalcCntBea);
    query.ParamAsFloat(QStringLiteral("kcnt_ibn"), AAz.FCalcCntIbn);
    query.ParamAsString(QStringLiteral("kid"), AKey);
    QelQmExecute(con, CQuery);
}
