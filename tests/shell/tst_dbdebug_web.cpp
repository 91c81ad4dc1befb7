// The confirmation window's web kinds, offscreen: a request replaces the
// memo's text, an answer that is neither JSON nor XML is added below it, the
// box's final state comes back, and "Skip Execution" answers false.
#include "foQelDbDebug.h"
#include "uQStringPrint.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses a button of the window once it shows, after the step.
void WhenShown(TfrmQelDbDebug &AWindow, QPushButton *AButton,
               const std::function<void()> &AStep = {})
{
    QTimer::singleShot(0, &AWindow, [AButton, AStep] {
        if (AStep)
            AStep();
        AButton->click();
    });
}

TEST(DbDebugWeb, RequestReplacesAnswerAppendsAndTheBoxComesBack)
{
    TfrmQelDbDebug window;
    window.memLog->setPlainText(QStringLiteral("select 1"));
    bool checked = false;
    WhenShown(window, window.btnExec);
    EXPECT_TRUE(window.Confirm(QStringLiteral("Debug Request"),
                               QStringLiteral("URL: http://h/\nTimeOut: 15"), checked));
    EXPECT_TRUE(checked);
    EXPECT_EQ(window.memLog->toPlainText(), QStringLiteral("URL: http://h/\nTimeOut: 15"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Debug DB"));

    WhenShown(window, window.btnSkip, [&window] {
        window.cbLog->setChecked(false);
        const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
        QDir().mkpath(folder);
        window.grab().save(folder + "/dbdebug_response.png", "PNG");
    });
    EXPECT_FALSE(window.ConfirmAppended(QStringLiteral("Debug Response"),
                                        QStringLiteral("plain answer"), checked));
    EXPECT_FALSE(checked);
    EXPECT_EQ(window.cbLog->text(), QStringLiteral("Debug Response"));
    EXPECT_EQ(window.memLog->toPlainText(),
              QStringLiteral("URL: http://h/\nTimeOut: 15\nplain answer"));
}

} // namespace
