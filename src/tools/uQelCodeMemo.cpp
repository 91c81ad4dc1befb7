// This file contains the code memo (see uQelCodeMemo.h).
#include "uQelCodeMemo.h"

#include "uQelCodeItem.h"
#include "uQelQslHighlighter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Shows code in a plain text editor and paints line numbers into a child widget lying in the left
// viewport margin. The child only forwards its size hint and paint event to the memo, which knows
// the visible blocks and the font. Changes of block count or font lead to UpdateGutterWidth, which
// resizes margin and child together; scrolling and repainting reach the child through
// updateRequest. Code enters without its last line break and leaves through CodeText with CR LF
// after every line.
class TGutter : public QWidget {
public:
    explicit TGutter(TQelCodeMemo *AMemo) : QWidget(AMemo), FMemo(AMemo) {}
    QSize sizeHint() const override { return QSize(FMemo->GutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *AEvent) override { FMemo->PaintGutter(AEvent); }

private:
    TQelCodeMemo *FMemo;
};

} // namespace

TQelCodeMemo::TQelCodeMemo(QWidget *AParent)
    : QPlainTextEdit(AParent), FGutter(new TGutter(this)),
      FHighlighter(new TQelQslHighlighter(document()))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(11);
    // May already reach changeEvent, which resizes the gutter; that is why FGutter is made in the
    // initialiser list.
    setFont(font);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this](int ALines) { UpdateGutterWidth(ALines); });
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect &ARect, int ADy) { UpdateGutter(ARect, ADy); });
    UpdateGutterWidth(blockCount());
}

TQelCodeMemo::~TQelCodeMemo() = default;

void TQelCodeMemo::ShowText(const QString &AText)
{
    // A wider gutter lays the shown text out anew: better the shorter one.
    const int lines = QelPlainTextLineCount(AText);
    // Only widening is done ahead of the text; narrowing is left to blockCountChanged, when the
    // longer text is gone.
    if (lines > blockCount())
        UpdateGutterWidth(lines);
    FHighlighter->ExpectText(AText);
    setPlainText(AText); // also empties the undo history
    FHighlighter->ExpectText({});
}

void TQelCodeMemo::ShowCode(const QString &ACode)
{
    // The document breaks lines at CR LF, CR and LF alike: the code goes in
    // as it is, only without its last line break.
    qsizetype size = ACode.size();
    // CR LF is tested before the single characters, else only its LF would be cut and the CR would
    // remain as a line break.
    if (ACode.endsWith(u"\r\n"))
        size -= 2;
    else if (ACode.endsWith(u'\n') || ACode.endsWith(u'\r'))
        --size;
    ShowText(size == ACode.size() ? ACode : ACode.first(size));
}

QString TQelCodeMemo::CodeText() const
{
    if (document()->isEmpty())
        return QString();
    return QelCodeFromLines(document()->toPlainText());
}

void TQelCodeMemo::InsertAtCaret(const QString &AText)
{
    // A selection is replaced by the text. The copy of the cursor moves behind the insertion and
    // is then set back as the caret.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(AText);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TQelCodeMemo::GoToLine(int ALine)
{
    const int line = std::clamp(ALine, 1, std::max(1, blockCount()));
    QTextCursor cursor(document()->findBlockByNumber(line - 1));
    setTextCursor(cursor);
    centerCursor();
}

int TQelCodeMemo::CaretLine() const
{
    return textCursor().blockNumber() + 1;
}

int TQelCodeMemo::GutterWidth() const
{
    // At least three digits are reserved, so the width stays the same up to 999 lines: with digits
    // 9 pixels wide it is 8 + 3 * 9 = 35.
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(3, FGutterDigits);
}

QString TQelCodeMemo::SynopsisAtPosition(int APos) const
{
    const QTextBlock block = document()->findBlock(APos);
    if (!block.isValid())
        return QString();
    // The lookup works within one line, so the document position is made relative to its block:
    // 120 in a block starting at 100 is column 20.
    return QelQslSynopsisAt(block.text(), APos - block.position(), TQelQslWords::Instance());
}

void TQelCodeMemo::UpdateGutterWidth(int ALines)
{
    const int digits = int(QString::number(std::max(1, ALines)).size());
    // Going from 100 to 999 lines keeps three digits, so most line insertions cause no new layout.
    if (digits == FGutterDigits)
        return;
    FGutterDigits = digits;
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    FGutter->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

void TQelCodeMemo::changeEvent(QEvent *AEvent)
{
    QPlainTextEdit::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        // No line count has zero digits, so the early return in UpdateGutterWidth cannot apply and
        // the width is measured anew.
        FGutterDigits = 0; // the digits' width changed
        UpdateGutterWidth(blockCount());
    }
}

void TQelCodeMemo::UpdateGutter(const QRect &ARect, int ADy)
{
    // A scroll moves the numbers already painted and repaints just the strip uncovered; without
    // one, only the rows of ARect are repainted.
    if (ADy)
        FGutter->scroll(0, ADy);
    else
        FGutter->update(0, ARect.y(), FGutter->width(), ARect.height());
}

void TQelCodeMemo::resizeEvent(QResizeEvent *AEvent)
{
    QPlainTextEdit::resizeEvent(AEvent);
    const QRect area = contentsRect();
    FGutter->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

bool TQelCodeMemo::event(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(AEvent);
        // The event's position counts from the memo's corner, but cursorForPosition expects
        // viewport coordinates, which begin right of the gutter.
        const QPoint at = viewport()->mapFrom(this, help->pos());
        const QString synopsis = SynopsisAtPosition(cursorForPosition(at).position());
        if (synopsis.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), synopsis, this);
        return true;
    }
    return QPlainTextEdit::event(AEvent);
}

void TQelCodeMemo::PaintGutter(QPaintEvent *AEvent)
{
    QPainter painter(FGutter);
    painter.fillRect(AEvent->rect(), QColor(0xf0, 0xf0, 0xf0));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    // Translating by the content offset gives viewport coordinates, so each number stands level
    // with its line even when the first one is partly scrolled out.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= AEvent->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // Blocks above the area to repaint are passed over, but still move top on.
        if (block.isVisible() && bottom >= AEvent->rect().top())
            painter.drawText(0, top, FGutter->width() - 4, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}
