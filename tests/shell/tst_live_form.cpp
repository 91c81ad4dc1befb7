// Tests of the live form in a client tab: the built-in "xlive" line builds
// it, and F9 of the main window runs its command memo.
#include "foMain.h"
#include "uAdminRights.h"
#include "uShellTestDriver.h"
#include "uQelClientTab.h"
#include "uQelCommandTable.h"
#include "uQelConsoleMemo.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(LiveForm, F9RunsTheCommandMemoOfTheXliveTab)
{
    TAdminRights admin;
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;       // not shown: that would start the login

    TQelClientTab *tab = TQelClientTab::NewTab("xlive", CXLiveLine, false);
    ASSERT_NE(tab, nullptr);
    auto &frm = static_cast<TQelFrmModule &>(*tab->Inter()->GetModule("frm"));
    ASSERT_NE(frm.CommandMemo(), nullptr);
    EXPECT_EQ(tab->CaptionLabelText(), QStringLiteral("xlive - live execution of QSL commands"));
    frm.CommandMemo()->setPlainText("#cout cn=hello");
    main.actF9->trigger();
    ASSERT_NE(frm.ConsoleMemo(), nullptr);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d   I   hello\\r\\n$")
                    .match(frm.ConsoleMemo()->LinesText())
                    .hasMatch())
        << frm.ConsoleMemo()->LinesText().toStdString();
}

// The live form as a user sees it in a shown tab, after the key ran the memo.
TEST(LiveForm, ScreenshotAfterTheKeyRanCoutHello)
{
    TAdminRights admin;
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tab = new TQelClientTab(&page, false);
    layout->addWidget(tab);
    page.resize(1000, 650);
    page.show();
    QApplication::processEvents();
    tab->DoCommand(CXLiveLine);
    auto &frm = static_cast<TQelFrmModule &>(*tab->Inter()->GetModule("frm"));
    ASSERT_NE(frm.CommandMemo(), nullptr);
    frm.CommandMemo()->setPlainText("#cout cn=hello");
    tab->DoCommand("#xlive_F9"); // what F9 sends to the tab
    ASSERT_EQ(frm.ConsoleMemo()->LineCount(), 1);
    EXPECT_GT(frm.CommandMemo()->height(), 200) << "half the desk";
    QApplication::processEvents();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(page.grab().toImage().save(dir + QStringLiteral("/frm_live.png")));
}

} // namespace
