/*
 * Each tool reads its lines by const reference and builds a new list or text, so the caller's
 * lines stay as they are and no state passes from one call to the next. The two SQL generators get
 * table and columns from QelReadTableDef and differ only in what they write. The number and date
 * sorts share SortByValue and hand it different parsers. Crop turns combo texts into rules by
 * position, then runs each line through trimming, CropStart and CropEnd in that order. Combine and
 * both Base64 tools work on the text of QelLinesAsText, so its closing line break reaches their
 * results too.
 */
#include "uQelListTools.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"
#include "uQelTypes.h"
#include "uQelUpsert.h"
#include "udataHistSql.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString CLineBreak = QStringLiteral("\r\n");

// Sorts ascending by a value of each line; equal values keep the text order
// (case counting, German collation), and lines of equal text their order.
// Values that are no finite number count as 0, so that the order is strict.
QStringList SortByValue(const QStringList &ALines,
                        const std::function<double(const QString &)> &AValue)
{
    // The value is kept beside its line so that each line is parsed once, not again in every
    // comparison of the sort.
    struct TEntry {
        double Value;
        QString Line;
    };
    std::vector<TEntry> entries;
    entries.reserve(size_t(ALines.size()));
    for (const QString &line : ALines) {
        const double value = AValue(line);
        // A NaN is unequal to 1 and to 2 but less than neither, so both would tie with it while 1
        // < 2 still holds. std::stable_sort needs a consistent order.
        entries.push_back({std::isfinite(value) ? value : 0.0, line});
    }
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // The text decides only between equal values: "2" and "02" both count as 2 and are then
    // collated. When that gives 0 as well, the stable sort leaves the lines in their input order.
    std::stable_sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
        if (a.Value != b.Value)
            return a.Value < b.Value;
        return collator.compare(a.Line, b.Line) < 0;
    });
    QStringList result;
    result.reserve(ALines.size());
    for (const TEntry &entry : entries)
        result << entry.Line;
    return result;
}

// The number of a "fix L" or "fix R" edit: 1 when it is none.
int CropNumber(const QString &AText)
{
    // Zero and negative numbers are not corrected here, so each caller has to bound the position
    // or count it computes from the result.
    return StrToIntDef(QelTrim(AText), 1);
}

// What a "Sub" rule leaves when its text is missing: the line for the "+"
// rules, else nothing.
QString WithoutText(const QString &ALine, TQelCropRule ARule)
{
    return ARule == TQelCropRule::crSubInclAll || ARule == TQelCropRule::crSubExclAll ? ALine
                                                                                      : QString();
}

QString CropStart(const QString &ALine, TQelCropRule ARule, const QString &AText)
{
    using enum TQelCropRule;
    // indexOf finds an empty text at position 0, so without this test an empty edit would count as
    // a match at the line's start.
    const qsizetype found = AText.isEmpty() ? -1 : ALine.indexOf(AText);
    switch (ARule) {
    case crNone:
        return ALine;
    case crFixL:
        // Turns the position counted from 1 into an index from 0: n = 3 on "abcdef" gives mid(2),
        // "cdef". The max makes 0 or less act like 1, and an n beyond the line leaves nothing.
        return ALine.mid(std::max(CropNumber(AText), 1) - 1);
    case crFixR: {
        // With n = 2 on "abcdef" the position is 4 and mid(3) leaves "def", so n + 1 characters
        // remain.
        const qsizetype position = ALine.size() - CropNumber(AText);
        return ALine.mid(position <= 0 ? 0 : position - 1);
    }
    case crSubIncl:
    case crSubInclAll:
        return found < 0 ? WithoutText(ALine, ARule) : ALine.mid(found);
    case crSubExcl:
    case crSubExclAll:
        return found < 0 ? WithoutText(ALine, ARule) : ALine.mid(found + AText.size());
    }
    return ALine;
}

QString CropEnd(const QString &ALine, TQelCropRule ARule, const QString &AText)
{
    using enum TQelCropRule;
    const qsizetype found = AText.isEmpty() ? -1 : ALine.indexOf(AText);
    switch (ARule) {
    case crNone:
        return ALine;
    case crFixL: {
        const int count = CropNumber(AText);
        // The test is needed because left() with a negative count returns the whole string, not an
        // empty one. The same holds for "fix R" below.
        return count <= 0 ? QString() : ALine.left(count);
    }
    case crFixR: {
        const qsizetype count = ALine.size() - CropNumber(AText);
        return count <= 0 ? QString() : ALine.left(count);
    }
    case crSubIncl:
    case crSubInclAll:
        // The found text is part of the result here and not in the case below: "a=b" cut at "="
        // gives "a=" here and "a" there.
        return found < 0 ? WithoutText(ALine, ARule) : ALine.left(found + AText.size());
    case crSubExcl:
    case crSubExclAll:
        return found < 0 ? WithoutText(ALine, ARule) : ALine.left(found);
    }
    return ALine;
}

// Every line mapped by AMap.
QStringList MapLines(const QStringList &ALines, QString (*AMap)(const QString &))
{
    QStringList result;
    result.reserve(ALines.size());
    for (const QString &line : ALines)
        result << AMap(line);
    return result;
}

} // namespace

QString QelLinesAsText(const QStringList &ALines)
{
    QString text;
    for (const QString &line : ALines)
        text += line + CLineBreak;
    return text;
}

QString QelListSeparator(const QString &ATyped)
{
    return QelSameText(ATyped, QStringLiteral("tab")) ? QStringLiteral("\t") : ATyped;
}

QString QelListToLine(const QStringList &ALines, const QString &ASep, const QString &AQuote,
                      bool AIgnoreEmpty)
{
    QString result;
    for (const QString &line : ALines) {
        if (AIgnoreEmpty && QelTrim(line).isEmpty())
            continue;
        // Each item brings its separator in front, so the first needs no special case, even if it
        // is empty: "a" and "b" with "," build ",a,b", and the final mid() drops the leading
        // separator.
        result += ASep + AQuote + line + AQuote;
    }
    return result.mid(ASep.size());
}

QStringList QelLineToList(const QString &AText, const QString &ASep, const QString &AQuote)
{
    // Splitting at an empty separator would cut between all characters, so the text is taken as
    // one piece instead. There is at least one piece either way, which last() below relies on.
    QStringList pieces = ASep.isEmpty() ? QStringList{AText} : AText.split(ASep);
    if (QelTrim(pieces.last()).isEmpty())
        pieces.removeLast();
    if (AQuote.isEmpty())
        return pieces;
    QStringList items;
    for (const QString &piece : pieces) {
        if (!piece.contains(AQuote))
            continue;
        // With the quote ' the piece 'a' becomes a' here; the next quote is then at 1 and left(1)
        // gives a. A piece with just an opening quote finds no end and adds no item.
        const QString rest = piece.mid(AQuote.size());
        const qsizetype end = rest.indexOf(AQuote);
        if (end >= 0)
            items << rest.left(end);
    }
    return items;
}

QString QelSqlInList(const QStringList &ALines)
{
    QStringList literals;
    for (const QString &line : ALines) {
        const QString item = QelTrim(line);
        if (!item.isEmpty())
            literals << u'\'' + QString(item).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return u'(' + literals.join(QStringLiteral(", ")) + u')';
}

bool QelReadTableDef(const QStringList &ALines, QString &ATableName, QStringList &AColumns)
{
    // The columns are appended below, so names from an earlier call would stay in the list without
    // this.
    ATableName.clear();
    AColumns.clear();
    int tableLine = -1;
    if (!TDataHistSql::ExtractTableName(ALines, tableLine, ATableName))
        return false;
    for (int i = tableLine + 1; i < ALines.size(); ++i) {
        const QString word = TDataHistSql::lokStart(ALines.at(i));
        if (word.isEmpty())
            continue;
        if (word.startsWith(u')'))
            break;
        AColumns << word;
    }
    return true;
}

QString QelSelectFromTableDef(const QStringList &ALines, bool ACrLf)
{
    QString table;
    QStringList columns;
    if (!QelReadTableDef(ALines, table, columns))
        return QString();
    QString list;
    // Tracks whether a column was written, not the loop index: when the first column is a change
    // column and skipped, the next one must still get no comma.
    bool first = true;
    for (const QString &column : columns) {
        if (QelIsChangeColumn(column))
            continue;
        if (ACrLf)
            list += (first ? QString() : QStringLiteral(",")) + CLineBreak + QStringLiteral("    ");
        else if (!first)
            list += QStringLiteral(", ");
        list += column;
        first = false;
    }
    if (ACrLf)
        list += CLineBreak;
    // Both texts go in with one arg() call, so a "%2" inside the column list would not be taken
    // for the table's place.
    return QStringLiteral("select %1 from %2").arg(list, table);
}

QStringList QelUpsertFromTableDef(const QStringList &ALines, TQelUpsertValues AValues,
                                  const QString &ASource)
{
    QString table;
    QStringList columns;
    if (!QelReadTableDef(ALines, table, columns))
        return {};
    // The id column gets no "#code" line because the "#upsert" line sets it itself, for table
    // "item" as f_item_id=$GUID().
    const QString idColumn = table + QStringLiteral("_id");
    QStringList lines;
    for (const QString &column : columns) {
        if (QelIsChangeColumn(column) || QelSameText(column, idColumn))
            continue;
        QString value;
        if (AValues == TQelUpsertValues::uvData)
            value = QStringLiteral("$DATA(%1,%2)").arg(ASource, column);
        else if (AValues == TQelUpsertValues::uvCsv)
            value = QStringLiteral("$CSV(%1,%2)").arg(ASource, column);
        lines << QStringLiteral("#code   f_") + column + u'=' + value;
    }
    lines << QStringLiteral("#upsert   y=I   t=%1   f_%1_id=$GUID()   $CODE$").arg(table);
    return lines;
}

QStringList QelInvertLines(const QStringList &ALines)
{
    QStringList result(ALines.crbegin(), ALines.crend());
    return result;
}

QStringList QelSortAlpha(const QStringList &ALines)
{
    // SortText sorts the list it is given, hence the copy.
    QStringList result = ALines;
    SortText(result);
    return result;
}

QStringList QelSortNumber(const QStringList &ALines)
{
    return SortByValue(ALines, [](const QString &ALine) { return StrToFloatDef(ALine, 0.0); });
}

QStringList QelSortDate(const QStringList &ALines)
{
    return SortByValue(ALines, [](const QString &ALine) { return StrToDateTimeDef(ALine, 0.0); });
}

QStringList QelCropRuleNames()
{
    // The order must match TQelCropRule, as QelCropRuleOf casts the index found here: "fix R" at
    // index 2 becomes crFixR. A new rule has to go into both at the same place.
    return {QString(),
            QStringLiteral("fix L"),
            QStringLiteral("fix R"),
            QStringLiteral("Sub incl"),
            QStringLiteral("Sub incl +"),
            QStringLiteral("Sub excl"),
            QStringLiteral("Sub excl +")};
}

TQelCropRule QelCropRuleOf(const QString &AName)
{
    const qsizetype index = QelCropRuleNames().indexOf(AName);
    if (index < 0)
        throw EQelError(QStringLiteral("unknown crop rule: ") + AName);
    return TQelCropRule(index);
}

QStringList QelCropLines(const QStringList &ALines, const TQelCropSettings &ASettings)
{
    QStringList result;
    for (QString line : ALines) {
        if (ASettings.TrimLeft)
            line = QelTrimLeft(line);
        if (ASettings.TrimRight)
            line = QelTrimRight(line);
        // The end rule sees only what the start rule left. With "a;b=c;", start "Sub excl" "="
        // leaves "c;" and end "Sub excl" ";" leaves "c"; the other way round, ";" would already
        // cut the line to "a".
        line = CropStart(line, ASettings.Start, ASettings.StartText);
        line = CropEnd(line, ASettings.End, ASettings.EndText);
        if (!line.isEmpty() || ASettings.AddEmpty)
            result << line;
    }
    return result;
}

QString QelCombineLines(const QStringList &ALines, const QStringList &ATemplate)
{
    const QString pattern = QelLinesAsText(ATemplate);
    QString result;
    // replace() changes the string in place, so each line starts from a fresh copy of the
    // template. Inserted text is not searched again, so a "%s" within a line stays.
    for (const QString &line : ALines)
        result += QString(pattern).replace(QStringLiteral("%s"), line, Qt::CaseSensitive);
    return result;
}

QString QelBase64EncodeLines(const QStringList &ALines)
{
    // The line break after the last line is encoded as well: the single line "a" gives the bytes
    // of "a\r\n" and so "YQ0K".
    return QString::fromLatin1(QelLinesAsText(ALines).toUtf8().toBase64());
}

QString QelBase64DecodeLines(const QStringList &ALines)
{
    // The line breaks put between the lines are skipped by the decoder, so Base64 wrapped over
    // several lines decodes as one block.
    return QString::fromUtf8(QByteArray::fromBase64(QelLinesAsText(ALines).toLatin1()));
}

QStringList QelUpperLines(const QStringList &ALines)
{
    return MapLines(ALines, QelUpper);
}

QStringList QelLowerLines(const QStringList &ALines)
{
    return MapLines(ALines, QelLower);
}
