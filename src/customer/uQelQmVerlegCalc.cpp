// This file contains the relocation dates (see uQelQmVerlegCalc.h).
#include "uQelQmVerlegCalc.h"

#include "uQelDateRules.h"
#include "uQelQmData.h"
#include "uQelQmDialect.h"
#include "uQelQmModule.h"

namespace {

// Three names, because the history and update queries run while the rows of the first are still
// being walked.
const QString CLoad = QStringLiteral("QmVerlegCalc");
const QString CUpdate = QStringLiteral("QmVerlegCalc2");
const QString CHistory = QStringLiteral("QmVerlegCalc3");

// Save() renews datechg, so a corrected row is selected again for another seven days; one that
// needs no correction is left untouched and drops out once finished.
const QString CLoadSql =
    QStringLiteral("select * from tessmar.verleg v  where grund in ('A', 'Ä', 'M', 'O')  and "
                   "(v.datechg > :kdatechg or v.dat_fertig is null )");
// CalcRow relies on this order for its "first" dates and for counting changes.
const QString CHistorySql =
    QStringLiteral("select * from tessmar.verleg_hist where verleg_id = :kid  order by datechg");
// %1: the database's time.
const char *const CUpdateSql =
    "update tessmar.verleg set cnt_stawe = :cnt_stawe, datechg = %1, dat_erst = :dat_erst, "
    "dat_ks = :dat_ks, dat_fertig = :dat_fertig, usrchg = 1, progchg = 'QS #qm_verleg_calc' "
    "where verleg_id = :verleg_id";

void BindDate(TQelParams &AQuery, const QString &AName, const QString &AText)
{
    if (AText.isEmpty())
        AQuery.ParamNull(AName);
    else
        AQuery.ParamAsDateTime(AName, StrToDateTime(AText));
}

} // namespace

void TQmVerlegCalc::CmdVerlegCalc(TQelQmModule &, int)
{
    Calc();
}

void TQmVerlegCalc::Calc()
{
    TQmVerlegCalc calc;
    calc.CalcRows();
}

// Resets all results first, since one object serves every relocation; an empty history leaves no
// dates and the count 0. The statuses 1, 21, 21, 85 give dat_ks from the second row, dat_fertig
// from the fourth and two changes, as the first row equals the assumed start 1.
void TQmVerlegCalc::CalcRow(const std::vector<TQmVerlegHistRow> &AHistory)
{
    FDat_erst.clear();
    FDat_ks.clear();
    FDat_fertig.clear();
    FCnt_stawe = 0;
    int previous = 1;
    for (const TQmVerlegHistRow &row : AHistory) {
        if (FDat_erst.isEmpty())
            FDat_erst = row.FDateChg;
        if (row.FStatus == 21 && FDat_ks.isEmpty())
            FDat_ks = row.FDateChg;
        // 80 itself does not count as finished. A later fall below the limit keeps the date
        // already found.
        if (row.FStatus > 80 && FDat_fertig.isEmpty())
            FDat_fertig = row.FDateChg;
        if (row.FStatus != previous)
            ++FCnt_stawe;
        previous = row.FStatus;
    }
}

void TQmVerlegCalc::CalcRows()
{
    TQelDbCon &con = QelQmConnection(QString());
    TQelParams &query = QelQmPrepare(con, CLoad, CLoadSql);
    query.ParamAsDateTime(QStringLiteral("kdatechg"), Now() - 7);
    TQelDatasetPtr rows;
    if (!QelQmOpen(con, CLoad, rows))
        return;
    // The field positions are looked up once and then used for each row.
    const int id = rows->FieldByName(QStringLiteral("verleg_id"));
    const int erst = rows->FieldByName(QStringLiteral("dat_erst"));
    const int ks = rows->FieldByName(QStringLiteral("dat_ks"));
    const int fertig = rows->FieldByName(QStringLiteral("dat_fertig"));
    const int count = rows->FieldByName(QStringLiteral("cnt_stawe"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        FId = rows->AsString(id);
        CalcRow(LoadHistory());
        // Both sides are in the same text form, so equal text means no change, and an empty result
        // matches an empty column.
        if (rows->AsString(erst) == FDat_erst && rows->AsString(ks) == FDat_ks &&
            rows->AsString(fertig) == FDat_fertig && QelQmIntegerField(*rows, count) == FCnt_stawe)
            continue;
        Save();
    }
}

std::vector<TQmVerlegHistRow> TQmVerlegCalc::LoadHistory() const
{
    std::vector<TQmVerlegHistRow> history;
    TQelDbCon &con = QelQmConnection(QString());
    TQelParams &query = QelQmPrepare(con, CHistory, CHistorySql);
    query.ParamAsString(QStringLiteral("kid"), FId);
    TQelDatasetPtr rows;
    if (!QelQmOpen(con, CHistory, rows))
        return history;
    const int datechg = rows->FieldByName(QStringLiteral("datechg"));
    const int status = rows->FieldByName(QStringLiteral("status"));
    for (rows->First(); !rows->Eof(); rows->Next())
        history.push_back({rows->AsString(datechg), QelQmIntegerField(*rows, status)});
    return history;
}

void TQmVerlegCalc::Save() const
{
    TQelDbCon &con = QelQmConnection(QString());
    // The time is an SQL expression that differs by database, so it is put into the statement's
    // text; the values are bound as parameters.
    const QString sql =
        QString::fromLatin1(CUpdateSql).arg(QLatin1String(QelQmDialectOf(con.Kind()).Now));
    TQelParams &query = QelQmPrepare(con, CUpdate, sql);
    query.ParamAsInteger(QStringLiteral("cnt_stawe"), FCnt_stawe);
    BindDate(query, QStringLiteral("dat_erst"), FDat_erst);
    BindDate(query, QStringLiteral("dat_ks"), FDat_ks);
    BindDate(query, QStringLiteral("dat_fertig"), FDat_fertig);
    query.ParamAsString(QStringLiteral("verleg_id"), FId);
    QelQmExecute(con, CUpdate);
}
