// This file contains the window-position routines (see uQelWindowPos.h).
#include "uQelWindowPos.h"

#include "uStringIniFile.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Pulls the far edge of one axis (position P, extent E) inside ALast: first
// by moving, then, near the near edge, by shrinking; false when the window
// does not fit and the defaults must be used.
bool fitFarEdge(int &P, int &E, int ALast)
{
    if (P + E <= ALast)
        return true;
    // Moving comes first: with ALast 1920, P 1000 and E 1200 give P 720 and an unchanged extent.
    P = ALast - E;
    // An overhang of up to 32 is cut off the extent: E 1930 gives P -10, then P 0 and E 1920. E
    // 2000 gives P -80, which stays negative, so the result is false.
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
        // The near edges come first: pulling Left from -300 to 0 also shifts the right edge, which
        // fitFarEdge must then test.
        pos.Left = std::max(pos.Left, ADesktop.x());
        pos.Top = std::max(pos.Top, ADesktop.y());
        if (!fitFarEdge(pos.Left, pos.Width, ADesktop.x() + ADesktop.width()))
            pos = ADefault;
        // If the width did not fit, pos already holds ADefault, so this step fits the default's
        // top and height.
        if (!fitFarEdge(pos.Top, pos.Height, ADesktop.y() + ADesktop.height()))
            pos = ADefault;
    }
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
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QRect QelFitFrameInto(const QRect &AFrame, const QRect &AArea)
{
    if (AArea.isEmpty())
        return AFrame;
    // The size is cut before the moves; otherwise, for a frame wider than the area, the upper
    // limit of the left edge would lie below the lower one.
    QRect frame(AFrame.topLeft(), AFrame.size().boundedTo(AArea.size()));
    // QRect::right() is left + width - 1, hence the + 1: in an area 1920 wide from 0, a frame 1000
    // wide starts at 920 at most.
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
    // What the frame adds to the client: 800 x 600 in a frame of 816 x 639 gives 16 x 39. It is
    // taken off again below because resize() sets the client size only.
    const QSize frameExtra = AWindow->frameGeometry().size() - AWindow->size();
    const QRect frame = QelFitFrameInto(AWindow->frameGeometry(), screen->availableGeometry());
    const QSize client = frame.size() - frameExtra;
    // resize() does not go below the minimum size, so that is lowered first.
    if (AWindow->minimumWidth() > client.width() || AWindow->minimumHeight() > client.height())
        AWindow->setMinimumSize(AWindow->minimumSize().boundedTo(client));
    if (client != AWindow->size())
        AWindow->resize(client);
    if (frame.topLeft() != AWindow->frameGeometry().topLeft() && WindowPlacementAllowed())
        AWindow->move(frame.topLeft());
}

void FormPosToIni(const QWidget *AForm, TStringIniFile *AIni, const QString &ASection)
{
    // For a top-level window x() and y() include the frame while width() and height() do not;
    // move() and resize() in IniToFormPos take them the same way.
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
    // Without a screen DesktopRect() is empty, and CorrectFormPos then applies the minimum sizes
    // only.
    const TFormPos pos = CorrectFormPos(stored, defaults, DesktopRect());
    if (WindowPlacementAllowed())
        AForm->move(pos.Left, pos.Top);
    AForm->resize(pos.Width, pos.Height);
}
