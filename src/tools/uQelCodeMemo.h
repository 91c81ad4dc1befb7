// This file contains TQelCodeMemo, the code memo of the code editor: a plain
// text editor with QSL highlighting, a line-number gutter at its left and
// the synopsis of the word under the mouse as its tool tip.
//
// Typing re-highlights only the line typed in (no line carries state into
// the next one).  The text is never copied on a keystroke: callers read it
// (CodeText) when they need it.
#pragma once

#include <QPlainTextEdit>

class TQelQslHighlighter;
class TQelQslWords;

class TQelCodeMemo : public QPlainTextEdit {
public:
    explicit TQelCodeMemo(QWidget *AParent = nullptr);
    ~TQelCodeMemo() override;

    // Shows AText as a new document state: the undo history starts anew.
    void ShowText(const QString &AText);
    // Shows a code item's code (CR LF after every line) the same way: the
    // text of QelCodeToMemo(ACode).
    void ShowCode(const QString &ACode);
    // The text with CR LF after every line (empty for an empty memo).
    QString CodeText() const;
    // Inserts at the caret as one undo step; the caret goes behind it.
    void InsertAtCaret(const QString &AText);
    // Puts the caret at the start of line ALine (from 1, clamped).
    void GoToLine(int ALine);
    // The caret's line, from 1.
    int CaretLine() const;
    // The width of the gutter for the line count it was last sized for.
    int GutterWidth() const;
    // The synopsis shown for the document position APos (empty for none).
    QString SynopsisAtPosition(int APos) const;

    // The gutter paints here (it is the memo's child).
    void PaintGutter(QPaintEvent *AEvent);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool event(QEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void UpdateGutterWidth(int ALines);
    void UpdateGutter(const QRect &ARect, int ADy);

    QWidget *FGutter;                 // owned by the memo
    TQelQslHighlighter *FHighlighter; // owned by the document
    int FGutterDigits = 0;            // of the line count the gutter is sized for
};
