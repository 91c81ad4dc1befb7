// This file contains the bus-route table (see uQelQmBusrouten.h).
#include "uQelQmBusrouten.h"

#include "uQelDateRules.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelQmData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <set>

namespace {

const QString CQuery = QStringLiteral("bustabelle");
const QString CWord = QStringLiteral("#qm_busrouten_print");
constexpr int KRegions = 10;
constexpr double KDayWidth = 50;
constexpr double KLabelWidth = 150;

// A day of a month: its region, its day text (an index into the month's
// day texts) and its bookings.
struct TBusroutenTag {
    int FPLZ = 0;
    int FTag = 0;
    int FCount = 0;
};

int RegionOfDay(int ARegion)
{
    return ARegion;
}

int RegionOfDay(const TBusroutenTag &ADay)
{
    return ADay.FPLZ;
}

// A month's key: jahr, monat and sz, as views: a listed month's key views
// the month's own texts (which live as long as the month), a key looked up
// views those of the row at hand.
struct TBusroutenMonthKey {
    QStringView Jahr, Monat, Zuschlag;
    bool operator==(const TBusroutenMonthKey &AOther) const
    {
        return Jahr == AOther.Jahr && Monat == AOther.Monat && Zuschlag == AOther.Zuschlag;
    }
};

// Each text hashed with the one before as its seed: the table's seed
// reaches every text, which keeps Qt's hash of short texts on its fast way.
size_t qHash(const TBusroutenMonthKey &AKey, size_t ASeed = 0)
{
    return qHash(AKey.Zuschlag, qHash(AKey.Monat, qHash(AKey.Jahr, ASeed)));
}

// A part of a text as a text of its own for a look-up, without a copy; it
// must not outlive the text it is part of.
QString TextOfPart(QStringView APart)
{
    return QString::fromRawData(APart.data(), APart.size());
}

struct TBusrouten;

struct TBusroutenMonat {
    QString FJahr, FMonat, FZuschlag;
    int FMinTag = 31;
    // The days under their keys plz " - " tag; with plz a single digit the
    // keys' text order is that of plz, then of tag as text.
    std::vector<TBusroutenTag> FPlz;
    int FCellCount = 0;
    // The month's day texts in order of first appearance, each once (its
    // day key, jahr monat tag, is listed when it first appears), and their
    // indexes.
    std::vector<QString> FDays;
    QHash<QString, int> FDayIndex;
    // Per day text its place in the text order, and its text with "*"
    // once a cell shows that.
    std::vector<int> FDayRank;
    std::vector<QString> FStarredDays;

    const QString &Day(const TBusroutenTag &ADay) const { return FDays[size_t(ADay.FTag)]; }
    const QString &StarredDay(const TBusroutenTag &ADay)
    {
        QString &starred = FStarredDays[size_t(ADay.FTag)];
        if (starred.isNull())
            starred = Day(ADay) + u'*';
        return starred;
    }
    // The index of a day text, listed when new.
    int DayIndex(const QString &ADay, TBusrouten &ARoutes);
    // Ranks the day texts and sorts the days by region, then day text
    // (equal ones in the order they came).
    void SortDays();
};

struct TBusrouten {
    std::vector<std::unique_ptr<TBusroutenMonat>> Months; // in order of first appearance
    QHash<TBusroutenMonthKey, TBusroutenMonat *> MonthByKey;
    std::set<QString> DayKeys;            // jahr monat tag
    std::array<QString, KRegions> Places; // ", " before each place
    // The items, and the whole "hoz" texts, each region's text already
    // contains (it only grows).
    std::array<QSet<QString>, KRegions> Contained;
    std::array<QSet<QString>, KRegions> ContainedTexts;
    bool SkippedRegion = false;
};

// Within one month jahr and monat are fixed, so its day texts decide which
// day keys are new.
int TBusroutenMonat::DayIndex(const QString &ADay, TBusrouten &ARoutes)
{
    if (const auto found = FDayIndex.constFind(ADay); found != FDayIndex.cend())
        return *found;
    const int index = int(FDays.size());
    FDayIndex.insert(ADay, index);
    FDays.push_back(ADay);
    if (const std::optional<qint32> number = TryStrToInt(ADay))
        FMinTag = std::min(FMinTag, int(*number));
    ARoutes.DayKeys.insert(FJahr + FMonat + ADay);
    return index;
}

void TBusroutenMonat::SortDays()
{
    std::vector<int> byText(FDays.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&](int A, int B) { return FDays[size_t(A)] < FDays[size_t(B)]; });
    FDayRank.assign(FDays.size(), 0);
    for (size_t rank = 0; rank < byText.size(); ++rank)
        FDayRank[size_t(byText[rank])] = int(rank);
    FStarredDays.assign(FDays.size(), QString());
    std::stable_sort(FPlz.begin(), FPlz.end(), [&](const TBusroutenTag &A, const TBusroutenTag &B) {
        return A.FPLZ != B.FPLZ ? A.FPLZ < B.FPLZ
                                : FDayRank[size_t(A.FTag)] < FDayRank[size_t(B.FTag)];
    });
}

bool IsIntegerKind(TQelFieldKind AKind)
{
    return AKind == TQelFieldKind::fkInteger || AKind == TQelFieldKind::fkLargeInt;
}

// One column of the report's query, read the short way where its kind
// allows: a text column's text value is its own text form, an integer
// column's integer value is used as it came; anything else (a boolean's
// text, for one, is not its value) goes through the text form.
class TBusroutenColumn {
public:
    TBusroutenColumn(const TQelDataset &ARows, const QString &AName)
        : FIndex(ARows.FieldByName(AName)), FKind(ARows.Field(FIndex).Kind)
    {
    }
    // The text at the current row: a text value itself (no copy), any other
    // value's text form in AOther.
    const QString &Text(const TQelDataset &ARow, QString &AOther) const
    {
        const QVariant &value = ARow.Value(FIndex);
        if (FKind == TQelFieldKind::fkText && value.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(value.constData());
        AOther = ARow.AsString(FIndex);
        return AOther;
    }
    // The value when it came as an integer; none otherwise.
    std::optional<qint64> Integer(const TQelDataset &ARow) const
    {
        if (!IsIntegerKind(FKind))
            return std::nullopt;
        const QVariant &value = ARow.Value(FIndex);
        if (value.isNull())
            return std::nullopt;
        // The drivers' usual integer type read in place.
        if (value.typeId() == QMetaType::LongLong)
            return *static_cast<const qlonglong *>(value.constData());
        if (!IsIntegerKind(QelMetaTypeKind(value.typeId())))
            return std::nullopt;
        return value.toLongLong();
    }
    int Index() const { return FIndex; }

private:
    int FIndex;
    TQelFieldKind FKind;
};

// The columns of the report's query, found at its first row.
struct TBusroutenColumns {
    explicit TBusroutenColumns(const TQelDataset &ARows)
        : Jahr(ARows, QStringLiteral("jahr")), Monat(ARows, QStringLiteral("monat")),
          Zuschlag(ARows, QStringLiteral("sz")), Tag(ARows, QStringLiteral("tag")),
          Plz(ARows, QStringLiteral("plz")), Count(ARows, QStringLiteral("cnt")),
          Places(ARows, QStringLiteral("hoz"))
    {
    }
    TBusroutenColumn Jahr, Monat, Zuschlag, Tag, Plz, Count, Places;
};

// The items of a delimited text, handed to AItem one by one: separated by
// commas or blanks, a double quote keeps an item with blanks (and commas)
// together, "" inside quotes is one quote.  Empty items are left out.  An
// item of one run of characters is handed over as that part of the text;
// only one put together from several parts is built.
template <class TItem>
void ForEachPlaceItem(QStringView AText, TItem &&AItem)
{
    const qsizetype n = AText.size();
    const auto separates = [](QChar AChar) { return AChar == u',' || AChar.isSpace(); };
    QStringView part;
    QString built;
    bool isBuilt = false;
    const auto add = [&](QStringView APart) {
        if (isBuilt) {
            built += APart;
        } else if (part.isEmpty()) {
            part = APart;
        } else {
            built = part.toString();
            built += APart;
            isBuilt = true;
        }
    };
    const auto close = [&] {
        const QStringView item = isBuilt ? QStringView(built) : part;
        if (!item.isEmpty())
            AItem(item);
        part = QStringView();
        isBuilt = false;
    };
    qsizetype i = 0;
    while (i < n) {
        if (AText[i] == u'"') {
            // A quoted part: up to the closing quote, "" as one quote.
            for (++i; i < n; ++i) {
                const qsizetype quote = AText.indexOf(u'"', i);
                const qsizetype stop = quote < 0 ? n : quote;
                add(AText.mid(i, stop - i));
                i = stop;
                if (i + 1 < n && AText[i + 1] == u'"') {
                    add(AText.mid(i, 1));
                    ++i;
                    continue;
                }
                break;
            }
            ++i;
        } else if (separates(AText[i])) {
            close();
            ++i;
        } else {
            const qsizetype from = i;
            while (i < n && AText[i] != u'"' && !separates(AText[i]))
                ++i;
            add(AText.mid(from, i - from));
        }
    }
    close();
}

// The month of the key, made (and listed) when it is new.
TBusroutenMonat &MonthOf(TBusrouten &ARoutes, const QString &AJahr, const QString &AMonat,
                         const QString &AZuschlag)
{
    const auto found = ARoutes.MonthByKey.constFind(TBusroutenMonthKey{AJahr, AMonat, AZuschlag});
    if (found != ARoutes.MonthByKey.cend())
        return **found;
    auto &month = ARoutes.Months.emplace_back(std::make_unique<TBusroutenMonat>());
    month->FJahr = AJahr;
    month->FMonat = AMonat;
    month->FZuschlag = AZuschlag;
    ARoutes.MonthByKey.insert(TBusroutenMonthKey{month->FJahr, month->FMonat, month->FZuschlag},
                              month.get());
    return *month;
}

std::optional<qint32> RegionOf(const TQelDataset &ARow, const TBusroutenColumn &AColumn)
{
    std::optional<qint64> region = AColumn.Integer(ARow);
    if (!region)
        region = TryStrToInt(ARow.AsString(AColumn.Index()));
    return region && *region >= 0 && *region < KRegions ? std::optional<qint32>(qint32(*region))
                                                        : std::nullopt;
}

qint32 CountOf(const TQelDataset &ARow, const TBusroutenColumn &AColumn)
{
    const std::optional<qint64> count = AColumn.Integer(ARow);
    if (count && *count >= std::numeric_limits<qint32>::min() &&
        *count <= std::numeric_limits<qint32>::max())
        return qint32(*count);
    return QelQmIntegerField(ARow, AColumn.Index());
}

// The places of a "hoz" text join the region's text, each unless the text
// already contains it.
void AddPlaces(TBusrouten &ARoutes, qint32 ARegion, const QString &APlacesText)
{
    QSet<QString> &texts = ARoutes.ContainedTexts[size_t(ARegion)];
    const qsizetype known = texts.size();
    texts.insert(APlacesText);
    if (texts.size() == known)
        return;
    QString &places = ARoutes.Places[size_t(ARegion)];
    QSet<QString> &contained = ARoutes.Contained[size_t(ARegion)];
    ForEachPlaceItem(APlacesText, [&](QStringView AItem) {
        if (contained.contains(TextOfPart(AItem)))
            return;
        contained.insert(AItem.toString());
        if (!places.contains(AItem)) {
            places += QStringLiteral(", ");
            places += AItem;
        }
    });
}

void ReadRow(const TQelDataset &ARow, const TBusroutenColumns &ACols, TBusrouten &ARoutes)
{
    const std::optional<qint32> region = RegionOf(ARow, ACols.Plz);
    if (!region) {
        ARoutes.SkippedRegion = true;
        return;
    }
    QString jahrText, monatText, zuschlagText, dayText, placesText;
    TBusroutenMonat &month =
        MonthOf(ARoutes, ACols.Jahr.Text(ARow, jahrText), ACols.Monat.Text(ARow, monatText),
                ACols.Zuschlag.Text(ARow, zuschlagText));
    const int day = month.DayIndex(ACols.Tag.Text(ARow, dayText), ARoutes);
    month.FPlz.push_back(TBusroutenTag{*region, day, CountOf(ARow, ACols.Count)});
    AddPlaces(ARoutes, *region, ACols.Places.Text(ARow, placesText));
}

// The rows are read as they arrive: the report keeps what it needs of
// each, never the whole result.
void ReadRows(TQelDbCon &ACon, const QString &ASql, TBusrouten &ARoutes)
{
    QelQmPrepare(ACon, CQuery, ASql);
    std::optional<TBusroutenColumns> columns;
    QelQmRead(ACon, CQuery, [&](const TQelDataset &ARow) {
        if (!columns)
            columns.emplace(ARow);
        ReadRow(ARow, *columns, ARoutes);
    });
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
// padded with empty cells), so the first one sets their widths.  The
// months' days are sorted by region at this point.
void WriteRegion(IQelXlsReportView &AView, TBusrouten &ARoutes, int ARegion, int AMin, int AZ)
{
    static const TQelXlsStyle bordered = Bordered(), centred = Bordered(xhCenter);
    const double width = ARegion == 0 ? KDayWidth : -1;
    AView.AppendRow();
    Cell(AView, QStringLiteral("PLZ ") + IntToStr(ARegion), bordered);
    Cell(AView, ARoutes.Places[size_t(ARegion)].mid(2), bordered);
    for (const auto &month : ARoutes.Months) {
        const auto [first, last] = std::equal_range(
            month->FPlz.begin(), month->FPlz.end(), ARegion,
            [](const auto &A, const auto &B) { return RegionOfDay(A) < RegionOfDay(B); });
        int written = 0;
        for (auto day = first; day != last; ++day) {
            if (day->FCount < AMin)
                continue;
            Cell(AView, day->FCount <= AZ ? month->StarredDay(*day) : month->Day(*day), centred,
                 width);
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
        month->SortDays();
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
