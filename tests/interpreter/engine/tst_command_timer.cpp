// Tests of the command timer: queued commands run one per tick in order, an
// error ends only its own command and reaches the log and the message box.
#include "uQslTestModules.h"
#include "uQslTestSupport.h"

#include "uQelInterpreterServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>
#include <gtest/gtest.h>

namespace {

class RecordingMessageBox : public IQelMessageBoxService {
public:
    void ShowError(const QString &AText) override { Errors.append(AText); }
    QStringList Errors;
};

class CommandTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto LModule = std::make_unique<TQelRecordingModule>();
        FRec = LModule.get();
        Q.Root->RegisterModule(QStringLiteral("rec"), std::move(LModule));
        FBoxRegistration.emplace(QelMessageBoxServiceSlot, FBox);
    }
    void TearDown() override { FBoxRegistration.reset(); }
    // Lets the event loop run until the queue is empty and the timer stopped.
    void waitForQueue()
    {
        QElapsedTimer LClock;
        LClock.start();
        while ((Q.Root->TimerActive() || !Q.Root->TimerCommandList().isEmpty()) &&
               LClock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    qeltest::QslRoot Q;
    TQelRecordingModule *FRec = nullptr; // not owned
    RecordingMessageBox FBox;
    std::optional<TQelServiceRegistration<IQelMessageBoxService>> FBoxRegistration;
};

TEST_F(CommandTimer, QueuedCommandsRunInOrderAndAnErrorEndsOnlyItsCommand)
{
    Q.Root->CommandOnTimer(QStringLiteral("#mark c=1"));
    Q.Root->CommandOnTimer(QStringLiteral("#fail c=second\r\n#mark c=not"));
    Q.Root->CommandOnTimer(QStringLiteral("#mark c=3"));
    EXPECT_TRUE(Q.Root->TimerActive());
    EXPECT_TRUE(FRec->Marks.isEmpty()); // nothing runs before the first tick
    waitForQueue();
    EXPECT_EQ(FRec->Marks, (QStringList{"rec:1", "rec:3"}));
    EXPECT_FALSE(Q.Root->TimerActive());
    EXPECT_EQ(Q.Log->texts("E"), QStringList{"second"}); // logged once, by the "E" line
    EXPECT_EQ(FBox.Errors, QStringList{"Error: second"});
}

TEST_F(CommandTimer, OneCommandPerStep)
{
    Q.Root->CommandOnTimer(QStringLiteral("#mark c=1"));
    Q.Root->CommandOnTimer(QStringLiteral("#mark c=2"));
    Q.Root->TimerCommand();
    EXPECT_EQ(FRec->Marks, QStringList{"rec:1"});
    EXPECT_TRUE(Q.Root->TimerActive());
    Q.Root->TimerCommand();
    EXPECT_EQ(FRec->Marks, (QStringList{"rec:1", "rec:2"}));
    EXPECT_FALSE(Q.Root->TimerActive());
    Q.Root->TimerCommand(); // an empty queue does nothing
    EXPECT_EQ(FRec->Marks.size(), 2);
}

TEST_F(CommandTimer, ErrorsThatNoLogLineRaisedAreLoggedToo)
{
    // A list's own error (a negative positional value) raised without "E" line.
    Q.Root->OnNeedCommand = [](TQelInterpreter *AInter, const QString &, QStringList &) {
        AInter->SetValues(-1, QString());
    };
    EXPECT_TRUE(Q.Root->ExecuteFromEvent(QStringLiteral("#mark c=ok"), false));
    EXPECT_FALSE(Q.Root->ExecuteFromEvent(QStringLiteral("broken"), false));
    EXPECT_EQ(Q.Log->texts("E"), QStringList{"List index out of bounds (-1)"});
    EXPECT_EQ(FBox.Errors, QStringList{"List index out of bounds (-1)"});
}

} // namespace
