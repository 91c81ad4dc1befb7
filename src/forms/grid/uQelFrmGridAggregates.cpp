// This file contains the aggregates of "$GVAL" (see uQelFrmGridAggregates.h).
#include "uQelFrmGridAggregates.h"

#include "uQelValues.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const QString CDate = QStringLiteral("dd.mm.yyyy");
const QString CDateMin = QStringLiteral("dd.mm.yyyy hh:mm");
const QString CDateSek = QStringLiteral("dd.mm.yyyy hh:mm:ss");
const QString CTwoDecimals = QStringLiteral("0.00");
const QString CFourDecimals = QStringLiteral("0.0000");

// Starting points of the running minimum and maximum. They remain as the result when there is
// nothing to add, so a minimum over no cells is written as 2147483647.00 by the two-decimal
// format.
constexpr double KMinAggregateStart = 2147483647.0;
constexpr double KMaxAggregateStart = -2147483647.0;

// The number of a text by the cell type; AText counts as a decimal number
// for ctText only when ATextIsNumber is set (column aggregates).
double NumberOf(const QString &AText, TQelPageCellType AType, bool ATextIsNumber)
{
    // A text that cannot be read as a number counts as 0. It still takes part in the minimum, the
    // maximum and the divisor of the average.
    if (QelCellIsNumber(AType) || (ATextIsNumber && AType == ctText))
        return StrToFloatDef(AText, 0);
    // A tick counts as 1, so a sum gives the number of ticked cells.
    if (QelCellIsTick(AType))
        return StrToBoolJN(AText) ? 1 : 0;
    // Dates become plain numbers that grow with time, so minimum and maximum give the earliest and
    // the latest.
    if (QelCellIsDate(AType))
        return StrToDateTimeDef(AText, 0);
    return 0;
}

// A column aggregate's number written by the column's type.
QString ByColumnType(double AValue, TQelPageCellType AType)
{
    // Ticks are written as numbers too: three ticked cells sum to "3.00". A type not listed gives
    // an empty text.
    switch (AType) {
    case ctText:
    case ctCurr:
    case ctInt:
    case ctBool:
    case ctBool2:
    case ctCurrInt:
        return FormatFloat(CTwoDecimals, AValue);
    case ctCurr4:
        return FormatFloat(CFourDecimals, AValue);
    case ctDate:
        return FormatDateTime(CDate, AValue);
    case ctDateMin:
        return FormatDateTime(CDateMin, AValue);
    case ctDateSek:
        return FormatDateTime(CDateSek, AValue);
    default:
        return QString();
    }
}

// A row aggregate's number written by the kind parameter.
QString ByFormat(double AValue, const QString &AFormat)
{
    if (AFormat == u"curr4")
        return FormatFloat(CFourDecimals, AValue);
    if (AFormat == u"int")
        return TQelFrmGridAggregates::WholeNumber(AValue);
    if (AFormat == u"date")
        return FormatDateTime(CDate, AValue);
    if (AFormat == u"datemin")
        return FormatDateTime(CDateMin, AValue);
    if (AFormat == u"datesek")
        return FormatDateTime(CDateSek, AValue);
    // The value is rounded before the test, with halves going to the even neighbour: 0.5 becomes 0
    // and gives "N", 0.6 becomes 1 and gives "Y". Negative values give "N".
    if (AFormat == u"bool")
        return std::nearbyint(AValue) <= 0 ? QStringLiteral("N") : QStringLiteral("Y");
    // Also the form for an empty or unknown kind.
    return FormatFloat(CTwoDecimals, AValue);
}

// Count, sum, minimum and maximum of numbers as they come.
struct TNumbers {
    int Count = 0;
    double Sum = 0;
    double Min = KMinAggregateStart;
    double Max = KMaxAggregateStart;

    void Add(double AValue)
    {
        ++Count;
        Sum += AValue;
        Min = std::min(Min, AValue);
        Max = std::max(Max, AValue);
    }
    // The divisor 1 for no values avoids dividing by zero and makes the average 0.
    double Average() const { return Sum / (Count == 0 ? 1 : Count); }
};

// The index of the middle entry (the upper one of an even count) and, for
// an even count, the lower one, of AKeys ordered by key and then position:
// the entries a full sort would put there.
template <class TKey>
std::pair<uint32_t, uint32_t> MiddleEntries(std::vector<std::pair<TKey, uint32_t>> &AKeys)
{
    // AKeys must not be empty, and its order is changed. The keys 5, 1, 9, 3 at positions 0 to 3
    // have their middle at index 2 in sorted order: the upper entry is 5, the lower 3, so the
    // answer is (3, 0).
    const auto middle = AKeys.begin() + qsizetype(AKeys.size() / 2);
    std::nth_element(AKeys.begin(), middle, AKeys.end());
    const uint32_t upper = middle->second;
    if (AKeys.size() % 2 != 0)
        return {upper, upper};
    // After nth_element nothing before the middle is greater than it, so the largest entry of the
    // front part is its direct predecessor.
    return {std::max_element(AKeys.begin(), middle)->second, upper};
}

// Pairs each key with the index of its text. Equal keys are thereby ordered by their place in
// ATexts, and the answer leads back to the original texts.
template <class TKey, class TKeyOf>
std::pair<uint32_t, uint32_t> MiddleBy(const std::vector<const QString *> &ATexts, TKeyOf AKeyOf)
{
    std::vector<std::pair<TKey, uint32_t>> keys;
    keys.reserve(ATexts.size());
    for (size_t i = 0; i < ATexts.size(); ++i)
        keys.emplace_back(AKeyOf(*ATexts[i]), uint32_t(i));
    return MiddleEntries(keys);
}

QCollator TextCollator()
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    // Texts that differ only in case compare as equal, which leaves their order to the index
    // comparison in Median.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// The fixed format without decimals avoids an exponent for large values. 2.5 gives "2", 3.5 gives
// "4" and -0.4 gives "0".
QString TQelFrmGridAggregates::WholeNumber(double AValue)
{
    // nearbyint rounds halves to the even neighbour; + 0.0 turns -0 into 0.
    return QString::number(std::nearbyint(AValue) + 0.0, 'f', 0);
}

// Median, list and count work on the texts and are answered first; only the other kinds turn every
// text into a number. The pointers in ATexts are dereferenced without a test, so none may be null.
QString TQelFrmGridAggregates::ColumnAggregate(TQelGridAggregate AKind, TQelPageCellType AType,
                                               const std::vector<const QString *> &ATexts,
                                               const QString &ASeparator)
{
    if (AKind == TQelGridAggregate::gaMed)
        return Median(AType, ATexts);
    if (AKind == TQelGridAggregate::gaAll) {
        QString result;
        for (size_t i = 0; i < ATexts.size(); ++i) {
            // The separator stands only between entries: a and b with ";" give "a;b".
            if (i > 0)
                result += ASeparator;
            result += *ATexts[i];
        }
        return result;
    }
    // Empty texts are counted too, and the count is written without decimals whatever the column
    // type.
    if (AKind == TQelGridAggregate::gaCount)
        return QString::number(ATexts.size());
    TNumbers numbers;
    for (const QString *text : ATexts)
        numbers.Add(NumberOf(*text, AType, true));
    // The average is the preset and leaves through the default branch, past the rounding for
    // ctInt: the integers 1 and 2 average to "1.50", while their sum is "3".
    double value = numbers.Average();
    switch (AKind) {
    case TQelGridAggregate::gaSum:
        value = numbers.Sum;
        break;
    case TQelGridAggregate::gaMin:
        value = numbers.Min;
        break;
    case TQelGridAggregate::gaMax:
        value = numbers.Max;
        break;
    default:
        return ByColumnType(value, AType);
    }
    return AType == ctInt ? WholeNumber(value) : ByColumnType(value, AType);
}

// Finds the middle by the order that suits the type: numbers by value, dates by time, all else by
// German collation. An odd count returns the middle text itself, an even one the mean of the two
// middle values.
QString TQelFrmGridAggregates::Median(TQelPageCellType AType,
                                      const std::vector<const QString *> &ATexts)
{
    // The selection below dereferences the middle element, which an empty list does not have.
    if (ATexts.empty())
        return QString();
    std::pair<uint32_t, uint32_t> middle;
    if (QelCellIsNumber(AType)) {
        // The keys are the currency's raw integers, so they compare exactly, without
        // floating-point rounding.
        middle = MiddleBy<qint64>(
            ATexts, [](const QString &AText) { return StrToCurrDef(AText, TQelCurrency{}).Raw; });
    } else if (QelCellIsDate(AType)) {
        middle = MiddleBy<double>(ATexts,
                                  [](const QString &AText) { return StrToDateTimeDef(AText, 0); });
    } else {
        const QCollator collator = TextCollator();
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(ATexts.size());
        // Each text is turned into its sort key once, as the selection compares the same text
        // several times.
        for (const QString *text : ATexts)
            sortKeys.push_back(collator.sortKey(*text));
        std::vector<uint32_t> order(ATexts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = uint32_t(i);
        // The index decides between equal keys, so the chosen text does not depend on how
        // nth_element arranges its input.
        const auto before = [&sortKeys](uint32_t A, uint32_t B) {
            const int compared = sortKeys[A].compare(sortKeys[B]);
            return compared != 0 ? compared < 0 : A < B;
        };
        const auto at = order.begin() + qsizetype(order.size() / 2);
        std::nth_element(order.begin(), at, order.end(), before);
        if (order.size() % 2 == 0)
            return QString(); // no mean of two texts
        return *ATexts[*at];
    }
    // The two indexes agree only for an odd count. The text is returned as it stands in the cell,
    // without being formatted again.
    if (middle.first == middle.second)
        return *ATexts[middle.first];
    const QString &lower = *ATexts[middle.first];
    const QString &upper = *ATexts[middle.second];
    switch (AType) {
    case ctCurr:
    case ctCurrInt:
    case ctCurr4:
    case ctInt: {
        // 10 and 15 have the mean 12.5, written "12.50" for ctCurr, "12.5000" for ctCurr4 and "12"
        // for ctInt, where the half goes to the even neighbour.
        const double mean = (StrToCurrDef(lower, TQelCurrency{}).ToDouble() +
                             StrToCurrDef(upper, TQelCurrency{}).ToDouble()) /
                            2;
        if (AType == ctInt)
            return WholeNumber(mean);
        return FormatFloat(AType == ctCurr4 ? CFourDecimals : CTwoDecimals, mean);
    }
    default: {
        // The mean is the moment halfway: midnight of the 1st and of the 2nd give noon of the 1st,
        // which ctDate writes as the 1st alone.
        const double mean = (StrToDateTimeDef(lower, 0) + StrToDateTimeDef(upper, 0)) / 2;
        if (AType == ctDateMin)
            return FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:mm"), mean);
        return FormatDateTime(AType == ctDate ? CDate : CDateSek, mean);
    }
    }
}

// The cells of a row may differ in type, so each is read by its own type, while AFormat alone
// decides how the result is written. Text cells count as 0 here: amounts 10 and 5 beside a text
// cell "4" sum to 15 and average 5.
QString TQelFrmGridAggregates::RowAggregate(const QString &AWord,
                                            const std::vector<TQelAggregateCell> &ACells,
                                            const QString &ASeparator, const QString &AFormat)
{
    if (AWord == u"?all") {
        QString result;
        // The separator follows every cell, the last one included: a and b with ";" give "a;b;".
        for (const TQelAggregateCell &cell : ACells)
            result += *cell.Text + ASeparator;
        return result;
    }
    if (AWord == u"?firstnempty") {
        for (const TQelAggregateCell &cell : ACells)
            if (!cell.Text->isEmpty())
                return *cell.Text;
        return QString();
    }
    if (AWord == u"?lastnempty") {
        // Searches from the end, so the first hit is the last cell with a text; blanks count as a
        // text.
        for (auto it = ACells.rbegin(); it != ACells.rend(); ++it)
            if (!it->Text->isEmpty())
                return *it->Text;
        return QString();
    }
    // Counts empty cells too and ignores AFormat.
    if (AWord == u"?count")
        return QString::number(ACells.size());
    TNumbers numbers;
    for (const TQelAggregateCell &cell : ACells)
        numbers.Add(NumberOf(*cell.Text, cell.Type, false));
    if (AWord == u"?sum")
        return ByFormat(numbers.Sum, AFormat);
    if (AWord == u"?min")
        return ByFormat(numbers.Min, AFormat);
    if (AWord == u"?max")
        return ByFormat(numbers.Max, AFormat);
    if (AWord == u"?avg")
        return ByFormat(numbers.Average(), AFormat);
    // An unknown word gives an empty text.
    return QString();
}
