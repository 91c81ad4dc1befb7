// This file contains the code export file (see uQelCodeExport.h).
#include "uQelCodeExport.h"

#include "dmMain.h"
#include "uQelCodeItem.h"
#include "uQelCodeTrees.h"
#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"
#include "uQelTextRules.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

// Writer and parser share this marker. The parser compares the whole line exactly, so a line with
// a leading space before the marker counts as ordinary text.
const QString KBlockStart = QStringLiteral("@@code@@");
const QString KCrLf = QStringLiteral("\r\n");

// The characters of Windows-1252 at 0x80 to 0x9F (0: not assigned).
constexpr char16_t KCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character; -1 when it has none.
int Cp1252Byte(char16_t AChar)
{
    // These characters have the same number in Windows-1252 and Unicode. The gap from 0x80 to 0x9F
    // is left to the table, where the position gives the byte: 0x20AC at index 0 becomes 0x80,
    // 0x2122 at index 25 becomes 0x99.
    if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF))
        return AChar;
    for (int i = 0; i < 32; ++i)
        if (KCp1252High[i] == AChar && AChar != 0)
            return 0x80 + i;
    return -1;
}

// A byte without an assigned character keeps its number, so decoding cannot fail: 0x81 becomes
// U+0081. Cp1252Byte has no byte for that character, so such a text is written as UTF-8 when
// exported again.
QChar Cp1252Char(unsigned char AByte)
{
    if (AByte >= 0x80 && AByte < 0xA0 && KCp1252High[AByte - 0x80])
        return QChar(KCp1252High[AByte - 0x80]);
    return QChar(AByte);
}

// Writes an item before its children, so the top item is the first block; the import relies on
// this when it chooses the parent of block 0.
void AppendBlocks(QTreeWidgetItem *AItem, QString &AText)
{
    TCodeItemData *data = nullptr;
    // An item without data adds no block, but its children are still visited. The last CR LF
    // closes the block and is not part of the code, so code that itself ends in a line break keeps
    // it.
    if (TQelCodeTrees::GetData(QelTreeViewItemCast(AItem), data))
        AText += KBlockStart + KCrLf + data->ID() + KCrLf + data->Name() + KCrLf + data->Parent() +
                 KCrLf + data->Code() + KCrLf;
    for (int i = 0; i < AItem->childCount(); ++i)
        AppendBlocks(AItem->child(i), AText);
}

// The lines of a text: CR LF, LF and CR end a line; a final line break
// starts no further line.
QStringList TextLines(const QString &AText)
{
    QString text = AText;
    // CR LF has to be replaced first; otherwise its CR would become a second line break.
    text.replace(KCrLf, QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    // An empty text has no lines, but a text of one line break has one empty line, which is why
    // the original text is tested too.
    return text.isEmpty() && AText.isEmpty() ? QStringList() : text.split(u'\n');
}

struct TStoredRow {
    QString Id, Name, Parent;
    QDateTime DateChg;
};

// Every row of the command table: lower-cased id -> its row.
QHash<QString, TStoredRow> ReadStoredRows(TdataMain &ADm, TQelDbCon &ACon)
{
    // Table and column names cannot be bound as parameters and go into the statement as text;
    // QelImportExportBlocks checks both before coming here. The column order must match the
    // indexes 0 to 3 read below.
    ADm.QueryPrepare(&ACon, "command",
                     QStringLiteral("select %1, name, parent, datechg from %2")
                         .arg(ACon.CommandTableId, ACon.CommandTable));
    TQelDatasetPtr ds = ADm.QueryOpen(&ACon, "command");
    // Raises instead of returning an empty map, which would make every block look new and be
    // inserted.
    if (!ds || !ds->Active())
        throw EQelError(QStringLiteral("The command table could not be read"));
    QHash<QString, TStoredRow> rows;
    for (int row = 0; row < ds->RecordCount(); ++row) {
        TStoredRow stored{ds->TextAt(row, 0), ds->TextAt(row, 1), ds->TextAt(row, 2),
                          TQelCodeTrees::DateChgOf(ds->ValueAt(row, 3))};
        // The lower-cased key makes the lookup by id ignore case; the row itself keeps the id as
        // stored.
        rows.insert(QelLower(stored.Id), stored);
    }
    return rows;
}

// Names must be unique without regard to case, but a block may keep its own. With a stored row A
// named "Main", block "a" named "main" passes, while block "B" with that name raises.
void CheckNameFree(const QHash<QString, TStoredRow> &ARows, const TQelExportBlock &ABlock)
{
    for (const TStoredRow &row : ARows)
        if (QelSameText(row.Name, ABlock.Name) && !QelSameText(row.Id, ABlock.Id))
            throw EQelError(QStringLiteral("Name already used by another code item: ") +
                            ABlock.Name);
}

void WriteBlocks(TdataMain &ADm, TQelDbCon &ACon, const std::vector<TQelExportBlock> &ABlocks,
                 const QString &AFirstParent)
{
    QHash<QString, TStoredRow> rows = ReadStoredRows(ADm, ACon);
    for (size_t i = 0; i < ABlocks.size(); ++i) {
        const TQelExportBlock &block = ABlocks[i];
        // Checked against the map, which includes the blocks already written, so a name repeated
        // within the file is found and a name given up by an earlier block is free.
        CheckNameFree(rows, block);
        const auto stored = rows.constFind(QelLower(block.Id));
        const bool exists = stored != rows.constEnd();
        // Later blocks take their parent from the file. The first one does not: an existing row
        // stays where it is, and a new one goes below AFirstParent.
        QString parent = block.Parent;
        // A row is never its own parent, even when it is the selected one.
        if (i == 0)
            parent = exists ? stored->Parent
                            : (QelSameText(AFirstParent, block.Id) ? QString() : AFirstParent);
        QDateTime date = exists ? stored->DateChg : QDateTime();
        // The change date read with the row goes along with the write; a false result is treated
        // as a conflict and ends the whole import.
        if (!ADm.WriteCommand("default", block.Id, block.Name, block.Code, parent,
                              exists ? u'U' : u'I', date))
            throw EQelError(QStringLiteral("The code item was changed meanwhile: ") + block.Name);
        // Keeps the map in step, so a second block with the same id becomes an update. The insert
        // may move the entries, so the iterator above must not be used after it.
        rows.insert(QelLower(block.Id), {block.Id, block.Name, parent, date});
    }
}

} // namespace

QString QelCodeExportText(TQelTreeViewItem *ATop)
{
    QString text;
    if (ATop)
        AppendBlocks(ATop, text);
    return text;
}

// Writes one byte per character as long as Windows-1252 can hold them. The first character it
// lacks discards the bytes so far, and the whole text becomes UTF-8 with a byte order mark, by
// which the decoder tells the two apart.
QByteArray QelEncodeExportText(const QString &AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size());
    for (const QChar c : AText) {
        const int byte = Cp1252Byte(c.unicode());
        if (byte < 0)
            return QByteArrayLiteral("\xEF\xBB\xBF") + AText.toUtf8();
        bytes.append(char(byte));
    }
    return bytes;
}

// The marks are tested first, because the fallback accepts any bytes and would turn a marked file
// into wrong characters.
QString QelDecodeExportText(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(ABytes.mid(3));
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(ABytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE);
        // The mark has already settled the byte order, so its two bytes are cut off before
        // decoding.
        return decoder(ABytes.mid(2));
    }
    QString text;
    text.reserve(ABytes.size());
    for (const char byte : ABytes)
        text.append(Cp1252Char(static_cast<unsigned char>(byte)));
    return text;
}

void QelWriteExportFile(const QString &AFileName, const QString &AText)
{
    // Writes to a temporary file that replaces the target only on commit, so an error leaves an
    // existing file as it was.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EQelError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
    const QByteArray bytes = QelEncodeExportText(AText);
    // A short write skips the commit through the short-circuit, so an incomplete file never
    // replaces the target.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EQelError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, file.errorString()));
}

std::vector<TQelExportBlock> QelParseExportText(const QString &AText)
{
    std::vector<TQelExportBlock> blocks;
    QStringList code;
    // Counts the lines since the marker: 0 is the id, 1 the name, 2 the parent, and from 3 on they
    // are code. An empty parent still needs its line, because only the position tells the fields
    // apart.
    int counter = -1;
    // Stores the collected lines in the newest block. The code is joined with CR LF, whichever
    // line ends the file had.
    auto finish = [&] {
        if (!blocks.empty())
            blocks.back().Code = code.join(KCrLf);
        code.clear();
    };
    for (const QString &line : TextLines(AText)) {
        if (line == KBlockStart) {
            if (!blocks.empty())
                finish();
            blocks.emplace_back();
            counter = 0;
            continue;
        }
        if (counter == 0)
            blocks.back().Id = line;
        else if (counter == 1)
            blocks.back().Name = line;
        else if (counter == 2)
            blocks.back().Parent = line;
        else
            code << line;
        ++counter;
    }
    // The last block has no marker after it, so its code is stored here; with no block at all this
    // does nothing to the list.
    finish();
    return blocks;
}

std::vector<TQelExportBlock> QelReadExportFile(const QString &AFileName)
{
    QFile file(AFileName);
    // Opened without text mode, so the bytes, including UTF-16 line ends, reach the decoder
    // unchanged.
    if (!file.open(QIODevice::ReadOnly))
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    return QelParseExportText(QelDecodeExportText(file.readAll()));
}

int QelImportExportBlocks(TdataMain &ADm, const std::vector<TQelExportBlock> &ABlocks,
                          const QString &AFirstParent)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    QelCheckSqlIdentifier(con.CommandTable);
    QelCheckSqlIdentifier(con.CommandTableId);
    // Leaves before a transaction is started, as there is nothing to write.
    if (ABlocks.empty())
        return 0;
    // Stands outside the try, so a failed start does not lead to a rollback.
    ADm.StartTransaction("default");
    try {
        WriteBlocks(ADm, con, ABlocks, AFirstParent);
        ADm.Commit("default");
    } catch (...) {
        // Any error undoes the blocks already written, so the import takes effect as a whole or
        // not at all; the rethrow hands the original error to the caller.
        ADm.Rollback("default");
        throw;
    }
    // Counts blocks, inserted and updated alike.
    return int(ABlocks.size());
}
