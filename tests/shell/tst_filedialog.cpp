// The shell's file dialog service for "$FILEDIALOG": registered with the
// bridge, and without a screen (the offscreen platform of the tests) it
// reports that there is no display instead of waiting for a user.
#include "uQelInterpreterModuleList.h"
#include "uQelShellBridge.h"
#include "uQslTestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(ShellFileDialog, NoDisplayOffscreenAndRegisteredByTheBridge)
{
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    {
        TQelShellBridge bridge(nullptr);
        QString chosen = "unchanged";
        EXPECT_EQ(bridge.ChooseFile(true, "PDF (*.pdf)", "pdf", chosen),
                  IQelFileDialogService::fdNoDisplay);
        EXPECT_EQ(chosen, "unchanged");

        EXPECT_EQ(QelFileDialogServiceSlot.Get(), &bridge);
        qeltest::QslRoot root;
        EXPECT_EQ(root.run("#logi [$FILEDIALOG(save,PDF|*.pdf,pdf)]"), "");
        EXPECT_EQ(root.Log->dump(), "W\t$FILEDIALOG - no display\nI\t[abort]\n");
    }
    EXPECT_EQ(QelFileDialogServiceSlot.Get(), nullptr);
}

// A save dialog starts in the user's documents folder with a file name:
// the proposed one, or "export" with the default suffix; a name with a
// folder of its own keeps it.
TEST(ShellFileDialog, SaveDialogsStartInTheDocumentsFolderWithAName)
{
    const struct {
        const char *proposed, *suffix, *documents, *start;
    } cases[] = {
        {"", "pdf", "/home/u/Dokumente", "/home/u/Dokumente/export.pdf"},
        {"", "", "/home/u/Dokumente", "/home/u/Dokumente/export"},
        {"qel_export.xlsx", "xlsx", "/home/u/Dokumente", "/home/u/Dokumente/qel_export.xlsx"},
        {"/tmp/report.pdf", "pdf", "/home/u/Dokumente", "/tmp/report.pdf"},
        {"sub/report.pdf", "pdf", "/home/u/Dokumente", "sub/report.pdf"},
        {"report.pdf", "pdf", "", "report.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQelShellBridge::SaveDialogStart(c.proposed, c.suffix, c.documents),
                  QString(c.start))
            << c.proposed << " " << c.documents;
}
