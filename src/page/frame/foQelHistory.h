// This file contains TfrmQelHistory, the modal record history window that a
// segment's header button "H" opens. The window draws nothing itself: its
// interpreter (TQelHistory, in the data layer) runs the stored history
// script, which builds the display in PanelGrid.
//
//   +-- History ------------------------------------------------------+
//   | pnlDesk                                                         |
//   | +-------------------------------------------------------------+ |
//   | | PanelGrid ("pushpanel"): the interpreter's parent panel      | |
//   | |                                                             | |
//   | +-------------------------------------------------------------+ |
//   |                                               [ Close ] 80x30   | 50
//   +-----------------------------------------------------------------+
//   design client area 800 x 600; "Close" at 710, 561, kept at the
//   bottom right; Esc and the close box close too.
//
// The position lives in section "Hist" of the user settings file (default
// 10, 10, 1000, 700) and is saved whenever the window closes.
#pragma once

#include "uQelDataServices.h"

#include <QDialog>
#include <memory>

class QPushButton;
class TQelHistory;

class TfrmQelHistory : public QDialog {
public:
    ~TfrmQelHistory() override;

    // Shows the history of the segment's record modally and frees the
    // window afterwards. An error of the history script ends it before the
    // window shows; it reaches the caller, the window freed.
    static void ShowSegment(IQelHistorySegment &ASegment);
    // The window of ShowSegment before it shows: position, scale (the main
    // window's above 0.45), interpreter and the script run.
    static std::unique_ptr<TfrmQelHistory> Prepare(IQelHistorySegment &ASegment);

    TQelHistory &History() const { return *FHistory; }

    QWidget *pnlDesk = nullptr;
    QWidget *PanelGrid = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    // Every way of closing ends here: the position is saved.
    void done(int AResult) override;

private:
    explicit TfrmQelHistory(IQelHistorySegment &ASegment);
    void FormCreate();
    void FormClose();

    // Freed before the panels (members go before the widget's children):
    // the interpreter's modules may hold widgets of PanelGrid.
    std::unique_ptr<TQelHistory> FHistory;
};
