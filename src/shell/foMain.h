// This file contains TfrmMain, the main window: a tab control whose pages
// are "Log", one page per client tab and "+"; the menu panel; the
// administrator's debug column; and the bottom bar with the user switch and
// the scale bar. It gates the program behind the login, creates the data
// modules and tool windows, runs the one-shot start-up step and saves its
// state when it closes.
//
// Layout (design values, scaled by the scale bar):
//
//   +------------------------------------------------------------------+
//   | vsbDebug | | pnlMenu | | TabControl1: [Log] [Neuer Tab] ... [+]   |  pnlTop
//   |  (113)   |5|  (120)  |5|                                        |
//   +------------------------------------------------------------------+
//   | cmbUser (369) [U] edtUser                  tbScale (50..400)     |  pnlBottom (29)
//   +------------------------------------------------------------------+
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class TdataMain;
class TfrmDebugLog;
class TfrmDebugNodeIni;
class TfrmQelDbDebug;
class TfrmQelToolWindow;
enum class TQelToolWindowKind;
class TQelClientTab;
class TQelDebugColumn;
class TQelLogPage;
class TQelMenu;
class TQelMenuItem;
class TQelScaleBar;
class TQelShellBridge;
class TQelSideSplitter;
class TStringIniFile;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // When the panel area above the bottom bar gets its controls: with the
    // window, or when the login makes it visible (the program: the login
    // dialog then does not wait for controls it hides).
    enum class TTopPanelBuild { tbWithWindow, tbAtLogin };
    // Creates the window (its list of client tabs, the layout) with the panel
    // area hidden: before the login only the bottom bar shows.
    explicit TfrmMain(TTopPanelBuild ABuild = TTopPanelBuild::tbWithWindow);
    // Frees the client tabs with their pages, then the tool windows (last
    // created first), then the data modules.
    ~TfrmMain() override;

    // ---- client tabs -------------------------------------------------
    // The client tabs in creation order. Each tab is owned by its page of the
    // tab control; the list only points at them, and a tab leaves it when
    // it goes.
    const std::vector<QPointer<TQelClientTab>> &QelTabList() const { return FQelTabList; }
    // Appends a new tab (owned by its page) to QelTabList.
    void AddClientTab(TQelClientTab *ATab);
    void RemoveClientTab(TQelClientTab *ATab);
    // Requests the deferred close of ATab (100 ms later); APrior is the page
    // to return to. A request made while one is pending replaces it.
    void CloseTab(TQelClientTab *ATab, QWidget *APrior);
    // True when a client tab is on the page ATabItem; ATab := that tab.
    bool GetQelClientTab(QWidget *ATabItem, TQelClientTab *&ATab) const;
    // Inserts a page with the text ACaption directly before "+" and
    // activates it, with the tab control's change handling detached.
    QWidget *InsertClientPage(const QString &ACaption);
    // Sets the text of a client page.
    void SetPageText(QWidget *APage, const QString &AText);
    // The active page of the tab control.
    QWidget *ActivePage() const;

    // ---- diagnosis -----------------------------------------------------
    // Gives the panel area its controls (the debug column, the menu panel,
    // the tab control with "Log" and "+"), unless it has them; what uses one
    // of them before the login calls it first.
    void EnsureTopPanel();
    // Adds one line "hh:mm:ss - type - text" to the "Log" page.
    void Log(const QString &ALogType, const QString &ALogText);
    // Remembers the node data to show in the debug node window; not owned.
    void DebugIni(TStringIniFile *AIni);
    // Opens the code editor at the code item of the remembered node data.
    void OpenCode(const QString &ACommand);
    // Reloads the menu; nothing while there is no menu.
    void LoadMenu();
    // The menu (uQelMenu.h); none before start-up stage 4500.
    TQelMenu *Menu() const { return FMenu; }
    // The menu's click: with AInNewTab a new client tab for ACommand, else
    // ACommand in the active client tab, whose caption becomes the command.
    void MenuClick(TQelMenuItem *ASender, const QString &ACommand, bool AInNewTab);
    // A new client tab running ACommand, with the change handling detached.
    void OpenClientTab(const QString &ACaption, const QString &ACommand);
    // ACommand in the active client tab (then its caption := ACaption), or in
    // a new one when the active page holds none.
    void RunInActiveTab(const QString &ACaption, const QString &ACommand);

    // ---- start-up and shut-down -----------------------------------------------
    // Start-up stages 4100 to 4600: scale and side panels, user switch,
    // administrator flag, command history, menu.
    void Init();
    // Asks the application to terminate; the start-up runs no further step.
    void Terminate();
    bool Terminating() const { return FTerminating; }
    // The data module and the tool windows; none before the login. The
    // windows made at their first use (the code editor, the migration
    // windows) are made by the first ask for them after the login.
    TdataMain *DataMain() const { return FDataMain.get(); }
    TfrmQelToolWindow *ToolWindow(int AKind);
    TfrmQelDbDebug *DbDebugWindow();
    TfrmDebugLog *DebugLogWindow();
    TfrmDebugNodeIni *DebugNodeWindow();

    // ---- user switch -------------------------------------------------------
    // Fills the user switch from the data cache (with the filter text) and
    // applies the selected user.
    void LoadUsers();
    // Makes the selected user the right user (only administrators choose
    // another than the logged-in user), reloads the groups and the menu and
    // lets the active client tab follow.
    void cmbUserChange();
    // "U": the data cache reads its lists again, the filter is emptied and
    // the users are loaded again.
    void btnUserClick();

    // ---- scale -----------------------------------------------------------
    // The scale bar's value divided by 100.
    double Scale() const;
    int DoubleClickSclale() const { return FDoubleClickSclale; }
    void SetDoubleClickSclale(int AValue) { FDoubleClickSclale = AValue; }
    // Applies the current scale to a panel created after the last change
    // (a new client tab).
    void ScalePanel(QWidget *APanel) const;

    // ---- controls read by other parts ------------------------------------
    QTabWidget *TabControl1 = nullptr;
    QWidget *tabLog = nullptr;
    QWidget *tabPlus = nullptr;
    QWidget *pnlTop = nullptr;
    QWidget *pnlBottom = nullptr;
    QScrollArea *vsbDebug = nullptr;
    QWidget *pnlMenu = nullptr;
    TQelSideSplitter *splitDebug = nullptr;
    TQelSideSplitter *splitMenu = nullptr;
    QComboBox *cmbUser = nullptr;
    QPushButton *btnUser = nullptr;
    QLineEdit *edtUser = nullptr;
    TQelScaleBar *tbScale = nullptr;
    QPlainTextEdit *memLog = nullptr;       // the memo of LogPage
    TQelLogPage *LogPage = nullptr;         // the "Log" page's controls; owned by tabLog
    TQelDebugColumn *DebugColumn = nullptr; // the debug column's controls; owned by vsbDebug
    QAction *actF9 = nullptr;
    QAction *actF5 = nullptr;
    // The debug column's switches the data module and the web module read
    // (those of DebugColumn).
    QCheckBox *cbExec = nullptr;
    QCheckBox *cbSelect = nullptr;
    QCheckBox *cbUpsert = nullptr;
    QCheckBox *cbRequest = nullptr;
    QCheckBox *cbResponse = nullptr;

    // Side panel widths in design units (the saved DebugWidth, MenuWidth).
    double DebugWidth() const { return FDebugWidth; }
    double MenuWidth() const { return FMenuWidth; }
    void SetSidePanelWidths(double ADebugWidth, double AMenuWidth);
    // Places the debug column, its splitter, the menu panel and its splitter.
    void ArrangeSidePanels();
    // The data module's right user (empty before it exists).
    QString CurrentRightUserId() const;
    // True while the logged-in user is an administrator (fixed at stage 4300).
    bool IsAdmin() const;
    // A client tab's page or a tool window holds work no save took.
    bool HasUnsavedWork() const;

protected:
    void showEvent(QShowEvent *AEvent) override;
    // Asks before unsaved work goes (HasUnsavedWork); "No" keeps the window.
    void closeEvent(QCloseEvent *AEvent) override;
    // The size box follows the window's size.
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void BuildLayout();
    void PlaceFromUserSettings();
    void BuildBottomBar();
    void BuildTopPanel();
    void FormShow();
    void CreateWindows();
    // A window made at its first use: created, scaled and brought to the
    // start-up steps it missed (its position, the migration window's Init).
    TfrmQelToolWindow *CreateToolWindowAtFirstUse(TQelToolWindowKind AKind);
    void timInitTimer();
    // After a start-up that failed before the data module was ready: the
    // login dialog again, and the start-up step once more unless the user
    // gives up ("Abort" ends the program).
    void LoginAgain();
    void RunStartup();
    void RunStartupExplained();
    void FormClose();
    // The key of section FRM that keeps the logged-in user's debug column
    // width ("DebugWidth_" and the user's id): an administrator's column
    // never follows another user's session.
    QString DebugWidthKey() const;
    void PlaceMenu();
    void WireDebugColumn();
    void WireDebugWindows();
    void SwitchDebugWindow(TfrmQelToolWindow *AWindow, bool AShow);
    // A size preset: the outer size, kept wholly on the window's screen.
    void ApplySizePreset(const QSize &AOuterSize);
    // The place of a debug window's frame without a stored position.
    QPoint DebugWindowPlace(const TfrmQelToolWindow &AWindow) const;
    void SaveMenuExpansion();
    void ActiveTabFollowsRightUser();
    void TabControl1Change();
    void ActivatePage(QWidget *APage);
    TQelClientTab *FindClientTab(QWidget *ATabItem) const;
    void timCloseTimer();
    void FreeClientPage(QWidget *APage);
    void FreeClientTabs();
    void ScaleChanged();
    void DebugSplitterDoubleClick();
    void MenuSplitterDoubleClick();
    void F9Click();

    std::vector<QPointer<TQelClientTab>> FQelTabList; // not owned, creation order
    QTimer *timClose = nullptr;                       // owned by the window
    QTimer *timInit = nullptr;                        // owned by the window
    std::unique_ptr<TQelShellBridge> FBridge;         // registered while the window lives
    std::unique_ptr<TdataMain> FDataMain;
    std::vector<std::unique_ptr<TfrmQelToolWindow>> FToolWindows; // creation order
    bool FShown = false;                                          // the login gate ran
    bool FWindowsCreated = false;     // after the login: windows may be made at their first use
    bool FRestoredWindows = false;    // start-up step 2000 ran
    bool FInitialisedWindows = false; // start-up step 3000 ran
    bool FTerminating = false;        // Terminate was asked
    bool FUserChangeDetached = false;
    QStringList FUserKeys;              // the keys of cmbUser's entries, in list order
    TQelClientTab *FCloseTab = nullptr; // the pending close; not owned
    QPointer<QWidget> FClosePrior;      // not owned
    int FTabChangeDetached = 0;         // > 0 while the change handling is detached
    double FDebugWidth = 113;           // design width of the debug column
    double FMenuWidth = 120;            // design width of the menu panel
    int FDoubleClickSclale = 100;
    TStringIniFile *FDebugIni = nullptr; // not owned
    bool FIsAdmin = false;
    TQelMenu *FMenu = nullptr; // owned by pnlMenu

    friend class TQelTabChangeDetach;
};

// Detaches the main window's tab change handling while it lives.
class TQelTabChangeDetach {
public:
    explicit TQelTabChangeDetach(TfrmMain *AMain) : FMain(AMain) { ++FMain->FTabChangeDetached; }
    ~TQelTabChangeDetach() { --FMain->FTabChangeDetached; }
    TQelTabChangeDetach(const TQelTabChangeDetach &) = delete;
    TQelTabChangeDetach &operator=(const TQelTabChangeDetach &) = delete;

private:
    TfrmMain *FMain; // not owned
};

// The one main window; nullptr before it is created and after it is gone.
extern TfrmMain *frmMain; // not owned
