// This file contains the bus-route table (see uQelQmBusrouten.h).
#include "uQelQmBusrouten.h"

#include "uQelDateRules.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelQmData.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <memory>
#include <set>

namespace {

const QString CQuery = QStringLiteral("bustabelle");
const QString CWord = QStringLiteral("#qm_busrouten_print");
constexpr int KRegions = 10;
constexpr double KDayWidth = 50;
constexpr double KLabelWidth = 150;

struct TBusroutenTag {
    int FPLZ = 0;
    QString FTag;
    int FCount = 0;
};

struct TBusroutenMonat {
    QString FJahr, FMonat, FZuschlag;
    int FMinTag = 31;
    // The days under their keys plz " - " tag; with plz a single digit the
    // keys' text order is that of plz, then of tag as text.
    std::vector<TBusroutenTag> FPlz;
    int FCellCount = 0;
};

struct TBusrouten {
    std::vector<std::unique_ptr<TBusroutenMonat>> Months; // in order of first appearance
    std::set<QString> DayKeys;                            // jahr monat tag
    std::array<QString, KRegions> Places;                 // ", " before each place
    // The items, and the whole "hoz" texts, each region's text already
    // contains (it only grows).
    std::array<QSet<QString>, KRegions> Contained;
    std::array<QSet<QString>, KRegions> ContainedTexts;
    bool SkippedRegion = false;
};

// The items of a delimited text: separated by commas or blanks, a double
// quote keeps an item with blanks (and commas) together, "" inside quotes
// is one quote.  Empty items are left out.
QStringList PlaceItems(const QString &AText)
{
    QStringList items;
    QString item;
    bool quoted = false, any = false;
    const auto close = [&] {
        if (!item.isEmpty())
            items << item;
        item.clear();
        any = false;
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < AText.size() && AText.at(i + 1) == u'"') {
                item += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                item += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',' || c.isSpace()) {
            close();
        } else {
            item += c;
            any = true;
        }
    }
    if (any || !item.isEmpty())
        close();
    return items;
}

void ReadRows(TQelDbCon &ACon, const QString &ASql, TBusrouten &ARoutes)
{
    QelQmPrepare(ACon, CQuery, ASql);
    TQelDatasetPtr rows;
    if (!QelQmOpen(ACon, CQuery, rows))
        return;
    const int jahr = rows->FieldByName(QStringLiteral("jahr"));
    const int monat = rows->FieldByName(QStringLiteral("monat"));
    const int sz = rows->FieldByName(QStringLiteral("sz"));
    const int tag = rows->FieldByName(QStringLiteral("tag"));
    const int plz = rows->FieldByName(QStringLiteral("plz"));
    const int cnt = rows->FieldByName(QStringLiteral("cnt"));
    const int hoz = rows->FieldByName(QStringLiteral("hoz"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const std::optional<qint32> region = TryStrToInt(rows->AsString(plz));
        if (!region || *region < 0 || *region >= KRegions) {
            ARoutes.SkippedRegion = true;
            continue;
        }
        const QString year = rows->AsString(jahr), month = rows->AsString(monat),
                      surcharge = rows->AsString(sz), day = rows->AsString(tag);
        const auto found = std::find_if(ARoutes.Months.begin(), ARoutes.Months.end(),
                                        [&](const std::unique_ptr<TBusroutenMonat> &AMonth) {
                                            return AMonth->FJahr == year &&
                                                   AMonth->FMonat == month &&
                                                   AMonth->FZuschlag == surcharge;
                                        });
        TBusroutenMonat *target = found == ARoutes.Months.end() ? nullptr : found->get();
        if (!target) {
            ARoutes.Months.push_back(std::make_unique<TBusroutenMonat>());
            target = ARoutes.Months.back().get();
            target->FJahr = year;
            target->FMonat = month;
            target->FZuschlag = surcharge;
        }
        if (const std::optional<qint32> number = TryStrToInt(day))
            target->FMinTag = std::min(target->FMinTag, int(*number));
        target->FPlz.push_back(TBusroutenTag{*region, day, QelQmIntegerField(*rows, cnt)});
        ARoutes.DayKeys.insert(year + month + day);
        const QString placesText = rows->AsString(hoz);
        QSet<QString> &containedTexts = ARoutes.ContainedTexts[size_t(*region)];
        if (containedTexts.contains(placesText))
            continue;
        containedTexts.insert(placesText);
        QString &places = ARoutes.Places[size_t(*region)];
        QSet<QString> &contained = ARoutes.Contained[size_t(*region)];
        for (const QString &item : PlaceItems(placesText)) {
            if (contained.contains(item))
                continue;
            contained.insert(item);
            if (!places.contains(item))
                places += QStringLiteral(", ") + item;
        }
    }
}

QString MonthName(const QString &AMonat)
{
    static const char *const names[] = {"Januar",    "Februar", "März",     "April",
                                        "Mai",       "Juni",    "Juli",     "August",
                                        "September", "Oktober", "November", "Dezember"};
    const std::optional<qint32> number = TryStrToInt(AMonat);
    if (!number || *number < 1 || *number > 12)
        return AMonat;
    return QString::fromUtf8(names[*number - 1]);
}

TQelXlsStyle Bordered(TQelXlsHAlign AAlign = xhGeneral)
{
    TQelXlsStyle style;
    style.HAlign = AAlign;
    std::fill(std::begin(style.Borders), std::end(style.Borders), xbMedium);
    return style;
}

int Cell(IQelXlsReportView &AView, const QString &AText, const TQelXlsStyle &AStyle,
         double AWidth = -1, int AColumns = 1)
{
    const int column = AView.AppendCell(AText, ctText, AStyle);
    if (AWidth >= 0)
        AView.SetCellWidth(column, AWidth);
    if (AColumns > 1)
        AView.SetCellSpan(column, AColumns, 1);
    return column;
}

// Every region row has the same day columns (a month's shorter regions
// padded with empty cells), so the first one sets their widths.
void WriteRegion(IQelXlsReportView &AView, const TBusrouten &ARoutes, int ARegion, int AMin, int AZ)
{
    static const TQelXlsStyle bordered = Bordered(), centred = Bordered(xhCenter);
    const double width = ARegion == 0 ? KDayWidth : -1;
    AView.AppendRow();
    Cell(AView, QStringLiteral("PLZ ") + IntToStr(ARegion), bordered);
    Cell(AView, ARoutes.Places[size_t(ARegion)].mid(2), bordered);
    const QString star = QStringLiteral("*");
    for (const auto &month : ARoutes.Months) {
        int written = 0;
        for (const TBusroutenTag &day : month->FPlz) {
            if (day.FPLZ != ARegion || day.FCount < AMin)
                continue;
            Cell(AView, day.FCount <= AZ ? day.FTag + star : day.FTag, centred, width);
            ++written;
        }
        for (; written < month->FCellCount; ++written)
            Cell(AView, QString(), bordered, width);
    }
}

} // namespace

void QelQmBusroutenPrint(TQelCustomInterpreter &AExecInter, IQelXlsReportView &AView)
{
    const QString sql = AExecInter.Inter()->GetSqlAndClear(1);
    const int z = AExecInter.FindParamIntegerReplaced(AExecInter.LineP(), QStringLiteral("z"), 5);
    const int min =
        AExecInter.FindParamIntegerReplaced(AExecInter.LineP(), QStringLiteral("min"), 0);
    TBusrouten routes;
    ReadRows(QelQmConnection(QString()), sql, routes);
    if (routes.SkippedRegion)
        AExecInter.Inter()->DoLog(QStringLiteral("W"),
                                  CWord + QStringLiteral(": Zeilen mit plz außerhalb von 0 bis 9 "
                                                         "ausgelassen"));

    for (const auto &month : routes.Months) {
        std::array<int, KRegions> shown{};
        for (const TBusroutenTag &day : month->FPlz) {
            if (day.FCount >= min)
                ++shown[size_t(day.FPLZ)];
        }
        month->FCellCount = *std::max_element(shown.begin(), shown.end());
    }
    std::stable_sort(routes.Months.begin(), routes.Months.end(), [](const auto &A, const auto &B) {
        if (A->FJahr != B->FJahr)
            return A->FJahr < B->FJahr;
        if (A->FMonat != B->FMonat)
            return A->FMonat < B->FMonat;
        return A->FMinTag < B->FMinTag;
    });

    AView.AppendSheet(QStringLiteral("Tabelle"));
    AView.AppendRow();
    Cell(AView, QStringLiteral("Reisemonat"), Bordered(), KLabelWidth);
    Cell(AView, QStringLiteral("Halteortzuschlag"), Bordered(), KLabelWidth);
    for (const auto &month : routes.Months) {
        if (month->FCellCount > 0)
            Cell(AView, MonthName(month->FMonat) + u' ' + month->FJahr, Bordered(xhCenter), -1,
                 month->FCellCount);
        std::stable_sort(month->FPlz.begin(), month->FPlz.end(),
                         [](const TBusroutenTag &A, const TBusroutenTag &B) {
                             return A.FPLZ != B.FPLZ ? A.FPLZ < B.FPLZ : A.FTag < B.FTag;
                         });
    }
    for (int region = 0; region < KRegions; ++region)
        WriteRegion(AView, routes, region, min, z);
    AView.AppendRow();
    Cell(AView, QStringLiteral("Saisonzuschlag [€]"), Bordered());
    Cell(AView, QString(), Bordered());
    for (const auto &month : routes.Months) {
        if (month->FCellCount > 0)
            Cell(AView, month->FZuschlag, Bordered(xhCenter), -1, month->FCellCount);
    }
    AView.AppendRow();
    AView.AppendRow();
    for (const QString &key : routes.DayKeys) {
        const QString date =
            key.mid(4) + u'.' + key.mid(2, 2) + QStringLiteral(".20") + key.left(2);
        AView.AppendRow();
        AView.AppendCell(date, TryStrToDate(date) ? ctDate : ctText, TQelXlsStyle());
    }
}
