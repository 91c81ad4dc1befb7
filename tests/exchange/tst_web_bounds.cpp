// The bounds of the web module's requests against hostile loopback peers
// (tests/support/http_peer.py): answers larger than the installation's
// limit, with and without Content-Length and one announcing 2 GB, and
// answers that trickle at 2 bytes a second, with "to" and "wait" set and
// unset.  Each case runs in a qslrun child under a 3 GB address-space limit
// ("ulimit -v 3000000") and prints its time and peak memory.  In the test
// process: the request's own lower limit, and a window's timer that keeps
// firing during a slow request, whose progress abort ends it.
#include "uHttpPeer.h"
#include "uLimitedProcess.h"
#include "uQStringPrint.h"
#include "uQelHttpClient.h"
#include "uQelInputLimits.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using qeltest::HttpPeer;

constexpr long KAddressSpaceKb = 3000000;
constexpr long KPeakLimitKb = 1024 * 1024;
// A refused answer's peak: the 256 MiB limit and 64 MiB more, the child's
// own memory in it.  Under AddressSanitizer, whose allocator copies a block
// that grows and keeps freed blocks a while, the general bound.
constexpr long KRefusedPeakKb = qeltest::KSanitizedBuild ? KPeakLimitKb : (256 + 64) * 1024;

HttpPeer *Peer = nullptr;

// The settings file of a run whose installation deadline is 3 s.
const char KShortDeadlineIni[] = "[SYS]\nHttpDeadlineSeconds=3\n[DB]\ndb_1=qsl\n[qsl]\n"
                                 "Name=qsl\nuProviderName=SQLite\nDriverName=SQLite\n"
                                 "Database=qsl.sqlite\n";

// One request line and what its variables show afterwards.  The times are
// those of the whole child, whose start takes a second or two.
struct TRequestCase {
    const char *Name;
    std::string Line;              // "{P}" stands for the peer's address
    std::string Expected;          // how the "I" line of status, code and response begins
    qint64 MinMs;                  // the child ends after this
    qint64 MaxMs;                  // and before this
    long MaxPeakKb = KPeakLimitKb; // the child's peak memory stays below this
};

constexpr qint64 KStartMs = 8000; // more than a child's start and end take

class WebBoundsTest : public qeltest::TempDirTest {
protected:
    static void SetUpTestSuite() { Peer = new HttpPeer(false); }
    static void TearDownTestSuite()
    {
        delete Peer;
        Peer = nullptr;
    }
    void SetUp() override
    {
        qeltest::TempDirTest::SetUp();
        ASSERT_FALSE(Peer->Plain.isEmpty()) << "the peer did not start";
    }

    static QString WithPeer(const std::string &AText)
    {
        return QString::fromStdString(AText).replace(QStringLiteral("{P}"), Peer->Plain);
    }

    // Runs every case at once, each in its own qslrun child and folder.
    void RunCases(const std::vector<TRequestCase> &ACases, const char *AIni)
    {
        std::vector<std::unique_ptr<qeltest::LimitedProcess>> runs;
        for (size_t i = 0; i < ACases.size(); ++i) {
            const QString dir = path(QString::number(i));
            QDir().mkpath(dir);
            QStringList arguments;
            if (AIni) {
                writeFile(QString::number(i) + QStringLiteral("/case.ini"), AIni);
                qeltest::createSqliteFile(dir, QStringLiteral("qsl.sqlite"));
                arguments << QStringLiteral("--ini") << dir + QStringLiteral("/case.ini");
            }
            writeFile(QString::number(i) + QStringLiteral("/case.qsl"),
                      (WithPeer(ACases[i].Line) +
                       QStringLiteral(" se=N response=r status=s scode=c\n"
                                      "#logi [$VAR(s)] [$VAR(c)] [$COPY($VAR(r),1,200)]\n"))
                          .toUtf8());
            arguments << QStringLiteral("case.qsl");
            runs.push_back(std::make_unique<qeltest::LimitedProcess>());
            ASSERT_TRUE(runs.back()->Start(QStringLiteral(QEL_QSLRUN_PATH), arguments, dir,
                                           KAddressSpaceKb));
        }
        std::vector<qeltest::LimitedProcess *> processes;
        for (const auto &run : runs)
            processes.push_back(run.get());
        const std::vector<qeltest::LimitedRun> results = qeltest::FinishAll(processes, 120000);
        for (size_t i = 0; i < ACases.size(); ++i) {
            const TRequestCase &c = ACases[i];
            SCOPED_TRACE(c.Name);
            const qeltest::LimitedRun &run = results[i];
            std::printf("[ bounds   ] %-40s %6lld ms  peak %s\n", c.Name,
                        static_cast<long long>(run.Ms), qPrintable(qeltest::peakText(run)));
            EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString() << run.Errors.toStdString();
            const QString output = QString::fromUtf8(run.Output);
            EXPECT_TRUE(output.startsWith(QStringLiteral("I\t") + WithPeer(c.Expected)))
                << output.toStdString();
            EXPECT_LT(run.PeakKb, c.MaxPeakKb);
            EXPECT_GE(run.Ms, c.MinMs);
            EXPECT_LT(run.Ms, c.MaxMs);
        }
    }
};

// 300 MB answers and an endless one stop at the 256 MiB limit, nothing past
// it is kept and the child's memory stays below the limit and 64 MiB; an
// announced size past it ends the request before the body.
TEST_F(WebBoundsTest, AnswersPastTheLimitAreRefusedWhileTheyArrive)
{
    RunCases(
        {
            {"300 MB with Content-Length", "#http_request url={P}/big/314572800",
             "[] [] [HTTP answer larger than 268435456 bytes: {P}/big/314572800]\n", 0, KStartMs,
             KRefusedPeakKb},
            {"300 MB without Content-Length", "#http_request url={P}/big/314572800?nolength",
             "[] [] [HTTP answer larger than 268435456 bytes: {P}/big/314572800?nolength]\n", 0,
             KStartMs + 20000, KRefusedPeakKb},
            {"an endless answer", "#http_request url={P}/endless",
             "[] [] [HTTP answer larger than 268435456 bytes: {P}/endless]\n", 0, KStartMs + 20000,
             KRefusedPeakKb},
            {"2 GB announced, 5 bytes sent", "#http_request url={P}/announce/2147483648",
             "[] [] [HTTP answer larger than 268435456 bytes: {P}/announce/2147483648]\n", 0,
             KStartMs},
            {"a small answer still arrives", "#http_request url={P}/big/1000",
             "[OK] [200] [" + std::string(200, 'x') + "]\n", 0, KStartMs},
        },
        nullptr);
}

// With the installation's deadline at 3 s, a request ends by the larger of
// it and "to"; "wait" is the wait for the body's first bytes after the head
// (the peer sends the first after 0.5 s), whose end leaves an empty answer
// with its status.  A head that trickles stalls: its bytes are no transfer.
TEST_F(WebBoundsTest, TricklingAnswersEndByTheDeadline)
{
    RunCases(
        {
            {"body, to and wait unset", "#http_request url={P}/trickle",
             "[] [] [Operation timed out after ", 15000, 15000 + KStartMs},
            {"body, to=5 wait=0", "#http_request url={P}/trickle to=5 wait=0", "[OK] [200] []\n", 0,
             KStartMs},
            {"body, to=2 wait=2000", "#http_request url={P}/trickle to=2 wait=2000",
             "[] [] [Operation timed out after ", 3000, 3000 + KStartMs},
            {"body, to=8 wait=2000", "#http_request url={P}/trickle to=8 wait=2000",
             "[] [] [Operation timed out after ", 8000, 8000 + KStartMs},
            {"head, to=2 wait=0", "#http_request url={P}/trickle?head to=2 wait=0",
             "[] [] [Operation too slow.", 2000, 3000 + KStartMs},
            {"head, to and wait unset", "#http_request url={P}/trickle?head", "[] [] [Operation ",
             15000, 15000 + KStartMs},
        },
        KShortDeadlineIni);
}

// A caller's own lower limit holds beside the installation's.
TEST_F(WebBoundsTest, ARequestCanSetALowerLimit)
{
    TQelHttpClient client;
    TQelHttpRequest request;
    request.MaxAnswerBytes = 1000;
    request.Url = Peer->Plain + QStringLiteral("/big/1000");
    EXPECT_TRUE(client.Perform(request).Ok);
    for (const char *route : {"/big/1001", "/big/1001?nolength"}) {
        request.Url = Peer->Plain + QLatin1String(route);
        const TQelHttpAnswer answer = client.Perform(request);
        EXPECT_FALSE(answer.Ok) << route;
        EXPECT_EQ(answer.Error,
                  QStringLiteral("HTTP answer larger than 1000 bytes: ") + request.Url);
        EXPECT_TRUE(answer.Body.isEmpty());
    }
    request.MaxAnswerBytes = qint64(1) << 40; // never above the installation's
    request.Url = Peer->Plain + QStringLiteral("/announce/2147483648");
    EXPECT_EQ(client.Perform(request).Error,
              QStringLiteral("HTTP answer larger than 268435456 bytes: ") + request.Url);
}

// While a request runs on the user-interface thread, a window's timer keeps
// firing; the progress window's abort (it sets the root's flag) ends it.
TEST_F(WebBoundsTest, TheWindowsLiveDuringASlowRequest)
{
    const TQelInputLimits saved = QelInputLimits();
    TQelInputLimits limits = saved;
    limits.HttpDeadlineSeconds = 2;
    QelSetInputLimits(limits);
    qeltest::QslRoot root;
    QWidget window;
    window.show();
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&fired] { ++fired; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    const QString line = WithPeer("#http_request url={P}/trickle to=2 wait=2000 se=N response=r");
    EXPECT_EQ(root.run(line), QString());
    const qint64 ms = clock.elapsed();
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 4000);
    EXPECT_GE(fired, 20) << "the timer fired " << fired << " times in " << ms << " ms";
    EXPECT_TRUE(root.Root->GetVariable(QStringLiteral("r")).startsWith("Operation timed out"));

    QTimer::singleShot(400, &window, [&root] { root.Root->SetProgressAborted(true); });
    clock.restart();
    EXPECT_EQ(root.run(line), QString());
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(root.Root->GetVariable(QStringLiteral("r")),
              QStringLiteral("HTTP request aborted: ") + Peer->Plain + QStringLiteral("/trickle"));
    root.Root->SetProgressAborted(false);
    QelSetInputLimits(saved);
}

} // namespace
