// This file contains what the form builder's tests share: a root
// interpreter on a shown offscreen panel with its "frm" module and log, the
// rights of an administrator or of a user with one group, and a dialog
// service with scripted answers whose hook sees each window before it
// closes.
#pragma once

#include "uQelFormsServices.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qeltest {

// An administrator, or a user of the group "staff".
class TTestRights : public IQelUserRights {
public:
    bool Admin = false;
    bool RightIsAdmin() const override { return Admin; }
    QStringList UserGroups() const override { return {QStringLiteral("staff")}; }
};

// Answers modal windows from a queue (daNo when it is empty); the hook
// sees every window, shown, before it "closes".
class TScriptedDialogs : public IQelDialogService {
public:
    std::deque<TQelDialogAnswer> Answers;
    std::function<void(QDialog &AWindow, TQelDialogKind AKind)> Hook;
    std::function<void(QDialog &ABox)> OnProgress;
    QStringList Shown; // "kind|title|text" of each modal window

    TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind AKind, const QString &ATitle,
                               const QString &AText) override
    {
        Shown << QString::number(AKind) + u'|' + ATitle + u'|' + AText;
        if (Hook)
            Hook(AWindow, AKind);
        if (Answers.empty())
            return AKind == dkYesNo ? daNo : daClosed;
        const TQelDialogAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowProgress(QDialog &ABox) override
    {
        if (OnProgress)
            OnProgress(ABox);
    }
};

// A main window of a given scale whose log the test reads.
class TTestMainWindow : public IQelMainWindow {
public:
    int Scale = 100;
    QStringList LogLines;
    int ScalePercent() const override { return Scale; }
    QWidget *Window() const override { return nullptr; }
    void Log(const QString &AType, const QString &AText) override
    {
        LogLines << AType + u'\t' + AText;
    }
};

// A root "I1" on a shown 1200 x 800 panel; Log holds "type<TAB>text".
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the lines; false when an error ended them (Error holds it).
    bool Run(const QStringList &ALines);
    TQelFrmModule &Frm() const;

    std::unique_ptr<QWidget> FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
    QStringList Log;
    QString Error;
    TTestRights Rights;
    TScriptedDialogs Dialogs;
    TTestMainWindow MainWindow;
    // Called for each log line (tests that act in the middle of a run).
    std::function<void(const QString &AType, const QString &AText)> OnLog;

private:
    std::optional<TQelServiceRegistration<IQelUserRights>> FRightsRegistration;
    std::optional<TQelServiceRegistration<IQelDialogService>> FDialogRegistration;
    std::optional<TQelServiceRegistration<IQelMainWindow>> FMainRegistration;
};

// Runs the lines on the root; false when an error ended them (AError
// holds its message).
bool RunLines(TQelInterpreter &ARoot, const QStringList &ALines, QString &AError);
// The root's "frm" module.
TQelFrmModule &FrmOf(const TQelInterpreter &ARoot);

// The folder of the screenshots a reviewer looks at.
QString ArtifactPath(const QString &AName);

} // namespace qeltest
