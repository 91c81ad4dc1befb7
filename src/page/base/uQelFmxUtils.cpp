// This file contains the window-position routines and the line-prefix toggle
// (see uQelFmxUtils.h).
#include "uQelFmxUtils.h"

#include "uStringIniFile.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>

namespace {

// Pulls the far edge of one axis (position P, extent E) inside ALast: first
// by moving, then, near the near edge, by shrinking; false when the window
// does not fit and the defaults must be used.
bool fitFarEdge(int &P, int &E, int ALast)
{
    // ALast is the first coordinate past the desktop, so a far edge exactly on it still fits.
    if (P + E <= ALast)
        return true;
    P = ALast - E;
    // With ALast 1920 and an extent of 1940, P becomes -20, so the window goes to 0 and shrinks to
    // 1920. An extent of 2000 gives -80, which is beyond the tolerance and makes the caller take
    // the defaults.
    if (P >= -32 && P < 0) {
        P = 0;
        if (P + E > ALast)
            E = ALast - P; // a width, not the edge's coordinate
    }
    return P >= 0;
}

} // namespace

TFormPos CorrectFormPos(TFormPos AStored, const TFormPos &ADefault, const QRect &ADesktop)
{
    TFormPos pos = AStored;
    if (pos.Width <= 100)
        pos.Width = 100;
    if (pos.Height <= 100)
        pos.Height = 100;
    if (!ADesktop.isEmpty()) {
        // The near edges come first because pulling them in can push the far edges out, which the
        // fits below then correct.
        pos.Left = std::max(pos.Left, ADesktop.x());
        pos.Top = std::max(pos.Top, ADesktop.y());
        // A failed fit replaces the whole position, so the vertical fit below then works on the
        // defaults and may still move or shrink them.
        if (!fitFarEdge(pos.Left, pos.Width, ADesktop.x() + ADesktop.width()))
            pos = ADefault;
        if (!fitFarEdge(pos.Top, pos.Height, ADesktop.y() + ADesktop.height()))
            pos = ADefault;
    }
    // Sizes were raised to at least 100 above, so smaller ones can only come from the shrinking or
    // from ADefault.
    if (pos.Width < 50 || pos.Height < 20)
        pos = ADefault;
    return pos;
}

QRect DesktopRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

bool WindowPlacementAllowed()
{
    // The prefix test also covers platform names such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QRect QelFitFrameInto(const QRect &AFrame, const QRect &AArea)
{
    if (AArea.isEmpty())
        return AFrame;
    QRect frame(AFrame.topLeft(), AFrame.size().boundedTo(AArea.size()));
    // QRect::right() is left + width - 1, hence the + 1. For an area from 0 to 999 and a frame 300
    // wide at 900, the inner min gives 700 and the outer max keeps it.
    frame.moveLeft(
        std::max(AArea.left(), std::min(frame.left(), AArea.right() + 1 - frame.width())));
    frame.moveTop(
        std::max(AArea.top(), std::min(frame.top(), AArea.bottom() + 1 - frame.height())));
    return frame;
}

void QelFitWindowToScreen(QWidget *AWindow)
{
    const QScreen *screen =
        AWindow->screen() ? AWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The layout first gives the window the size its content needs.
    AWindow->ensurePolished();
    if (QLayout *layout = AWindow->layout())
        layout->activate();
    // The area limits the outer frame but resize takes the size without it, so the frame's share
    // is measured here and taken off again below.
    const QSize frameExtra = AWindow->frameGeometry().size() - AWindow->size();
    const QRect frame = QelFitFrameInto(AWindow->frameGeometry(), screen->availableGeometry());
    const QSize client = frame.size() - frameExtra;
    // The minimum has to go down before the resize, as a widget does not become smaller than its
    // minimum size.
    if (AWindow->minimumWidth() > client.width() || AWindow->minimumHeight() > client.height())
        AWindow->setMinimumSize(AWindow->minimumSize().boundedTo(client));
    if (client != AWindow->size())
        AWindow->resize(client);
    if (frame.topLeft() != AWindow->frameGeometry().topLeft() && WindowPlacementAllowed())
        AWindow->move(frame.topLeft());
}

void FormPosToIni(const QWidget *AForm, TStringIniFile *AIni, const QString &ASection)
{
    // x() and y() include the window frame, width() and height() do not. IniToFormPos restores
    // them with move and resize, which measure the same way.
    AIni->WriteInteger(ASection, QStringLiteral("Left"), AForm->x());
    AIni->WriteInteger(ASection, QStringLiteral("Top"), AForm->y());
    AIni->WriteInteger(ASection, QStringLiteral("Width"), AForm->width());
    AIni->WriteInteger(ASection, QStringLiteral("Height"), AForm->height());
}

void IniToFormPos(QWidget *AForm, const TStringIniFile *AIni, const QString &ASection, int ALeft,
                  int ATop, int AWidth, int AHeight)
{
    const TFormPos defaults{ALeft, ATop, AWidth, AHeight};
    const TFormPos stored{AIni->ReadInteger(ASection, QStringLiteral("Left"), ALeft),
                          AIni->ReadInteger(ASection, QStringLiteral("Top"), ATop),
                          AIni->ReadInteger(ASection, QStringLiteral("Width"), AWidth),
                          AIni->ReadInteger(ASection, QStringLiteral("Height"), AHeight)};
    const TFormPos pos = CorrectFormPos(stored, defaults, DesktopRect());
    if (WindowPlacementAllowed())
        AForm->move(pos.Left, pos.Top);
    AForm->resize(pos.Width, pos.Height);
}

namespace {

// Index of the line holding a position (line breaks count two characters;
// positions beyond the text belong to the last line).
int lineOfPosition(const QStringList &ALines, int APos)
{
    int start = 0;
    for (int i = 0; i < ALines.size() - 1; ++i) {
        const int next = start + int(ALines[i].size()) + 2;
        if (APos < next)
            return i;
        start = next;
    }
    return int(ALines.size()) - 1;
}

// Adds up the lines before ALine with their breaks. ABreakWidth is 2 for the toggle's own
// positions and 1 for those of the editor.
int lineStart(const QStringList &ALines, int ALine, int ABreakWidth)
{
    int start = 0;
    for (int i = 0; i < ALine; ++i)
        start += int(ALines[i].size()) + ABreakWidth;
    return start;
}

} // namespace

TLinePrefixResult ToggleLinePrefixLines(const QString &APrefix, const QStringList &ALines,
                                        int ASelStart, int ASelLength)
{
    TLinePrefixResult result;
    result.Lines = ALines;
    result.SelStart = ASelStart;
    result.SelLength = ASelLength;
    if (ALines.isEmpty() || APrefix.isEmpty())
        return result;
    result.FirstLine = lineOfPosition(ALines, ASelStart + 1);
    // With an empty selection the second position lies one before the first and could fall on the
    // line above, so LastLine is kept from preceding FirstLine.
    result.LastLine = std::max(result.FirstLine, lineOfPosition(ALines, ASelStart + ASelLength));
    const bool remove = ALines[result.FirstLine].startsWith(APrefix, Qt::CaseInsensitive);
    for (int i = result.FirstLine; i <= result.LastLine; ++i) {
        QString &line = result.Lines[i];
        const bool has = line.startsWith(APrefix, Qt::CaseInsensitive);
        if (remove && has)
            line.remove(0, APrefix.size());
        else if (!remove && !has)
            line.prepend(APrefix);
    }
    if (result.LastLine == 0) {
        result.SelStart = 0;
        result.SelLength = 0;
    } else {
        // Measured on the changed lines, since the prefixes shift the positions: "a" and "b" both
        // given "--" yield start 0 and length 5 + 3 = 8.
        result.SelStart = lineStart(result.Lines, result.FirstLine, 2);
        result.SelLength = lineStart(result.Lines, result.LastLine, 2) +
                           int(result.Lines[result.LastLine].size()) - result.SelStart;
    }
    return result;
}

void ToggleLinePrefix(const QString &APrefix, QPlainTextEdit *AMemo)
{
    if (APrefix.isEmpty())
        return;
    const QString text = AMemo->toPlainText();
    // The editor's text has one "\n" between blocks, so an index into lines is also a block
    // number.
    const QStringList lines = text.split(u'\n');
    // The editor counts a line break as one character; the toggle as two.
    const auto toCrLf = [&](int APos) { return APos + int(text.left(APos).count(u'\n')); };
    QTextCursor cursor = AMemo->textCursor();
    // In "a\nb" the editor's position 2 has one break before it and becomes 3.
    const int start = toCrLf(cursor.selectionStart());
    const int end = toCrLf(cursor.selectionEnd());
    const TLinePrefixResult result = ToggleLinePrefixLines(APrefix, lines, start, end - start);

    // The edit block belongs to the document, so changes made through the separate line cursors
    // join it.
    cursor.beginEditBlock();
    for (int i = result.FirstLine; i <= result.LastLine; ++i) {
        if (result.Lines[i] == lines[i])
            continue;
        // The cursor starts at the block's beginning and selects up to its end without the break.
        // Only the text is replaced, and later block numbers stay valid as long as the prefix
        // holds no line break.
        QTextCursor line(AMemo->document()->findBlockByNumber(i));
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.insertText(result.Lines[i]);
    }
    cursor.endEditBlock();

    QTextCursor selection(AMemo->document());
    if (result.LastLine > 0) {
        const int from = lineStart(result.Lines, result.FirstLine, 1);
        const int to =
            lineStart(result.Lines, result.LastLine, 1) + int(result.Lines[result.LastLine].size());
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
    }
    AMemo->setTextCursor(selection);
    AMemo->setFocus();
}
