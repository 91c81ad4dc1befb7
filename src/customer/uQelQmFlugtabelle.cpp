// This file contains the flight table (see uQelQmFlugtabelle.h).
#include "uQelQmFlugtabelle.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelQmData.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// Builds a flight calendar sheet from one SQL statement run for up to two catalogue-year keys.
// Each pass turns rows into day texts filed under airport and week key, and both passes add to the
// same TFlugtabelle. Only then are weeks and airports put in order and the head, airport, season
// and foot rows written. All the writers take the same week list, which keeps their columns
// aligned. The week key, such as "21-04-2A0", carries year, month, week of the month, pass letter
// and season index at fixed positions that the later steps cut out.
const QString CFlugtabelleQuery = QStringLiteral("flugtabelle");
const QString CCodeSql =
    QStringLiteral("select kuerzel   from xr_jahr j   where j.xr_jahr_id = :kid");
const QString CNoWeeks =
    QStringLiteral("Keine Wochen... sind denn die Flugkontingente korrekt angelegt?");
constexpr int KPassKeyLength = 30;
constexpr TColor KWhite = 0xFFFFFF;
constexpr TColor KYellow = 0x00FFFF;     // red and green
constexpr TColor KButtonFace = 0xF0F0F0; // the system's button face
// The starting value for an airport's smallest surcharge: a name without a readable amount sorts
// as 10000, behind the cheaper ones.
const TQelCurrency KNoSurcharge = TQelCurrency::FromUnits(10000);

// The day texts of one airport in one week. The set drops repeats and, as days have two digits,
// sorts them by day; "14", "14*" and "14 (1)" remain separate entries.
struct TFlughafenWoche {
    std::set<QString> FTage;
};

struct TFlughafen {
    // The surcharge is also part of the airport's map key, so this receives the text of that key.
    // It stays empty while the airport has had no row with a valid date.
    std::set<QString> FZuschlag;
    std::map<QString, TFlughafenWoche> FWochen;
};

struct TFlugtabelle {
    QString Code;                                            // the catalogue code
    std::map<QString, std::unique_ptr<TFlughafen>> Airports; // by name "|" surcharge
    std::map<QString, int> Weeks;                            // week key -> season surcharge
    QStringList Offers;                                      // soz_wert " - " soz_text
    std::set<QString> Dates;                                 // every flight date text
};

struct TParams {
    QString Vt;
    QString Vtc;
};

// Pass "A" or "K" of one catalogue-year key.
void RunPass(TQelDbCon &ACon, const QString &ASql, const QString &AKey, QChar ALetter,
             const TParams &AParams, TFlugtabelle &ATable)
{
    TQelParams &code = QelQmPrepare(ACon, CFlugtabelleQuery, CCodeSql);
    code.ParamAsString(QStringLiteral("kid"), AKey);
    TQelDatasetPtr rows;
    if (QelQmOpen(ACon, CFlugtabelleQuery, rows)) {
        const QString kuerzel = rows->AsString(QStringLiteral("kuerzel"));
        // Pass A assigns and pass K appends, so A has to run first: "X" and then "Y" give "X / Y".
        ATable.Code = ALetter == u'A' ? kuerzel : ATable.Code + QStringLiteral(" / ") + kuerzel;
    }
    TQelParams &query = QelQmPrepare(ACon, CFlugtabelleQuery, ASql);
    // A statement may name :kid several times and in either case, so every position is checked.
    // Parameters with other names get no value here.
    for (int i = 0; i < query.Count(); ++i) {
        if (query.GetParamName(i).compare(QLatin1String("kid"), Qt::CaseInsensitive) == 0)
            query.ParamAsString(i, AKey);
    }
    if (!QelQmOpen(ACon, CFlugtabelleQuery, rows))
        return;
    const int name = rows->FieldByName(QStringLiteral("name"));
    const int surcharge = rows->FieldByName(QStringLiteral("flh_zuschlag"));
    const int ft = rows->FieldByName(QStringLiteral("ft"));
    const int season = rows->FieldByName(QStringLiteral("saison_zuschlag"));
    const int offerValue = rows->FieldByName(QStringLiteral("soz_wert"));
    const int offerText = rows->FieldByName(QStringLiteral("soz_text"));
    // The dataset already stands on its first row after opening. Starting from that row's season
    // keeps the index at 0 until the value really changes.
    int currentSeason = QelQmIntegerField(*rows, season);
    int surchargeIndex = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString airportSurcharge = rows->AsString(surcharge);
        // The entry is created before the date is checked, so an airport with nothing but
        // unreadable dates still gets a row in the table, without days or surcharge.
        std::unique_ptr<TFlughafen> &airport =
            ATable.Airports[rows->AsString(name) + u'|' + airportSurcharge];
        if (!airport)
            airport = std::make_unique<TFlughafen>();
        const QString dateText = rows->AsString(ft);
        // Recorded before the date test, so that the foot also lists texts that are no date.
        ATable.Dates.insert(dateText);
        const std::optional<TDateTime> date = TryStrToDate(dateText);
        if (!date)
            continue;
        const int seasonValue = QelQmIntegerField(*rows, season);
        // The index counts changes between successive dated rows, not distinct values: seasons 0,
        // 0, 50, 0 give 0, 0, 1, 2. The row order of the statement therefore decides how weeks
        // split into columns.
        if (seasonValue != currentSeason) {
            currentSeason = seasonValue;
            ++surchargeIndex;
        }
        QString offerNumber;
        if (!rows->AsString(offerText).isEmpty()) {
            const QString offer =
                rows->AsString(offerValue) + QStringLiteral(" - ") + rows->AsString(offerText);
            // Offers are numbered by first appearance across both passes. WriteFoot prints the
            // same list with the same numbers, so entries must not be reordered or removed.
            qsizetype position = ATable.Offers.indexOf(offer);
            if (position < 0) {
                ATable.Offers << offer;
                position = ATable.Offers.size() - 1;
            }
            offerNumber = QStringLiteral("(%1)").arg(position + 1);
        }
        // The letter keeps the passes apart, as each starts its season index at 0 again. The cuts
        // at 5, 7 and 8 characters elsewhere rely on this layout and on a one-digit week.
        const QString weekKey = FormatDateTime(QStringLiteral("yy-mm"), *date) + u'-' +
                                IntToStr(WeekOfMonth(*date)) + ALetter + IntToStr(surchargeIndex);
        airport->FZuschlag.insert(airportSurcharge);
        QString day = FormatDateTime(QStringLiteral("dd"), *date);
        const int weekday = DecodeDateTime(*date)->DayOfWeek + 1;
        // vt is searched as plain text: "37" marks the weekday numbers 3 and 7, and an empty vt
        // marks none.
        if (AParams.Vt.contains(QString::number(weekday)))
            day += AParams.Vtc;
        if (!offerNumber.isEmpty())
            day += u' ' + offerNumber;
        airport->FWochen[weekKey].FTage.insert(day);
        // The first value kept is right for the whole key, because a changed season also changes
        // the index within the key.
        ATable.Weeks.try_emplace(weekKey, seasonValue);
    }
}

// The smallest and largest plain-number day of a week key over all
// airports; none: 32 and 0.
std::pair<int, int> DayRange(const TFlugtabelle &ATable, const QString &AKey)
{
    int smallest = 32, largest = 0;
    for (const auto &[key, airport] : ATable.Airports) {
        const auto week = airport->FWochen.find(AKey);
        if (week == airport->FWochen.end())
            continue;
        for (const QString &day : week->second.FTage) {
            // Days with a mark or an offer number, such as "14*" or "14 (1)", are no integers and
            // do not widen the range.
            if (const std::optional<qint32> number = TryStrToInt(day)) {
                smallest = std::min(smallest, int(*number));
                largest = std::max(largest, int(*number));
            }
        }
    }
    return {smallest, largest};
}

// The week keys in column order.  The order within one week is not a
// strict ordering (overlapping days), so the keys are inserted one by one
// behind every key that does not come after them.
QStringList OrderedWeeks(const TFlugtabelle &ATable)
{
    struct TWeek {
        QString Key;
        std::pair<int, int> Days;
    };
    const auto before = [](const TWeek &A, const TWeek &B) {
        // The first seven characters have fixed widths, so comparing them as text follows year,
        // month and week.
        const int byWeek = A.Key.left(7).compare(B.Key.left(7));
        if (byWeek != 0)
            return byWeek < 0;
        // Within one week, columns whose days do not overlap follow the calendar: days 5 to 7
        // stand before 8 to 10. Overlapping ones, such as 5 to 9 and 7 to 11, are decided by the
        // pass letter, A before K.
        if (A.Days.second < B.Days.first)
            return true;
        if (B.Days.second < A.Days.first)
            return false;
        return A.Key.mid(7, 1) < B.Key.mid(7, 1);
    };
    std::vector<TWeek> weeks;
    for (const auto &[key, season] : ATable.Weeks) {
        TWeek week{key, DayRange(ATable, key)};
        auto at = weeks.end();
        // The new key moves forward only while it belongs before its neighbour; on a tie it stays
        // behind, which keeps the text order of the map.
        while (at != weeks.begin() && before(week, *(at - 1)))
            --at;
        weeks.insert(at, week);
    }
    QStringList keys;
    for (const TWeek &week : weeks)
        keys << week.Key;
    return keys;
}

QString NameOf(const QString &AKey)
{
    return AKey.section(u'|', 0, 0);
}

// The airport keys in row order.
QStringList OrderedAirports(const TFlugtabelle &ATable)
{
    // The minimum is taken per name over all its surcharges, which keeps the rows of one airport
    // together. If X has 0 and 50 and Y has 20, the order is X 0, X 50, Y 20.
    std::map<QString, qint64> smallest; // name -> cents
    for (const auto &[key, airport] : ATable.Airports) {
        qint64 &cents = smallest.try_emplace(NameOf(key), KNoSurcharge.Raw / 100).first->second;
        for (const QString &text : airport->FZuschlag) {
            if (const std::optional<TQelCurrency> value = TryStrToCurr(text))
                cents = std::min(cents, value->Raw / 100);
        }
    }
    QStringList keys;
    for (const auto &[key, airport] : ATable.Airports)
        keys << key;
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &A, const QString &B) {
        const qint64 a = smallest.at(NameOf(A)), b = smallest.at(NameOf(B));
        if (a != b)
            return a < b;
        // Names with the same minimum sort alphabetically. Within one name the surcharges compare
        // as text, so "100" precedes "20".
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    return keys;
}

// The cell style of the table's cells.
TQelXlsStyle CellFtStyle(TColor ABackground, TQelXlsHAlign AAlign)
{
    TQelXlsStyle style;
    style.Background = ABackground;
    style.HAlign = AAlign;
    style.VAlign = xvCenter;
    style.FontStyle = xfBold;
    std::fill(std::begin(style.Borders), std::end(style.Borders), xbMedium);
    return style;
}

void CellFt(IQelXlsReportView &AView, const QString &AText, double AWidth, int AColumns, int ARows,
            TColor ABackground, TQelXlsHAlign AAlign)
{
    const int column = AView.AppendCell(AText, ctText, CellFtStyle(ABackground, AAlign));
    AView.SetCellWidth(column, AWidth);
    if (AColumns > 1 || ARows > 1)
        AView.SetCellSpan(column, AColumns, ARows);
}

void WriteHead(IQelXlsReportView &AView, const QStringList &AWeeks)
{
    AView.AppendRow(40);
    CellFt(AView, QStringLiteral("Flughafen"), 160, 1, 1, KWhite, xhCenter);
    CellFt(AView, QStringLiteral("Aufpreis"), 80, 1, 1, KWhite, xhCenter);
    for (qsizetype i = 0; i < AWeeks.size();) {
        const QString month = AWeeks.at(i).left(5);
        qsizetype end = i;
        // The first comparison matches itself, so end passes i and the loop advances. Neighbouring
        // weeks of one month share a single head cell.
        while (end < AWeeks.size() && AWeeks.at(end).left(5) == month)
            ++end;
        // "21-04" becomes the first day of month 4 in 2021; the two-digit year is always placed in
        // the 2000s.
        const TDateTime first =
            TryEncodeDateTime(2000 + month.left(2).toInt(), month.mid(3, 2).toInt(), 1).value_or(0);
        CellFt(AView, FormatDateTime(QStringLiteral("mmmm yy"), first), 40, int(end - i), 1, KWhite,
               xhCenter);
        i = end;
    }
}

void WriteAirport(IQelXlsReportView &AView, const QString &AKey, const TFlughafen &AAirport,
                  const QStringList &AWeeks)
{
    // The week with the most day texts sets the number of sheet rows; an airport without days
    // still takes one.
    int lines = 1;
    for (const auto &[key, week] : AAirport.FWochen)
        lines = std::max(lines, int(week.FTage.size()));
    QStringList surcharges;
    for (const QString &text : AAirport.FZuschlag)
        surcharges << QStringLiteral("€ ") + text;
    AView.AppendRow(24);
    CellFt(AView, NameOf(AKey), 160, 1, lines, KWhite, xhGeneral);
    CellFt(AView, surcharges.join(QStringLiteral(" / ")), 80, 1, lines, KWhite, xhGeneral);
    for (int line = 0; line < lines; ++line) {
        if (line > 0) {
            AView.AppendRow();
            // Name and surcharge span all the lines, so each further row starts with two empty
            // cells to bring the days under their week columns.
            AView.AppendCell(QString(), ctText, TQelXlsStyle());
            AView.AppendCell(QString(), ctText, TQelXlsStyle());
        }
        for (const QString &weekKey : AWeeks) {
            QString day;
            const auto week = AAirport.FWochen.find(weekKey);
            // The size test guards std::next, which must not step past the end of the set; shorter
            // weeks get an empty cell that still carries the border and colour.
            if (week != AAirport.FWochen.end() && int(week->second.FTage.size()) > line)
                day = *std::next(week->second.FTage.begin(), line);
            CellFt(AView, day, 40, 1, 1, weekKey.mid(7, 1) == u"K" ? KYellow : KWhite, xhCenter);
        }
    }
}

void WriteSeasons(IQelXlsReportView &AView, const TFlugtabelle &ATable, const QStringList &AWeeks)
{
    AView.AppendRow(24);
    CellFt(AView, QStringLiteral("Saisonzuschlag"), 160, 1, 1, KButtonFace, xhGeneral);
    CellFt(AView, QString(), 80, 1, 1, KButtonFace, xhGeneral);
    for (qsizetype i = 0; i < AWeeks.size();) {
        const int season = ATable.Weeks.at(AWeeks.at(i));
        qsizetype end = i;
        // Equal neighbours merge even across months and passes: seasons 0, 0, 50 give one cell
        // over two columns and one over a single column.
        while (end < AWeeks.size() && ATable.Weeks.at(AWeeks.at(end)) == season)
            ++end;
        CellFt(AView, IntToStr(season), 40, int(end - i), 1, KButtonFace, xhCenter);
        i = end;
    }
}

void WriteFoot(IQelXlsReportView &AView, const TFlugtabelle &ATable, const QStringList &ALines)
{
    QStringList lines = ALines;
    for (qsizetype i = 0; i < ATable.Offers.size(); ++i)
        lines << QStringLiteral("(%1) ").arg(i + 1) + ATable.Offers.at(i);
    // Lines from z1 to z3 come before the offers and take a row even when empty.
    for (const QString &line : lines) {
        AView.AppendRow(24);
        CellFt(AView, line, 160, 21, 1, KWhite, xhLeft);
    }
    AView.AppendRow();
    AView.AppendRow();
    // By date; a text that is no date first (day 0), as it was read.
    std::vector<std::pair<TDateTime, QString>> dates;
    // The set is sorted as text, which need not be date order, so the dates are parsed and sorted
    // again.
    for (const QString &text : ATable.Dates)
        dates.emplace_back(TryStrToDate(text).value_or(0), text);
    std::stable_sort(dates.begin(), dates.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    for (const auto &[date, text] : dates) {
        AView.AppendRow();
        AView.AppendCell(text, TryStrToDate(text) ? ctDate : ctText, TQelXlsStyle());
    }
}

} // namespace

void QelQmFlugtabelle(TQelCustomInterpreter &AExecInter, IQelXlsReportView &AView)
{
    // Taken once and kept, as both passes run the same statement.
    const QString sql = AExecInter.Inter()->GetSqlAndClear(1);
    const auto param = [&](const char *AName, const QString &ADefault) {
        return AExecInter.FindParamStringReplaced(AExecInter.LineP(), QLatin1String(AName),
                                                  ADefault);
    };
    const QString kid = param("kid", QString());
    const QString kidKg = param("kid_kg", QString());
    const TParams params{param("vt", QString()), param("vtc", QStringLiteral("*"))};
    const QStringList foot{param("z1", QString()), param("z2", QString()), param("z3", QString())};

    // The connection is needed only by a pass that runs: without one, the
    // report ends with its own message on the missing weeks.
    TFlugtabelle table;
    if (kid.length() > KPassKeyLength)
        RunPass(QelQmConnection(QString()), sql, kid, u'A', params, table);
    if (kidKg.length() > KPassKeyLength)
        RunPass(QelQmConnection(QString()), sql, kidKg, u'K', params, table);
    // Checked before the sheet is appended, so a report without any dated row ends without leaving
    // an empty sheet behind.
    if (table.Weeks.empty())
        throw EQelError(CNoWeeks);

    const QStringList weeks = OrderedWeeks(table);
    AView.AppendSheet(QStringLiteral("Tabelle"));
    AView.AppendRow();
    AView.AppendCell(table.Code, ctText, TQelXlsStyle());
    AView.AppendRow();
    WriteHead(AView, weeks);
    for (const QString &key : OrderedAirports(table))
        WriteAirport(AView, key, *table.Airports.at(key), weeks);
    WriteSeasons(AView, table, weeks);
    WriteFoot(AView, table, foot);
}
