// This file contains TfrmQelToolWindow (see uQelToolWindow.h).
#include "uQelToolWindow.h"

#include "foDebugLog.h"
#include "foDebugNodeIni.h"
#include "foQelDbDebug.h"
#include "uQelDataLayer.h"
#include "uQelWindowPos.h"
#include "uStringIniFile.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

namespace {

// Builds the shell's tool windows from a fixed table and keeps each one's place in the user
// settings file. QelCreateToolWindow takes a window from a registered factory or else makes one of
// the shell's own. RestorePosition then applies the stored place, or leaves a debug window without
// one to setVisible, which asks the placer just before showing. SavePosition, also run by the
// destructor, writes the place back. The placer and the factories are shared by the whole program,
// so they must be set before the windows that depend on them are restored or created.
const TQelToolWindowDef KDefs[] = {
    {TQelToolWindowKind::twDbDebug, "Debug DB", "Debug DB", 10, 10, 400, 300, false, nullptr,
     false},
    {TQelToolWindowKind::twCode, "Code", "Code", 10, 10, 1000, 700, true,
     "The code editor will be here: the code tree, the code items and their tools.", true},
    {TQelToolWindowKind::twDebugNode, "Debug Node", "Debug Node", 10, 10, 400, 300, true, nullptr,
     false},
    {TQelToolWindowKind::twDebugLog, "Debug Log", "Debug", 10, 10, 400, 300, false, nullptr, false},
    {TQelToolWindowKind::twMigration, "Migration", "Migration", 10, 10, 1000, 700, true,
     "The migration window will be here: code and data migration to a second database.", true},
    {TQelToolWindowKind::twMigrationCompare, "Migration Compare", "Migration Compare", 10, 10, 1000,
     700, true,
     "The migration compare window will be here: the rows of two databases side by side.", true},
};

// The design client sizes of the debug windows, at which everything on them
// shows unclipped.
QSize DebugWindowSize(TQelToolWindowKind AKind)
{
    // The invalid QSize() of the default case tells RestorePosition that the kind is not a debug
    // window and never goes to the placer.
    switch (AKind) {
    case TQelToolWindowKind::twDbDebug:
        return QSize(704, 498);
    case TQelToolWindowKind::twDebugNode:
    case TQelToolWindowKind::twDebugLog:
        return QSize(640, 480);
    default:
        return QSize();
    }
}

TQelToolWindowPlacer &Placer()
{
    static TQelToolWindowPlacer placer;
    return placer;
}

std::map<TQelToolWindowKind, TQelToolWindowFactory> &Factories()
{
    // Built at the first call, so a registration running during another file's static
    // initialisation already finds a live map.
    static std::map<TQelToolWindowKind, TQelToolWindowFactory> map;
    return map;
}

} // namespace

const TQelToolWindowKind QelToolWindowOrder[6] = {
    TQelToolWindowKind::twDbDebug,   TQelToolWindowKind::twCode,
    TQelToolWindowKind::twDebugNode, TQelToolWindowKind::twDebugLog,
    TQelToolWindowKind::twMigration, TQelToolWindowKind::twMigrationCompare,
};

void QelSetToolWindowPlacer(TQelToolWindowPlacer APlacer)
{
    Placer() = std::move(APlacer);
}

const TQelToolWindowDef &QelToolWindowDef(TQelToolWindowKind AKind)
{
    for (const TQelToolWindowDef &s : KDefs)
        if (s.Kind == AKind)
            return s;
    // A kind without a row gets the first one, so a new kind needs its own row or it would share
    // the "Debug DB" section and overwrite that position.
    return KDefs[0];
}

TfrmQelToolWindow::TfrmQelToolWindow(TQelToolWindowKind AKind, QWidget *AParent)
    : QDialog(AParent), FKind(AKind)
{
    const TQelToolWindowDef &def = Def();
    setWindowTitle(QString::fromLatin1(def.Title));
    resize(def.Width, def.Height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    layout->addWidget(pnlDesk);
}

TfrmQelToolWindow::~TfrmQelToolWindow()
{
    // The derived part is already destroyed here, so SavePosition may use nothing but this class's
    // fields and the widget itself.
    SavePosition();
}

void TfrmQelToolWindow::RestorePosition()
{
    TStringIniFile *user = QelUserIni();
    if (!user)
        return;
    const TQelToolWindowDef &s = Def();
    FPositionKnown = true;
    const QString section = QString::fromLatin1(s.Section);
    const QSize design = DebugWindowSize(FKind);
    // If one of the three conditions fails, IniToFormPos below gets the table's defaults, for
    // example 10, 10, 400, 300 for "Debug Log".
    if (design.isValid() && Placer() && !user->ValueExists(section, QStringLiteral("Left"))) {
        // Placed when it shows: the main window has its final layout then.
        resize(design);
        FPlaceWhenShown = true;
        if (isVisible())
            PlaceBesideOpener();
        return;
    }
    IniToFormPos(this, user, section, s.Left, s.Top, s.Width, s.Height);
}

void TfrmQelToolWindow::PlaceBesideOpener()
{
    // Cleared first, so the placer is asked once and SavePosition may write from now on.
    FPlaceWhenShown = false;
    if (Placer())
        move(Placer()(*this));
}

void TfrmQelToolWindow::setVisible(bool AVisible)
{
    // Moving before the base class shows the window keeps it from appearing in one place and
    // jumping to another.
    if (AVisible && FPlaceWhenShown)
        PlaceBesideOpener();
    QDialog::setVisible(AVisible);
}

void TfrmQelToolWindow::SavePosition()
{
    TStringIniFile *user = QelUserIni();
    // A window still waiting for its first place has none to keep.
    if (user && !FPlaceWhenShown && (FPositionKnown || isVisible()))
        FormPosToIni(this, user, QString::fromLatin1(Def().Section));
}

void TfrmQelToolWindow::CloseByMain()
{
    // The flag is up just while hide() runs, so a reject() arriving in between does not emit
    // ClosedByOwnMeans.
    FClosingByMain = true;
    hide();
    FClosingByMain = false;
}

void TfrmQelToolWindow::reject()
{
    // QDialog's close event comes here too.
    if (!FClosingByMain && isVisible())
        emit ClosedByOwnMeans();
    QDialog::reject();
}

void TfrmQelToolWindow::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Every tool window opens within the screen's available area (the show
    // event comes before the window is mapped, its content polished).
    QelFitWindowToScreen(this);
    // Without a window manager nobody gives a new window the keyboard:
    // Escape must reach it.
    QTimer::singleShot(0, this, [this] {
        // This runs when the event loop is next reached. The window may be hidden again by then,
        // hence the test; if it is destroyed, the timer's context object drops the call.
        if (isVisible() && !isModal()) {
            raise();
            activateWindow();
        }
    });
}

TfrmQelPlaceholderWindow::TfrmQelPlaceholderWindow(TQelToolWindowKind AKind, QWidget *AParent)
    : TfrmQelToolWindow(AKind, AParent)
{
    auto *layout = new QVBoxLayout(pnlDesk);
    layout->setContentsMargins(8, 8, 8, 8);
    lblWhat = new QLabel(QString::fromUtf8(Def().Placeholder ? Def().Placeholder : ""), pnlDesk);
    lblWhat->setObjectName(QStringLiteral("lblWhat"));
    lblWhat->setWordWrap(true);
    lblWhat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblWhat, 1);
    btnClose = new QPushButton(QStringLiteral("Close"), pnlDesk);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(80, 24);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnClose, &QPushButton::clicked, this, &TfrmQelPlaceholderWindow::reject);
}

void QelRegisterToolWindow(TQelToolWindowKind AKind, TQelToolWindowFactory AFactory)
{
    Factories()[AKind] = std::move(AFactory);
}

std::unique_ptr<TfrmQelToolWindow> QelCreateToolWindow(TQelToolWindowKind AKind)
{
    auto it = Factories().find(AKind);
    // A missing factory, an empty one and one that returns null all fall through to the shell's
    // own windows.
    if (it != Factories().end() && it->second)
        if (auto w = it->second())
            return w;
    switch (AKind) {
    case TQelToolWindowKind::twDbDebug:
        return std::make_unique<TfrmQelDbDebug>();
    case TQelToolWindowKind::twDebugNode:
        return std::make_unique<TfrmDebugNodeIni>();
    case TQelToolWindowKind::twDebugLog:
        return std::make_unique<TfrmDebugLog>();
    default:
        return std::make_unique<TfrmQelPlaceholderWindow>(AKind);
    }
}
