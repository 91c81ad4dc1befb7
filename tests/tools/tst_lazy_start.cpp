// Tests of a client started as the program starts, in a process of its own:
// nothing is loaded before the main window (no icon font, no colour table
// read, no HTTP library set up), the panel area above the bottom bar gets its
// controls with the login, the large tool windows are not made by the
// start-up, and all of it is there when first used after the login: the
// tools' windows (at their kept positions, with what their start-up steps
// give them), the modules of every layer, the icon font and the style's
// colours.
#include "foQelCode.h"
#include "foQelDmCompare.h"
#include "foQelMigration.h"
#include "uQelClientTab.h"
#include "uQelHttpClient.h"
#include "uQelIconFont.h"
#include "uQelInterpreter.h"
#include "uQelLogPage.h"
#include "uQelMenu.h"
#include "uQelStartup.h"
#include "uQelStyleColors.h"
#include "uQelToolWindow.h"
#include "uShellClientTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace qeltest;

namespace {

// A tool window of the kind, if one exists, without asking the main window
// for it (which would make it).
template <typename T>
T *ExistingWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

class LazyStart : public TClientFolderTest {
protected:
    // One thing first used after the login, and whether it works then.
    struct TFirstUse {
        const char *What;
        std::function<bool()> Works;
    };

    QList<TFirstUse> FirstUses()
    {
        TfrmMain &main = *FMain;
        auto tab = [&main]() -> TQelClientTab * {
            return main.QelTabList().empty() ? nullptr : main.QelTabList()[0].data();
        };
        QList<TFirstUse> uses = {
            // The panel area's controls, made when the login showed it:
            // "Log", the first client tab and "+", the debug column's
            // switches the data layer reads, the menu in its panel.
            {"the tab control",
             [&main] {
                 return main.TabControl1 && main.TabControl1->indexOf(main.tabLog) == 0 &&
                        main.TabControl1->tabText(1) == QStringLiteral("Neuer Tab") &&
                        main.TabControl1->indexOf(main.tabPlus) == 2;
             }},
            {"the Log page",
             [&main] {
                 main.Log(QStringLiteral("I"), QStringLiteral("after a lazy start"));
                 return main.LogPage->Lines().last().endsWith(
                     QStringLiteral(" - I - after a lazy start"));
             }},
            {"the debug column's switches",
             [&main] { return main.cbExec && main.cbResponse && main.DebugColumn; }},
            // The window behind the first login dialog waited with its
            // painting until the dialog was on the screen, not longer.
            {"the main window's painting", [&main] { return main.updatesEnabled(); }},
            {"the menu", [&main] { return main.Menu() && main.Menu()->parent() == main.pnlMenu; }},
            // The style named in the settings file, with its colour table.
            {"the style's colour table",
             [] { return QelStyleColors().BackgroundColor == 0xFF112233; }},
            // The first client tab's close button is the first icon shown.
            {"the icon font",
             [tab] {
                 auto *close =
                     tab() ? tab()->findChild<QPushButton *>(QStringLiteral("btnClose")) : nullptr;
                 return close && close->font().family() == QelIconFontFamily() &&
                        QelIconAvailable(QelIconWindowClose);
             }},
            // The code editor from its registered factory, at the position
            // the user settings file keeps, with the font size kept there.
            {"the code editor",
             [&main] {
                 auto *code =
                     dynamic_cast<TfrmQelCode *>(main.ToolWindow(int(TQelToolWindowKind::twCode)));
                 return code && !code->isVisible() && code->pos() == QPoint(15, 25) &&
                        code->size() == QSize(600, 400) &&
                        code->cmbCodeFontSize->currentIndex() == 1;
             }},
            // The migration window with what its start-up step lists.
            {"the migration window",
             [&main] {
                 auto *migration = dynamic_cast<TfrmQelMigration *>(
                     main.ToolWindow(int(TQelToolWindowKind::twMigration)));
                 return migration && migration->cmbDatabase->count() == 1 &&
                        migration->cmbDatabase->itemText(0) == QStringLiteral("testdb - Test DB");
             }},
            {"the migration compare window",
             [&main] {
                 return dynamic_cast<TfrmQelDmCompare *>(main.ToolWindow(
                            int(TQelToolWindowKind::twMigrationCompare))) != nullptr;
             }},
            // Each is made once: asked again, the same window.
            {"one code editor",
             [&main] {
                 return main.ToolWindow(int(TQelToolWindowKind::twCode)) ==
                        ExistingWindow<TfrmQelCode>();
             }},
            // The HTTP library is set up by the first request.
            {"the HTTP library at the first request",
             [] {
                 TQelHttpClient http;
                 TQelHttpRequest request;
                 request.Url = QStringLiteral("http://127.0.0.1:9/");
                 request.TimeOutSeconds = 2;
                 const TQelHttpAnswer answer = http.Perform(request);
                 return !answer.Ok &&
                        !answer.Error.contains(QStringLiteral("could not be initialised"));
             }},
        };
        // Every module of the linked layers in the first tab's interpreter.
        for (const char *name : {"var", "trans", "db", "frm", "xml", "json", "web", "pdf", "xls"})
            uses.append({name, [tab, name] {
                             return tab() && tab()->Inter()->GetModule(QString::fromLatin1(name));
                         }});
        return uses;
    }

    // The start-up and the first uses; the faults found, one line each.
    QStringList StartAndUse()
    {
        QStringList faults;
        auto check = [&](bool AOk, const char *AWhat) {
            if (!AOk)
                faults << QString::fromLatin1(AWhat);
        };
        // Nothing has loaded the icon font; the style's colours are not
        // read before the style is named.
        check(QelStyleColors().BackgroundColor == 0xFFFFFFFF, "colours before the style");
        FDriver.QueueLogin("anna", "geheim");
        // As the program makes it: the panel area gets its controls when
        // the login shows it.
        FMain = std::make_unique<TfrmMain>(TfrmMain::TTopPanelBuild::tbAtLogin);
        check(!FMain->TabControl1 && !FMain->DebugColumn && !FMain->LogPage,
              "no panel area's controls before the login");
        FMain->show();
        if (!WaitFor([] { return StartupStage == 5000; }))
            return faults << "the start-up did not end";
        // The large tool windows wait for their first use.
        check(!ExistingWindow<TfrmQelCode>(), "no code editor before its first use");
        check(!ExistingWindow<TfrmQelMigration>(), "no migration window before its first use");
        check(!ExistingWindow<TfrmQelDmCompare>(), "no compare window before its first use");
        for (const TFirstUse &use : FirstUses())
            check(use.Works(), use.What);
        return faults;
    }
};

} // namespace

TEST_F(LazyStart, ToolsModulesFontsAndColoursWorkWhenFirstUsedAfterTheLogin)
{
    QDir().mkpath(FDir->path() + "/styles");
    writeFile("styles/QelLight.qss", "QLabel { color: #102030; }\n");
    writeFile("styles/QelLight.colors", "[qelcolors]\nbackgroundcolor=#112233\n");
    QDir().mkpath(FDir->path() + "/user");
    writeFile("user/QelClientFM.ini",
              "[Code]\r\nLeft=15\r\nTop=25\r\nWidth=600\r\nHeight=400\r\nFontSize=1\r\n");
    // A process of its own: earlier tests of this program loaded fonts and
    // colours already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QStringList faults = StartAndUse();
            std::fprintf(stderr, "faults: %s\n", qPrintable(faults.join(QStringLiteral(", "))));
            std::fflush(stderr);
            std::_Exit(faults.isEmpty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "faults: \n");
}
