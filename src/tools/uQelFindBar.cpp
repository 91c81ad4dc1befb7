// This file contains the find and replace bar (see uQelFindBar.h).
#include "uQelFindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QPushButton *Button(QWidget *AParent, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    // In a dialog a push button is an auto-default button, and Enter in one of the edits would
    // click it in addition to the edit's own returnPressed action.
    button->setAutoDefault(false);
    return button;
}

// Makes one line of the bar as a widget of its own, so that ShowRow can show or hide it as a
// whole. The layout is handed back through ALayout for the caller to fill.
QWidget *Row(QWidget *AParent, QHBoxLayout *&ALayout)
{
    auto *row = new QWidget(AParent);
    ALayout = new QHBoxLayout(row);
    ALayout->setContentsMargins(0, 0, 0, 0);
    return row;
}

void Shortcut(QWidget *AKeys, const QKeySequence &AKey, const std::function<void()> &AAction)
{
    auto *shortcut = new QShortcut(AKey, AKeys);
    // The keys work while the focus is in AKeys or one of its children, so the same keys stay free
    // for other parts of the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, AKeys, AAction);
}

} // namespace

TQelFindBar::TQelFindBar(QPlainTextEdit *AMemo, QWidget *AKeys, QWidget *AParent)
    : QWidget(AParent), FMemo(AMemo)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    QHBoxLayout *h = nullptr;

    FFindRow = Row(this, h);
    h->addWidget(new QLabel(QStringLiteral("Find:"), FFindRow));
    edtFind = new QLineEdit(FFindRow);
    h->addWidget(edtFind, 1);
    cbMatchCase = new QCheckBox(QStringLiteral("Match case"), FFindRow);
    h->addWidget(cbMatchCase);
    QPushButton *next = Button(FFindRow, QStringLiteral("Next"));
    QPushButton *previous = Button(FFindRow, QStringLiteral("Previous"));
    h->addWidget(next);
    h->addWidget(previous);
    lblStatus = new QLabel(FFindRow);
    h->addWidget(lblStatus);
    layout->addWidget(FFindRow);

    FReplaceRow = Row(this, h);
    h->addWidget(new QLabel(QStringLiteral("Replace:"), FReplaceRow));
    edtReplace = new QLineEdit(FReplaceRow);
    h->addWidget(edtReplace, 1);
    QPushButton *replace = Button(FReplaceRow, QStringLiteral("Replace"));
    QPushButton *replaceAll = Button(FReplaceRow, QStringLiteral("Replace all"));
    h->addWidget(replace);
    h->addWidget(replaceAll);
    layout->addWidget(FReplaceRow);

    FLineRow = Row(this, h);
    h->addWidget(new QLabel(QStringLiteral("Go to line:"), FLineRow));
    edtLine = new QLineEdit(FLineRow);
    h->addWidget(edtLine, 1);
    layout->addWidget(FLineRow);

    connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { FindNext(false); });
    connect(replace, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(edtLine, &QLineEdit::returnPressed, this, [this] { GoToLine(); });

    // The shortcuts belong to AKeys and not to the bar, so they work while the bar is hidden. F3
    // then repeats the search with the text last left in the find edit.
    Shortcut(AKeys, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowFind(); });
    Shortcut(AKeys, QKeySequence(Qt::CTRL | Qt::Key_H), [this] { ShowReplace(); });
    Shortcut(AKeys, QKeySequence(Qt::CTRL | Qt::Key_G), [this] { ShowGoTo(); });
    Shortcut(AKeys, QKeySequence(Qt::Key_F3), [this] { FindNext(false); });
    Shortcut(AKeys, QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindNext(true); });
    // An explicit hide keeps the bar closed when its parent is shown; one of the Show methods
    // opens it.
    hide();
}

void TQelFindBar::ShowRow(bool AReplace, bool AGoTo)
{
    // Find shows the first row, Replace the first two, and Go to line just its own, so the flags
    // are not meant to be set together.
    FFindRow->setVisible(!AGoTo);
    FReplaceRow->setVisible(AReplace);
    FLineRow->setVisible(AGoTo);
    show();
    QLineEdit *edit = AGoTo ? edtLine : edtFind;
    if (!AGoTo) {
        // The memo's selection becomes the search text. QTextCursor marks a line break in it as
        // U+2029, and a selection containing one is passed over, since a single-line edit cannot
        // hold it; the previous search text then stays.
        const QString selected = FMemo->textCursor().selectedText();
        if (!selected.isEmpty() && !selected.contains(QChar(0x2029)))
            edtFind->setText(selected);
    }
    edit->setFocus();
    edit->selectAll();
}

void TQelFindBar::ShowFind()
{
    ShowRow(false, false);
}

void TQelFindBar::ShowReplace()
{
    ShowRow(true, false);
}

void TQelFindBar::ShowGoTo()
{
    ShowRow(false, true);
}

bool TQelFindBar::FindNext(bool ABackward)
{
    const QString text = edtFind->text();
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (ABackward)
        flags |= QTextDocument::FindBackward;
    if (cbMatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    // The search starts at the memo's cursor and, when a match is selected, goes on beyond it in
    // the chosen direction.
    QTextCursor found = FMemo->document()->find(text, FMemo->textCursor(), flags);
    if (found.isNull()) {
        // Nothing was found up to the edge of the document, so the search runs once more from the
        // other edge: a new cursor stands at the start, and for a backward search it is moved to
        // the end. A single match is thus found again and again.
        QTextCursor wrap(FMemo->document());
        if (ABackward)
            wrap.movePosition(QTextCursor::End);
        found = FMemo->document()->find(text, wrap, flags);
    }
    lblStatus->setText(found.isNull() ? QStringLiteral("not found") : QString());
    if (found.isNull())
        return false;
    // Selecting the match is what ReplaceOne relies on: it replaces the memo's selection if that
    // equals the search text.
    FMemo->setTextCursor(found);
    return true;
}

bool TQelFindBar::Matches(const QString &ASelected) const
{
    return ASelected.compare(edtFind->text(), cbMatchCase->isChecked() ? Qt::CaseSensitive
                                                                       : Qt::CaseInsensitive) == 0;
}

void TQelFindBar::ReplaceOne()
{
    QTextCursor cursor = FMemo->textCursor();
    // The selection is replaced only if it is a match. Otherwise the first press just moves to the
    // next match, and the second press replaces it. After insertText the cursor stands behind the
    // new text, so the following search does not start inside it.
    if (cursor.hasSelection() && Matches(cursor.selectedText())) {
        cursor.insertText(edtReplace->text());
        FMemo->setTextCursor(cursor);
    }
    FindNext(false);
}

int TQelFindBar::ReplaceAll()
{
    const QString text = edtFind->text();
    if (text.isEmpty())
        return 0;
    QTextDocument::FindFlags flags;
    if (cbMatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    QTextDocument *document = FMemo->document();
    QTextCursor edit(document);
    int count = 0;
    // The edit block joins all replacements into one undo step, although they are made through
    // other cursors of the same document.
    edit.beginEditBlock();
    QTextCursor found = document->find(text, 0, flags);
    while (!found.isNull()) {
        found.insertText(edtReplace->text());
        ++count;
        // Continuing behind the inserted text makes the loop end even when the replacement
        // contains the search text: "a" by "aa" turns "aba" into "aabaa" with a count of 2. There
        // is no wrap, as the search began at position 0.
        found = document->find(text, found.position(), flags);
    }
    edit.endEditBlock();
    lblStatus->setText(QStringLiteral("%1 replaced").arg(count));
    return count;
}

void TQelFindBar::GoToLine()
{
    bool ok = false;
    const int line = edtLine->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const int clamped = std::clamp(line, 1, std::max(1, FMemo->blockCount()));
    FMemo->setTextCursor(QTextCursor(FMemo->document()->findBlockByNumber(clamped - 1)));
    FMemo->centerCursor();
    FMemo->setFocus();
}

void TQelFindBar::keyPressEvent(QKeyEvent *AEvent)
{
    // Escape closes the bar and gives the focus back to the memo, so typing can go on there. Other
    // keys take the normal path of the widget.
    if (AEvent->key() == Qt::Key_Escape) {
        hide();
        FMemo->setFocus();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}
