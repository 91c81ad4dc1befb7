// This file contains TQelClientTab, one client page of the main window's tab
// control: a caption label above a desk panel in which the tab's code items
// build their screens.
//
// The main window owns its client tabs (TfrmMain::QelTabList); a tab's
// parent is its page of the tab control, and the deferred close frees the
// tab before its page.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class TStringIniFile;

class TQelClientTab : public QWidget {
    Q_OBJECT
public:
    // A tab of the standard kind in APage (its owner and parent).
    TQelClientTab(QWidget *APage, bool ADoDebug);
    ~TQelClientTab() override;

    // Opens a new client tab page directly before "+" of the main window,
    // activates it, remembers the page that was active before as its prior
    // page, appends it to the main window's QelTabList and runs ACommand
    // when it is not empty. Answers the new tab.
    static TQelClientTab *NewTab(const QString &ACaption, const QString &ACommand, bool ADoDebug);

    // Runs a command in this tab: remembers it and applies the caption rule
    // (a command of more than one character that does not begin with "#"
    // gives the caption: the text before the first "(", or the whole command).
    void DoCommand(const QString &ACmd);

    const QString &Caption() const { return FCaption; }
    // Sets the caption and the page's text; the caption label stays.
    void SetCaption(const QString &AValue);

    const QString &RightUserId() const { return FRightUserId; }
    // Hands the tab's node data to the main window and, when AValue differs
    // from the stored right user, runs the last command again, then stores it.
    void SetRightUserId(const QString &AValue);

    // The page to return to when the tab closes; may be gone by then.
    QWidget *Prior() const { return FPrior.data(); }
    void SetPrior(QWidget *APage) { FPrior = APage; }

    // The page of the tab control that holds the tab.
    QWidget *Page() const { return parentWidget(); }
    // The panel in which the tab's screens are built.
    QWidget *Desk() const { return FPanelDesk; }
    const QString &Command() const { return FCommand; }

    // Hands the tab back after a close elsewhere returned to its page.
    void Return2Tab();

    // Reads the command history of the user settings file (start-up stage 4400).
    static void LoadCommandHistory();

private:
    QLabel *FLabelCaption = nullptr; // the large caption label; owned by the tab
    QWidget *FPanelDesk = nullptr;   // owned by the tab
    TStringIniFile *FIni = nullptr;  // node data last reported; not owned
    QString FCaption;
    QString FCommand;
    QString FRightUserId;
    QPointer<QWidget> FPrior;        // not owned
};
