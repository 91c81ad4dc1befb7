// This file contains QelSaveXlsx (see uQelXlsWriter.h).
#include "uQelXlsWriter.h"

#include "uQelAtomicFile.h"
#include "uQelError.h"
#include "uQelXlsWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <unzip.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

const char *numberFormat(TQelXlsNumberFormat AFormat)
{
    switch (AFormat) {
    case xnCurr:
        return "0.00";
    case xnCurr4:
        return "0.0000";
    case xnInt:
        return "0";
    case xnDate:
        return "dd.mm.yyyy";
    case xnDateMin:
        return "dd.mm.yyyy hh:mm";
    case xnDateSek:
        return "dd.mm.yyyy hh:mm:ss";
    case xnNone:
        break;
    }
    return nullptr;
}

uint8_t alignment(TQelXlsHAlign AAlign)
{
    switch (AAlign) {
    case xhLeft:
        return LXW_ALIGN_LEFT;
    case xhCenter:
        return LXW_ALIGN_CENTER;
    case xhRight:
        return LXW_ALIGN_RIGHT;
    case xhJustify:
        return LXW_ALIGN_JUSTIFY;
    case xhGeneral:
        break;
    }
    return LXW_ALIGN_NONE;
}

uint8_t verticalAlignment(TQelXlsVAlign AAlign)
{
    switch (AAlign) {
    case xvTop:
        return LXW_ALIGN_VERTICAL_TOP;
    case xvCenter:
        return LXW_ALIGN_VERTICAL_CENTER;
    case xvBottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    case xvDefault:
        break;
    }
    return LXW_ALIGN_NONE;
}

// The program's colour (red in the low byte) as RGB; libxlsxwriter takes
// 0 for "no colour" and has its own value for black.
lxw_color_t rgb(quint32 AColor)
{
    const lxw_color_t color = ((AColor & 0xFF) << 16) | (AColor & 0xFF00) | ((AColor >> 16) & 0xFF);
    return color == 0 ? lxw_color_t(LXW_COLOR_BLACK) : color;
}

// The borders are in the file format's order, which libxlsxwriter keeps.
static_assert(int(xbSlantDashDot) == int(LXW_BORDER_SLANT_DASH_DOT));

// One save: the libxlsxwriter workbook and the formats of the model's styles.
class TXlsxSave {
public:
    TXlsxSave(const TQelXlsWorkbook &AModel, const QString &AFileName, const QString &ATempName)
        : FModel(AModel), FFileName(AFileName), FFormats(size_t(AModel.StyleCount()), nullptr),
          FUtf8(size_t(AModel.TextCount()))
    {
        // The library's own scratch files go beside the workbook, not to
        // the system's temporary folder: a full disk there is not seen.
        FTempFolder = QFile::encodeName(QFileInfo(ATempName).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = FTempFolder.data();
        FBook = workbook_new_opt(QFile::encodeName(ATempName).constData(), &options);
        if (!FBook)
            Fail(QStringLiteral("the workbook cannot be created"));
    }
    ~TXlsxSave()
    {
        if (FBook)
            workbook_close(FBook); // only after a failure; the file is removed
    }
    TXlsxSave(const TXlsxSave &) = delete;
    TXlsxSave &operator=(const TXlsxSave &) = delete;

    void Run()
    {
        for (int i = 0; i < FModel.SheetCount(); ++i)
            WriteSheet(FModel.Sheet(i));
        const lxw_error error = workbook_close(std::exchange(FBook, nullptr));
        Check(error);
    }

private:
    [[noreturn]] void Fail(const QString &AText) const
    {
        throw EQelError(QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, AText));
    }
    void Check(lxw_error AError) const
    {
        if (AError != LXW_NO_ERROR)
            Fail(QString::fromUtf8(lxw_strerror(AError)));
    }

    lxw_format *Format(quint32 AStyle)
    {
        if (AStyle == 0)
            return nullptr;
        lxw_format *&format = FFormats[AStyle];
        if (!format)
            format = MakeFormat(FModel.Style(AStyle));
        return format;
    }

    // A text of the model in UTF-8, converted once however many cells
    // show it.
    const char *Utf8(double AIndex)
    {
        const auto index = size_t(AIndex);
        QByteArray &text = FUtf8[index];
        if (text.isNull())
            text = FModel.Text(quint32(index)).toUtf8();
        return text.constData();
    }

    lxw_format *MakeFormat(const TQelXlsStyle &AStyle)
    {
        lxw_format *format = workbook_add_format(FBook);
        if (const char *pattern = numberFormat(AStyle.NumberFormat))
            format_set_num_format(format, pattern);
        if (AStyle.HAlign != xhGeneral)
            format_set_align(format, alignment(AStyle.HAlign));
        if (AStyle.VAlign != xvDefault)
            format_set_align(format, verticalAlignment(AStyle.VAlign));
        if (AStyle.Background != KXlsNoColor)
            format_set_bg_color(format, rgb(AStyle.Background));
        if (AStyle.FontColor != KXlsNoColor)
            format_set_font_color(format, rgb(AStyle.FontColor));
        if (AStyle.FontStyle & xfBold)
            format_set_bold(format);
        if (AStyle.FontStyle & xfItalic)
            format_set_italic(format);
        if (AStyle.FontStyle & xfUnderline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (AStyle.FontStyle & xfStrikeOut)
            format_set_font_strikeout(format);
        format_set_top(format, AStyle.Borders[xsTop]);
        format_set_left(format, AStyle.Borders[xsLeft]);
        format_set_right(format, AStyle.Borders[xsRight]);
        format_set_bottom(format, AStyle.Borders[xsBottom]);
        return format;
    }

    void WriteSheet(const TQelXlsSheet &ASheet)
    {
        lxw_worksheet *sheet = workbook_add_worksheet(FBook, ASheet.Title().toUtf8().constData());
        if (!sheet)
            Fail(QStringLiteral("the sheet title \"%1\" is refused").arg(ASheet.Title()));
        if (ASheet.FreezeRows() > 0 || ASheet.FreezeColumns() > 0)
            worksheet_freeze_panes(sheet, lxw_row_t(ASheet.FreezeRows()),
                                   lxw_col_t(ASheet.FreezeColumns()));
        for (const auto &[column, pixels] : ASheet.ColumnWidths())
            Check(worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column),
                                              uint32_t(qMax(0.0, pixels) + 0.5), nullptr));
        const auto &spans = ASheet.Spans();
        auto span = spans.begin();
        const std::vector<TQelXlsRow> &rows = ASheet.Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            const TQelXlsRow &row = rows[r];
            if (row.Height >= 0)
                Check(worksheet_set_row(sheet, lxw_row_t(r), row.Height, nullptr));
            for (size_t c = 0; c < row.Cells.size(); ++c) {
                while (span != spans.end() && span->first < std::pair(int(r), int(c)))
                    WriteSpan(sheet, span++, nullptr);
                if (span != spans.end() && span->first == std::pair(int(r), int(c)))
                    WriteSpan(sheet, span++, &row.Cells[c]);
                WriteCell(sheet, lxw_row_t(r), lxw_col_t(c), row.Cells[c]);
            }
        }
        while (span != spans.end())
            WriteSpan(sheet, span++, nullptr);
    }

    // A merged range; its format is that of its first cell (none without one).
    void WriteSpan(lxw_worksheet *ASheet,
                   std::map<std::pair<int, int>, TQelXlsSpan>::const_iterator ASpan,
                   const TQelXlsCell *AFirstCell)
    {
        const auto [row, column] = ASpan->first;
        Check(worksheet_merge_range(ASheet, lxw_row_t(row), lxw_col_t(column),
                                    lxw_row_t(row + ASpan->second.Rows - 1),
                                    lxw_col_t(column + ASpan->second.Columns - 1), "",
                                    AFirstCell ? Format(AFirstCell->Style) : nullptr));
    }

    void WriteCell(lxw_worksheet *ASheet, lxw_row_t ARow, lxw_col_t ACol, const TQelXlsCell &ACell)
    {
        lxw_format *format = Format(ACell.Style);
        switch (ACell.Kind) {
        case xkEmpty:
            if (format)
                Check(worksheet_write_blank(ASheet, ARow, ACol, format));
            return;
        case xkText:
            Check(worksheet_write_string(ASheet, ARow, ACol, Utf8(ACell.Value), format));
            return;
        case xkNumber:
            Check(worksheet_write_number(ASheet, ARow, ACol, ACell.Value, format));
            return;
        case xkDate:
        case xkDateTime:
            Check(worksheet_write_number(ASheet, ARow, ACol, XlsSerialFromDayCount(ACell.Value),
                                         format));
            return;
        case xkFormula:
            Check(worksheet_write_formula(ASheet, ARow, ACol, Utf8(ACell.Value), format));
            return;
        }
    }

    const TQelXlsWorkbook &FModel;
    QString FFileName;
    QByteArray FTempFolder;             // the library's scratch folder
    lxw_workbook *FBook = nullptr;      // owned until closed
    std::vector<lxw_format *> FFormats; // by style; owned by FBook
    std::vector<QByteArray> FUtf8;      // by text, made when first written
};

// Whether the XML text that begins with AHead and ends with ATail closes
// its root element: the tail, blanks trimmed, is "</root>", or "/>" when
// the root's start tag closes itself.
bool ClosesItsRoot(const QByteArray &AHead, const QByteArray &ATail)
{
    qsizetype at = 0;
    while ((at = AHead.indexOf('<', at)) >= 0 && at + 1 < AHead.size() &&
           (AHead[at + 1] == '?' || AHead[at + 1] == '!'))
        ++at;
    if (at < 0 || at + 1 >= AHead.size())
        return false;
    qsizetype nameEnd = at + 1;
    while (nameEnd < AHead.size() && !QChar::isSpace(uchar(AHead[nameEnd])) &&
           AHead[nameEnd] != '>' && AHead[nameEnd] != '/')
        ++nameEnd;
    const QByteArray root = AHead.mid(at + 1, nameEnd - at - 1);
    if (root.isEmpty())
        return false;
    char quote = 0;
    qsizetype tagEnd = nameEnd;
    for (; tagEnd < AHead.size(); ++tagEnd) {
        const char c = AHead[tagEnd];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            break;
    }
    if (tagEnd >= AHead.size())
        return false;
    const QByteArray tail = ATail.trimmed();
    if (AHead[tagEnd - 1] == '/')
        return tail.endsWith("/>");
    return tail.endsWith("</" + root + '>');
}

// The first part of the written workbook AFile that is not whole, empty
// when every part is.  libxlsxwriter writes each part into a scratch file
// and packs it into the zip file; a write of a scratch file that falls
// short (a full disk, the file size limit) goes unseen by it, and the cut
// part is packed as if it were complete.  So every part is read back: it
// must inflate with its checksum right and, being XML, close its root
// element at its end (a cut part stops before that).
QString BrokenPart(const QString &AFile)
{
    constexpr qsizetype HeadSize = 4096;
    constexpr qsizetype TailSize = 256;
    unzFile zip = unzOpen64(QFile::encodeName(AFile).constData());
    if (!zip)
        return QStringLiteral("[zip directory]");
    const auto close = qScopeGuard([zip] { unzClose(zip); });
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            return QString::fromUtf8(name);
        const QString part = QString::fromUtf8(name);
        QByteArray head;
        QByteArray tail;
        int got = 0;
        while ((got = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0) {
            if (head.size() < HeadSize)
                head.append(chunk.constData(), qMin<qsizetype>(got, HeadSize - head.size()));
            if (got >= TailSize)
                tail = chunk.mid(got - TailSize, TailSize);
            else
                tail = (tail + chunk.left(got)).right(TailSize);
        }
        const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
        const bool xml =
            part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels"));
        if (!whole || (xml && !ClosesItsRoot(head, tail)))
            return part;
    }
    return QString();
}

} // namespace

void QelSaveXlsx(const TQelXlsWorkbook &AWorkbook, const QString &AFileName)
{
    QelWriteFileAtomicWith(AFileName, [&](const QString &ATempName) {
        TXlsxSave save(AWorkbook, AFileName, ATempName);
        save.Run();
        const QString broken = BrokenPart(ATempName);
        if (!broken.isEmpty())
            throw EQelError(QStringLiteral("Cannot create file \"%1\". The part %2 was not written "
                                           "whole (disk full or file too large)")
                                .arg(AFileName, broken));
    });
}
