// Tests of the "Log" page: the line form, the type filter and the limit.
#include "uQelLogPage.h"
#include "uQelClipboard.h"
#include "uQelPerformanceLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends lines to the log page, works its check boxes and limit box as a user would, and reads the
// result back from Lines. The type filter decides when a line arrives, so a later tick brings
// nothing back, while the limit is applied in calls of Log and not when the box changes. The
// performance log is shared by the process and not owned by the page, so its test empties the list
// and leaves the switch off.
struct LogPageTest : ::testing::Test {
    // Must stay before log: members are initialised in order, and log takes this widget as its
    // parent, which also deletes it.
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    TQelLogPage *log = new TQelLogPage(page.get());
};

} // namespace

TEST(LogRules, LineFormAndLimits)
{
    EXPECT_EQ(TQelLogRules::FormatLine(QTime(7, 5, 3), "E", "Kommando nicht gefunden: nix"),
              "07:05:03 - E - Kommando nicht gefunden: nix");
    // The tests below select limits by these positions: 0 is 42, 1 is 1337 and 2 is 10000.
    EXPECT_EQ(TQelLogRules::LimitOfIndex(0), 42);
    EXPECT_EQ(TQelLogRules::LimitOfIndex(1), 1337);
    EXPECT_EQ(TQelLogRules::LimitOfIndex(2), 10000);
}

TEST_F(LogPageTest, StartStateShowsErrorsWarningsAndInfosButNoCommands)
{
    EXPECT_EQ(log->cmbLogMax->currentText(), "1337");
    EXPECT_EQ(log->Limit(), 1337);
    // The long forms "Info" and "Error" pass like "I" and "E", but lower-case "i" and "e" do not,
    // so case matters.
    struct Case {
        const char *type;
        bool shown;
    } cases[] = {{"E", true},  {"W", true},    {"I", true},     {"Info", true},
                 {"C", false}, {"ops", false}, {"D", false},    {"O", false},
                 {"", false},  {"e", false},   {"Error", true}, {"i", false}};
    for (const Case &c : cases)
        EXPECT_EQ(log->Shows(c.type), c.shown) << c.type;
    log->Log("I", "hello");
    log->Log("ops", "12 rows");
    log->Log("D", "debug");
    log->Log("C", "abc");
    ASSERT_EQ(log->Lines().size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d - I - hello$")
                    .match(log->Lines().first())
                    .hasMatch())
        << log->Lines().first().toStdString();
}

TEST_F(LogPageTest, CommandLinesOnlyWhileTickedAndOldOnesDoNotComeBack)
{
    // Commands are off at the start, so this line is dropped for good; ticking the box next lets
    // only "second" in.
    log->Log("C", "first");
    log->cbLogC->setChecked(true);
    log->Log("C", "second");
    ASSERT_EQ(log->Lines().size(), 1);
    EXPECT_TRUE(log->Lines().first().endsWith(" - C - second"));
    // Unticking a type affects new lines only: the list keeps its one entry and "hidden" is not
    // added.
    log->cbLogE->setChecked(false);
    log->Log("E", "hidden");
    EXPECT_EQ(log->Lines().size(), 1);
}

TEST_F(LogPageTest, LowerLimitTrimsAtTheNextCallOnly)
{
    log->cmbLogMax->setCurrentIndex(2);
    for (int i = 0; i < 100; ++i)
        log->Log("I", QString::number(i));
    EXPECT_EQ(log->Lines().size(), 100);
    log->cmbLogMax->setCurrentIndex(0);
    EXPECT_EQ(log->Lines().size(), 100);
    // A filtered line still applies the limit.
    log->Log("ops", "not shown");
    // The filtered call cut the 100 lines to the newest 42, so the numbers 58 to 99 remain.
    QStringList lines = log->Lines();
    ASSERT_EQ(lines.size(), 42);
    EXPECT_TRUE(lines.first().endsWith(" - I - 58"));
    EXPECT_TRUE(lines.last().endsWith(" - I - 99"));
    // The 43rd line pushes out the oldest, so the list now starts at 59.
    log->Log("W", "new");
    lines = log->Lines();
    ASSERT_EQ(lines.size(), 42);
    EXPECT_TRUE(lines.first().endsWith(" - I - 59"));
    EXPECT_TRUE(lines.last().endsWith(" - W - new"));
}

TEST_F(LogPageTest, PerformanceLogSwitchCopyAndClear)
{
    EXPECT_FALSE(PerformanceLogActive);
    log->cbPerformanceLog->setChecked(true);
    EXPECT_TRUE(PerformanceLogActive);
    // Emptied after switching on, so that the copy holds exactly the two lines logged next.
    PerformanceLogList().clear();
    PerformanceLog("first");
    PerformanceLog("second");
    log->btnPerformanceLogCopy->click();
    QStringList copied = QelClipboard().AsText().split('\n');
    // The copied text ends with a line break, so splitting two lines gives a third, empty part.
    ASSERT_EQ(copied.size(), 3);
    EXPECT_TRUE(copied[0].endsWith(" - first"));
    EXPECT_TRUE(copied[1].endsWith(" - second"));
    EXPECT_EQ(copied[2], "");
    log->btnPerformanceLogClear->click();
    EXPECT_TRUE(PerformanceLogList().isEmpty());
    log->cbPerformanceLog->setChecked(false);
    EXPECT_FALSE(PerformanceLogActive);
}
