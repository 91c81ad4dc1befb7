// Tests of the administrator's debug column: start states, what its buttons
// ask for and the window size presets.
#include "foMain.h"
#include "uShellTestDriver.h"

#include <QComboBox>
#include <QScreen>
#include "uQelClientTab.h"
#include "uQelDebugColumn.h"
#include "uQelLogPage.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// Checks the debug column first on its own and then inside the main window. Alone, its clicks are
// followed through the signals they send, and its size table and its node parsing are called
// directly. In the main window the same buttons must end in open client tabs, and a chosen preset
// must end in a new window size that the size box then reports.
TEST(DebugColumn, EveryBoxStartsUntickedAndButtonsReportTheirRequests)
{
    QWidget content;
    auto *col = new TQelDebugColumn(&content);
    for (QCheckBox *b : {col->cbDebugLog, col->cbUpsert, col->cbSelect, col->cbExec, col->cbNodeIni,
                         col->cbRequest, col->cbResponse})
        EXPECT_FALSE(b->isChecked()) << b->text().toStdString();

    // All handlers append to this one list, so the single comparison at the end checks the order
    // and the number of signals as well as their arguments.
    QStringList asked;
    QObject::connect(col, &TQelDebugColumn::OpenCodeClicked,
                     [&](const QString &c) { asked << "code:" + c; });
    QObject::connect(col, &TQelDebugColumn::ClientTabClicked,
                     [&](const QString &c) { asked << "tab:" + c; });
    QObject::connect(col, &TQelDebugColumn::CodeEditorClicked, [&] { asked << "editor"; });
    QObject::connect(col, &TQelDebugColumn::MigrationClicked, [&] { asked << "migration"; });
    QObject::connect(col, &TQelDebugColumn::DebugLogSwitched,
                     [&](bool s) { asked << QString("debuglog:%1").arg(s); });
    for (QPushButton *b : {col->btnSelCode, col->btnOpenCode, col->btnCode, col->btnMigration,
                           col->btnXlive, col->btnXlookup, col->test_treegrid, col->xtranslation})
        b->click();
    // The first click ticks the box and the second unticks it, which gives "debuglog:1" and then
    // "debuglog:0".
    col->cbDebugLog->click();
    col->cbDebugLog->click();
    EXPECT_EQ(asked, (QStringList{"code:sel", "code:open", "editor", "migration", "tab:xlive",
                                  "tab:xlookup", "tab:xspecial", "tab:xtranslation", "debuglog:1",
                                  "debuglog:0"}));
}

TEST(DebugColumn, SizePresets)
{
    EXPECT_EQ(TQelDebugColumn::SizePreset(0), QSize(1920, 1080));
    EXPECT_EQ(TQelDebugColumn::SizePreset(1), QSize(1600, 900));
    EXPECT_EQ(TQelDebugColumn::SizePreset(2), QSize(1536, 864));
    EXPECT_EQ(TQelDebugColumn::SizePreset(3), QSize(1280, 720));
    EXPECT_EQ(TQelDebugColumn::SizePreset(4), QSize(1097, 617));
    // An index outside 0 to 4 gives an invalid size, which a caller can tell from a preset by
    // isValid().
    EXPECT_FALSE(TQelDebugColumn::SizePreset(5).isValid());
    EXPECT_FALSE(TQelDebugColumn::SizePreset(-1).isValid());
}

TEST(DebugColumn, CodeNameOfNode)
{
    struct Case {
        const char *command, *value, *name;
    } cases[] = {
        {"open", "kunden_edit(id=5) x=1", "kunden_edit"},
        {"open", "kunden", "kunden"},
        {"open", "\"a b\"(x) y", "\"a b\""},
        {"sel", "#page_fill p=1 d=kunden_list(k=\"x y\") z=3", "kunden_list"},
        {"sel", "#page_fill_all", "age_fill_all"},
        {"sel", "plain_sel(a=1)", "plain_sel"},
        {"open", "", ""},
    };
    for (const Case &c : cases) {
        TStringIniFile ini;
        // An empty value is not written at all, so the last case tests a key that is absent: the
        // name is then empty too.
        if (*c.value)
            ini.WriteString("Additional", c.command, c.value);
        EXPECT_EQ(TQelDebugColumn::CodeNameOfNode(ini, c.command), c.name) << c.value;
    }
}

// In the main window: the tool buttons open client tabs running their names,
// the size presets set the window's size.
TEST(DebugColumn, TheMainWindowOpensTabsForTheToolButtonsAndAppliesSizes)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    main.DebugColumn->btnXlookup->click();
    main.DebugColumn->xtranslation->click();
    // An assertion that stops the test, because the lines below index both tabs.
    ASSERT_EQ(main.QelTabList().size(), 2u);
    EXPECT_EQ(main.QelTabList()[0]->Caption(), "xlookup");
    EXPECT_EQ(main.QelTabList()[1]->Caption(), "xtranslation");
    EXPECT_EQ(main.QelTabList()[1]->Command(), "xtranslation");
    EXPECT_EQ(main.ActivePage(), main.QelTabList()[1]->Page());
    EXPECT_TRUE(
        main.LogPage->Lines().last().endsWith(" - E - Kommando nicht gefunden: xtranslation"));
    // "HD 150%": 1280 x 720 where the screen has room, and always wholly on
    // the screen; the box names the size in use.
    main.move(600, 400);
    // The signal is sent by hand because QComboBox emits activated only for a user's choice, not
    // for setCurrentIndex. Entry 3 is the 1280 x 720 preset.
    emit main.DebugColumn->cmbSize->activated(3);
    const QRect screen = main.screen()->availableGeometry();
    // boundedTo takes the smaller width and the smaller height separately: on a screen with 800 x
    // 600 available the expected size is 800 x 600.
    EXPECT_EQ(main.frameGeometry().size(), QSize(1280, 720).boundedTo(screen.size()));
    EXPECT_TRUE(screen.contains(main.frameGeometry())) << main.frameGeometry().x();
    // Index -1 means that the size in use matches no preset; the box then shows it as placeholder
    // text, such as "800 x 600".
    const int shown = main.DebugColumn->cmbSize->currentIndex();
    EXPECT_EQ(shown < 0 ? main.DebugColumn->cmbSize->placeholderText()
                        : main.DebugColumn->cmbSize->currentText(),
              main.frameGeometry().size() == QSize(1280, 720)
                  ? QString("HD 150%")
                  : QString("%1 x %2")
                        .arg(main.frameGeometry().width())
                        .arg(main.frameGeometry().height()));
}

TEST(DebugColumn, TheSizeBoxShowsThePresetInUseOrTheSize)
{
    TModalDriver driver;
    TfrmMain main;
    main.DebugColumn->ShowSizeInUse(QSize(1536, 864));
    EXPECT_EQ(main.DebugColumn->cmbSize->currentText(), "HD 125%");
    main.DebugColumn->ShowSizeInUse(QSize(1000, 700));
    // QComboBox draws its placeholder only while no entry is chosen, so the index has to go back
    // to -1 from the preset shown before.
    EXPECT_EQ(main.DebugColumn->cmbSize->currentIndex(), -1);
    EXPECT_EQ(main.DebugColumn->cmbSize->placeholderText(), "1000 x 700");
}
