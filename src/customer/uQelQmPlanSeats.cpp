// This file contains the seat grid and price levels of the seat plans (see
// uQelQmPlanSeats.h).
#include "uQelQmPlanSeats.h"

#include "uQelQmData.h"
#include "uQelQmPlanLine.h"

#include <algorithm>

namespace {

// Holds the seats of a bus plan in a fixed grid and assigns colours to their prices. Read fills
// the grid from the records of the seat query, ColourPrices then gathers the distinct prices and
// takes their colours from the line, and ColourAt looks up the colour for one seat. Prices are
// matched by their formatted text, so both sides must go through PriceText. ColourPrices has to
// run after Read, or the levels miss the prices just read.
const char16_t KLetters[] = u"ABMCD";
const QString KPriceFormat = QStringLiteral("0.00");
constexpr QRgb KYellow = 0xffff00;
constexpr QRgb KWhite = 0xffffff;

} // namespace

int TQelQmPlanSeats::ColumnOf(QChar ALetter, bool AMirrored)
{
    // Mirroring maps index i to 4 - i, so B is column 1 or 3 and M stays 2. LetterOf applies the
    // same swap, which undoes it.
    for (int i = 0; i < KQmPlanColumns; ++i)
        if (ALetter == QChar(KLetters[i]))
            return AMirrored ? KQmPlanColumns - 1 - i : i;
    return -1;
}

QChar TQelQmPlanSeats::LetterOf(int AColumn, bool AMirrored)
{
    return QChar(KLetters[AMirrored ? KQmPlanColumns - 1 - AColumn : AColumn]);
}

QChar TQelQmPlanSeats::FirstOf(const QString &AText)
{
    return AText.isEmpty() ? QChar(u' ') : AText.front();
}

QString TQelQmPlanSeats::PriceText(TQelCurrency APrice)
{
    return FormatCurr(KPriceFormat, APrice);
}

void TQelQmPlanSeats::Read(TQelDataset &ARows)
{
    const int reihe = ARows.FieldByName(QStringLiteral("reihe"));
    const int spalte = ARows.FieldByName(QStringLiteral("spalte"));
    const int status = ARows.FieldByName(QStringLiteral("status"));
    const int ausrichtung = ARows.FieldByName(QStringLiteral("ausrichtung"));
    const int preis = ARows.FieldByName(QStringLiteral("preis"));
    for (ARows.First(); !ARows.Eof(); ARows.Next()) {
        const qint32 row = QelQmIntegerField(ARows, reihe);
        const int column = ColumnOf(FirstOf(ARows.AsString(spalte)), false);
        if (row < 0 || row >= KQmPlanRows || column < 0)
            continue;
        const QString price = ARows.AsString(preis);
        // Row 12, letter B is entry 12 * 5 + 1 = 61. The check above keeps the index inside the
        // array.
        TQelQmPlanSeat &seat = FSeats[size_t(row * KQmPlanColumns + column)];
        seat.Label = IntToStr(row) + LetterOf(column, false);
        seat.Status = FirstOf(ARows.AsString(status));
        seat.Orientation = FirstOf(ARows.AsString(ausrichtung));
        seat.Price = price.isEmpty() ? TQelCurrency{} : StrToCurr(price);
        FRowCount = std::max(FRowCount, row + 1);
    }
}

void TQelQmPlanSeats::ColourPrices(const TQelQmPlanLine &ALine)
{
    // Every seat, read or not, has a price; the seats without a record 0.
    std::vector<std::pair<TQelCurrency, QString>> levels;
    const auto add = [&levels](TQelCurrency APrice) {
        const QString text = PriceText(APrice);
        for (const auto &level : levels)
            if (level.second == text)
                return;
        // The amount is read back from its text so that value and text agree: an amount written as
        // 0,00 is exactly 0 here and counts as free below.
        levels.emplace_back(StrToCurr(text), text);
    };
    add(TQelCurrency{});
    for (const TQelQmPlanSeat &seat : FSeats)
        add(seat.Price);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto &A, const auto &B) { return A.first > B.first; });
    FLevels.clear();
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool free = levels[i].first == TQelCurrency{};
        // The level of 0 keeps its position although it takes cl_0: with 25, 20 and 0 it stands
        // third, and cl_3 is not asked for.
        const QColor colour =
            free ? ALine.Colour(QStringLiteral("cl_0"), KWhite)
                 : ALine.Colour(QStringLiteral("cl_") + IntToStr(qint64(i) + 1), KYellow);
        FLevels.emplace_back(levels[i].second, colour);
    }
}

QColor TQelQmPlanSeats::ColourAt(int ARow, int AColumn) const
{
    const QString text = PriceText(At(ARow, AColumn).Price);
    for (const auto &level : FLevels)
        if (level.first == text)
            return level.second;
    // Reached when the price has no level, as before ColourPrices has run.
    return QColor(Qt::white);
}
