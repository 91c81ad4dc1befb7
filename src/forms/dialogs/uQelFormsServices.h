// This file contains what the forms layer asks of the layers above it: the
// main window (its scale bar, its place on the screen, its "Log" tab) and
// the one dialog service through which every modal step of the program's
// own dialogs goes.
//
//   | slot                   | registered by            | without one           |
//   |------------------------|--------------------------|-----------------------|
//   | QelMainWindowSlot      | the shell's bridge,      | scale 100, boxes      |
//   |                        | qslrun                   | centred on the primary|
//   |                        |                          | screen, log dropped   |
//   | QelDialogServiceSlot   | qslrun, tests            | the windows are shown |
//   |                        |                          | (never waits where    |
//   |                        |                          | there is no display)  |
#pragma once

#include "uQelServiceSlot.h"

#include <QString>

class QDialog;
class QWidget;

// The main window as the program's dialogs need it.
class IQelMainWindow {
public:
    virtual ~IQelMainWindow() = default;
    // The scale bar's value in percent (50 to 400; 100 unscaled).
    virtual int ScalePercent() const = 0;
    // The window boxes are centred over when no other form is given.
    virtual QWidget *Window() const = 0; // not owned
    // A line of the "Log" tab.
    virtual void Log(const QString &ALogType, const QString &ALogText) = 0;
};

// How a modal window ended.
enum TQelDialogAnswer { daOk, daYes, daNo, daClosed };

// What a modal window is, for a service that answers without a user.
enum TQelDialogKind { dkMessage, dkYesNo, dkScript, dkFilter };

// Every modal step of the program's own dialogs.
class IQelDialogService {
public:
    virtual ~IQelDialogService() = default;
    // Shows the prepared window modally and answers how it ended.  ATitle
    // and AText are what the window says (empty for a script dialog).
    virtual TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind AKind,
                                       const QString &ATitle, const QString &AText) = 0;
    // Shows a progress box without waiting (or not at all).
    virtual void ShowProgress(QDialog &ABox) = 0;
};

// The service that shows the windows (the client's default).
class TQelShownDialogs : public IQelDialogService {
public:
    TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind AKind, const QString &ATitle,
                               const QString &AText) override;
    void ShowProgress(QDialog &ABox) override;
};

// The service of a program without a user (qslrun, where there is no
// display): it never waits.  A message goes to standard error as the
// title, ": " and the text; a yes/no question is answered "No"; a progress
// box is not shown; a script dialog returns as if the user closed it; the
// filter dialog is answered "Abort".
class TQelUnattendedDialogs : public IQelDialogService {
public:
    TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind AKind, const QString &ATitle,
                               const QString &AText) override;
    void ShowProgress(QDialog &ABox) override;
};

extern TQelServiceSlot<IQelMainWindow> QelMainWindowSlot;
extern TQelServiceSlot<IQelDialogService> QelDialogServiceSlot;

// The registered dialog service; without one the shown windows, or the
// unattended answers on a platform without a display ("offscreen",
// "minimal").
IQelDialogService &QelDialogService();
// The main window's scale in percent; 100 without a main window.
int QelMainScalePercent();
// The main window; nullptr without one.
QWidget *QelMainWindow();
// A line of the main window's "Log" tab; dropped without a main window.
void QelMainLog(const QString &ALogType, const QString &ALogText);
