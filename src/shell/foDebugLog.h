// This file contains TfrmDebugLog, the debug log window: a fixed first page
// "Start" and one page per client tab with that tab's debug lines (its
// "Aktiv" box, its "Clear log " button and its memo). The client tabs add
// their pages and have them removed when they close. The main window shows
// and closes it with the debug column's "DebugLog" box.
//
//   +--------------------------------------------------------------+
//   | [Start] [Neuer Tab] [hello]                     [ ] StayOnTop |
//   | +----------------------------------------------------------+ |
//   | | the active client tab's debug page                       | |
//   +--------------------------------------------------------------+
//
// Its position (section "Debug") is restored at its first showing only and
// saved, with the user settings file written, when it is destroyed.
#pragma once

#include "uQelToolWindow.h"

class QCheckBox;
class QTabWidget;
class QTimer;

class TfrmDebugLog : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmDebugLog(QWidget *AParent = nullptr);
    ~TfrmDebugLog() override;

    // Adds a client tab's debug page with the tab's caption and activates
    // it; the window owns the page from then on.
    void AddTab(QWidget *APage, const QString &ACaption);
    // Sets the text of a client tab's debug page.
    void SetTabText(QWidget *APage, const QString &AText);
    // Removes and frees a client tab's debug page; "Start" becomes the
    // active page 30 ms later.
    void CloseTab(QWidget *ATab);

    QTabWidget *TabControl1 = nullptr; // owned by the desk
    QWidget *tabStart = nullptr;       // owned by TabControl1
    QCheckBox *cbStayOnTop = nullptr;  // owned by TabControl1 (its corner)
    QTimer *timClose = nullptr;        // 30 ms, owned by the window

    void setVisible(bool AVisible) override;

private:
    bool FPosAusIni = false; // the position has been restored
};

// Makes AWindow stay on top of the other windows, or a normal window again;
// a visible window stays visible.
void QelSetStayOnTop(QWidget *AWindow, bool AOnTop);
