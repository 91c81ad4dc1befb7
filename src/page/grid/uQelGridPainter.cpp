// This file contains the paint pass and the hit test of a grid (see
// uQelGridPainter.h).
#include "uQelGridPainter.h"

#include "uQelIconFont.h"
#include "uQelNumberRules.h"
#include "uQelPageUtils.h"
#include "uQelScaledNumbers.h"
#include "uQelSimpleGrid.h"
#include "uQelStyleColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Private-use code points: they have a shape only in the icon font, so GlyphText and
// TPass::GlyphFont check that a face has the glyph before it is drawn.
constexpr char32_t CGlyphChecked = 0xF14A;
constexpr char32_t CGlyphUnchecked = 0xF0C8;
constexpr char32_t CGlyphDotCircle = 0xF192;
constexpr char32_t CGlyphCircle = 0xF111;
constexpr char32_t CGlyphCheckCircle = 0xF058;
constexpr char32_t CGlyphTimesCircle = 0xF057;
constexpr char32_t CGlyphPlusCircle = 0xF055;
constexpr char32_t CGlyphMinusCircle = 0xF056;
constexpr char32_t CGlyphExclamation = 0xF06A;
constexpr char32_t CGlyphQuestion = 0xF059;
constexpr char32_t CGlyphLinkReadOnly = 0xF28D;
constexpr char32_t CGlyphLink = 0xF14D;
constexpr char32_t CGlyphSortDown = 0xF358;
constexpr char32_t CGlyphSortUp = 0xF35B;

// The blanks group the digits by three. Callers format the magnitude, trim the leftover blanks and
// only then put the minus in front, so the sign sits directly at the first digit.
const QString CIntPattern = QStringLiteral("# ### ### ###");
const QString CDec2Pattern = QStringLiteral("### ### ### ### ### ##0.00");
const QString CDec4Pattern = QStringLiteral("### ### ### ### ### ##0.0000");

// In these segments the column, not the cell, decides read-only state and inset, and in data rows
// the type as well.
bool IsGridSegment(TQelPageSegmentType AType)
{
    return AType == stGrid || AType == stXGrid || AType == stXXGrid;
}

// Only the first character counts: "yes" and "10" read as true, "no" and "01" as false. The empty
// test must come first because front() needs a character.
bool ReadsTrue(const QString &AText)
{
    return !AText.isEmpty() && QStringLiteral("1JYjy").contains(AText.front());
}

// An empty text gives a blank, which matches no case in the glyph switches and so ends in their
// default. Upper-casing makes "a" and "A" the same state.
QChar Letter(const QString &AText)
{
    return AText.isEmpty() ? QChar(u' ') : AText.front().toUpper();
}

// fromRgba keeps the alpha channel; the QColor constructor that takes a QRgb would make the colour
// opaque.
QColor ToColor(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

bool IsBreak(QChar AChar)
{
    return AChar == u'\n' || AChar == u'\r' || AChar == u'\t';
}

// One line: line breaks and tabs become blanks (a copy only when needed).
QString OneLine(const QString &AText)
{
    if (std::none_of(AText.cbegin(), AText.cend(), IsBreak))
        return AText;
    QString line = AText;
    // Each break is replaced one for one, so the length stays the same and "\r\n" becomes two
    // blanks.
    for (QChar &c : line)
        if (IsBreak(c))
            c = u' ';
    return line;
}

// The text of a glyph, or its plain fallback without the icon font.
QString GlyphText(char32_t ACodePoint)
{
    if (!QelIconAvailable(ACodePoint) && !QelIconAvailableSolid(ACodePoint))
        return QelIconFallbackText(ACodePoint);
    // The length of 1 is required, since a single code point has no terminating zero.
    return QString::fromUcs4(&ACodePoint, 1);
}

} // namespace

// Text that is no number comes back as it was, untrimmed. Zero becomes an empty text, and "007"
// loses its leading zeros because the parsed value is formatted, not the text.
QString QelGridIntText(const QString &AText)
{
    // A whole number keeps every digit; others are rounded first.
    if (const std::optional<qint64> whole = TryStrToInt64(AText.trimmed())) {
        const QString digits = QelGroupedDecimal(QString::number(*whole), 0, u' ').value_or(AText);
        return *whole == 0 ? QString() : digits;
    }
    const std::optional<double> value = TryStrToFloat(AText.trimmed());
    if (!value)
        return AText;
    // Halves round away from zero: "-2,5" or "-2.5", whichever the parser takes, becomes -3. A
    // value such as -0.4 rounds to a zero that is not below 0 and so gets no minus.
    const double rounded = std::round(*value);
    const QString digits = FormatFloat(CIntPattern, std::fabs(rounded)).trimmed();
    return rounded < 0 && !digits.isEmpty() ? QStringLiteral("-") + digits : digits;
}

// Tries the exact grouping of the digits first and goes through the currency type only when that
// gives no result. Text that neither can read is returned unchanged.
QString QelGridAmountText(const QString &AText, bool AFour)
{
    // Every digit of the cell's range, without the amounts' own type.
    if (const std::optional<QString> exact = QelGroupedDecimal(AText, AFour ? 4 : 2, u' '))
        return *exact;
    const std::optional<TQelCurrency> value = TryStrToCurr(AText.trimmed());
    if (!value)
        return AText;
    const TQelCurrency magnitude = TQelCurrency::FromRaw(std::abs(value->Raw));
    const QString digits = FormatCurr(AFour ? CDec4Pattern : CDec2Pattern, magnitude).trimmed();
    return value->Raw < 0 ? QStringLiteral("-") + digits : digits;
}

// Returns the code point to draw, or 0 for none. AGlyphType tells the two kinds of 0 apart: when
// true the cell is a glyph cell that stays blank, as for a ctTodo cell with "X"; when false
// PaintCell shows the normal text.
char32_t QelGridCellGlyph(TQelPageCellType AType, const QString &AText,
                          TQelPageCellType AColumnType, bool AReadOnly,
                          TQelPageSegmentType ASegmentType, bool &AGlyphType)
{
    AGlyphType = true;
    switch (AType) {
    case ctBool:
    case ctBool2:
        if (ReadsTrue(AText))
            return CGlyphChecked;
        // The empty box appears only if the column itself is ctBool; otherwise a false value
        // leaves the cell blank.
        return AColumnType == ctBool ? CGlyphUnchecked : 0;
    case ctRadio:
        return ReadsTrue(AText) ? CGlyphDotCircle : CGlyphCircle;
    case ctTodo:
        switch (Letter(AText).unicode()) {
        case u'A':
            return CGlyphDotCircle;
        case u'C':
            return CGlyphCheckCircle;
        case u'R':
            return CGlyphTimesCircle;
        default:
            return 0;
        }
    case ctTriPlus:
        switch (Letter(AText).unicode()) {
        case u'+':
            return CGlyphPlusCircle;
        case u'-':
            return CGlyphMinusCircle;
        case u'0':
            return CGlyphCircle;
        default:
            return 0;
        }
    case ctTriEx:
        switch (Letter(AText).unicode()) {
        case u'!':
            return CGlyphExclamation;
        case u'0':
            return CGlyphCircle;
        case u'?':
            return CGlyphQuestion;
        default:
            return 0;
        }
    case ctLink:
        if (AText.isEmpty())
            return 0;
        return AReadOnly ? CGlyphLinkReadOnly : CGlyphLink;
    case ctButton:
        return TQelPageUtils::GetButtonCodePoint(Letter(AText), ASegmentType);
    default:
        AGlyphType = false;
        return 0;
    }
}

// What a pass measures once and every cell uses.
struct TQelGridPainter::TPass {
    // References to Paint's arguments, so a pass must not outlive that call.
    QPainter &Painter;
    const TQelGridPaintState &State;
    const TQelStyleColors &Colors;
    TQelPageSegmentType SegmentType;
    int Lines;
    QFont TextFont;
    QFont IconFont;  // the regular face: outlines for the "off" states
    QFont SolidFont; // the solid face, for the glyphs the regular one lacks

    // The font of a glyph; the text font for its fallback text.
    const QFont &GlyphFont(char32_t ACode) const
    {
        // Asks the regular face first, then the solid one, and falls to the text font exactly when
        // GlyphText returns its plain fallback.
        if (QelIconAvailable(ACode))
            return IconFont;
        return QelIconAvailableSolid(ACode) ? SolidFont : TextFont;
    }
    // Paint fills this struct by position, so the members must keep the order of the list there.
    // The pen's width 0 gives a line one pixel wide at any scale.
    QPen Frame;
    QFontMetricsF Metrics;
};

// Moves the first visible index just far enough to show the selected one. With 10 first and 5
// visible, 10 to 14 are on screen: selecting 17 returns 13, selecting 7 returns 7, and 12 or a
// negative selection leaves 10.
int TQelGridPainter::BringIntoView(int AFirst, int ASelected, int AVisible)
{
    if (ASelected < 0)
        return AFirst;
    if (ASelected < AFirst)
        return ASelected;
    if (ASelected > AFirst + AVisible - 1)
        return ASelected - AVisible + 1;
    return AFirst;
}

// Rebuilds FPainted, then paints header, display and footer rows from top to bottom. DisplayRect
// and Mouse2Cell answer from that list, so they describe the last paint and not changes made
// since.
void TQelGridPainter::Paint(QPainter &APainter, const TQelGridPaintState &AState,
                            const TQelStyleColors &AColors)
{
    FPainted.clear();
    TPass pass{APainter,
               AState,
               AColors,
               FGrid.SegmentType(),
               std::max(FGrid.Columns().RowCount(), 1),
               AState.Font,
               QelIconFont(AState.Font),
               QelIconSolidFont(AState.Font),
               QPen(ToColor(AColors.HeaderBackground).darker(130), 0),
               QFontMetricsF(AState.Font, APainter.device())};
    FFont = AState.Font;
    APainter.setFont(pass.TextFont);
    APainter.fillRect(QRectF(-1, -1, AState.DeskWidth + 2, AState.DeskHeight + 2),
                      ToColor(AColors.BackgroundColor));
    // Room for the decimals, measured once in the text font so that the commas of all rows stand
    // in one line.
    FDec2 = pass.Metrics.horizontalAdvance(QStringLiteral(",00")) + 2;
    FDec4 = pass.Metrics.horizontalAdvance(QStringLiteral(",0000")) + 2;

    const int headers = FGrid.RowCount(rtHeader);
    const int displays = FGrid.RowCount(rtDisplayData);
    const int footers = FGrid.RowCount(rtFooter);
    const int slotCount = AState.RecordSlots;
    const int h = std::min(slotCount, headers);
    PaintRows(pass, rtHeader, 0, h - 1, 0);
    // Headers and footers take their slots first. With 10 slots, 1 header, 2 footers and 20
    // records, 7 records show; with only 3 records the footers follow directly in slots 4 and 5.
    // The outer max keeps the count from going negative on a small desk.
    const int v = std::max(0, std::min(displays, slotCount - headers - footers));
    // Keeps the last page full: 20 records with 7 visible allow a first row of 0 to 13. The inner
    // max is needed because clamp requires its upper bound not to be below the lower one.
    const int first = std::clamp(AState.FirstRow, 0, std::max(0, displays - v));
    PaintRows(pass, rtDisplayData, first, first + v - 1, headers);
    // May be zero or negative when the headers use up the slots; PaintRows then gets a last index
    // below the first and paints nothing.
    const int f = std::min(footers, slotCount - headers);
    PaintRows(pass, rtFooter, 0, f - 1, headers + v);
}

void TQelGridPainter::PaintRows(TPass &APass, TQelGridRowType AType, int AFirst, int ALast,
                                int ASlot)
{
    TQelSgColumns &columns = FGrid.Columns();
    const int count = columns.Count();
    for (int r = AFirst; r <= ALast; ++r) {
        TQelSgRow *row = FGrid.Rows(AType, r);
        if (!row)
            continue;
        // Derived from the row index and not counted, so a missing row leaves its slot empty and
        // the rows below keep their place.
        const int slot = ASlot + r - AFirst;
        for (int c = 0; c < count; ++c) {
            TQelSgCell *cell = row->GetCell(c);
            const TQelSgColumn *column = columns.Items(c);
            const double top = (slot * APass.Lines + column->CalcedRow) * LineHeight;
            QRectF rect(QPointF(column->CalcedRect.left(), top),
                        QPointF(column->CalcedRect.right(), top + LineHeight));
            const int span = cell->ColSpan();
            if (span >= 2) {
                // Covered cells get span 0 before the loop reaches them, and the check for a span
                // of at least 1 below then skips them. A span of 3 at column 2 clears columns 3
                // and 4 and takes its right edge from column 4.
                for (int k = 1; k < span && c + k < count; ++k)
                    if (TQelSgCell *covered = row->CellIfAny(c + k))
                        covered->SetColSpan(0);
                // A span that runs past the last column keeps the cell's own right edge.
                if (c + span - 1 < count) {
                    const double right = columns.Items(c + span - 1)->CalcedRect.right();
                    if (right > 0)
                        rect.setRight(right);
                }
            }
            // Cells that fail this test are not recorded in FPainted either, so they cannot be hit
            // by the mouse and have no display rectangle.
            if (rect.width() > 1 && rect.right() > 0 && cell->ColSpan() >= 1 &&
                rect.left() < APass.State.DeskWidth && top < APass.State.DeskHeight)
                PaintCell(APass, AType, c, r, slot, cell, rect);
        }
    }
}

void TQelGridPainter::PaintCell(TPass &APass, TQelGridRowType AType, int ACol, int ARow, int ASlot,
                                TQelSgCell *ACell, QRectF ARect)
{
    QPainter &painter = APass.Painter;
    const TQelStyleColors &colors = APass.Colors;
    const TQelSgColumn *column = ACell->Column();
    const TQelPageSegmentType segment = APass.SegmentType;
    const bool gridSegment = IsGridSegment(segment);
    const bool headerFooter = AType == rtHeader || AType == rtFooter;
    const bool dataRow = AType == rtData || AType == rtDisplayData;

    TQelAlignment alignment = segment == stValueList || segment == stSGrid || headerFooter
                                  ? ACell->Alignment()
                                  : column->CellAlignment;
    // A cell shows one line, and never more characters than could fill it.
    const qsizetype maxChars = std::max<qsizetype>(qsizetype(ARect.width()) + 16, 64);
    // A cell 300 wide asks for at most 316 characters, one 20 wide for 64.
    QString text = OneLine(ACell->GetDisplayText(false, maxChars));
    const TQelPageCellType type = gridSegment && dataRow ? column->CellType() : ACell->CellType();
    const bool glyphReadOnly = gridSegment ? column->CellReadOnly : ACell->ReadOnly();
    const double inset = gridSegment ? column->CellArp : ACell->CellArp();
    // Outside the grid segments and stSGrid an invisible cell still gets its frame and background,
    // but no text or glyph.
    const bool shown = ACell->Visible() || gridSegment || segment == stSGrid;

    // Recorded before a glyph can replace the text and before the rectangle is reduced, so the
    // list holds the display text and the full cell area.
    FPainted.push_back({AType, ACol, ARow, ASlot, ACell, ARect, text});

    painter.setPen(APass.Frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ARect);
    // One unit less on each side, so that the background fill does not cover the frame just drawn.
    QRectF rect = ARect.adjusted(1, 1, -1, -1);

    TAlphaColor back;
    const bool selected = AType == rtDisplayData && ACol == APass.State.SelectedCol &&
                          ARow == APass.State.SelectedRow;
    // The first match wins: focused selection, the cell's own colour, header look, read-only,
    // editable. Without focus the selected cell keeps its ordinary colour.
    if (selected && APass.State.Focused)
        back = colors.Selection;
    else if (ACell->CellColor() == ccGreen)
        back = colors.Green;
    else if (ACell->CellColor() == ccYellow)
        back = colors.Yellow;
    else if (ACell->CellColor() == ccRed)
        back = colors.Red;
    else if (ACell->CellColor() == ccHeader)
        back = colors.HeaderBackground;
    else if (ACell->CellColor() == ccIndex)
        back = ACell->CellAlphaColor();
    else if (headerFooter || type == ctButton)
        back = colors.HeaderBackground;
    else if (ACell->ReadOnly())
        back = colors.ReadOnly;
    else
        back = colors.Edit;

    bool glyph = false;
    if (AType == rtDisplayData && shown) {
        // Takes the raw text, because the glyph depends on the stored state and not on its display
        // form.
        const char32_t code = QelGridCellGlyph(type, ACell->Text(), column->CellType(),
                                               glyphReadOnly, segment, glyph);
        if (glyph) {
            text = code ? GlyphText(code) : QString();
            alignment = taCenter;
            if (code)
                painter.setFont(APass.GlyphFont(code));
        }
    }

    painter.fillRect(rect, ToColor(back));
    // The text rectangle is narrowed further below; the combo arrow needs the unreduced one.
    const QRectF shrunk = rect;
    rect.setLeft(rect.left() + 2);
    painter.setPen(ToColor(colors.Text));

    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (AType == rtHeader && ACell->ShowSort() && column->SortDirection != sdNone) {
        const char32_t code = column->SortDirection == sdDown ? CGlyphSortDown : CGlyphSortUp;
        const double right = rect.right();
        painter.setFont(APass.GlyphFont(code));
        DrawText(painter, rect.adjusted(0, 0, -2, 0), flags | Qt::AlignTrailing, GlyphText(code));
        painter.setFont(APass.TextFont);
        // Reserves a square at the right for the sort glyph, so the caption cannot run into it.
        rect.setRight(right - rect.height());
    }

    if (shown)
        switch (alignment) {
        case taRightJustify:
            rect.setRight(rect.right() - 2 - inset);
            if (type == ctInt && !text.isEmpty())
                text = QelGridIntText(text);
            DrawText(painter, rect, flags | Qt::AlignTrailing, text);
            break;
        case taCenter:
            DrawText(painter, rect, flags | Qt::AlignHCenter, text);
            break;
        case taDecimal2:
        case taDecimal4: {
            // The type decides how many decimals the text gets, the alignment only how much room
            // they have. A ctCurr value in a taDecimal4 column still shows two.
            if (!text.isEmpty() && (type == ctCurr || type == ctInt || type == ctCurrInt))
                text = QelGridAmountText(text, false);
            else if (!text.isEmpty() && type == ctCurr4)
                text = QelGridAmountText(text, true);
            const double w = alignment == taDecimal2 ? FDec2 : FDec4;
            const qsizetype comma = text.indexOf(u',');
            const QString whole = comma < 0 ? text : text.left(comma);
            const QString rest = comma < 0 ? QString() : text.mid(comma);
            // A cell narrower than its decimals (a column scrolled half under
            // the fixed ones) must not show them left of its edge.
            const bool narrow = rect.width() < w;
            if (narrow) {
                painter.save();
                painter.setClipRect(rect, Qt::IntersectClip);
            }
            // The whole part ends where the decimals begin: "12,50" is drawn as "12" up to that
            // point and ",50" from it. Text without a comma ends at the same place, so whole
            // numbers line up with the others.
            DrawText(painter, rect.adjusted(0, 0, -w, 0), flags | Qt::AlignTrailing, whole);
            QRectF decimals = rect;
            decimals.setLeft(rect.right() - w);
            DrawText(painter, decimals, flags | Qt::AlignLeading, rest);
            if (narrow)
                painter.restore();
            break;
        }
        default:
            DrawText(painter, rect, flags | Qt::AlignLeading, text);
            break;
        }
    // The painter keeps its font from cell to cell, so the icon font would otherwise reach the
    // next cell's text.
    if (glyph)
        painter.setFont(APass.TextFont);

    // Two strokes meeting at the same lower point form a down arrow. Save and restore keep its
    // opacity and pen away from the cells that follow.
    if (dataRow && QelCellShowsCombo(type)) {
        const double r = shrunk.right(), t = shrunk.top();
        painter.save();
        painter.setOpacity(0.8);
        painter.setPen(QPen(ToColor(colors.HeaderBackground), 3));
        painter.drawLine(QPointF(r - 13, t + 5), QPointF(r - 9, t + 9));
        painter.drawLine(QPointF(r - 5, t + 5), QPointF(r - 9, t + 9));
        painter.restore();
    }
}

// The texts of PaintCell all pass through here, so a set Trace receives every one with its
// rectangle and flags, empty texts included.
void TQelGridPainter::DrawText(QPainter &APainter, const QRectF &ARect, int AFlags,
                               const QString &AText)
{
    if (Trace)
        Trace->push_back({ARect, AFlags, AText});
    APainter.drawText(ARect, AFlags, AText);
}

// Compares the pointer only and never reads the cell. A cell the last paint left out, such as one
// scrolled away or covered by a span, gives a null rectangle.
QRectF TQelGridPainter::DisplayRect(const TQelSgCell *ACell) const
{
    for (const TQelPaintedCell &painted : FPainted)
        if (painted.Cell == ACell)
            return painted.Display;
    return QRectF();
}

// On false only ARowType is set, to rtNone; ACol and ARow keep the caller's values. On an edge
// shared by two columns the cell painted first wins.
bool TQelGridPainter::Mouse2Cell(double AX, double AY, TQelGridRowType &ARowType, int &ACol,
                                 int &ARow) const
{
    ARowType = rtNone;
    // Needed because the cast to int truncates toward zero, which would put a point slightly above
    // the grid into slot 0.
    if (AY < 0)
        return false;
    const int lines = std::max(FGrid.Columns().RowCount(), 1);
    const int slot = int(AY / (lines * LineHeight));
    for (const TQelPaintedCell &painted : FPainted) {
        const QRectF &r = painted.Display;
        if (painted.Slot == slot && AX >= r.left() && AX <= r.right() && AY >= r.top() &&
            AY <= r.bottom()) {
            ARowType = painted.Type;
            ACol = painted.Col;
            ARow = painted.Row;
            return true;
        }
    }
    return false;
}
