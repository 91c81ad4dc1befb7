// Tests of a client started as the program starts, in a process of its own:
// nothing is loaded before the main window (no icon font, no colour table
// read, no HTTP library set up), and all of it is there when first used
// after the login: the tools' windows, the modules of every layer, the icon
// font and the style's colours.
#include "foQelCode.h"
#include "uQelClientTab.h"
#include "uQelHttpClient.h"
#include "uQelIconFont.h"
#include "uQelInterpreter.h"
#include "uQelStartup.h"
#include "uQelStyleColors.h"
#include "uQelToolWindow.h"
#include "uShellClientTest.h"

#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace qeltest;

namespace {

class LazyStart : public TClientFolderTest {
protected:
    // The start-up and the first uses; the faults found, one line each.
    QStringList StartAndUse()
    {
        QStringList faults;
        auto check = [&](bool AOk, const char *AWhat) {
            if (!AOk)
                faults << QString::fromLatin1(AWhat);
        };
        // Nothing has loaded the icon font; the style's colours are not
        // read before the login dialog names the style.
        check(QelStyleColors().BackgroundColor == 0xFFFFFFFF, "colours before the style");
        FDriver.QueueLogin("anna", "geheim");
        FMain = std::make_unique<TfrmMain>();
        FMain->show();
        if (!WaitFor([] { return StartupStage == 5000; }))
            return faults << "the start-up did not end";

        // The style named in the settings file, with its colour table.
        check(QelStyleColors().BackgroundColor == 0xFF112233, "the style's colour table");
        // The first client tab's close button is the first icon shown.
        TQelClientTab *tab = FMain->QelTabList().empty() ? nullptr : FMain->QelTabList()[0].data();
        check(tab != nullptr, "a client tab");
        auto *close = tab ? tab->findChild<QPushButton *>(QStringLiteral("btnClose")) : nullptr;
        check(close && close->font().family() == QelIconFontFamily() &&
                  QelIconAvailable(QelIconWindowClose),
              "the icon font");
        // Every module of the linked layers in the tab's interpreter.
        if (tab)
            for (const char *name :
                 {"var", "trans", "db", "frm", "xml", "json", "web", "pdf", "xls"})
                check(tab->Inter()->GetModule(QString::fromLatin1(name)) != nullptr, name);
        // The tools' windows from their registered factories, not placeholders.
        check(dynamic_cast<TfrmQelCode *>(FMain->ToolWindow(int(TQelToolWindowKind::twCode))) !=
                  nullptr,
              "the code editor");
        // The HTTP library is set up by the first request.
        TQelHttpClient http;
        TQelHttpRequest request;
        request.Url = QStringLiteral("http://127.0.0.1:9/");
        request.TimeOutSeconds = 2;
        const TQelHttpAnswer answer = http.Perform(request);
        check(!answer.Ok && !answer.Error.contains(QStringLiteral("could not be initialised")),
              "the HTTP library at the first request");
        return faults;
    }
};

} // namespace

TEST_F(LazyStart, ToolsModulesFontsAndColoursWorkWhenFirstUsedAfterTheLogin)
{
    QDir().mkpath(FDir->path() + "/styles");
    writeFile("styles/QelLight.qss", "QLabel { color: #102030; }\n");
    writeFile("styles/QelLight.colors", "[qelcolors]\nbackgroundcolor=#112233\n");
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
