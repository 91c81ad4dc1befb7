// This file contains the paragraph and grid words of the "pdf" module
// (see uQelPdfModule.h): "#pdf_multi" splits plain paragraphs over columns,
// "#pdf_multibb" draws paragraphs with markup, "#pdf_textmax" shrinks one
// paragraph to a height, "#pdf_gdef", "#pdf_grow" and "#pdf_gend" draw a
// grid of bordered cells.  Every parameter is read before anything is
// drawn: a function in one of them may run code that ends the document.
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelPdfModule.h"
#include "uQelPdfParagraph.h"
#include "uQelValues.h"

#include <QPainter>
#include <algorithm>

namespace {

// Measures and paints paragraphs and grid rows at the vertical position FY of the current column.
// FY is the state all of it shares: painted text or a finished row moves it down, and PdfNewColumn
// is called when the rest of the page is too short. The three paragraph words read the same
// parameters through ReadParagraphParams and differ in how they handle text that does not fit. The
// grid keeps its widths and defaults in FGrid between lines, so "#pdf_gdef" has to run before the
// rows and the closing line that use them.
constexpr float KShrink = 0.95f;
constexpr float KSmallestSize = 1;
constexpr float KMaxSpacing = 1000; // points, either way

// A text cut at its line breaks (CR LF, LF, CR).
QStringList paragraphLines(QString AText)
{
    // CR LF has to go first: replacing CR alone before it would turn one CR LF into two breaks and
    // add an empty line. An empty text still gives one empty line, because split keeps empty
    // parts.
    AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    AText.replace(u'\r', u'\n');
    return AText.split(u'\n');
}

} // namespace

// The values of one line, ready for drawing: margins and MaxHeight already have FZoom applied,
// while Size and Spacing stay as they were read. MaxHeight stays 0 unless the caller asked for
// "h".
struct TQelPdfModule::TParagraphParams {
    TQelPdfParagraphAlign Align = paLeft;
    float Left = 0, Right = 0; // points from the column's edges
    float MarginBottom = 0, MarginBottomParagraph = 0;
    float Size = 10, Spacing = 5;
    QColor Color = Qt::black;
    float MaxHeight = 0;
    QString Text;
};

// AWord is the word the parameters are read for. AMaxHeight adds "h", which only "#pdf_textmax"
// asks for.
TQelPdfModule::TParagraphParams TQelPdfModule::ReadParagraphParams(const QString &AWord,
                                                                   bool AMaxHeight)
{
    TParagraphParams params;
    params.Align = QelPdfAlignFromKey(ParamRawLower("a"), paLeft);
    params.Left = ParamMm(AWord, "l", 18) * FZoom;
    params.Right = ParamMm(AWord, "r", 15) * FZoom;
    params.MarginBottom = ParamMm(AWord, "mb", 20) * FZoom;
    params.MarginBottomParagraph = ParamMm(AWord, "mbp", 20) * FZoom;
    params.Size = ParamPoints(AWord, "s", 10);
    // The default spacing is half the size, so "s" has to be read first: a size of 12 gives a
    // spacing of 6. A negative "d" is allowed and pulls the next paragraph up.
    params.Spacing = ParamNumber(AWord, "d", params.Size / 2, -KMaxSpacing, KMaxSpacing);
    params.Color = ParamColor("cl");
    if (AMaxHeight)
        params.MaxHeight = ParamMm(AWord, "h", 10) * FZoom;
    params.Text = ParamTextLine();
    return params;
}

// Depends on the current column, so callers ask again for each paragraph instead of keeping the
// value over a column step. A column from 0 to 300 with margins of 50 and 40 leaves 210.
float TQelPdfModule::ParagraphWidth(const TParagraphParams &AParams) const
{
    const TQelPdfColumn &column = CurrentColumn();
    return column.Right - column.Left - AParams.Right - AParams.Left;
}

// Leaves FY alone: the caller adds the height and its own spacing. Column and FY are taken at the
// time of the call, so a column step has to come before it.
void TQelPdfModule::PaintParagraph(const TQelPdfParagraph &AParagraph,
                                   const TParagraphParams &AParams)
{
    const QPointF topLeft(qreal(CurrentColumn().Left + AParams.Left), qreal(FY));
    AParagraph.Paint(*Painter(), topLeft);
}

// --- "#pdf_multi" ------------------------------------------------------------------------

void TQelPdfModule::CmdMulti(TQelPdfModule &AModule, int)
{
    AModule.Multi(QStringLiteral("#pdf_multi"));
}

// Each line of the text becomes a paragraph of its own. Two margins are tested: "mb" decides
// whether this paragraph has to be split, "mbp" whether the next one starts in a new column.
void TQelPdfModule::Multi(const QString &AWord)
{
    if (!Condition())
        return;
    const TParagraphParams params = ReadParagraphParams(AWord, false);
    if (!CanDraw(AWord))
        return;
    const float pageHeight = float(FPageSize.height());
    for (const QString &line : paragraphLines(params.Text)) {
        const auto paragraph = MakeParagraph(QelPdfPlainRuns(line, params.Size, params.Color),
                                             params.Align, ParagraphWidth(params));
        // On a page 842 high, with FY at 700, a height of 90 and a margin of 57, the sum is 847
        // and the paragraph is split.
        if (FY + paragraph->Height() + params.MarginBottom > pageHeight) {
            // FittingBlank cuts only at blanks, so the added one gives the last word a place to
            // cut behind it as well.
            SplitParagraph(line + u' ', params);
        } else {
            PaintParagraph(*paragraph, params);
            FY += paragraph->Height() + params.Spacing;
        }
        // Runs after a split as well, with the FY that SplitParagraph left behind its last part.
        if (FY + params.MarginBottomParagraph > pageHeight)
            PdfNewColumn();
    }
}

// Paints the part that fits, steps to the next column and goes on with the
// rest.  When nothing fits, one column step is taken and the text tried
// again; nothing fitting right after a step fails the line.
void TQelPdfModule::SplitParagraph(const QString &AText, const TParagraphParams &AParams)
{
    QString text = AText;
    bool afterStep = false;
    for (;;) {
        // Worked out anew on each pass, since a column step changes the position and may change
        // the width too.
        const float available = float(FPageSize.height()) - FY - AParams.MarginBottom;
        const auto whole = MakeParagraph(QelPdfPlainRuns(text, AParams.Size, AParams.Color),
                                         AParams.Align, ParagraphWidth(AParams));
        if (whole->Height() <= available) {
            PaintParagraph(*whole, AParams);
            FY += whole->Height() + AParams.Spacing;
            return;
        }
        const qsizetype blank = FittingBlank(text, whole->Height(), available, AParams);
        if (blank < 0) {
            // Keeps the loop from stepping through columns forever: a word too tall for a fresh
            // column would not fit the following one either.
            if (afterStep)
                throw EQelError(QStringLiteral("unable to split"));
            PdfNewColumn();
            afterStep = true;
            continue;
        }
        const auto part =
            MakeParagraph(QelPdfPlainRuns(text.left(blank), AParams.Size, AParams.Color),
                          AParams.Align, ParagraphWidth(AParams));
        PaintParagraph(*part, AParams);
        PdfNewColumn();
        // A painted part counts as a step too, so the rest gets a single try in the new column
        // before the line fails.
        afterStep = true;
        // Drops the blank that was cut at, so the next part does not start with it: "aa bb cc "
        // cut at 5 gives "aa bb" and "cc ". The cut is at 1 or later, so the text gets shorter
        // each time and the loop ends.
        text = text.mid(blank + 1);
    }
}

// The blank before which the longest part found fits AAvailable, scanning
// down from the estimate by the heights; -1 when none does.
qsizetype TQelPdfModule::FittingBlank(const QString &AText, float AHeight, float AAvailable,
                                      const TParagraphParams &AParams) const
{
    // Nothing is left once FY has reached the bottom margin. Written as a negated comparison, the
    // test also catches NaN.
    if (!(AAvailable > 0) || !(AHeight > 0))
        return -1;
    // Assumes that height grows with the number of characters and adds a tenth, because the scan
    // only goes down. 1000 characters 400 high with 100 available start at 275 instead of 250. The
    // limit of size - 1 keeps the index inside the text.
    const double estimate = double(AText.size()) * 1.1 * double(AAvailable) / double(AHeight);
    const qsizetype start =
        std::min<qsizetype>(qsizetype(std::llround(estimate)), AText.size() - 1);
    // Stops at 1, as a blank at 0 would give an empty part that makes no progress.
    for (qsizetype i = start; i >= 1; --i) {
        if (AText.at(i) != u' ')
            continue;
        // Every blank tried costs a full layout, which is why the scan starts near the expected
        // place and not at the end of the text.
        const auto part = MakeParagraph(QelPdfPlainRuns(AText.left(i), AParams.Size, AParams.Color),
                                        AParams.Align, ParagraphWidth(AParams));
        if (part->Height() <= AAvailable)
            return i;
    }
    return -1;
}

// --- "#pdf_multibb" and "#pdf_textmax" ---------------------------------------------------

void TQelPdfModule::CmdMultiBB(TQelPdfModule &AModule, int)
{
    AModule.MultiBB(QStringLiteral("#pdf_multibb"));
}

// Does not split: a paragraph that does not fit moves to the next column as a whole and is painted
// there whatever its height.
void TQelPdfModule::MultiBB(const QString &AWord)
{
    if (!Condition())
        return;
    const TParagraphParams params = ReadParagraphParams(AWord, false);
    if (!CanDraw(AWord))
        return;
    // Made once outside the loop and handed to every line's parse, so it is not reset to the
    // parameters between lines.
    TQelPdfMarkupState state{params.Size, params.Color, params.Align};
    for (const QString &line : paragraphLines(params.Text)) {
        const TQelPdfMarkupResult markup = QelPdfParseMarkup(line, state, mtSize | mtSpacing);
        // A spacing set in the markup counts for its own line only; the others use "d".
        const float spacing = markup.HasSpacing ? markup.Spacing : params.Spacing;
        const auto paragraph = MakeParagraph(markup.Runs, markup.Align, ParagraphWidth(params));
        if (FY + paragraph->Height() + params.MarginBottomParagraph > float(FPageSize.height()))
            PdfNewColumn();
        PaintParagraph(*paragraph, params);
        FY += paragraph->Height() + spacing;
    }
}

void TQelPdfModule::CmdTextMax(TQelPdfModule &AModule, int)
{
    AModule.TextMax(QStringLiteral("#pdf_textmax"));
}

// Takes the text as one paragraph without cutting it at line breaks, because the height limit
// applies to the whole.
void TQelPdfModule::TextMax(const QString &AWord)
{
    if (!Condition())
        return;
    const TParagraphParams params = ReadParagraphParams(AWord, true);
    if (!CanDraw(AWord))
        return;
    float size = params.Size;
    std::unique_ptr<TQelPdfParagraph> paragraph;
    for (;;) {
        // The runs carry their size, so each pass parses the text again with a fresh state in the
        // smaller size.
        TQelPdfMarkupState state{size, params.Color, params.Align};
        TQelPdfMarkupResult markup = QelPdfParseMarkup(params.Text, state, 0);
        paragraph = MakeParagraph(markup.Runs, markup.Align, ParagraphWidth(params));
        if (paragraph->Height() <= params.MaxHeight)
            break;
        // Sizes go 10, 9.5, 9.025 and so on. The loop ends before a size below 1, logs a warning
        // and keeps the last paragraph, which is then painted although it is taller than "h".
        if (size * KShrink < KSmallestSize) {
            FInter->DoLog(QStringLiteral("W"),
                          AWord + QStringLiteral(", text does not fit into h"));
            break;
        }
        size *= KShrink;
    }
    if (FY + paragraph->Height() + params.MarginBottomParagraph > float(FPageSize.height()))
        PdfNewColumn();
    PaintParagraph(*paragraph, params);
    FY += paragraph->Height() + params.Spacing;
}

// --- Grid --------------------------------------------------------------------------------

void TQelPdfModule::CmdGDef(TQelPdfModule &AModule, int)
{
    if (AModule.Condition())
        AModule.GridDefine();
}

// Draws nothing; it moves FY down by "d" and fills FGrid for the rows that follow.
void TQelPdfModule::GridDefine()
{
    const QString word = QStringLiteral("#pdf_gdef");
    FY += ParamMm(word, "d", 0) * FZoom;
    const int count = ParamInt(word, "cc", 2);
    FGrid.ColCount = count;
    FGrid.Width = 0;
    // Columns count from 1, so "cw1" is stored at index 1. A count of 0 or less reads no widths
    // and leaves a grid without columns.
    for (int i = 1; i <= count; ++i) {
        // Guards the index into ColWidths: with "cc" at 21 the widths 1 to 20 are read first, then
        // the line fails.
        if (i > TQelPdfGrid::KMaxColumns)
            throw EQelError(word + QStringLiteral(", cc above 20: ") + IntToStr(count));
        const QByteArray name = "cw" + QByteArray::number(i);
        FGrid.ColWidths[size_t(i)] = ParamMm(word, name.constData(), 10) * FZoom;
        FGrid.Width += FGrid.ColWidths[size_t(i)];
    }
    // Stored without FZoom, as are the margins below: GridRow uses them as parameter defaults and
    // multiplies there. Scaling here too would apply the zoom twice. Left is used directly and is
    // therefore scaled at once.
    FGrid.DefaultRowHeight = ParamMm(word, "h", 10);
    FGrid.Left = ParamMm(word, "l", 18) * FZoom;
    FGrid.MarginBottom = ParamMm(word, "mb", 15);
    FGrid.MarginLeft = ParamMm(word, "ml", 1);
    FGrid.MarginRight = ParamMm(word, "mr", 1);
    FGrid.MarginTop = ParamMm(word, "mt", 1);
    FGrid.DrawLines = ParamBool("dl", true);
}

namespace {

// One cell of a grid row as its parameters give it.
struct TGridCell {
    int Span = 1;
    QString Text;
    // Kept as a key until the row is drawn, because a cell without a usable one takes over the
    // alignment reached by the cell before it.
    QString AlignKey;
    QColor Color;
    float Size = 10;
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0; // points
};

} // namespace

void TQelPdfModule::CmdGRow(TQelPdfModule &AModule, int)
{
    if (AModule.Condition())
        AModule.GridRow();
}

// Works in two passes: it reads all cells, then draws them from left to right. The row is as high
// as "h" says; taller text does not stretch it.
void TQelPdfModule::GridRow()
{
    const QString word = QStringLiteral("#pdf_grow");
    const float height = ParamMm(word, "h", FGrid.DefaultRowHeight) * FZoom;
    const float marginBottom = ParamMm(word, "mb", 15) * FZoom;
    std::vector<TGridCell> cells;
    // n is the column a cell starts in, not the number of the cell. After a first cell with "cs1"
    // at 2, the next cell reads "c3", "a3" and so on.
    for (int n = 1; n <= FGrid.ColCount;) {
        const auto name = [n](const char *APrefix) {
            return QByteArray(APrefix) + QByteArray::number(n);
        };
        TGridCell cell;
        // At least 1, because n moves on by the span and 0 would keep the loop at the same column.
        cell.Span = std::max(1, ParamInt(word, name("cs").constData(), 1));
        // Keeps the summing of widths below inside ColWidths: a cell starting in column 19 may
        // span 20 - 19 + 1 = 2 columns.
        if (cell.Span > TQelPdfGrid::KMaxColumns - n + 1)
            throw EQelError(word + QStringLiteral(", cs") + IntToStr(n) +
                            QStringLiteral(" reaches past column 20"));
        cell.Text = ParamTextPair(QString::fromLatin1(name("cn")), QString::fromLatin1(name("c")));
        cell.AlignKey = ParamRawLower(name("a").constData());
        cell.Color = ParamColor(name("cl").constData());
        cell.Size = ParamPoints(word, name("s").constData(), 10);
        cell.MarginLeft = ParamMm(word, name("ml").constData(), FGrid.MarginLeft) * FZoom;
        cell.MarginRight = ParamMm(word, name("mr").constData(), FGrid.MarginRight) * FZoom;
        cell.MarginTop = ParamMm(word, name("mt").constData(), FGrid.MarginTop) * FZoom;
        cells.push_back(cell);
        n += cell.Span;
    }
    if (!CanDraw(word))
        return;

    const float left = FGrid.Left;
    // Only the top and left lines are drawn here. Each cell adds its right line, and the bottom is
    // the top line of the next row or the line of "#pdf_gend".
    if (FGrid.DrawLines) {
        PdfDrawLine(QPointF(qreal(left), qreal(FY)), QPointF(qreal(left + FGrid.Width), qreal(FY)));
        PdfDrawLine(QPointF(qreal(left), qreal(FY)), QPointF(qreal(left), qreal(FY + height)));
    }
    float x = left;
    int n = 1;
    TQelPdfParagraphAlign align = paLeft;
    for (const TGridCell &cell : cells) {
        // The right edge is x plus the widths of all columns spanned: from 50, columns of 30 and
        // 40 give 120. It becomes the left edge of the next cell.
        float right = x;
        for (int i = n; i < n + cell.Span; ++i)
            right += FGrid.ColWidths[size_t(i)];
        align = QelPdfAlignFromKey(cell.AlignKey, align);
        TQelPdfMarkupState state{cell.Size, cell.Color, align};
        const float width = right - x - cell.MarginLeft - cell.MarginRight;
        // A position of its own for each cell, so that all cells start at the same top while FY
        // stays at the row's upper edge.
        float y = FY + cell.MarginTop;
        for (const QString &line : paragraphLines(cell.Text)) {
            const TQelPdfMarkupResult markup = QelPdfParseMarkup(line, state, mtSize);
            const auto paragraph = MakeParagraph(markup.Runs, markup.Align, width);
            paragraph->Paint(*Painter(), QPointF(qreal(x + cell.MarginLeft), qreal(y)));
            y += paragraph->Height();
        }
        // Takes the alignment as the markup left it, so a change inside this cell also reaches the
        // next one.
        align = state.Align;
        if (FGrid.DrawLines)
            PdfDrawLine(QPointF(qreal(right), qreal(FY)),
                        QPointF(qreal(right), qreal(FY + height)));
        x = right;
        n += cell.Span;
    }
    FY += height;
    // Tested after the row, so the step is for the row that follows. With a page of 842 and a
    // margin of 42, an FY of 805 is past 800 and starts a new column.
    if (FY > float(FPageSize.height()) - marginBottom)
        PdfNewColumn();
}

void TQelPdfModule::CmdGEnd(TQelPdfModule &AModule, int)
{
    // The condition comes first, so a line whose condition is false never gets to CanDraw.
    if (!AModule.Condition() || !AModule.CanDraw(QStringLiteral("#pdf_gend")))
        return;
    const TQelPdfGrid &grid = AModule.FGrid;
    if (grid.DrawLines)
        AModule.PdfDrawLine(QPointF(qreal(grid.Left), qreal(AModule.FY)),
                            QPointF(qreal(grid.Left + grid.Width), qreal(AModule.FY)));
}
