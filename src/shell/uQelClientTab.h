// This file contains TQelClientTab, one client page of the main window's tab
// control, in which code items run: a command strip (the command combo box
// with the command history every tab shares, the close button), a large
// caption label and the desk panel in which the tab's root interpreter
// builds its screens. The tab answers its interpreter's events: it fetches
// code items by name through the command cache, supplies information
// values, forwards log lines to the "Log" page, shows debug lines and node
// data, closes itself and reloads the menu when the language changes.
//
//   +------------------------------------------------------------------+
//   | [command combo box                 v]                      [x]   |  strip, 48
//   |------------------------------------------------------------------|
//   | Caption                                                          |  label, 40
//   | desk panel: the interpreter's screens                            |
//   +------------------------------------------------------------------+
//
// A tab's page of the tab control is its parent and owner; the main window
// lists its tabs (TfrmMain::QelTabList) without owning them, and the
// deferred close frees the page with the tab. The tab owns its interpreter.
//
// Safety: the command box runs QSL code ("#" commands, "xlive") only for
// administrators; for other users it runs code items by name, so the menu
// and the rights stay their boundary inside the client.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TQelInterpreter;
class TQelCustomInterpreter;
class TStringIniFile;

class TQelClientTab : public QWidget {
    Q_OBJECT
public:
    // A tab of the standard kind in APage (its owner and parent), with its
    // interpreter "I" + the next running number and its debug page.
    TQelClientTab(QWidget *APage, bool ADoDebug);
    // Frees the interpreter (its modules and screens), then the controls.
    ~TQelClientTab() override;

    // Opens a new client tab page directly before "+" of the main window,
    // activates it, remembers the page that was active before as its prior
    // page, appends it to the main window's QelTabList, runs ACommand when
    // it is not empty and gives every tab's combo box the whole history.
    // Answers the new tab; none without a main window.
    static TQelClientTab *NewTab(const QString &ACaption, const QString &ACommand, bool ADoDebug);

    // Runs a command in this tab: remembers it, puts it into the combo box
    // and at the top of the command history, applies the caption rule (a
    // command of more than one character that does not begin with "#" gives
    // the caption: the text before the first "(", or the whole command) and
    // runs it with clearing. An error ends the command and is reported; it
    // never leaves DoCommand.
    void DoCommand(const QString &ACmd);

    // Runs what the user typed into the command box (Enter, F12, a choice
    // from the list): through DoCommand when the user may run it; otherwise
    // nothing runs and the user is told why (see CommandBoxRefusal).
    void RunTypedCommand(const QString &ACmd);
    // Why the command box refuses ACmd, empty when it runs it: QSL code (a
    // "#" command) and "xlive" only for administrators.
    static QString CommandBoxRefusal(const QString &ACmd, bool AIsAdmin);

    const QString &Caption() const { return FCaption; }
    // Sets the caption, the page's text and the debug page's text; the
    // caption label stays (only the interpreter's caption event sets it).
    void SetCaption(const QString &AValue);

    const QString &RightUserId() const { return FRightUserId; }
    // Hands the tab's node data to the main window and, when AValue differs
    // from the stored right user and MayDropScreen agrees, runs the last
    // command again, then stores it.
    void SetRightUserId(const QString &AValue);

    // The page to return to when the tab closes; may be gone by then.
    QWidget *Prior() const { return FPrior.data(); }
    void SetPrior(QWidget *APage) { FPrior = APage; }

    // The page of the tab control that holds the tab.
    QWidget *Page() const { return parentWidget(); }
    // The panel in which the tab's screens are built.
    QWidget *Desk() const { return FPanelDesk; }
    const QString &Command() const { return FCommand; }
    TQelInterpreter *Inter() const { return FInter.get(); }
    QString CaptionLabelText() const;
    QComboBox *ComboCmd() const { return FComboCmd; }

    // The tab's debug page (shown in the debug log window): the "Aktiv" box,
    // the "Clear log " button and the memo of the interpreter's debug lines.
    QWidget *DebugPage() const { return FDebugTab; }
    QCheckBox *DebugActive() const { return FCheckDebug; }
    QPlainTextEdit *DebugMemo() const { return FMemoDebug.data(); }

    // The command box's width limits at the tab's scale (400 design units
    // at most, 120 at least); the main window calls it after a new scale.
    void FitCommandBox();

    // Hands the tab back after a close elsewhere returned to its page.
    void Return2Tab();

    // The tab's page holds a change no save took.
    bool HasUnsavedChanges() const;
    // The user's action may rebuild the tab's screen: nothing is unsaved, or
    // the user agrees to drop it (QelConfirmDiscardChanges).  Every user
    // action that rebuilds or closes the screen asks here.
    bool MayDropScreen() const;
    // Hands the tab's node data to the main window; a new AValue runs the
    // last command again and is stored, without asking (the caller asked
    // MayDropScreen).
    void FollowRightUser(const QString &AValue);
    // The user's own close (the close button): with unsaved changes only
    // when the user agrees to drop them (QelConfirmDiscardChanges); a
    // script's "#close" never asks.
    void UserClose();

    // Puts ACmd at the top of the command history, writes the newest 21 to
    // the user settings file and refreshes every tab's combo box list.
    static void AddCommandHistory(const QString &ACmd);
    // Reads the command history of the user settings file (start-up stage 4400).
    static void LoadCommandHistory();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void CreateTabControls();
    void CreateDebugTab(bool ADoDebug);
    void CreateInterpreter();
    void RefreshComboList();
    void StartCommandTimer();
    void CmdTimerTimer();

    void InterNeedCode(const QString &AName, QStringList &ACode);
    void InterNeedInfo(const QString &AName, const QString &AParam, QString &AInfo);
    void InterLog(const QString &ALogType, const QString &ALogText);
    void InterCaption(const QString &ACaption);
    void InterDebugLog(const QString &AText);
    void InterDebugNode(TStringIniFile *AIni);
    void InterClose();
    void InterChangeLanguage();

    QWidget *FPanelControls = nullptr;   // the command strip; owned by the tab
    QPushButton *FButtonClose = nullptr; // owned by the strip
    QLabel *FLabelCaption = nullptr;     // owned by the tab
    QWidget *FPanelDesk = nullptr;       // owned by the tab
    QComboBox *FComboCmd = nullptr;      // owned by the strip
    QString FTimerCommand;               // the command handed to the timer
    QTimer *FCmdTimer = nullptr;         // 50 ms, owned by the tab
    TStringIniFile *FIni = nullptr;      // node data last reported; not owned
    QString FCaption;
    std::unique_ptr<TQelInterpreter> FInter;
    QString FCommand;
    QString FRightUserId;
    QPointer<QWidget> FPrior;                 // not owned
    QPointer<QWidget> FDebugTab;              // owned by the debug log window, else by the tab
    QCheckBox *FCheckDebug = nullptr;         // "Aktiv"; owned by the debug page
    QPushButton *FButtonDebugClear = nullptr; // "Clear log "; owned by the debug page
    QPointer<QPlainTextEdit> FMemoDebug;      // owned by the debug page
    bool FClosing = false;                    // the close was requested: the debug page is gone
    bool FRefusalShown = false;               // the caption label explains a refused command
};
