// The workbook reader against damaged and hostile workbooks, made in the
// test from a good one that the module writes (tests/exchange/xlsx/
// damage_workbook.py): parts that are no well-formed XML fail the load with
// the part and the XML reader's message, and the workbook open before stays
// as it was; parts that unpack far beyond their packed size, tiny cells
// past the model's budget and parts past the workbook's limit are refused
// as too large.  The large cases run in a qslrun child under a 3 GB
// address-space limit ("ulimit -v 3000000"), each printing its time and
// peak memory, and load the good workbook afterwards.
#include "uLimitedProcess.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"
#include "uXlsTestTools.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr long KAddressSpaceKb = 3000000;
constexpr long KPeakLimitKb = 1024 * 1024;
// The bound on the work is the child's processor time: its wall time depends
// on how many other tests share the cores (six children of this test and the
// suite's other tests on 2 cores took 66 s by the clock under the sanitizers).
// A sanitized build reads several times slower; the bound it shows there is
// the memory, not the time.
constexpr qint64 KProcessorLimitMs = qeltest::KSanitizedBuild ? 60000 : 10000;

// Three sheets; "Name" is a shared string of the first sheet's first cell.
const char KGoodWorkbook[] = "#xls_start\n#xls_sheet c=Eins\n#xls_row\n#xls_cell z=Name\n"
                             "#xls_cell z=12 y=int\n#xls_sheet c=Zwei\n#xls_row\n"
                             "#xls_cell z=zwei\n#xls_sheet c=Drei\n#xls_row\n"
                             "#xls_cell z=drei\n#xls_stop fn=%1 o=N";

// The settings of a run with lower workbook limits: 24 MiB a part, 32 MiB
// a workbook and its decoded model.
const char KLowLimitsIni[] = "[SYS]\nXlsMaxPartBytes=25165824\nXlsMaxWorkbookBytes=33554432\n"
                             "[DB]\ndb_1=qsl\n[qsl]\nName=qsl\nuProviderName=SQLite\n"
                             "DriverName=SQLite\nDatabase=qsl.sqlite\n";

class XlsBoundsTest : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        qeltest::TempDirTest::SetUp();
        qeltest::QslRoot root;
        ASSERT_EQ(root.run(QString::fromLatin1(KGoodWorkbook).arg(path("good.xlsx"))), QString());
    }

    // Writes the named cases beside the good workbook.
    void Damage(const QStringList &ACases)
    {
        QFile script(QStringLiteral(QEL_XLS_TEST_DATA "/damage_workbook.py"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        xlstest::runPython(QString::fromUtf8(script.readAll()),
                           QStringList{path("good.xlsx"), FDir->path()} + ACases);
    }
};

// Every part the reader reads checks the XML reader's state.
TEST_F(XlsBoundsTest, DamagedPartsFailTheLoadAndKeepTheOpenWorkbook)
{
    const struct {
        const char *Case;
        const char *Part;
        const char *Message;
    } cases[] = {
        {"entity_strings", "xl/sharedStrings.xml", "Entity 'bogus' not declared."},
        {"entity_styles", "xl/styles.xml", "Entity 'bogus' not declared."},
        {"entity_relations", "xl/_rels/workbook.xml.rels", "Entity 'bogus' not declared."},
        {"entity_workbook", "xl/workbook.xml", "Entity 'bogus' not declared."},
        {"entity_sheet", "xl/worksheets/sheet1.xml", "Entity 'bogus' not declared."},
        {"truncated_strings", "xl/sharedStrings.xml", "Premature end of document."},
        {"nested_entities", "xl/sharedStrings.xml",
         "Entity expands to more characters than the entity expansion limit."},
    };
    QStringList names;
    for (const auto &c : cases)
        names << QLatin1String(c.Case);
    Damage(names);
    const QString open =
        QStringLiteral("#xls_load fn=%1\n#xls_sheet n=1\n#xls_row n=0").arg(path("good.xlsx"));
    const QString show = QStringLiteral("#logi [$XLS_COUNT(sheets)] [$XLS_COUNT(rows)] "
                                        "[$XLS_CELL(0)]");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        qeltest::QslRoot root;
        ASSERT_EQ(root.run(open), QString());
        const QString file = path(QLatin1String(c.Case) + QStringLiteral(".xlsx"));
        EXPECT_EQ(root.run(QStringLiteral("#xls_load fn=") + file),
                  QStringLiteral("Error: #xls_load, Cannot read the workbook %1: %2: %3")
                      .arg(file, QLatin1String(c.Part), QLatin1String(c.Message)));
        // The workbook, its sheet and its row are as they were.
        EXPECT_EQ(root.run(show), QString());
        EXPECT_EQ(root.run(open + u'\n' + show), QString());
        EXPECT_EQ(
            root.Log->texts(QStringLiteral("I")),
            (QStringList{QStringLiteral("[3] [1] [zwei]"), QStringLiteral("[3] [1] [zwei]")}));
    }
}

// Each case in a child of its own, all at once.
TEST_F(XlsBoundsTest, LargeWorkbooksAreRefusedInBoundedMemoryAndTime)
{
    const struct {
        const char *Case;
        const char *Ini; // lower limits, or the defaults
    } cases[] = {
        {"part_2gib", nullptr},              // 2 GiB unpacked from 2 MB
        {"declared_2gib", nullptr},          // a small part whose headers claim 2 GiB
        {"tiny_cells_900mb", nullptr},       // 900 MB of cells of 4 bytes
        {"text_2mib", nullptr},              // one shared string of 2 MiB
        {"tiny_cells_16mb", KLowLimitsIni},  // 4 million cells: past the model's budget
        {"three_12mb_parts", KLowLimitsIni}, // 36 MiB of parts: past the workbook's limit
    };
    QStringList names;
    for (const auto &c : cases)
        names << QLatin1String(c.Case);
    Damage(names);
    std::vector<std::unique_ptr<qeltest::LimitedProcess>> runs;
    std::vector<qeltest::LimitedProcess *> processes;
    for (const auto &c : cases) {
        const QString dir = path(QLatin1String(c.Case) + QStringLiteral("-run"));
        QDir().mkpath(dir);
        QStringList arguments;
        if (c.Ini) {
            QFile ini(dir + QStringLiteral("/case.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.Ini);
            ini.close();
            qeltest::createSqliteFile(dir, QStringLiteral("qsl.sqlite"));
            arguments << QStringLiteral("--ini") << ini.fileName();
        }
        QFile script(dir + QStringLiteral("/case.qsl"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#loop lf=1 lt=1 nex=Y ern=\"#xls_load fn=%1\"\n"
                           "#xls_load fn=%2\n#xls_sheet n=0\n#xls_row n=0\n"
                           "#logi [$XLS_COUNT(sheets)] [$XLS_CELL(0)]\n")
                .arg(path(QLatin1String(c.Case) + QStringLiteral(".xlsx")), path("good.xlsx"))
                .toUtf8());
        script.close();
        arguments << QStringLiteral("case.qsl");
        runs.push_back(std::make_unique<qeltest::LimitedProcess>());
        processes.push_back(runs.back().get());
        ASSERT_TRUE(
            runs.back()->Start(QStringLiteral(QEL_QSLRUN_PATH), arguments, dir, KAddressSpaceKb));
    }
    const std::vector<qeltest::LimitedRun> results = qeltest::FinishAll(processes, 240000);
    for (size_t i = 0; i < results.size(); ++i) {
        const qeltest::LimitedRun &run = results[i];
        SCOPED_TRACE(cases[i].Case);
        std::printf("[ bounds   ] %-20s %6lld ms  processor %6lld ms  peak %s\n", cases[i].Case,
                    static_cast<long long>(run.Ms), static_cast<long long>(run.CpuMs),
                    qPrintable(qeltest::peakText(run)));
        const QString file = path(QLatin1String(cases[i].Case) + QStringLiteral(".xlsx"));
        const QString error =
            QStringLiteral("#xls_load, Cannot read the workbook %1: too large").arg(file);
        EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.Output),
                  QStringLiteral("C\t#xls_load fn=%1\nE\t%2\nW\t#loop - exception raised: Error: "
                                 "%2\nI\t[3] [Name]\n")
                      .arg(file, error));
        EXPECT_LT(run.PeakKb, KPeakLimitKb);
        EXPECT_LT(run.CpuMs, KProcessorLimitMs);
    }
}

} // namespace
