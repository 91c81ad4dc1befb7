// This file contains the spreadsheet workbook model (see uQelXlsWorkbook.h).
#include "uQelXlsWorkbook.h"

#include "uQelError.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QHashFunctions>

// Keeps a workbook in memory as sheets of rows of small cells, with texts and styles held once in
// tables that cells refer to by index. A caller interns a text or style first, stores the returned
// index in a cell, then appends or places that cell in a row; CellText follows the index back.
// Such an index has meaning only in the workbook that gave it. Limits are checked before anything
// is changed.
static_assert(sizeof(TQelXlsStyle) == 16, "styles are hashed bytewise");
static_assert(sizeof(TQelXlsCell) == 16, "a cell stays one small value");

size_t qHash(const TQelXlsStyle &AStyle, size_t ASeed) noexcept
{
    // Hashing raw bytes needs a struct without padding: stray bytes could give equal styles
    // different hashes, and intern would then store duplicates.
    return qHashBits(&AStyle, sizeof AStyle, ASeed);
}

double XlsSerialFromDayCount(double ADays)
{
    // Day 60 (28 February 1900) becomes serial 59 and day 61 stays 61, so serial 60 is skipped.
    // Values below 1, such as a bare time of 0.5, pass unchanged.
    return ADays >= 1 && ADays < 61 ? ADays - 1 : ADays;
}

double XlsDayCountFromSerial(double ASerial)
{
    // Serials 59 and 60 both give day 60, as the value layer has no 29 February 1900.
    return ASerial >= 0 && ASerial < 60 ? ASerial + 1 : ASerial;
}

// --- Sheets ------------------------------------------------------------------------------

int TQelXlsSheet::AppendRow()
{
    if (FRows.size() >= size_t(KXlsMaxRows))
        throw EQelError(QStringLiteral("a sheet holds at most %1 rows").arg(KXlsMaxRows));
    // Growing the vector may move the rows, so references to earlier rows must not be kept across
    // this call.
    FRows.emplace_back();
    return int(FRows.size()) - 1;
}

void TQelXlsSheet::SetFreeze(int ARows, int AColumns)
{
    // The upper bounds leave at least one row and one column unfrozen; negative counts become 0.
    FFreezeRows = qBound(0, ARows, KXlsMaxRows - 1);
    FFreezeColumns = qBound(0, AColumns, KXlsMaxColumns - 1);
}

void TQelXlsSheet::SetSpan(int ARow, int AColumn, TQelXlsSpan ASpan)
{
    // Cuts the range at the sheet's edge: from column 16383 only 1 column remains. The starting
    // cell must itself lie within the limits.
    ASpan.Columns = qBound(1, ASpan.Columns, KXlsMaxColumns - AColumn);
    ASpan.Rows = qBound(1, ASpan.Rows, KXlsMaxRows - ARow);
    if (ASpan.Columns == 1 && ASpan.Rows == 1)
        FSpans.erase({ARow, AColumn});
    else
        FSpans[{ARow, AColumn}] = ASpan;
}

// --- Workbook ----------------------------------------------------------------------------

TQelXlsWorkbook::TQelXlsWorkbook()
{
    // The first style interned gets index 0, which a default-constructed cell refers to.
    InternStyle(TQelXlsStyle{});
}

int TQelXlsWorkbook::AppendSheet(const QString &ATitle)
{
    FSheets.push_back(std::make_unique<TQelXlsSheet>(SheetTitle(ATitle)));
    return int(FSheets.size()) - 1;
}

void TQelXlsWorkbook::DeleteSheet(int AIndex)
{
    // AIndex must be valid. Later sheets move down by one, while texts and styles stay in their
    // tables.
    FSheets.erase(FSheets.begin() + AIndex);
}

namespace {

QString cleanTitle(const QString &ATitle)
{
    QString title = ATitle;
    for (QChar &c : title) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    while (title.startsWith(u'\''))
        title.remove(0, 1);
    while (title.endsWith(u'\''))
        title.chop(1);
    title.truncate(KXlsMaxTitleLength);
    // Cutting can bring an apostrophe to the end again.
    while (title.endsWith(u'\''))
        title.chop(1);
    return title;
}

} // namespace

QString TQelXlsWorkbook::SheetTitle(const QString &ATitle) const
{
    QString base = cleanTitle(ATitle);
    if (base.isEmpty())
        base = QStringLiteral("Sheet%1").arg(FSheets.size() + 1);
    const auto taken = [this](const QString &ATaken) {
        for (const auto &sheet : FSheets) {
            if (sheet->Title().compare(ATaken, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString title = base;
    for (int n = 2; taken(title); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // Each try starts from base, so suffixes don't pile up: " (2)" leaves 27 characters of it,
        // " (10)" leaves 26.
        title = base.left(KXlsMaxTitleLength - suffix.size()) + suffix;
    }
    return title;
}

namespace {

// The index of AValue in the table, appended when it is new.
template <class T>
quint32 intern(std::vector<T> &ATable, QHash<T, quint32> &AIndex, const T &AValue)
{
    const auto it = AIndex.constFind(AValue);
    if (it != AIndex.constEnd())
        return *it;
    const quint32 index = quint32(ATable.size());
    ATable.push_back(AValue);
    AIndex.insert(AValue, index);
    return index;
}

} // namespace

quint32 TQelXlsWorkbook::InternText(const QString &AText)
{
    if (AText.size() > KXlsMaxTextLength)
        throw EQelError(
            QStringLiteral("a cell holds at most %1 characters of text").arg(KXlsMaxTextLength));
    return intern(FTexts, FTextIndex, AText);
}

quint32 TQelXlsWorkbook::InternStyle(const TQelXlsStyle &AStyle)
{
    // Cells written one after another mostly share their style.
    if (FLastStyle < FStyles.size() && FStyles[FLastStyle] == AStyle)
        return FLastStyle;
    FLastStyle = intern(FStyles, FStyleIndex, AStyle);
    return FLastStyle;
}

namespace {

[[noreturn]] void columnLimit()
{
    throw EQelError(QStringLiteral("a row holds at most %1 columns").arg(KXlsMaxColumns));
}

} // namespace

int TQelXlsWorkbook::AppendCell(TQelXlsRow &ARow, const TQelXlsCell &ACell)
{
    if (ARow.Cells.size() >= size_t(KXlsMaxColumns))
        columnLimit();
    ARow.Cells.push_back(ACell);
    return int(ARow.Cells.size()) - 1;
}

int TQelXlsWorkbook::PlaceCell(TQelXlsRow &ARow, int AColumn, const TQelXlsCell &ACell)
{
    if (AColumn >= KXlsMaxColumns)
        columnLimit();
    // Placing at column 5 in a row of 2 cells resizes it to 6, with columns 2 to 4 empty in style
    // 0. AColumn must not be negative.
    if (ARow.Cells.size() <= size_t(AColumn))
        ARow.Cells.resize(size_t(AColumn) + 1);
    ARow.Cells[size_t(AColumn)] = ACell;
    return AColumn;
}

QString TQelXlsWorkbook::CellText(const TQelXlsCell &ACell) const
{
    switch (ACell.Kind) {
    case xkEmpty:
        return QString();
    case xkText:
    case xkFormula:
        // A double holds every 32-bit index exactly, so the cast loses nothing.
        return Text(quint32(ACell.Value));
    case xkNumber:
        return FloatToStr(ACell.Value).replace(u',', u'.');
    case xkDate:
        return FormatDateTime(QStringLiteral("yyyy-mm-dd"), ACell.Value);
    case xkDateTime:
        return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ACell.Value);
    }
    return QString();
}
