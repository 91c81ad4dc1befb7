// This file contains TfrmMain's layout, its client tab hosting, the deferred
// close, the side panels, the scale and the F9/F5 keys (see foMain.h).
#include "foMain.h"

#include "dmMain.h"
#include "foDebugLog.h"
#include "foDebugNodeIni.h"
#include "uQelBarLayout.h"
#include "uQelClientTab.h"
#include "uQelDebugColumn.h"
#include "uQelLogPage.h"
#include "uQelMenu.h"
#include "uQelMenuLoader.h"
#include "uQelShellBridge.h"
#include "uQelShellGuard.h"
#include "uQelToolWindow.h"
#include "uQelScale.h"
#include "uQelScaleBar.h"
#include "uQelShellFolders.h"
#include "uQelSideSplitter.h"
#include "uQelStartup.h"
#include "uQelWindowPos.h"
#include "uStringIniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(TTopPanelBuild ABuild) : QWidget(nullptr)
{
    frmMain = this;
    setWindowTitle(QStringLiteral("QEL Client"));
    BuildLayout();
    if (ABuild == TTopPanelBuild::tbWithWindow)
        EnsureTopPanel();
    PlaceFromUserSettings();
    timClose = new QTimer(this);
    timClose->setSingleShot(true);
    timClose->setInterval(100);
    QelConnectGuarded(timClose, &QTimer::timeout, this, &TfrmMain::timCloseTimer);
    timInit = new QTimer(this);
    timInit->setSingleShot(true);
    timInit->setInterval(100);
    // The step guards itself: after its error boxes it may ask for the login.
    connect(timInit, &QTimer::timeout, this, &TfrmMain::timInitTimer);
    pnlTop->hide();
    FBridge = std::make_unique<TQelShellBridge>(this);
}

TfrmMain::~TfrmMain()
{
    QelSetToolWindowPlacer(nullptr);
    FreeClientTabs(); // before the windows and the data modules they use
    // The windows go in the reverse order of their creation; each saves its
    // position into the user settings file on the way.
    while (!FToolWindows.empty())
        FToolWindows.pop_back();
    FDataMain.reset();
    FBridge.reset();
    if (frmMain == this)
        frmMain = nullptr;
}

// ---- layout ----------------------------------------------------------------

// The place the start-up restores (section FRM of the user settings file,
// read without creating anything), so that the window appears there once
// and does not jump after the login.
void TfrmMain::PlaceFromUserSettings()
{
    const QString file = QelUserSettingsFolder() + QStringLiteral("QelClientFM.ini");
    try {
        TStringIniFile user(QFileInfo(file).isFile() ? file : QString());
        IniToFormPos(this, &user, QStringLiteral("FRM"), 10, 10, 1000, 700);
    } catch (const std::exception &) {
        resize(1000, 700); // an unreadable file: the start-up reports it
    }
}

void TfrmMain::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bars keep their design widths; a small window cuts them off
    // instead of refusing its size.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    BuildBottomBar(); // the scale bar first: the side panels read it
    // The panel area gets its controls later (EnsureTopPanel).
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    layout->addWidget(pnlTop, 1);
    layout->addWidget(pnlBottom, 0, Qt::AlignBottom); // at the bottom also while pnlTop hides
}

void TfrmMain::BuildBottomBar()
{
    // The user switch at the left, the scale bar at the right; in a narrow
    // window the combo box, the filter and the scale bar give way.
    auto *bar = new TQelBar(this);
    pnlBottom = bar;
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(29);
    cmbUser = new QComboBox(pnlBottom);
    cmbUser->setMaxVisibleItems(32);
    btnUser = new QPushButton(QStringLiteral("U"), pnlBottom);
    edtUser = new QLineEdit(pnlBottom);
    tbScale = new TQelScaleBar(pnlBottom);
    bar->Add(cmbUser, 8, 3, 369, 22, 120);
    bar->Add(btnUser, 7, 3, 33, 22);
    bar->Add(edtUser, 8, 3, 150, 22, 60);
    bar->Add(tbScale, 8, 3, 408, 22, 100, true);
    // Only administrators switch the user (enabled at stage 4300).
    cmbUser->setEnabled(false);
    btnUser->setEnabled(false);
    edtUser->setEnabled(false);
    QelConnectGuarded(tbScale, &QSlider::valueChanged, this, &TfrmMain::ScaleChanged);
    QelConnectGuarded(cmbUser, &QComboBox::currentIndexChanged, this, &TfrmMain::cmbUserChange);
    QelConnectGuarded(btnUser, &QPushButton::clicked, this, &TfrmMain::btnUserClick);
    QelConnectGuarded(edtUser, &QLineEdit::returnPressed, this, [this] {
        if (FIsAdmin)
            LoadUsers();
    });
    connect(tbScale, &TQelScaleBar::DoubleClicked, this,
            [this] { tbScale->setValue(FDoubleClickSclale); });
}

void TfrmMain::EnsureTopPanel()
{
    if (TabControl1)
        return;
    BuildTopPanel();
    // A scale set before: the new controls take it as well.
    if (tbScale->value() != 100)
        ScaleChanged();
}

void TfrmMain::BuildTopPanel()
{
    auto *h = new QHBoxLayout(pnlTop);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    vsbDebug = new QScrollArea(pnlTop);
    vsbDebug->setObjectName(QStringLiteral("vsbDebug"));
    vsbDebug->setFrameShape(QFrame::NoFrame);
    // The column's content keeps its design size times the scale; a
    // column shorter or narrower than that scrolls (also by the wheel).
    vsbDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vsbDebug->setWidgetResizable(true);
    auto *debugContent = new QWidget;
    debugContent->setObjectName(QStringLiteral("vsbDebugContent"));
    vsbDebug->setWidget(debugContent);
    DebugColumn = new TQelDebugColumn(debugContent);
    cbExec = DebugColumn->cbExec;
    cbSelect = DebugColumn->cbSelect;
    cbUpsert = DebugColumn->cbUpsert;
    cbRequest = DebugColumn->cbRequest;
    cbResponse = DebugColumn->cbResponse;
    WireDebugColumn();
    QelScaleKeepGeometry(vsbDebug);
    splitDebug = new TQelSideSplitter(vsbDebug, pnlTop);

    pnlMenu = new QWidget(pnlTop);
    pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
    auto *menuLayout = new QVBoxLayout(pnlMenu);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    QelScaleKeepGeometry(pnlMenu);
    splitMenu = new TQelSideSplitter(pnlMenu, pnlTop);

    auto *tabHolder = new QWidget(pnlTop);
    auto *tabLayout = new QVBoxLayout(tabHolder);
    tabLayout->setContentsMargins(8, 8, 8, 0);
    TabControl1 = new QTabWidget(tabHolder);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->tabBar()->setUsesScrollButtons(true);
    tabLayout->addWidget(TabControl1);

    tabLog = new QWidget;
    tabLog->setObjectName(QStringLiteral("tabLog"));
    LogPage = new TQelLogPage(tabLog);
    memLog = LogPage->memLog;
    tabPlus = new QWidget;
    tabPlus->setObjectName(QStringLiteral("tabPlus"));
    TabControl1->addTab(tabLog, QStringLiteral("Log"));
    TabControl1->addTab(tabPlus, QStringLiteral("+"));
    QelConnectGuarded(TabControl1, &QTabWidget::currentChanged, this, &TfrmMain::TabControl1Change);

    h->addWidget(vsbDebug);
    h->addWidget(splitDebug);
    h->addWidget(pnlMenu);
    h->addWidget(splitMenu);
    h->addWidget(tabHolder, 1);

    splitDebug->SetMinSize(20);
    splitMenu->SetMinSize(20);
    QelConnectGuarded(splitDebug, &TQelSideSplitter::Resized, this, [this](int AWidth) {
        if (IsAdmin())
            SetSidePanelWidths(AWidth / Scale(), FMenuWidth);
    });
    QelConnectGuarded(splitMenu, &TQelSideSplitter::Resized, this,
                      [this](int AWidth) { SetSidePanelWidths(FDebugWidth, AWidth / Scale()); });
    QelConnectGuarded(splitDebug, &TQelSideSplitter::DoubleClicked, this,
                      &TfrmMain::DebugSplitterDoubleClick);
    QelConnectGuarded(splitMenu, &TQelSideSplitter::DoubleClicked, this,
                      &TfrmMain::MenuSplitterDoubleClick);

    // The popup menu of the panel area: F9 and F5 for the live console.
    actF9 = new QAction(QStringLiteral("F9"), pnlTop);
    actF9->setShortcut(Qt::Key_F9);
    actF5 = new QAction(QStringLiteral("F5"), pnlTop);
    actF5->setShortcut(Qt::Key_F5);
    for (QAction *a : {actF9, actF5}) {
        a->setShortcutContext(Qt::WindowShortcut);
        QelConnectGuarded(a, &QAction::triggered, this, &TfrmMain::F9Click);
        pnlTop->addAction(a);
    }
    pnlTop->setContextMenuPolicy(Qt::ActionsContextMenu);
    ArrangeSidePanels();
}

// ---- client tabs -------------------------------------------------------------

QWidget *TfrmMain::ActivePage() const
{
    return TabControl1->currentWidget();
}

void TfrmMain::ActivatePage(QWidget *APage)
{
    TabControl1->setCurrentWidget(APage); // runs the change handling on a change
}

QWidget *TfrmMain::InsertClientPage(const QString &ACaption)
{
    TQelTabChangeDetach detach(this);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    int at = TabControl1->count() - 1; // directly before "+"
    TabControl1->insertTab(at, page, ACaption);
    TabControl1->setCurrentIndex(at);
    return page;
}

void TfrmMain::SetPageText(QWidget *APage, const QString &AText)
{
    int i = TabControl1->indexOf(APage);
    if (i >= 0)
        TabControl1->setTabText(i, AText);
}

TQelClientTab *TfrmMain::FindClientTab(QWidget *ATabItem) const
{
    for (const auto &tab : FQelTabList)
        if (tab && tab->Page() == ATabItem)
            return tab.get();
    return nullptr;
}

void TfrmMain::AddClientTab(TQelClientTab *ATab)
{
    FQelTabList.emplace_back(ATab);
}

// The tab calls it from its own destructor, while it is still a client tab
// (QObject::destroyed comes too late: by then only a QWidget is left).
void TfrmMain::RemoveClientTab(TQelClientTab *ATab)
{
    std::erase_if(FQelTabList, [ATab](const QPointer<TQelClientTab> &t) {
        return t.isNull() || t.data() == ATab;
    });
}

bool TfrmMain::GetQelClientTab(QWidget *ATabItem, TQelClientTab *&ATab) const
{
    if (!ATabItem)
        return false;
    const auto tabs = ATabItem->findChildren<TQelClientTab *>(Qt::FindDirectChildrenOnly);
    if (tabs.isEmpty())
        return false;
    ATab = tabs.last();
    return true;
}

void TfrmMain::TabControl1Change()
{
    if (FTabChangeDetached > 0)
        return;
    if (ActivePage() != tabPlus) {
        ActiveTabFollowsRightUser();
        return;
    }
    TQelTabChangeDetach detach(this);
    TQelClientTab::NewTab(QStringLiteral("Neuer Tab"), QString(), false);
}

void TfrmMain::ActiveTabFollowsRightUser()
{
    if (TQelClientTab *tab = FindClientTab(ActivePage()))
        tab->SetRightUserId(CurrentRightUserId());
}

void TfrmMain::CloseTab(TQelClientTab *ATab, QWidget *APrior)
{
    FCloseTab = ATab;
    FClosePrior = APrior;
    timClose->start();
}

void TfrmMain::timCloseTimer()
{
    timClose->stop();
    TQelClientTab *tab = FCloseTab;
    FCloseTab = nullptr;
    QWidget *prior = FClosePrior.data();
    FClosePrior.clear();
    if (std::find(FQelTabList.begin(), FQelTabList.end(), tab) == FQelTabList.end())
        return;
    {
        // Which page the tab control shows on its own while a page goes is
        // not the user's choice: the steps below decide.
        TQelTabChangeDetach detach(this);
        if (ActivePage() == tab->Page())
            TabControl1->setCurrentWidget(tabLog);
        FreeClientPage(tab->Page());
    }
    if (prior && TabControl1->indexOf(prior) >= 0) {
        ActivatePage(prior);
        TQelClientTab *priorTab = nullptr;
        if (GetQelClientTab(prior, priorTab))
            priorTab->Return2Tab();
    }
    if (ActivePage() == tabLog)
        TabControl1->setCurrentIndex(1);
    if (ActivePage() == tabPlus)
        TabControl1->setCurrentIndex(1);
    if (ActivePage() == tabPlus)
        ActivatePage(tabLog);
}

// Takes the page out of the tab control and frees it with its client tab
// (and the tab's screens).
void TfrmMain::FreeClientPage(QWidget *APage)
{
    int index = TabControl1->indexOf(APage);
    if (index >= 0)
        TabControl1->removeTab(index);
    delete APage;
}

void TfrmMain::FreeClientTabs()
{
    TQelTabChangeDetach detach(this);
    const std::vector<QPointer<TQelClientTab>> tabs = FQelTabList;
    for (const QPointer<TQelClientTab> &tab : tabs)
        if (tab)
            FreeClientPage(tab->Page());
    FQelTabList.clear();
}

// ---- diagnosis -----------------------------------------------------------------

void TfrmMain::Log(const QString &ALogType, const QString &ALogText)
{
    EnsureTopPanel();
    LogPage->Log(ALogType, ALogText);
}

void TfrmMain::DebugIni(TStringIniFile *AIni)
{
    FDebugIni = AIni;
    TfrmDebugNodeIni *node = DebugNodeWindow();
    if (node && node->isVisible() && AIni)
        node->memDebug->setPlainText(AIni->AsString());
}

void TfrmMain::OpenCode(const QString &ACommand)
{
    if (!FDebugIni)
        return;
    const QString name = TQelDebugColumn::CodeNameOfNode(*FDebugIni, ACommand);
    if (TfrmQelToolWindow *code = ToolWindow(int(TQelToolWindowKind::twCode)))
        code->OpenAt(name);
}

void TfrmMain::LoadMenu()
{
    if (FMenu && FDataMain)
        QelLoadMenu(*FMenu, *FDataMain);
}

void TfrmMain::MenuClick(TQelMenuItem *, const QString &ACommand, bool AInNewTab)
{
    if (AInNewTab)
        OpenClientTab(ACommand, ACommand);
    else
        RunInActiveTab(ACommand, ACommand);
}

void TfrmMain::OpenClientTab(const QString &ACaption, const QString &ACommand)
{
    TQelTabChangeDetach detach(this);
    TQelClientTab::NewTab(ACaption, ACommand, false);
}

void TfrmMain::RunInActiveTab(const QString &ACaption, const QString &ACommand)
{
    TQelTabChangeDetach detach(this);
    TQelClientTab *tab = nullptr;
    if (GetQelClientTab(ActivePage(), tab)) {
        // The command rebuilds the tab's screen.
        if (!tab->MayDropScreen())
            return;
        tab->DoCommand(ACommand);
        tab->SetCaption(ACaption);
    } else {
        TQelClientTab::NewTab(ACaption, ACommand, false);
    }
}

void TfrmMain::WireDebugColumn()
{
    auto tool = [this](TQelToolWindowKind AKind) { return ToolWindow(int(AKind)); };
    // The debug windows show and close with their boxes.
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::DebugLogSwitched, this,
                      [this, tool](bool AShow) {
                          SwitchDebugWindow(tool(TQelToolWindowKind::twDebugLog), AShow);
                      });
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::NodeIniSwitched, this,
                      [this, tool](bool AShow) {
                          TfrmDebugNodeIni *node = DebugNodeWindow();
                          if (AShow && node && FDebugIni)
                              node->memDebug->setPlainText(FDebugIni->AsString());
                          SwitchDebugWindow(tool(TQelToolWindowKind::twDebugNode), AShow);
                      });
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::OpenCodeClicked, this, &TfrmMain::OpenCode);
    // The code editor and the migration window: their own windows once they
    // exist; until then the placeholders.
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::CodeEditorClicked, this, [tool] {
        if (TfrmQelToolWindow *w = tool(TQelToolWindowKind::twCode))
            w->OpenAt(QString());
    });
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::MigrationClicked, this, [tool] {
        if (TfrmQelToolWindow *w = tool(TQelToolWindowKind::twMigration))
            w->show();
    });
    QelConnectGuarded(DebugColumn, &TQelDebugColumn::ClientTabClicked, this,
                      [this](const QString &ACommand) { OpenClientTab(ACommand, ACommand); });
    connect(DebugColumn, &TQelDebugColumn::SizePresetChosen, this,
            [this](const QSize &ASize) { ApplySizePreset(ASize); });
}

void TfrmMain::ApplySizePreset(const QSize &AOuterSize)
{
    // The preset is the frame's size; the window stays wholly on its
    // screen, smaller when the screen is.
    const QSize frame = frameGeometry().size() - size();
    QRect outer(frameGeometry().topLeft(), AOuterSize);
    if (QScreen *screen = this->screen())
        outer = QelFitFrameInto(outer, screen->availableGeometry());
    resize(outer.size() - frame);
    move(outer.topLeft());
    DebugColumn->ShowSizeInUse(outer.size());
}

void TfrmMain::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    if (DebugColumn)
        DebugColumn->ShowSizeInUse(frameGeometry().size());
}

void TfrmMain::SwitchDebugWindow(TfrmQelToolWindow *AWindow, bool AShow)
{
    if (!AWindow)
        return;
    if (AShow)
        AWindow->show();
    else
        AWindow->CloseByMain(); // the box is unticked already
}

// The debug windows closed by their own means untick their boxes; without
// a stored position they open beside the debug column, one below the other.
void TfrmMain::WireDebugWindows()
{
    QelSetToolWindowPlacer(
        [this](const TfrmQelToolWindow &AWindow) { return DebugWindowPlace(AWindow); });
    if (TfrmDebugLog *log = DebugLogWindow())
        connect(log, &TfrmQelToolWindow::ClosedByOwnMeans, this,
                [this] { DebugColumn->cbDebugLog->setChecked(false); });
    if (TfrmDebugNodeIni *node = DebugNodeWindow()) {
        connect(node, &TfrmQelToolWindow::ClosedByOwnMeans, this,
                [this] { DebugColumn->cbNodeIni->setChecked(false); });
        node->OnOpenCode = [this](const QString &ACommand) {
            QelShellGuard([&] { OpenCode(ACommand); });
        };
    }
}

// ---- side panels and scale -------------------------------------------------------

QPoint TfrmMain::DebugWindowPlace(const TfrmQelToolWindow &AWindow) const
{
    const int step = AWindow.Kind() == TQelToolWindowKind::twDebugLog    ? 0
                     : AWindow.Kind() == TQelToolWindowKind::twDebugNode ? 1
                                                                         : 2;
    const QPoint beside = vsbDebug->mapToGlobal(QPoint(vsbDebug->width() + 8, 32 * step));
    QRect frame(beside, AWindow.frameGeometry().size());
    // On the main window's screen, wholly.
    if (QScreen *screen = this->screen())
        frame = QelFitFrameInto(frame, screen->availableGeometry());
    return frame.topLeft();
}

double TfrmMain::Scale() const
{
    return tbScale->value() / 100.0;
}

void TfrmMain::ScalePanel(QWidget *APanel) const
{
    QelApplyScale(APanel, Scale());
}

void TfrmMain::ScaleChanged()
{
    QelApplyScale(pnlTop, Scale());
    for (const auto &w : FToolWindows)
        QelApplyScale(w->Desk(), Scale());
    ArrangeSidePanels();
    // The bars place their controls by the new fonts and sizes.
    for (TQelBar *bar : pnlTop->findChildren<TQelBar *>())
        bar->Arrange();
}

QString TfrmMain::CurrentRightUserId() const
{
    return FDataMain ? FDataMain->RightUserId : QString();
}

bool TfrmMain::IsAdmin() const
{
    return FIsAdmin;
}

void TfrmMain::SetSidePanelWidths(double ADebugWidth, double AMenuWidth)
{
    FDebugWidth = std::max(0.0, ADebugWidth);
    FMenuWidth = std::max(0.0, AMenuWidth);
    ArrangeSidePanels();
}

void TfrmMain::ArrangeSidePanels()
{
    // The layout keeps the debug column, its splitter, the menu panel and
    // its splitter in this order from the left; here only widths change.
    if (!DebugColumn)
        return; // no side panels yet
    double s = Scale();
    DebugColumn->setMinimumSize(TQelDebugColumn::DesignSize() * s);
    int debug = int(std::lround(FDebugWidth * s));
    bool showDebug = debug > 0 && IsAdmin();
    vsbDebug->setFixedWidth(showDebug ? debug : 0);
    vsbDebug->setVisible(showDebug);
    pnlMenu->setFixedWidth(int(std::lround(FMenuWidth * s)));
}

void TfrmMain::DebugSplitterDoubleClick()
{
    if (!IsAdmin())
        return;
    FDebugWidth = FDebugWidth > 0 ? 0 : 106;
    ArrangeSidePanels();
}

void TfrmMain::MenuSplitterDoubleClick()
{
    FMenuWidth = FMenuWidth > 0 ? 0 : 20;
    ArrangeSidePanels();
}

void TfrmMain::F9Click()
{
    TQelClientTab *tab = nullptr;
    if (!GetQelClientTab(ActivePage(), tab))
        return;
    if (tab->Caption().compare(QStringLiteral("xlive"), Qt::CaseInsensitive) == 0)
        tab->DoCommand(QStringLiteral("#xlive_F9"));
}
