// This file contains TfrmQelDialog, the program's fixed message box, yes/no
// box and progress box: a read-only text sized to its content under one row
// of buttons, scaled by the main window's scale bar and centred over a form
// (the main window when none is given; the primary screen without one).
//
// Use it where code of the program tells or asks the user something with a
// text it has ("#msg", "$DLG_YESNO", "#progress_dlg", the discard and
// confirmation questions).  A window whose content a QSL command builds is
// the script dialog, TfrmDlg (foQelScriptDialog.h, "#dlg").
//
//   +--------------------------------------------+  pnlDesk (scaled)
//   | Panel2 ("pushpanel")                       |
//   |   Memo1: the text, margins 8               |
//   |--------------------------------------------|
//   |  pnlYesNo 48: [Yes] [No]   or  pnlOk 48: [Ok]
//   |  or pnlProgress 48: [Abort] over pnlProgress2 24: progress bar
//   +--------------------------------------------+
//
// Size and place are plain functions of their inputs (QelFitToText,
// QelCenterOnForm).  Every modal step goes through the dialog service
// (uQelFormsServices.h).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The box's size for a text of ALineCount lines whose widest line is
// AWidestLine pixels, at the scale AScalePercent, on a screen of AScreen.
QSize QelFitToText(int ALineCount, int AWidestLine, int AScalePercent, const QSize &AScreen);
// The box's top left corner that centres a box of ABox over a form whose
// client area is AForm (screen coordinates).
QPoint QelCenterOnForm(const QRect &AForm, const QSize &ABox);

class TfrmQelDialog : public QDialog {
public:
    TfrmQelDialog();

    // A modal message box with "Ok"; returns when it is closed.
    static void ShowMessage(const QString &ATitle, const QString &AMessage,
                            QWidget *AParentForm = nullptr);
    // A modal yes/no box; true only when "Yes" closed it.
    static bool DialogYesNow(const QString &ATitle, const QString &AMessage,
                             QWidget *AParentForm = nullptr);
    // A progress box shown without waiting; the caller updates and frees it.
    static std::unique_ptr<TfrmQelDialog>
    InitProgress(const QString &ATitle, const QString &AMessage, QWidget *AParentForm,
                 std::function<void(TfrmQelDialog *)> AOnAbort);

    QPlainTextEdit *Memo1 = nullptr;      // owned by the window
    QProgressBar *ProgressBar1 = nullptr; // owned by the window
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;
    QWidget *pnlDesk = nullptr;
    QWidget *pnlYesNo = nullptr;
    QWidget *pnlOk = nullptr;
    QWidget *pnlProgress = nullptr;
    QWidget *pnlProgress2 = nullptr;

    void btnAbortClick();

private:
    void Prepare(const QString &ATitle, const QString &AMessage);
    // A modal box with one of the button panels (ADefault its default button).
    void PrepareModal(const QString &ATitle, const QString &AMessage, QWidget *AParentForm,
                      QWidget *AButtons, QPushButton *ADefault);
    void ApplyZoom();
    void FitToText();
    void CenterOnForm(QWidget *AForm);

    std::function<void(TfrmQelDialog *)> FOnAbort;
};
