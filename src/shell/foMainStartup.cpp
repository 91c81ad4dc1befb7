// This file contains TfrmMain's start-up and shut-down: the login gate, the
// creation of the data modules and tool windows, the one-shot start-up step,
// the user switch and the saving of the window's state when it closes (see
// foMain.h).
#include "foMain.h"

#include "dmMain.h"
#include "foDebugLog.h"
#include "foDebugNodeIni.h"
#include "foLogin.h"
#include "foQelDbDebug.h"
#include "uQelClientTab.h"
#include "uQelDiscardQuestion.h"
#include "uQelMenu.h"
#include "uQelMenuLoader.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelHeap.h"
#include "uQelRunMode.h"
#include "uQelLoginResults.h"
#include "uQelScale.h"
#include "uQelScaleBar.h"
#include "uQelSettingsCheck.h"
#include "uQelShellBridge.h"
#include "uQelShellGuard.h"
#include "uQelInterpreterServices.h"
#include "uQelShellFolders.h"
#include "uQelStartup.h"
#include "uQelToolWindow.h"
#include "uQelUserSwitch.h"
#include "uQelWindowPos.h"
#include "uQelVersion.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString KFrm = QStringLiteral("FRM");

QString ErrorText(const std::exception &AError)
{
    if (const auto *e = dynamic_cast<const EQelError *>(&AError))
        return e->Message();
    return QString::fromUtf8(AError.what());
}

// While it lives, the main window behind the first login dialog waits with
// its painting until the dialog has painted itself, so that the dialog is
// on the screen first; the bottom bar follows right after (or when the
// dialog goes without having been painted).
class TQelMainPaintsAfterLogin : public QObject {
public:
    explicit TQelMainPaintsAfterLogin(QWidget *AMain) : FMain(AMain)
    {
        FMain->setUpdatesEnabled(false);
        qApp->installEventFilter(this);
    }
    ~TQelMainPaintsAfterLogin() override { Release(); }

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && qobject_cast<TfrmLogin *>(AObject))
            Release();
        return false;
    }

private:
    void Release()
    {
        if (FReleased)
            return;
        FReleased = true;
        qApp->removeEventFilter(this);
        // After the dialog's paint: the window's expose went unpainted.
        QTimer::singleShot(0, FMain, [behind = FMain] {
            behind->setUpdatesEnabled(true);
            behind->repaint();
        });
    }

    QWidget *FMain;
    bool FReleased = false;
};

// The scale bar's value for a stored scale (within 50 to 400).
int ScaleBarValue(double AStored)
{
    if (!std::isfinite(AStored))
        return 100;
    return int(std::lround(std::clamp(AStored, 50.0, 400.0)));
}

} // namespace

// ---- login gate ------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    if (FShown)
        return;
    FShown = true;
    // The login runs once the window is on the screen and the loop runs.
    QTimer::singleShot(0, this, [this] { QelShellGuard([this] { FormShow(); }); });
}

void TfrmMain::FormShow()
{
    bool loggedIn = false;
    {
        TQelMainPaintsAfterLogin paintsAfter(this);
        loggedIn = TfrmLogin::Login();
    }
    if (!loggedIn) {
        FBridge->ClearLoginPasswordHash(); // nothing checks it any more
        Terminate();
        return;
    }
    EnsureTopPanel();
    pnlTop->show();
    CreateWindows();
    timInit->start();
}

void TfrmMain::CreateWindows()
{
    RunMode = 0;
    FDataMain = std::make_unique<TdataMain>(
        TdataMain::TPlaces{QelProgramFolder(), QString(), QelUserSettingsFolder()});
    // The large tool windows wait for their first use; the debug windows,
    // which the client tabs and the debug column talk to, are made now.
    for (TQelToolWindowKind kind : QelToolWindowOrder)
        if (!QelToolWindowDef(kind).MadeAtFirstUse)
            FToolWindows.push_back(QelCreateToolWindow(kind));
    FWindowsCreated = true;
    WireDebugWindows();
}

TfrmQelToolWindow *TfrmMain::CreateToolWindowAtFirstUse(TQelToolWindowKind AKind)
{
    FToolWindows.push_back(QelCreateToolWindow(AKind));
    TfrmQelToolWindow *w = FToolWindows.back().get();
    if (tbScale->value() != 100)
        QelApplyScale(w->Desk(), Scale());
    if (FRestoredWindows && w->Def().RestoredAtStartup)
        w->StartupRestore();
    if (FInitialisedWindows)
        w->StartupInit();
    return w;
}

void TfrmMain::Terminate()
{
    FTerminating = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

TfrmQelToolWindow *TfrmMain::ToolWindow(int AKind)
{
    for (const auto &w : FToolWindows)
        if (int(w->Kind()) == AKind)
            return w.get();
    for (TQelToolWindowKind kind : QelToolWindowOrder)
        if (int(kind) == AKind && FWindowsCreated && QelToolWindowDef(kind).MadeAtFirstUse)
            return CreateToolWindowAtFirstUse(kind);
    return nullptr;
}

TfrmQelDbDebug *TfrmMain::DbDebugWindow()
{
    return qobject_cast<TfrmQelDbDebug *>(ToolWindow(int(TQelToolWindowKind::twDbDebug)));
}

TfrmDebugLog *TfrmMain::DebugLogWindow()
{
    return qobject_cast<TfrmDebugLog *>(ToolWindow(int(TQelToolWindowKind::twDebugLog)));
}

TfrmDebugNodeIni *TfrmMain::DebugNodeWindow()
{
    return qobject_cast<TfrmDebugNodeIni *>(ToolWindow(int(TQelToolWindowKind::twDebugNode)));
}

// ---- the start-up step -------------------------------------------------------------

// An error is shown after the start-up stage and the connection text.  When
// the data module did not get ready (no connection, no passed login), the
// user then picks the database again or gives up.
void TfrmMain::timInitTimer()
{
    timInit->stop();
    bool failed = false;
    QelShellGuard(
        [&] {
            try {
                RunStartupExplained();
            } catch (...) {
                failed = true;
                throw;
            }
        },
        [] { return StartupFailureText(); });
    if (failed && StartupStage < 2000 && !FTerminating)
        QelShellGuard([this] { LoginAgain(); });
}

void TfrmMain::LoginAgain()
{
    if (!TfrmLogin::Login()) {
        FBridge->ClearLoginPasswordHash();
        Terminate();
        return;
    }
    timInit->start();
}

// An error while the data module reads the settings and connects says what
// is wrong in the settings file and where; the "Log" page gets it too.
void TfrmMain::RunStartupExplained()
{
    try {
        RunStartup();
    } catch (...) {
        QString text = QelCurrentErrorMessage();
        if (StartupStage < 1200)
            text = QelSettingsErrorText(QelSettingsFile(), LoginDbNumber, text);
        Log(QStringLiteral("E"), text);
        throw EQelError(text);
    }
}

void TfrmMain::RunStartup()
{
    StartupStage = 1000;
    if (!FDataMain->Init() || FTerminating)
        return; // the login was given up: nothing later runs

    StartupStage = 2000;
    setWindowTitle(FDataMain->ProgName() + ProgVersion() + QStringLiteral(" - ") +
                   FDataMain->DBName());
    if (TStringIniFile *user = FDataMain->UserIni())
        IniToFormPos(this, user, KFrm, 10, 10, 1000, 700);
    for (const auto &w : FToolWindows)
        if (w->Def().RestoredAtStartup)
            w->StartupRestore();
    FRestoredWindows = true;

    StartupStage = 3000;
    // A window made at its first use gets its Init then.
    for (const auto &w : FToolWindows)
        w->StartupInit();
    FInitialisedWindows = true;

    StartupStage = 4000;
    Init();

    StartupStage = 5000;
    // The restored place and the scaled content within the screen.
    QelFitWindowToScreen(this);
    ActivatePage(tabPlus); // opens the first client tab "Neuer Tab"
    // What the start-up read and built only on its way is freed by now.
    QTimer::singleShot(0, this, [] { QelReleaseFreedHeap(); });
}

void TfrmMain::Init()
{
    TStringIniFile *user = FDataMain ? FDataMain->UserIni() : nullptr;
    StartupStage = 4100;
    if (user) {
        tbScale->setValue(ScaleBarValue(user->ReadFloat(KFrm, QStringLiteral("Scale"), 100)));
        // The user's own width; a file from before keeps its shared one.
        FDebugWidth = user->ReadFloat(KFrm, DebugWidthKey(),
                                      user->ReadFloat(KFrm, QStringLiteral("DebugWidth"), 120));
        FMenuWidth = user->ReadFloat(KFrm, QStringLiteral("MenuWidth"), 120);
    }
    ArrangeSidePanels();

    StartupStage = 4200;
    LoadUsers();

    StartupStage = 4300;
    IQelUserSwitchSource &cache = QelUserSwitchSource();
    cache.SetIsAdmin(cache.RightIsAdmin());
    FIsAdmin = cache.IsAdmin();
    if (FDebugWidth == 0 || !FIsAdmin)
        FDebugWidth = 0;
    ArrangeSidePanels();
    cmbUser->setEnabled(FIsAdmin);
    edtUser->setEnabled(FIsAdmin);
    btnUser->setEnabled(FIsAdmin);

    StartupStage = 4400;
    TQelClientTab::LoadCommandHistory();

    StartupStage = 4500;
    PlaceMenu();

    StartupStage = 4600;
}

QString TfrmMain::DebugWidthKey() const
{
    return QStringLiteral("DebugWidth_") + (FDataMain ? FDataMain->UserGuid() : QString());
}

void TfrmMain::PlaceMenu()
{
    FMenu = TQelMenu::Place(pnlMenu);
    FMenu->OnMenuClick = [this](TQelMenuItem *ASender, const QString &ACommand, bool ANew) {
        QelShellGuard([&] { MenuClick(ASender, ACommand, ANew); });
    };
    LoadMenu();
}

// ---- user switch -------------------------------------------------------------------

void TfrmMain::LoadUsers()
{
    try {
        QVector<TQelUserEntry> users = QelUserSwitchSource().LoadUsers(edtUser->text());
        FUserChangeDetached = true;
        cmbUser->clear();
        FUserKeys.clear();
        for (const TQelUserEntry &u : users) {
            cmbUser->addItem(u.Caption);
            FUserKeys << u.Key;
        }
        QString me = FDataMain ? FDataMain->UserGuid() : QString();
        cmbUser->setCurrentIndex(TQelUserSwitch::InitialIndex(users, me));
        FUserChangeDetached = false;
    } catch (const std::exception &e) {
        FUserChangeDetached = false;
        QelShowErrorMessage(QStringLiteral("Error while loading users list: ") + ErrorText(e) +
                            QStringLiteral("   ") + QString::number(StartupStage) +
                            QStringLiteral("   ") + StartupConnectionText);
    }
    cmbUserChange();
}

void TfrmMain::cmbUserChange()
{
    if (FUserChangeDetached || !FDataMain)
        return;
    int i = cmbUser->currentIndex();
    QString chosen = (i >= 0 && i < FUserKeys.size()) ? FUserKeys[i] : QString();
    // Only administrators switch the right user; the disabled controls are
    // not the only guard.
    const QString right = TQelUserSwitch::RightUserFor(chosen, FDataMain->UserGuid(), FIsAdmin);
    // The active tab runs its command again under the new user: its unsaved
    // edits go only when the user agrees; otherwise nothing changes.
    TQelClientTab *tab = FindClientTab(ActivePage());
    if (tab && right != tab->RightUserId() && !tab->MayDropScreen()) {
        FUserChangeDetached = true;
        cmbUser->setCurrentIndex(int(FUserKeys.indexOf(FDataMain->RightUserId)));
        FUserChangeDetached = false;
        return;
    }
    FDataMain->RightUserId = right;
    QelUserSwitchSource().RefreshUserGroups(FDataMain->RightUserId);
    LoadMenu();
    if (tab)
        tab->FollowRightUser(right);
}

void TfrmMain::btnUserClick()
{
    if (!FIsAdmin)
        return;
    QelUserSwitchSource().RefreshAll();
    edtUser->clear();
    LoadUsers();
}

// ---- shut-down ---------------------------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
    bool keep = false;
    QelShellGuard(
        [&] { keep = !FTerminating && HasUnsavedWork() && !QelConfirmDiscardChanges(this); });
    if (keep) {
        AEvent->ignore();
        return;
    }
    QelShellGuard([this] { FormClose(); });
    AEvent->accept();
}

bool TfrmMain::HasUnsavedWork() const
{
    for (const auto &tab : FQelTabList)
        if (tab && tab->HasUnsavedChanges())
            return true;
    for (const auto &window : FToolWindows)
        if (window->HasUnsavedChanges())
            return true;
    return false;
}

void TfrmMain::FormClose()
{
    if (TStringIniFile *user = FDataMain ? FDataMain->UserIni() : nullptr) {
        FormPosToIni(this, user, KFrm);
        user->WriteFloat(KFrm, QStringLiteral("Scale"), tbScale->value());
        // Only a user with the debug column has a width of it to keep.
        if (FIsAdmin)
            user->WriteFloat(KFrm, DebugWidthKey(), FDebugWidth);
        user->WriteFloat(KFrm, QStringLiteral("MenuWidth"), FMenuWidth);
        SaveMenuExpansion();
    }
    FreeClientTabs();
}

void TfrmMain::SaveMenuExpansion()
{
    if (!FMenu || !FDataMain || !FDataMain->UserIni())
        return;
    QelSaveMenuExpansion(FMenu->Categories(), *FDataMain->UserIni());
    FDataMain->UserIni()->UpdateFile();
}
