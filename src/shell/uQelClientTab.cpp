// This file contains TQelClientTab (see uQelClientTab.h).
#include "uQelClientTab.h"

#include "dmMain.h"
#include "foDebugLog.h"
#include "foMain.h"
#include "uQelCommandCache.h"
#include "uQelCommandHistory.h"
#include "uQelDataCache.h"
#include "uQelDiscardQuestion.h"
#include "uQelFrmModule.h"
#include "uQelIconFont.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelScale.h"
#include "uQelShellGuard.h"
#include "uQelUserInfo.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The running number of the tabs' interpreters; a closed tab's number is
// never given again.
int GInterNumber = 0;

// The same grey as the line below the control strip; name() gives it to the style sheet as
// "#a9a9a9".
const QColor KCaptionColor = QColor::fromRgba(0xFFA9A9A9);

// False as long as there is no data cache, so the administrator checks refuse by default.
bool LoggedInUserIsAdmin()
{
    return DataCache && DataCache->IsAdmin;
}

// Null without a main window, hence each caller tests the result before using it.
TfrmDebugLog *DebugLogWindow()
{
    return frmMain ? frmMain->DebugLogWindow() : nullptr;
}

} // namespace

// ---- creation ----------------------------------------------------------------

TQelClientTab::TQelClientTab(QWidget *APage, bool ADoDebug) : QWidget(APage)
{
    setObjectName(QStringLiteral("ClientTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CreateTabControls();
    layout->addWidget(FPanelControls);

    FLabelCaption = new QLabel(QStringLiteral("Neuer Tab"), this);
    FLabelCaption->setObjectName(QStringLiteral("lblCaption"));
    FLabelCaption->setFixedHeight(40);
    FLabelCaption->setContentsMargins(8, 8, 0, 0);
    QFont f = FLabelCaption->font();
    f.setBold(true);
    f.setPointSize(24);
    FLabelCaption->setFont(f);
    // Its own colour, whatever the application's style sheet says.
    FLabelCaption->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(KCaptionColor.name()));
    layout->addWidget(FLabelCaption);

    FPanelDesk = new QWidget(this);
    FPanelDesk->setObjectName(QStringLiteral("pnlDesk"));
    layout->addWidget(FPanelDesk, 1);

    // The order matters: the interpreter takes FPanelDesk as its parent panel, so the desk must
    // exist already, and CreateDebugTab calls FInter, so it must come after the interpreter.
    CreateInterpreter();
    CreateDebugTab(ADoDebug);
    // Starts with the data module's right user, so that a later SetRightUserId with the same user
    // does not run the command again.
    if (dataMain)
        FRightUserId = dataMain->RightUserId;

    FCmdTimer = new QTimer(this);
    FCmdTimer->setSingleShot(true);
    FCmdTimer->setInterval(50);
    QelConnectGuarded(FCmdTimer, &QTimer::timeout, this, &TQelClientTab::CmdTimerTimer);
}

TQelClientTab::~TQelClientTab()
{
    // The main window is told first, while the tab and its interpreter are still whole.
    if (frmMain)
        frmMain->RemoveClientTab(this);
    // The interpreter goes first, with its modules and the screens it built
    // in the desk; then the controls with the widget.
    FInter.reset();
}

void TQelClientTab::CreateTabControls()
{
    FPanelControls = new QWidget(this);
    FPanelControls->setObjectName(QStringLiteral("pnlControls"));
    FPanelControls->setFixedHeight(48);
    auto *strip = new QVBoxLayout(FPanelControls);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 16, 8, 7);
    strip->addLayout(row, 1);

    FComboCmd = new QComboBox(FPanelControls);
    FComboCmd->setObjectName(QStringLiteral("cmbCommand"));
    FComboCmd->setEditable(true);
    // Typed text never enters the list by itself; the entries come from the shared history through
    // RefreshComboList.
    FComboCmd->setInsertPolicy(QComboBox::NoInsert);
    FComboCmd->setMaxVisibleItems(28);
    // 400 wide where the strip has room, narrower where it has not, so the
    // close button never covers it (resizeEvent keeps the width scaled).
    FComboCmd->setMinimumWidth(120);
    FComboCmd->setMaximumWidth(400);
    FComboCmd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The scale helper leaves the box's widths alone; FitCommandBox sets them for the current
    // scale.
    QelScaleKeepGeometry(FComboCmd);
    // Both are watched, because in an editable combo box the key presses may reach the box or its
    // line edit.
    FComboCmd->installEventFilter(this);
    FComboCmd->lineEdit()->installEventFilter(this);
    // Choosing an entry of the drop-down list runs it.
    QelConnectGuarded(FComboCmd, &QComboBox::activated, this, &TQelClientTab::StartCommandTimer);
    row->addWidget(FComboCmd, 1);
    row->addStretch(0);

    FButtonClose = new QPushButton(FPanelControls);
    FButtonClose->setObjectName(QStringLiteral("btnClose"));
    FButtonClose->setFlat(true);
    FButtonClose->setFixedWidth(30);
    QelSetIconButton(FButtonClose, QelIconWindowClose);
    FButtonClose->setToolTip(QStringLiteral("Close"));
    QelConnectGuarded(FButtonClose, &QPushButton::clicked, this, &TQelClientTab::UserClose);
    row->addWidget(FButtonClose);

    auto *line = new QFrame(FPanelControls);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #A9A9A9; border: none"));
    strip->addWidget(line);
}

// Builds the tab's debug page: a switch, a clear button and the memo that InterDebugLog writes to.
// FInter must exist already, as its debug log is switched here.
void TQelClientTab::CreateDebugTab(bool ADoDebug)
{
    // The page lives with the tab; the debug log window shows it.
    FDebugTab = new QWidget(this);
    FDebugTab->setObjectName(QStringLiteral("DebugPage"));
    FDebugTab->hide();
    auto *layout = new QVBoxLayout(FDebugTab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(FDebugTab);
    top->setFixedHeight(37);
    FCheckDebug = new QCheckBox(QStringLiteral("Aktiv"), top);
    FCheckDebug->setGeometry(8, 8, 80, 24);
    FCheckDebug->setChecked(ADoDebug);
    FButtonDebugClear = new QPushButton(QStringLiteral("Clear log "), top);
    FButtonDebugClear->setGeometry(100, 8, 80, 24);
    layout->addWidget(top);
    FMemoDebug = new QPlainTextEdit(FDebugTab);
    FMemoDebug->setReadOnly(true);
    FMemoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(8, 8, 8, 8);
    bottom->addWidget(FMemoDebug);
    layout->addLayout(bottom, 1);

    // The debug log window shows the page; without one (before the login)
    // it stays a hidden part of the tab.
    if (TfrmDebugLog *log = DebugLogWindow())
        log->AddTab(FDebugTab, FCaption);

    // The box was ticked before its signal was connected, so the starting state has to be passed
    // on by hand.
    FInter->SetDebugLogActive(ADoDebug);
    QelConnectGuarded(FCheckDebug, &QCheckBox::toggled, this,
                      [this](bool AChecked) { FInter->SetDebugLogActive(AChecked); });
    // The memo is the receiver, so the connection ends with it.
    connect(FButtonDebugClear, &QPushButton::clicked, FMemoDebug.data(), &QPlainTextEdit::clear);
}

// Creates the tab's root interpreter and routes its events to the Inter... methods. The number is
// raised before use, so the first tab's interpreter is "I1" and the next "I2". The handlers
// capture this, so the interpreter must not outlive the tab; the destructor therefore resets it
// explicitly.
void TQelClientTab::CreateInterpreter()
{
    ++GInterNumber;
    FInter = QelNewRootInterpreter(
        itClient, QStringLiteral("I") + QString::number(GInterNumber),
        [this](TQelInterpreter &ARoot) {
            ARoot.OnNeedCommand = [this](TQelInterpreter *, const QString &AName,
                                         QStringList &ACode) { InterNeedCode(AName, ACode); };
            ARoot.OnNeedInfo = [this](TQelInterpreter *, const QString &AName,
                                      const QString &AParam,
                                      QString &AInfo) { InterNeedInfo(AName, AParam, AInfo); };
            ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
                InterLog(AType, AText);
            };
            ARoot.OnCaption = [this](TQelInterpreter *, const QString &AText) {
                InterCaption(AText);
            };
            ARoot.OnDebugLog = [this](TQelInterpreter *, const QString &AText) {
                InterDebugLog(AText);
            };
            ARoot.OnDebugNode = [this](TQelInterpreter *, TStringIniFile *AIni) {
                InterDebugNode(AIni);
            };
            // The close comes from a running line: the tab goes 100 ms later.
            ARoot.OnClose = [this](TQelCustomInterpreter *) { InterClose(); };
            ARoot.OnChangeLanguage = [this](TQelCustomInterpreter *) { InterChangeLanguage(); };
            ARoot.SetParentPanel(FPanelDesk);
        });
}

void TQelClientTab::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    FitCommandBox();
}

// Recomputes the box's width limits from the design values 120 and 400. At a factor of 1.5 the box
// may be between 180 and 600 wide.
void TQelClientTab::FitCommandBox()
{
    const double f = QelScaleOf(this);
    FComboCmd->setMaximumWidth(QelScaled(400, f));
    FComboCmd->setMinimumWidth(std::min(QelScaled(120, f), QelScaled(400, f)));
}

// ---- opening and running -------------------------------------------------------

TQelClientTab *TQelClientTab::NewTab(const QString &ACaption, const QString &ACommand,
                                     bool ADoDebug)
{
    TfrmMain *main = frmMain;
    if (!main)
        return nullptr;
    // Taken before the new page is inserted, as that may change the active page; InterClose later
    // hands it to the main window.
    QWidget *prior = main->ActivePage();
    QWidget *page = main->InsertClientPage(ACaption);
    auto *result = new TQelClientTab(page, ADoDebug); // owned by the page
    result->SetPrior(prior);
    page->layout()->addWidget(result);
    result->SetCaption(ACaption);
    main->ScalePanel(result);
    // Scaling may change the factor without resizing the tab, so the limits are set here as well
    // as in resizeEvent.
    result->FitCommandBox();
    // Registered before the command runs, so that the history refresh in DoCommand can reach this
    // tab's box too.
    main->AddClientTab(result);
    if (!ACommand.isEmpty())
        result->DoCommand(ACommand);
    // Without a command nothing has refreshed the boxes yet, and the new tab's list would stay
    // empty.
    for (const auto &t : main->QelTabList())
        t->RefreshComboList();
    return result;
}

// Runs ACmd in this tab and remembers it, so that FollowRightUser can run it again. It does not
// apply the check of CommandBoxRefusal; typed text comes here through RunTypedCommand.
void TQelClientTab::DoCommand(const QString &ACmd)
{
    FCommand = ACmd;
    FComboCmd->setEditText(ACmd);
    AddCommandHistory(ACmd);
    // The caption becomes the command without its parameters: "orders(5)" gives "orders". QSL code
    // after "#" and single characters leave the caption as it is.
    if (ACmd.size() > 1 && !ACmd.startsWith(QLatin1Char('#'))) {
        int paren = ACmd.indexOf(QLatin1Char('('));
        SetCaption(paren >= 0 ? ACmd.left(paren) : ACmd);
    }
    // A refusal explained the last command only.
    if (FRefusalShown)
        InterCaption(FCaption);
    // Reports an error itself; the tab stays usable.
    FInter->ExecuteFromEvent(ACmd, true);
}

// Returns the reason why a typed command may not run, or an empty string if it may. It depends on
// its parameters alone; the caller supplies the administrator flag.
QString TQelClientTab::CommandBoxRefusal(const QString &ACmd, bool AIsAdmin)
{
    if (AIsAdmin)
        return QString();
    QString cmd = ACmd.trimmed();
    if (cmd.startsWith(QLatin1Char('#')))
        return QStringLiteral("QSL code only for administrators");
    // Without a parenthesis indexOf gives -1, and left(-1) returns the whole text. " XLive (1)" is
    // first trimmed, then cut to "XLive " and trimmed again, and so matches "xlive" in any case.
    QString name = cmd.left(cmd.indexOf(QLatin1Char('('))).trimmed();
    if (name.compare(QStringLiteral("xlive"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("xlive only for administrators");
    return QString();
}

// The way for commands from the box: a refused one is logged and shown in the caption label, and
// neither FCommand nor the history changes.
void TQelClientTab::RunTypedCommand(const QString &ACmd)
{
    QString refusal = CommandBoxRefusal(ACmd, LoggedInUserIsAdmin());
    if (refusal.isEmpty()) {
        DoCommand(ACmd);
        return;
    }
    InterLog(QStringLiteral("W"), refusal);
    InterCaption(refusal);
    // Set after InterCaption, which clears the flag. DoCommand uses it to take the refusal off the
    // label.
    FRefusalShown = true;
}

// Runs the box's text 50 ms later, outside the key press or combo box signal that asked for it.
// DoCommand refills the combo box through the history, which would otherwise happen inside the
// box's own signal. A second call within the 50 ms restarts the timer, so only the last text runs.
void TQelClientTab::StartCommandTimer()
{
    // The text is kept now, so a change to the box before the timer fires does not alter what
    // runs.
    FTimerCommand = FComboCmd->currentText();
    FCmdTimer->start();
}

void TQelClientTab::CmdTimerTimer()
{
    FCmdTimer->stop();
    RunTypedCommand(FTimerCommand);
}

// Return, Enter and F12 in the command box start the command. Returning true swallows the key, so
// the combo box does not act on it as well.
bool TQelClientTab::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress &&
        (AWatched == FComboCmd || AWatched == FComboCmd->lineEdit())) {
        int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F12) {
            StartCommandTimer();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// ---- properties ----------------------------------------------------------------

void TQelClientTab::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    if (frmMain)
        frmMain->SetPageText(Page(), AValue);
    // Once InterClose has run, the debug page has been given up and must not be renamed.
    if (FDebugTab && !FClosing) {
        FDebugTab->setWindowTitle(AValue);
        if (TfrmDebugLog *log = DebugLogWindow())
            log->SetTabText(FDebugTab, AValue);
    }
}

QString TQelClientTab::CaptionLabelText() const
{
    return FLabelCaption->text();
}

// An unchanged user asks no question, because the comparison comes before MayDropScreen. After a
// refusal FollowRightUser gets the old user, so it still shows the tab's debug ini but runs
// nothing.
void TQelClientTab::SetRightUserId(const QString &AValue)
{
    // A refused question keeps the screen with its edits under the old
    // right user; the next activation asks again.
    FollowRightUser(AValue == FRightUserId || MayDropScreen() ? AValue : FRightUserId);
}

// Shows this tab's debug ini in the main window in any case; only a different right user makes the
// last command run again, which replaces the screen. Unsaved changes must be dealt with before the
// call, as SetRightUserId does.
void TQelClientTab::FollowRightUser(const QString &AValue)
{
    if (frmMain)
        frmMain->DebugIni(FIni);
    if (AValue != FRightUserId) {
        DoCommand(FCommand);
        FRightUserId = AValue;
    }
}

void TQelClientTab::Return2Tab()
{
    FInter->Return2Tab();
}

// ---- command history -----------------------------------------------------------

void TQelClientTab::AddCommandHistory(const QString &ACmd)
{
    CommandHistory.Add(ACmd);
    // Without a data module or a user ini the command stays in the history in memory and is not
    // saved.
    if (TStringIniFile *user = dataMain ? dataMain->UserIni() : nullptr) {
        CommandHistory.SaveTo(*user);
        user->UpdateFile();
    }
    // The history is shared by the tabs, so every open tab's box is filled again, not just this
    // one's.
    if (frmMain)
        for (const auto &tab : frmMain->QelTabList())
            tab->RefreshComboList();
}

// Fills only the shared history; a box shows the loaded entries after its next RefreshComboList.
void TQelClientTab::LoadCommandHistory()
{
    if (TStringIniFile *user = dataMain ? dataMain->UserIni() : nullptr)
        CommandHistory.LoadFrom(*user);
}

void TQelClientTab::RefreshComboList()
{
    // clear() also empties the edit field, so a half-typed command is saved here and put back at
    // the end.
    QString text = FComboCmd->currentText();
    // Keeps the box from sending change signals while its list is exchanged.
    QSignalBlocker block(FComboCmd);
    FComboCmd->clear();
    FComboCmd->addItems(CommandHistory.Items());
    FComboCmd->setEditText(text);
}

// ---- interpreter events --------------------------------------------------------

void TQelClientTab::InterNeedCode(const QString &AName, QStringList &ACode)
{
    // Lower case makes both the "xlive" test and the cache lookup independent of how the name was
    // written.
    QString name = AName.toLower();
    ACode.clear();
    // "xlive" runs QSL code typed into its screen: administrators only.
    if (name == QStringLiteral("xlive") && !LoggedInUserIsAdmin()) {
        InterLog(QStringLiteral("W"), QStringLiteral("xlive only for administrators"));
        return;
    }
    if (!CommandCache || !CommandCache->GetCommand(name, ACode)) {
        // The interpreter gets no lines at all, whatever the failed lookup may have left in the
        // list.
        ACode.clear();
        // Shown as every "E" line is: a box that names the item, so that a
        // typo or a button without its item never leaves a blank tab.
        const QString text = QStringLiteral("Kommando nicht gefunden: ") + name;
        InterLog(QStringLiteral("E"), text);
        QelShowErrorMessage(text);
    }
}

// Answers the interpreter's questions about its surroundings. "settabcaption" is really an order:
// it renames the tab and answers with an empty text. "prog" gives the program name with the tab's
// caption; all other names go to QelAnswerUserInfo.
void TQelClientTab::InterNeedInfo(const QString &AName, const QString &AParam, QString &AInfo)
{
    QString name = AName.toLower();
    if (name == QStringLiteral("settabcaption")) {
        SetCaption(AParam);
        AInfo = QString();
        return;
    }
    if (name == QStringLiteral("prog")) {
        AInfo = QStringLiteral("QEL-Client ") + FCaption;
        return;
    }
    QelAnswerUserInfo(name, AParam, AInfo);
}

void TQelClientTab::InterLog(const QString &ALogType, const QString &ALogText)
{
    if (frmMain)
        frmMain->Log(ALogType, ALogText);
}

void TQelClientTab::InterCaption(const QString &ACaption)
{
    // Any new text on the label replaces a refusal, so DoCommand has nothing left to restore.
    FRefusalShown = false;
    FLabelCaption->setText(ACaption);
}

void TQelClientTab::InterDebugLog(const QString &AText)
{
    // The memo is missing while the tab is being built and again after InterClose, yet the
    // interpreter exists at both times; such lines are dropped.
    if (FClosing || !FMemoDebug)
        return;
    FMemoDebug->appendPlainText(AText);
    // Keeps the newest line in view.
    FMemoDebug->verticalScrollBar()->setValue(FMemoDebug->verticalScrollBar()->maximum());
}

void TQelClientTab::InterDebugNode(TStringIniFile *AIni)
{
    // Remembered so that FollowRightUser can show this tab's ini again.
    FIni = AIni;
    if (frmMain)
        frmMain->DebugIni(AIni);
}

// Closes the tab without asking about unsaved changes; UserClose puts that question first. The
// debug page goes to the log window for closing, or is deleted here if there is no such window.
void TQelClientTab::InterClose()
{
    FInter->SetIsConsole(false);
    // The debug page goes now; the tab itself 100 ms later.
    FClosing = true;
    TfrmDebugLog *log = DebugLogWindow();
    if (log && FDebugTab)
        log->CloseTab(FDebugTab);
    else if (FDebugTab)
        FDebugTab->deleteLater();
    // These controls go with the debug page; with the pointers cleared, a late debug line finds no
    // memo to write to.
    FCheckDebug = nullptr;
    FButtonDebugClear = nullptr;
    FMemoDebug = nullptr;
    if (frmMain)
        frmMain->CloseTab(this, Prior());
}

// False also when the interpreter has no "frm" module or that module has no page, as there is then
// nothing to lose.
bool TQelClientTab::HasUnsavedChanges() const
{
    const auto *frm = dynamic_cast<TQelFrmModule *>(FInter->GetModule(QStringLiteral("frm")));
    TQelPage *page = frm ? frm->Page() : nullptr;
    return page && page->HasChanged();
}

// True if the screen may be replaced or closed. The question appears only when there are unsaved
// changes.
bool TQelClientTab::MayDropScreen() const
{
    return !HasUnsavedChanges() || QelConfirmDiscardChanges(window());
}

void TQelClientTab::UserClose()
{
    // The tab lives on for a moment after InterClose, so a second click on the button must not
    // start the closing again.
    if (FClosing || !MayDropScreen())
        return;
    InterClose();
}

// Reloads the main window's menu after the interpreter has reported a change of language.
void TQelClientTab::InterChangeLanguage()
{
    if (frmMain)
        frmMain->LoadMenu();
}
