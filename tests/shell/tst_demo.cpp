// The demo as a new user meets it: scripts/demo-setup.sh makes the demo
// database, the settings file and the key file in a fresh folder; the client
// starts there, the demo user logs in, clicks a menu entry and the "Log" page
// shows the code item's lines. A screenshot of that moment is saved under
// the build folder (artifacts/demo_log_page.png) for a reviewer.
#include "dmMain.h"
#include "foMain.h"
#include "uOsStuff.h"
#include "uQelCacheUserSwitch.h"
#include "uQelClientTab.h"
#include "uQelCrypt.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelLogPage.h"
#include "uQelMenu.h"
#include "uQelStartup.h"
#include "uShellDbTest.h"
#include "uShellTestDriver.h"
#include "uTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QComboBox>
#include <QProcess>
#include <QScrollArea>
#include <QTabWidget>

using namespace qeltest;

namespace {

// The source folder: tests/shell/../..
QString SourceRoot()
{
    return QStringLiteral(QEL_SOURCE_DIR);
}

class Demo : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QProcess setup;
        setup.start("bash", {SourceRoot() + "/scripts/demo-setup.sh", FDir->path()});
        ASSERT_TRUE(setup.waitForFinished(60000));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
        SetRootFolder(FDir->path() + "/");
        SetUserRootFolder(FDir->path() + "/user/");
        QelCryptSetKeyFile(FDir->path() + "/QelClientFM.keys");
        QelCreateCaches();
        QelSetUserSwitchSource(&FUserSwitch);
        FLayer = std::make_unique<TQelDataLayer>();
    }
    void TearDown() override
    {
        FMain.reset();
        FLayer.reset();
        QelSetUserSwitchSource(nullptr);
        QelFreeCaches();
        SetRootFolder(QString());
        SetUserRootFolder(QString());
        QelCryptSetKeyFile(QString());
    }
    void StartAs(const QString &AUser, const QString &APassword)
    {
        StartupStage = 0;
        FDriver.QueueLogin(AUser, APassword);
        FMain = std::make_unique<TfrmMain>();
        FMain->resize(1000, 700);
        FMain->show();
        ASSERT_TRUE(WaitFor([] { return StartupStage == 5000; }, 15000))
            << FDriver.Messages().join(" | ").toStdString();
    }
    // Clicks the menu entry with that caption (design units of the menu).
    bool ClickMenu(const QString &ACaption, bool ACtrl = false)
    {
        TQelMenu *menu = FMain->Menu();
        menu->Repaint();
        for (int c = 0; c < menu->Categories().Count(); ++c) {
            TQelMenuCategory *cat = menu->Categories().Items(c);
            for (int i = 0; i < cat->Items().Count(); ++i) {
                TQelMenuItem *item = cat->Items().Items(i);
                if (item->Text != ACaption)
                    continue;
                menu->MenuMouseMove(item->FRect.left() + 5, item->FRect.center().y());
                menu->MenuMouseUp(ACtrl);
                return true;
            }
        }
        return false;
    }
    // A look at the window for a reviewer: artifacts/<AName> in the build folder.
    void SaveScreenshot(const QString &AName)
    {
        WaitFor([] { return false; }, 100); // queued shows and repaints
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
        QString png = QCoreApplication::applicationDirPath() + "/artifacts/" + AName;
        EXPECT_TRUE(FMain->grab().save(png, "PNG")) << png.toStdString();
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        TQelMenu *menu = FMain->Menu();
        for (int c = 0; c < menu->Categories().Count(); ++c) {
            TQelMenuCategory *cat = menu->Categories().Items(c);
            texts << cat->Text;
            for (int i = 0; i < cat->Items().Count(); ++i)
                texts << "  " + cat->Items().Items(i)->Text;
        }
        return texts;
    }

    TQelCacheUserSwitch FUserSwitch; // as the main program registers it
    std::unique_ptr<TQelDataLayer> FLayer;
    std::unique_ptr<TfrmMain> FMain;
    TModalDriver FDriver;
};

} // namespace

TEST_F(Demo, TheDemoUserClicksAMenuEntryAndTheLogPageShowsTheCodeItemsLines)
{
    StartAs("demo", "demo");
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client1.04 - Demo"));
    EXPECT_EQ(MenuTexts(),
              (QStringList{"Demo", "  Hello", "  Three steps", "  An error"}));
    ASSERT_TRUE(ClickMenu("Hello"));
    SaveScreenshot("demo_after_click.png");
    ASSERT_EQ(FMain->QelTabList().size(), 1u);
    EXPECT_EQ(FMain->QelTabList()[0]->Caption(), QStringLiteral("demo_hello"));
    QStringList lines = ShellLogLines(*FMain);
    ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].endsWith(" - I - Hello from the code item demo_hello   "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" - W - A warning: screens come with the page engine   "))
        << lines[1].toStdString();

    // Ctrl+click: a new tab; an "E" line ends the code item there.
    ASSERT_TRUE(ClickMenu("An error", true));
    ASSERT_EQ(FMain->QelTabList().size(), 2u);
    EXPECT_EQ(FMain->QelTabList()[1]->Caption(), QStringLiteral("demo_error"));
    lines = ShellLogLines(*FMain);
    EXPECT_TRUE(lines.last().contains(" - E - An error line ends the code item here"))
        << lines.join("\n").toStdString();
    EXPECT_FALSE(lines.join("\n").contains("Never logged"));

    FMain->TabControl1->setCurrentWidget(FMain->tabLog);
    SaveScreenshot("demo_log_page.png");
}

TEST_F(Demo, TheDemoAdministratorSeesBothCategoriesAndTheDebugColumn)
{
    StartAs("admin", "admin");
    EXPECT_EQ(MenuTexts(), (QStringList{"Demo", "  Hello", "  Three steps", "  An error",
                                        "Administration", "  Administrator info"}));
    EXPECT_TRUE(FMain->IsAdmin());
    EXPECT_TRUE(FMain->vsbDebug->isVisibleTo(FMain.get()));
    // The user switch lists both demo users, the administrator chosen.
    ASSERT_EQ(FMain->cmbUser->count(), 2);
    EXPECT_EQ(FMain->cmbUser->currentText(), QStringLiteral("Ada Admin (admin)"));
    EXPECT_TRUE(FMain->cmbUser->isEnabled());
    ASSERT_TRUE(ClickMenu("Three steps"));
    QStringList lines = ShellLogLines(*FMain);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(" - I - Step 3 of 3: done   "));
}
