// This file contains QelLoadXlsx (see uQelXlsReader.h).
#include "uQelXlsReader.h"

#include "uQelError.h"
#include "uQelInputLimits.h"
#include "uQelXlsWorkbook.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <unzip.h>
#include <vector>

namespace {

// More than this between two "<" of a part is no workbook: no text or tag
// the format writes comes near it, and the XML reader holds a whole token.
constexpr qint64 KMaxRun = qint64(1) << 20;
// What a shared string and a text of the text table cost beside their
// characters, and a cell or a row, in the decoded model's budget.
constexpr qint64 KStringCost = 64;
constexpr qint64 KTextCost = 64;

// Never returns, and callers build on that: after a failed check they go on without a return of
// their own.
[[noreturn]] void fail(const QString &AFileName, const QString &AText)
{
    // One arg call with both texts fills them in a single pass, so a "%2" inside the file name is
    // not taken for a placeholder.
    throw EQelError(QStringLiteral("Cannot read file \"%1\". %2").arg(AFileName, AText));
}

[[noreturn]] void failTooLarge(const QString &AFileName)
{
    throw EQelError(QStringLiteral("Cannot read the workbook %1: too large").arg(AFileName));
}

// The bytes of one open zip entry as they are inflated, counted against
// the part's and the workbook's limits and the longest run between two
// "<"; past a limit it ends as if the part ended there, and TooLarge says so.
class TPartDevice : public QIODevice {
public:
    TPartDevice(unzFile AZip, qint64 ALimit) : FZip(AZip), FLimit(ALimit)
    {
        open(QIODevice::ReadOnly);
    }
    // Inflating only goes forwards, so the device must not offer seeking.
    bool isSequential() const override { return true; }
    bool TooLarge() const { return FTooLarge; }
    bool Damaged() const { return FDamaged; }
    qint64 Count() const { return FCount; }

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override
    {
        // Each of the three end states is final: once one is set, later reads return -1 without
        // touching the zip entry again.
        if (FTooLarge || FDamaged || FEnd)
            return -1;
        if (AMaxSize <= 0)
            return 0;
        // One call delivers at most 65536 bytes, which also keeps the size within int; a larger
        // request is met in part and the caller asks again.
        const int wanted = int(qMin<qint64>(AMaxSize, 1 << 16));
        const int n = unzReadCurrentFile(FZip, AData, unsigned(wanted));
        if (n < 0) {
            FDamaged = true;
            return -1;
        }
        if (n == 0) {
            FEnd = true;
            return -1;
        }
        // The block is counted before it is judged, so a part of exactly FLimit bytes passes, and
        // the block that goes past it is withheld from the XML reader.
        FCount += n;
        if (FCount > FLimit || !RunsWithin(AData, n)) {
            FTooLarge = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // FRun is carried from block to block, so a run is measured whole wherever the blocks are cut.
    // After a "<" 1048576 other bytes pass and the next one fails.
    bool RunsWithin(const char *AData, int ASize)
    {
        for (int i = 0; i < ASize; ++i) {
            if (AData[i] == '<')
                FRun = 0;
            else if (++FRun > KMaxRun)
                return false;
        }
        return true;
    }

    // Not owned: ReadXml opens the entry before it builds the device and closes it afterwards.
    unzFile FZip;
    qint64 FLimit;
    qint64 FCount = 0;
    qint64 FRun = 0;
    bool FTooLarge = false;
    bool FDamaged = false;
    bool FEnd = false;
};

// The zip archive of the workbook with what its reading may take: each part
// and all parts together unpacked (the installation's limits), and the
// decoded model in memory, which has the workbook's limit as its budget.
class TZip {
public:
    explicit TZip(const QString &AFileName) : FFileName(AFileName)
    {
        const TQelInputLimits limits = QelInputLimits();
        FPartLimit = limits.XlsPartBytes;
        FUnpackedLeft = limits.XlsWorkbookBytes;
        // Starts at the same number as FUnpackedLeft but is spent apart: inflated bytes lower that
        // one, Charge lowers this one.
        FBudgetLeft = limits.XlsWorkbookBytes;
        // When this fails the constructor throws, so the destructor does not run; there is no
        // handle to close then.
        FZip = unzOpen64(QFile::encodeName(AFileName).constData());
        if (!FZip)
            fail(AFileName, QFile::exists(AFileName) ? QStringLiteral("It is no .xlsx workbook")
                                                     : QStringLiteral("The file does not exist"));
    }
    ~TZip() { unzClose(FZip); }
    // A copy would close the same handle a second time.
    TZip(const TZip &) = delete;
    TZip &operator=(const TZip &) = delete;

    const QString &FileName() const { return FFileName; }

    bool Has(const QString &APart) const
    {
        // The 2 makes minizip ignore case. A hit also moves the archive's current file, so ReadXml
        // locates its part anew and does not count on an earlier position.
        return unzLocateFile(FZip, APart.toUtf8().constData(), 2) == UNZ_OK;
    }

    // Reads the part (name compared without regard to case) with AReadXml,
    // which reads the stream to its end; a part that is not well-formed
    // fails with the XML reader's message, one past a limit as too large.
    template <class TReadXml>
    void ReadXml(const QString &APart, TReadXml AReadXml)
    {
        if (unzLocateFile(FZip, APart.toUtf8().constData(), 2) != UNZ_OK)
            fail(FFileName, QStringLiteral("The part %1 is missing").arg(APart));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(FFileName, QStringLiteral("The part %1 cannot be read").arg(APart));
        // The tighter limit holds: with 100 bytes allowed per part and 60 left for the workbook,
        // this part may take 60.
        const qint64 limit = qMin(FPartLimit, FUnpackedLeft);
        // Refuses a part by its declared size before inflating it. The declaration may be untrue,
        // so the device still counts the bytes that really come out.
        if (info.uncompressed_size > quint64(limit))
            failTooLarge(FFileName);
        if (unzOpenCurrentFile(FZip) != UNZ_OK)
            fail(FFileName, QStringLiteral("The part %1 cannot be read").arg(APart));
        // Declared before the device and the XML reader, so it runs after both are gone, and also
        // when AReadXml or a check below throws.
        const auto close = qScopeGuard([this] { unzCloseCurrentFile(FZip); });
        TPartDevice device(FZip, limit);
        QXmlStreamReader xml(&device);
        AReadXml(xml);
        while (!xml.atEnd()) // what the reader left unread is checked too
            xml.readNext();
        // Parts draw on one allowance: with 100 bytes left, parts of 30 and 50 leave 20 for the
        // next.
        FUnpackedLeft -= device.Count();
        // The device is asked before the XML reader: a part cut off by the device also looks like
        // a premature end of the document, and that message would hide the real cause.
        if (device.TooLarge())
            failTooLarge(FFileName);
        if (device.Damaged())
            fail(FFileName, QStringLiteral("The part %1 is damaged").arg(APart));
        if (xml.hasError())
            throw EQelError(QStringLiteral("Cannot read the workbook %1: %2: %3")
                                .arg(FFileName, APart, xml.errorString()));
    }

    // Takes ABytes of the decoded model's budget; past it the workbook is
    // too large.
    void Charge(qint64 ABytes)
    {
        // Compared with what is left rather than added to a sum, so a large charge cannot
        // overflow. With 100 left, a charge of 100 passes and leaves 0.
        if (ABytes > FBudgetLeft)
            failTooLarge(FFileName);
        FBudgetLeft -= ABytes;
    }

private:
    QString FFileName;
    unzFile FZip = nullptr;
    qint64 FPartLimit = 0;
    qint64 FUnpackedLeft = 0;
    qint64 FBudgetLeft = 0;
};

// The folder of a part ("xl/" of "xl/workbook.xml").
QString partFolder(const QString &APart)
{
    // The slash stays on, so a name can be appended directly; a part in the root, or an empty
    // name, gives an empty folder.
    const qsizetype slash = APart.lastIndexOf(u'/');
    return slash < 0 ? QString() : APart.left(slash + 1);
}

// A relationship target relative to the folder of its source part.
QString resolveTarget(const QString &AFolder, const QString &ATarget)
{
    // The result has no leading slash, as zip entry names have none. From "xl/",
    // "worksheets/a.xml" gives "xl/worksheets/a.xml", "../b.xml" gives "b.xml", and "/xl/c.xml"
    // ignores the folder. A ".." at the root is dropped.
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
// An empty APart asks for the relationships of the package itself. A part without a relationships
// part is no error: the result is empty, and relationTarget then falls back on its default.
QHash<QString, TRelation> readRelations(TZip &AZip, const QString &APart)
{
    QHash<QString, TRelation> relations;
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and an empty name gives "_rels/.rels".
    const QString relsPart = partFolder(APart) + QStringLiteral("_rels/") +
                             APart.mid(partFolder(APart).size()) + QStringLiteral(".rels");
    if (!AZip.Has(relsPart))
        return relations;
    AZip.ReadXml(relsPart, [&](QXmlStreamReader &AXml) {
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (AXml.isStartElement() && AXml.name() == u"Relationship") {
                const QXmlStreamAttributes a = AXml.attributes();
                QString target = a.value(QLatin1String("Target")).toString();
                // An external target points outside the archive, so it is kept as written and not
                // resolved to a part name.
                if (a.value(QLatin1String("TargetMode")) != u"External")
                    target = resolveTarget(partFolder(APart), target);
                relations.insert(a.value(QLatin1String("Id")).toString(),
                                 {a.value(QLatin1String("Type")).toString(), target});
            }
        }
    });
    return relations;
}

QString relationTarget(const QHash<QString, TRelation> &ARelations, QStringView ATypeEnd,
                       const QString &ADefault)
{
    // Only the end of the type is compared, because the transitional and strict variants of the
    // format use different URIs before the same last word.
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
    // globalMatch goes on behind each match, so an escaped underscore protects what follows it:
    // "_x005F_x000D_" becomes the plain text "_x000D_", while "_x000D_" alone becomes a carriage
    // return.
    for (auto it = escape.globalMatch(AText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += AText.mid(last, m.capturedStart() - last);
        // Each escape is one UTF-16 unit, so a character outside the basic plane comes from two
        // escapes in a row.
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
    // Copied, since the view from name() does not outlive the next readNext. Taking the name from
    // the reader lets one loop serve both <si> and <is>.
    const QString end = AXml.name().toString();
    int phonetic = 0;
    while (!AXml.atEnd()) {
        AXml.readNext();
        // readElementText also consumes the end tag of <t>. Runs "A" and "C" with a phonetic "b"
        // between them give "AC". If the XML breaks off, the loop ends at atEnd and ReadXml
        // reports the error.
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

std::vector<QString> readSharedStrings(TZip &AZip, const QString &APart)
{
    // A string's position here is the index cells refer to, so an empty item is stored too;
    // skipping it would shift all later ones.
    std::vector<QString> strings;
    if (APart.isEmpty() || !AZip.Has(APart))
        return strings;
    AZip.ReadXml(APart, [&](QXmlStreamReader &AXml) {
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (AXml.isStartElement() && AXml.name() == u"si") {
                QString text = readStringItem(AXml);
                // QString holds two bytes per UTF-16 unit: a text of 10 units costs 2 * 10 + 64 =
                // 84.
                AZip.Charge(2 * text.size() + KStringCost);
                strings.push_back(std::move(text));
            }
        }
    });
    return strings;
}

// What a number format makes of a number.
enum TNumberKind { nkNumber, nkDate, nkDateTime };

// Looks for date and time letters outside quotes and brackets. "yyyy-mm-dd" gives nkDate,
// "dd.mm.yyyy hh:mm" gives nkDateTime, and "0.00" and "[Red]0" give nkNumber.
TNumberKind formatKind(const QString &ACode)
{
    bool quoted = false;
    bool bracket = false;
    bool date = false;
    for (qsizetype i = 0; i < ACode.size(); ++i) {
        const QChar c = ACode.at(i).toLower();
        // Quoted text and brackets are passed over first, so the letters of 0 "days" or of a
        // colour name do not make a date.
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
            // A time letter settles the result at once, whereas d, m or y only set a flag, as a
            // time may still follow: in "mm:ss" the m marks a date and the s then makes it
            // nkDateTime.
            return nkDateTime;
        } else if (c == u'd' || c == u'm' || c == u'y') {
            date = true;
        }
    }
    return date ? nkDate : nkNumber;
}

// For ids that have no numFmt element in the styles part. Plain times count as nkDateTime, and an
// id outside the ranges is a plain number.
TNumberKind builtinKind(int AId)
{
    if (AId >= 14 && AId <= 17)
        return nkDate;
    if ((AId >= 18 && AId <= 22) || (AId >= 45 && AId <= 47))
        return nkDateTime;
    return nkNumber;
}

// The number kind of each cell style (<cellXfs>), by index.
std::vector<TNumberKind> readStyles(TZip &AZip, const QString &APart)
{
    std::vector<TNumberKind> kinds;
    if (APart.isEmpty() || !AZip.Has(APart))
        return kinds;
    // Filled before it is needed, since the format puts the numFmt elements ahead of <cellXfs>.
    QHash<int, TNumberKind> custom;
    AZip.ReadXml(APart, [&](QXmlStreamReader &AXml) {
        // <xf> also occurs in <cellStyleXfs>, which has an index of its own; counting those too
        // would shift the index that a cell's s attribute uses.
        bool inCellXfs = false;
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (AXml.isStartElement()) {
                const QXmlStreamAttributes a = AXml.attributes();
                if (AXml.name() == u"numFmt") {
                    custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                  formatKind(a.value(QLatin1String("formatCode")).toString()));
                } else if (AXml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (inCellXfs && AXml.name() == u"xf") {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    AZip.Charge(qint64(sizeof(TNumberKind)));
                    // A format defined in the workbook goes before the built-in meaning of the
                    // same id.
                    kinds.push_back(custom.contains(id) ? custom.value(id) : builtinKind(id));
                }
            } else if (AXml.isEndElement() && AXml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    });
    return kinds;
}

// Reads "B12" as column 1, row 11; false when it is no cell reference.
bool parseReference(QStringView ARef, int &ARow, int &AColumn)
{
    qsizetype i = 0;
    qint64 column = 0;
    while (i < ARef.size() && ARef[i].isLetter()) {
        // Letters are digits from 1 to 26, not from 0: "AB" is 1 * 26 + 2 = 28, returned as column
        // 27. The limit is tested at each letter, so a long row of letters cannot overflow.
        column = column * 26 + (ARef[i].toUpper().unicode() - 'A' + 1);
        if (column > KXlsMaxColumns)
            return false;
        ++i;
    }
    bool ok = false;
    const int row = ARef.mid(i).toInt(&ok);
    // Turns away "12" (no letters), "B" (no number) and "B1:C2" (more than a number). ARow and
    // AColumn are written only on success.
    if (i == 0 || !ok || row < 1 || row > KXlsMaxRows)
        return false;
    ARow = row - 1;
    AColumn = int(column) - 1;
    return true;
}

// Fills one sheet from its part. FRow and FColumn keep the position last read, so rows and cells
// without an r attribute follow on from the one before. The string and style tables are held by
// reference and must outlive the reader.
class TSheetReader {
public:
    TSheetReader(TZip &AZip, TQelXlsWorkbook &ABook, TQelXlsSheet &ASheet,
                 const std::vector<QString> &AStrings, const std::vector<TNumberKind> &AStyles,
                 bool A1904)
        : FZip(AZip), FBook(ABook), FSheet(ASheet), FStrings(AStrings), FStyles(AStyles),
          F1904(A1904), FFileName(AZip.FileName())
    {
        // The two date styles are interned once per reader, and date cells then just take the id.
        TQelXlsStyle date;
        date.NumberFormat = xnDate;
        FDateStyle = FBook.InternStyle(date);
        date.NumberFormat = xnDateSek;
        FDateTimeStyle = FBook.InternStyle(date);
    }

    void Read(QXmlStreamReader &AXml)
    {
        // StartRow only sets the position; the cells inside the row element are met by this same
        // loop. ReadCell reads on to the end tag of its cell.
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (!AXml.isStartElement())
                continue;
            if (AXml.name() == u"row")
                StartRow(AXml.attributes());
            else if (AXml.name() == u"c")
                ReadCell(AXml);
        }
    }

private:
    void StartRow(const QXmlStreamAttributes &AAttributes)
    {
        bool ok = false;
        const int number = AAttributes.value(QLatin1String("r")).toInt(&ok);
        // A missing, unreadable or zero r counts as the next row: after index 4 comes 5, and the
        // first row is -1 + 1 = 0.
        FRow = ok && number >= 1 ? number - 1 : FRow + 1;
        if (FRow >= KXlsMaxRows)
            fail(FFileName, QStringLiteral("A sheet holds at most %1 rows").arg(KXlsMaxRows));
        ReachRow(FRow);
        // One before the first column, so a first cell without a reference lands in column 0.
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
            ReachRow(FRow);
        }
        FColumn = column;
        const QString type = a.value(QLatin1String("t")).toString();
        // A cell without an s attribute gets 0, the first cell style.
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Collects the texts up to the end tag and interprets them afterwards by type. A formula's
        // own text is passed over; only its cached <v> is used.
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
            // The sign is tested before the cast, as a negative index would become a huge size_t.
            if (index < 0 || size_t(index) >= FStrings.size())
                fail(FFileName, QStringLiteral("The shared string %1 is missing").arg(value));
            SetText(cell, FStrings[size_t(index)]);
        } else if (type == u"str" || type == u"e") {
            // Formula texts and error codes such as "#N/A" are both kept as text. Escapes are
            // decoded here because this value did not come through readStringItem.
            SetText(cell, decodeEscapes(value));
        } else if (type == u"b") {
            cell.Kind = xkNumber;
            cell.Value = value.trimmed() == u"1" ? 1 : 0;
        } else {
            SetNumber(cell, value, style);
        }
        // Taken only after the row exists: appending rows can move the vector's storage and would
        // leave an earlier reference dangling.
        TQelXlsRow &cells = FSheet.Rows()[size_t(row)];
        const size_t capacity = cells.Cells.capacity();
        // Charges the growth before the cell is placed, reckoning with a doubling vector. With
        // capacity 8, column 8 costs max(9, 16) - 8 = 8 cells and column 40 costs 41 - 8 = 33; a
        // column within the capacity costs nothing.
        if (size_t(column) >= capacity)
            FZip.Charge(qint64(sizeof(TQelXlsCell)) *
                        qint64(std::max(size_t(column) + 1, 2 * capacity) - capacity));
        TQelXlsWorkbook::PlaceCell(cells, column, cell);
    }

    // Rows up to ARow exist, their room taken from the budget.
    void ReachRow(int ARow)
    {
        std::vector<TQelXlsRow> &rows = FSheet.Rows();
        // Same reckoning as for cells: with capacity 4, row index 4 costs max(5, 8) - 4 = 4 rows.
        // Gaps count too, since the loop below also creates the skipped rows.
        const size_t capacity = rows.capacity();
        if (size_t(ARow) >= capacity)
            FZip.Charge(qint64(sizeof(TQelXlsRow)) *
                        qint64(std::max(size_t(ARow) + 1, 2 * capacity) - capacity));
        while (FSheet.RowCount() <= ARow)
            FSheet.AppendRow();
    }

    void SetText(TQelXlsCell &ACell, const QString &AText)
    {
        // The count before and after shows whether the text was new to the table; a repeated text
        // adds no entry and is not charged.
        const int texts = FBook.TextCount();
        ACell.Kind = xkText;
        ACell.Value = FBook.InternText(AText);
        if (FBook.TextCount() > texts)
            FZip.Charge(KTextCost);
    }

    void SetNumber(TQelXlsCell &ACell, const QString &AValue, int AStyle)
    {
        bool ok = false;
        const double number = AValue.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return; // no number: an empty cell
        // A style index outside the table is no error; the value is then a plain number.
        const TNumberKind kind =
            AStyle >= 0 && size_t(AStyle) < FStyles.size() ? FStyles[size_t(AStyle)] : nkNumber;
        if (kind == nkNumber) {
            ACell.Kind = xkNumber;
            ACell.Value = number;
            return;
        }
        // In the 1904 system serial 0 is 1 January 1904, which is day 1462 of the day count used
        // here; other serials go through XlsDayCountFromSerial.
        double days = F1904 ? number + 1462 : XlsDayCountFromSerial(number);
        if (kind == nkDate) {
            ACell.Kind = xkDate;
            ACell.Style = FDateStyle;
        } else {
            // Rounds to whole seconds, 86400 to a day, because a time stored as a fraction is
            // rarely exact: 0.500001 is 43200.0864 seconds and becomes 43200, thus 0.5.
            days = std::round(days * 86400.0) / 86400.0;
            ACell.Kind = xkDateTime;
            ACell.Style = FDateTimeStyle;
        }
        ACell.Value = days;
    }

    TZip &FZip;
    TQelXlsWorkbook &FBook;
    TQelXlsSheet &FSheet;
    const std::vector<QString> &FStrings;
    const std::vector<TNumberKind> &FStyles;
    bool F1904 = false;
    QString FFileName;
    quint32 FDateStyle = 0;
    quint32 FDateTimeStyle = 0;
    // -1 means no row read yet.
    int FRow = -1;
    int FColumn = -1;
};

// A sheet as the workbook part lists it; its part is found later by looking up RelationId in the
// workbook's relationships.
struct TSheetEntry {
    QString Name;
    QString RelationId;
};

} // namespace

// Gives a whole workbook or throws; on an exception the archive is closed and the half-filled book
// freed. The date flag, strings and styles are read before the first sheet, because cells refer to
// them while they are decoded.
std::unique_ptr<TQelXlsWorkbook> QelLoadXlsx(const QString &AFileName)
{
    TZip zip(AFileName);
    // The package's relationships name the workbook part; the usual path is used if they do not.
    const QString workbookPart = relationTarget(readRelations(zip, QString()), u"/officeDocument",
                                                QStringLiteral("xl/workbook.xml"));
    const QHash<QString, TRelation> relations = readRelations(zip, workbookPart);

    bool is1904 = false;
    std::vector<TSheetEntry> sheets;
    zip.ReadXml(workbookPart, [&](QXmlStreamReader &AXml) {
        while (!AXml.atEnd()) {
            AXml.readNext();
            if (!AXml.isStartElement())
                continue;
            const QXmlStreamAttributes a = AXml.attributes();
            if (AXml.name() == u"workbookPr") {
                const QStringView flag = a.value(QLatin1String("date1904"));
                is1904 = flag == u"1" || flag == u"true";
            } else if (AXml.name() == u"sheet") {
                TSheetEntry entry{a.value(QLatin1String("name")).toString(), QString()};
                // Found by local name and the presence of a prefix, as the file is free to choose
                // the prefix: r:id="rId1" gives "rId1", and an id without a prefix is ignored.
                for (const QXmlStreamAttribute &attribute : a) {
                    if (attribute.name() == u"id" && !attribute.prefix().isEmpty())
                        entry.RelationId = attribute.value().toString();
                }
                sheets.push_back(entry);
            }
        }
    });

    const std::vector<QString> strings = readSharedStrings(
        zip, relationTarget(relations, u"/sharedStrings", QStringLiteral("xl/sharedStrings.xml")));
    const std::vector<TNumberKind> styles =
        readStyles(zip, relationTarget(relations, u"/styles", QStringLiteral("xl/styles.xml")));

    auto book = std::make_unique<TQelXlsWorkbook>();
    for (const TSheetEntry &entry : sheets) {
        // A sheet whose relationship is unknown stops the load, so it cannot go missing unnoticed.
        const auto relation = relations.constFind(entry.RelationId);
        if (relation == relations.constEnd())
            fail(AFileName, QStringLiteral("The sheet %1 has no part").arg(entry.Name));
        if (!relation->Type.endsWith(u"/worksheet"))
            continue; // a chart sheet or dialog sheet holds no cells
        // Fetched anew for each entry and used only until its part is read, before another sheet
        // is appended.
        TQelXlsSheet &sheet = book->Sheet(book->AppendSheet(entry.Name));
        TSheetReader reader(zip, *book, sheet, strings, styles, is1904);
        zip.ReadXml(relation->Target, [&](QXmlStreamReader &AXml) { reader.Read(AXml); });
    }
    return book;
}
