// This file contains TQelCodeUtils (see uQelCodeUtils.h).
#include "uQelCodeUtils.h"

#include "uQelDataset.h"
#include "uQelSimpleGrid.h"
#include "uQelTextGrid.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace {

// Text wider than this is shown as a memo (long texts, CLOBs).
constexpr int CMaxStringSize = 8000;
// PostgreSQL's type "text".
constexpr int CPgTextOid = 25;

bool IsLongText(const TQelField &AField, TQelDbKind ADriver)
{
    if (AField.Length > CMaxStringSize)
        return true;
    if (ADriver == TQelDbKind::dkPostgres)
        return AField.TypeId == CPgTextOid;
    if (ADriver == TQelDbKind::dkSqlite) {
        const QString decl = AField.DeclType.toLower();
        return decl.contains(QLatin1String("text")) || decl.contains(QLatin1String("clob"));
    }
    return false;
}

} // namespace

// The field kinds of the data layer as data-set field types:
//
//   | kind                         | type      | name        |
//   |------------------------------|-----------|-------------|
//   | text                         | ftString  | "String"    |
//   | long text (see the header)   | ftMemo    | "Memo"      |
//   | 32-bit integer               | ftInteger | "Integer"   |
//   | small, unsigned, 64-bit int  | ftLargeint| "Largeint"  |
//   | floating point               | ftFloat   | "Float"     |
//   | exact decimal                | ftFMTBcd  | "FMTBcd"    |
//   | money                        | ftCurrency| "Currency"  |
//   | date                         | ftDate    | "Date"      |
//   | date and time                | ftDateTime| "DateTime"  |
//   | time of day                  | ftTime    | "Time"      |
//   | boolean                      | ftBoolean | "Boolean"   |
//   | binary read as text (MySQL)  | ftMemo    | "Memo"      |
//   | binary                       | ftBlob    | "Blob"      |
TFieldType TQelCodeUtils::FieldType(const TQelField &AField, TQelDbKind ADriver)
{
    switch (AField.Kind) {
    case TQelFieldKind::fkText:
        return IsLongText(AField, ADriver) ? ftMemo : ftString;
    case TQelFieldKind::fkInteger:
        return ftInteger;
    case TQelFieldKind::fkLargeInt:
        return ftLargeint;
    case TQelFieldKind::fkFloat:
        return ftFloat;
    case TQelFieldKind::fkNumeric:
        return ftFMTBcd;
    case TQelFieldKind::fkCurrency:
        return ftCurrency;
    case TQelFieldKind::fkDate:
        return ftDate;
    case TQelFieldKind::fkDateTime:
        return ftDateTime;
    case TQelFieldKind::fkTime:
        return ftTime;
    case TQelFieldKind::fkBool:
        return ftBoolean;
    case TQelFieldKind::fkBlob:
        // MySQL/MariaDB report TEXT as a blob type; Qt reads it as text.
        return AField.MetaType == QMetaType::QString ? ftMemo : ftBlob;
    }
    return ftUnknown;
}

double TQelCodeUtils::ColumnWidth(const TQelField &AField, TQelDbKind ADriver, double AHeaderWidth)
{
    switch (FieldType(AField, ADriver)) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return std::max(AHeaderWidth, 7.0 * std::min(AField.Length, 40));
    case ftMemo:
    case ftWideMemo:
        return 150;
    case ftDate:
    case ftDateTime:
        return 70;
    default:
        return AHeaderWidth;
    }
}

namespace {

// The widest a column grows for the values it shows (design units).
constexpr double CMaxValueWidth = 400;

} // namespace

void TQelCodeUtils::SqlOpen(TQelSimpleGrid &AGrid, const QFont &AFont, TQelDataset &AData, int AMax)
{
    QStringList captions{QStringLiteral("Row")};
    QList<double> widths{42};
    const QFontMetricsF metrics(AFont);
    const int fields = AData.FieldCount();
    const auto field = [&](int AIndex) -> const TQelField & { return AData.Field(AIndex); };
    for (int i = 0; i < fields; ++i) {
        captions << field(i).Name;
        widths << ColumnWidth(field(i), AData.Driver(),
                              metrics.horizontalAdvance(field(i).Name) + 10);
    }
    QelToolGridSetColumns(AGrid, captions, widths);
    // The rows are known in advance (the dataset is materialised), so the
    // grid grows once.
    const int rows = std::max(0, std::min(AData.RecordCount() - AData.RecNo(), std::max(AMax, 1)));
    AGrid.SetRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            AData.Next();
        QelToolGridSetText(AGrid, 0, row, QString::number(row + 1));
        for (int i = 0; i < fields; ++i) {
            const QString text = AData.AsString(i);
            QelToolGridSetText(AGrid, i + 1, row, text);
            if (row == 0)
                widths[i + 1] = metrics.horizontalAdvance(field(i).Name) + 10;
            widths[i + 1] = std::max(widths[i + 1], metrics.horizontalAdvance(text) + 10);
        }
    }
    if (rows > 0)
        for (int i = 0; i < fields; ++i)
            AGrid.Columns().Items(i + 1)->SetWidth(std::min(widths[i + 1], CMaxValueWidth));
}

int TQelCodeUtils::FindFirstLine(const QStringList &AList, const QString &AText, bool AAtFirst)
{
    const QString text = AText.toLower();
    for (int i = 0; i < AList.size(); ++i) {
        const QString line = AList.at(i).toLower();
        const qsizetype at = line.indexOf(text);
        if (at < 0)
            continue;
        if (!AAtFirst || line.left(at + text.size()).trimmed() == text)
            return i;
    }
    return -1;
}

int TQelCodeUtils::RowLimit(const QString &AText)
{
    bool ok = false;
    const int limit = AText.toInt(&ok);
    return ok ? limit : 42;
}
