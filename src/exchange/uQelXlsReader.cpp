// This file contains QelLoadXlsx (see uQelXlsReader.h).
#include "uQelXlsReader.h"

#include "uQelError.h"
#include "uQelXlsWorkbook.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <unzip.h>
#include <vector>

namespace {

// A part larger than this is refused (a compressed bomb, not a workbook).
constexpr qint64 KMaxPartSize = qint64(1) << 30;

[[noreturn]] void fail(const QString &AFileName, const QString &AText)
{
    throw EQelError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, AText));
}

// The zip archive of the workbook; closed when it goes.
class TZip {
public:
    explicit TZip(const QString &AFileName) : FFileName(AFileName)
    {
        FZip = unzOpen64(QFile::encodeName(AFileName).constData());
        if (!FZip)
            fail(AFileName, QFile::exists(AFileName) ? QStringLiteral("It is no .xlsx workbook")
                                                     : QStringLiteral("The file does not exist"));
    }
    ~TZip() { unzClose(FZip); }
    TZip(const TZip &) = delete;
    TZip &operator=(const TZip &) = delete;

    bool Has(const QString &APart) const
    {
        return unzLocateFile(FZip, APart.toUtf8().constData(), 2) == UNZ_OK;
    }
    // The bytes of a part (names compared without regard to case).
    QByteArray Read(const QString &APart) const
    {
        if (unzLocateFile(FZip, APart.toUtf8().constData(), 2) != UNZ_OK)
            fail(FFileName, QStringLiteral("The part %1 is missing").arg(APart));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(FZip) != UNZ_OK)
            fail(FFileName, QStringLiteral("The part %1 cannot be read").arg(APart));
        QByteArray bytes;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(FZip, buffer, sizeof buffer)) > 0) {
            if (bytes.size() + n > KMaxPartSize) {
                unzCloseCurrentFile(FZip);
                fail(FFileName, QStringLiteral("The part %1 is too large").arg(APart));
            }
            bytes.append(buffer, n);
        }
        if (unzCloseCurrentFile(FZip) != UNZ_OK || n < 0)
            fail(FFileName, QStringLiteral("The part %1 is damaged").arg(APart));
        return bytes;
    }

private:
    QString FFileName;
    unzFile FZip = nullptr;
};

// The folder of a part ("xl/" of "xl/workbook.xml").
QString partFolder(const QString &APart)
{
    const qsizetype slash = APart.lastIndexOf(u'/');
    return slash < 0 ? QString() : APart.left(slash + 1);
}

// A relationship target relative to the folder of its source part.
QString resolveTarget(const QString &AFolder, const QString &ATarget)
{
    QStringList parts;
    const QString path = ATarget.startsWith(u'/') ? ATarget.mid(1) : AFolder + ATarget;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part);
        }
    }
    return parts.join(u'/');
}

// The relationships of a part: id -> (type, resolved target).
struct TRelation {
    QString Type;
    QString Target;
};
QHash<QString, TRelation> readRelations(const TZip &AZip, const QString &APart)
{
    QHash<QString, TRelation> relations;
    const QString relsPart = partFolder(APart) + QStringLiteral("_rels/") +
                             APart.mid(partFolder(APart).size()) + QStringLiteral(".rels");
    if (!AZip.Has(relsPart))
        return relations;
    QXmlStreamReader xml(AZip.Read(relsPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            if (a.value(QLatin1String("TargetMode")) != u"External")
                target = resolveTarget(partFolder(APart), target);
            relations.insert(a.value(QLatin1String("Id")).toString(),
                             {a.value(QLatin1String("Type")).toString(), target});
        }
    }
    return relations;
}

QString relationTarget(const QHash<QString, TRelation> &ARelations, QStringView ATypeEnd,
                       const QString &ADefault)
{
    for (const TRelation &relation : ARelations) {
        if (relation.Type.endsWith(ATypeEnd))
            return relation.Target;
    }
    return ADefault;
}

// "_xHHHH_" escapes of the file format's strings.
QString decodeEscapes(const QString &AText)
{
    if (!AText.contains(QLatin1String("_x")))
        return AText;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(AText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += AText.mid(last, m.capturedStart() - last);
        result += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return result + AText.mid(last);
}

// The text of a string item (<si> or <is>) the reader stands on: its <t>
// and the <t> of its runs, phonetic runs left out.  Ends on its end tag.
QString readStringItem(QXmlStreamReader &AXml)
{
    QString text;
    const QString end = AXml.name().toString();
    int phonetic = 0;
    while (!AXml.atEnd()) {
        AXml.readNext();
        if (AXml.isStartElement()) {
            if (AXml.name() == u"rPh")
                ++phonetic;
            else if (AXml.name() == u"t" && phonetic == 0)
                text += AXml.readElementText();
        } else if (AXml.isEndElement()) {
            if (AXml.name() == u"rPh")
                --phonetic;
            else if (AXml.name() == end)
                break;
        }
    }
    return decodeEscapes(text);
}

std::vector<QString> readSharedStrings(const TZip &AZip, const QString &APart)
{
    std::vector<QString> strings;
    if (APart.isEmpty() || !AZip.Has(APart))
        return strings;
    QXmlStreamReader xml(AZip.Read(APart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(readStringItem(xml));
    }
    return strings;
}

// What a number format makes of a number.
enum TNumberKind { nkNumber, nkDate, nkDateTime };

TNumberKind formatKind(const QString &ACode)
{
    bool quoted = false;
    bool bracket = false;
    bool date = false;
    for (qsizetype i = 0; i < ACode.size(); ++i) {
        const QChar c = ACode.at(i).toLower();
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped, padding or repeated character
        } else if (c == u'h' || c == u's') {
            return nkDateTime;
        } else if (c == u'd' || c == u'm' || c == u'y') {
            date = true;
        }
    }
    return date ? nkDate : nkNumber;
}

TNumberKind builtinKind(int AId)
{
    if (AId >= 14 && AId <= 17)
        return nkDate;
    if ((AId >= 18 && AId <= 22) || (AId >= 45 && AId <= 47))
        return nkDateTime;
    return nkNumber;
}

// The number kind of each cell style (<cellXfs>), by index.
std::vector<TNumberKind> readStyles(const TZip &AZip, const QString &APart)
{
    std::vector<TNumberKind> kinds;
    if (APart.isEmpty() || !AZip.Has(APart))
        return kinds;
    QHash<int, TNumberKind> custom;
    QXmlStreamReader xml(AZip.Read(APart));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt") {
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              formatKind(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                kinds.push_back(custom.contains(id) ? custom.value(id) : builtinKind(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return kinds;
}

// Reads "B12" as column 1, row 11; false when it is no cell reference.
bool parseReference(QStringView ARef, int &ARow, int &AColumn)
{
    qsizetype i = 0;
    qint64 column = 0;
    while (i < ARef.size() && ARef[i].isLetter()) {
        column = column * 26 + (ARef[i].toUpper().unicode() - 'A' + 1);
        if (column > KXlsMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const int row = ARef.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1 || row > KXlsMaxRows)
        return false;
    ARow = row - 1;
    AColumn = int(column) - 1;
    return true;
}

class TSheetReader {
public:
    TSheetReader(TQelXlsWorkbook &ABook, TQelXlsSheet &ASheet, const std::vector<QString> &AStrings,
                 const std::vector<TNumberKind> &AStyles, bool A1904, const QString &AFileName)
        : FBook(ABook), FSheet(ASheet), FStrings(AStrings), FStyles(AStyles), F1904(A1904),
          FFileName(AFileName)
    {
        TQelXlsStyle date;
        date.NumberFormat = xnDate;
        FDateStyle = FBook.InternStyle(date);
        date.NumberFormat = xnDateSek;
        FDateTimeStyle = FBook.InternStyle(date);
    }

    void Read(const QByteArray &AXml)
    {
        QXmlStreamReader xml(AXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row")
                StartRow(xml.attributes());
            else if (xml.name() == u"c")
                ReadCell(xml);
        }
        if (xml.hasError())
            fail(FFileName, xml.errorString());
    }

private:
    void StartRow(const QXmlStreamAttributes &AAttributes)
    {
        bool ok = false;
        const int number = AAttributes.value(QLatin1String("r")).toInt(&ok);
        FRow = ok && number >= 1 ? number - 1 : FRow + 1;
        if (FRow >= KXlsMaxRows)
            fail(FFileName, QStringLiteral("A sheet holds at most %1 rows").arg(KXlsMaxRows));
        while (FSheet.RowCount() <= FRow)
            FSheet.AppendRow();
        FColumn = -1;
    }

    void ReadCell(QXmlStreamReader &AXml)
    {
        const QXmlStreamAttributes a = AXml.attributes();
        int row = FRow, column = FColumn + 1;
        if (a.hasAttribute(QLatin1String("r")) &&
            !parseReference(a.value(QLatin1String("r")), row, column))
            fail(FFileName, QStringLiteral("The cell reference %1 is invalid")
                                .arg(a.value(QLatin1String("r")).toString()));
        if (row != FRow) { // a reference to another row than its row element's
            FRow = row;
            while (FSheet.RowCount() <= FRow)
                FSheet.AppendRow();
        }
        FColumn = column;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (AXml.isStartElement()) {
                if (AXml.name() == u"v") {
                    value = AXml.readElementText();
                    hasValue = true;
                } else if (AXml.name() == u"is") {
                    inlineText = readStringItem(AXml);
                    hasInline = true;
                }
            } else if (AXml.isEndElement() && AXml.name() == u"c") {
                break;
            }
        }
        TQelXlsCell cell;
        if (type == u"inlineStr") {
            if (hasInline)
                SetText(cell, inlineText);
        } else if (!hasValue) {
            // no value (also a formula without a cached one): empty
        } else if (type == u"s") {
            const qsizetype index = value.toLongLong();
            if (index < 0 || size_t(index) >= FStrings.size())
                fail(FFileName, QStringLiteral("The shared string %1 is missing").arg(value));
            SetText(cell, FStrings[size_t(index)]);
        } else if (type == u"str" || type == u"e") {
            SetText(cell, decodeEscapes(value));
        } else if (type == u"b") {
            cell.Kind = xkNumber;
            cell.Value = value.trimmed() == u"1" ? 1 : 0;
        } else {
            SetNumber(cell, value, style);
        }
        TQelXlsWorkbook::PlaceCell(FSheet.Rows()[size_t(row)], column, cell);
    }

    void SetText(TQelXlsCell &ACell, const QString &AText)
    {
        ACell.Kind = xkText;
        ACell.Value = FBook.InternText(AText);
    }

    void SetNumber(TQelXlsCell &ACell, const QString &AValue, int AStyle)
    {
        bool ok = false;
        const double number = AValue.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return; // no number: an empty cell
        const TNumberKind kind =
            AStyle >= 0 && size_t(AStyle) < FStyles.size() ? FStyles[size_t(AStyle)] : nkNumber;
        if (kind == nkNumber) {
            ACell.Kind = xkNumber;
            ACell.Value = number;
            return;
        }
        double days = F1904 ? number + 1462 : XlsDayCountFromSerial(number);
        if (kind == nkDate) {
            ACell.Kind = xkDate;
            ACell.Style = FDateStyle;
        } else {
            days = std::round(days * 86400.0) / 86400.0;
            ACell.Kind = xkDateTime;
            ACell.Style = FDateTimeStyle;
        }
        ACell.Value = days;
    }

    TQelXlsWorkbook &FBook;
    TQelXlsSheet &FSheet;
    const std::vector<QString> &FStrings;
    const std::vector<TNumberKind> &FStyles;
    bool F1904 = false;
    QString FFileName;
    quint32 FDateStyle = 0;
    quint32 FDateTimeStyle = 0;
    int FRow = -1;
    int FColumn = -1;
};

struct TSheetEntry {
    QString Name;
    QString RelationId;
};

} // namespace

std::unique_ptr<TQelXlsWorkbook> QelLoadXlsx(const QString &AFileName)
{
    const TZip zip(AFileName);
    const QString workbookPart = relationTarget(readRelations(zip, QString()), u"/officeDocument",
                                                QStringLiteral("xl/workbook.xml"));
    const QHash<QString, TRelation> relations = readRelations(zip, workbookPart);

    bool is1904 = false;
    std::vector<TSheetEntry> sheets;
    QXmlStreamReader xml(zip.Read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView flag = a.value(QLatin1String("date1904"));
            is1904 = flag == u"1" || flag == u"true";
        } else if (xml.name() == u"sheet") {
            TSheetEntry entry{a.value(QLatin1String("name")).toString(), QString()};
            for (const QXmlStreamAttribute &attribute : a) {
                if (attribute.name() == u"id" && !attribute.prefix().isEmpty())
                    entry.RelationId = attribute.value().toString();
            }
            sheets.push_back(entry);
        }
    }
    if (xml.hasError())
        fail(AFileName, xml.errorString());

    const std::vector<QString> strings = readSharedStrings(
        zip, relationTarget(relations, u"/sharedStrings", QStringLiteral("xl/sharedStrings.xml")));
    const std::vector<TNumberKind> styles =
        readStyles(zip, relationTarget(relations, u"/styles", QStringLiteral("xl/styles.xml")));

    auto book = std::make_unique<TQelXlsWorkbook>();
    for (const TSheetEntry &entry : sheets) {
        const auto relation = relations.constFind(entry.RelationId);
        if (relation == relations.constEnd())
            fail(AFileName, QStringLiteral("The sheet %1 has no part").arg(entry.Name));
        if (!relation->Type.endsWith(u"/worksheet"))
            continue; // a chart sheet or dialog sheet holds no cells
        TQelXlsSheet &sheet = book->Sheet(book->AppendSheet(entry.Name));
        TSheetReader(*book, sheet, strings, styles, is1904, AFileName)
            .Read(zip.Read(relation->Target));
    }
    return book;
}
