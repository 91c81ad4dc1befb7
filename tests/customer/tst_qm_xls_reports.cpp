// "#qm_flugtabelle" and "#qm_busrouten_print" on SQLite with the save
// dialog answered by a stub, the saved file read back by openpyxl: values
// by row, merged ranges, fills, borders, widths.  One pass and two, a
// season surcharge change inside a week, vt 67, two special offers on one
// day, the airport order, a flight date that is no date; the bus sign at
// exactly z, days below min only at the foot, the places rule, rows out of
// range; the "Keine Wochen" error, a cancelled dialog and the workbook
// life around them.
#include "uOsStuff.h"
#include "uQelInterpreterServices.h"
#include "uQelXlsModule.h"
#include "uQmDbTest.h"
#include "uXlsTestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <deque>
#include <gmock/gmock.h>
#include <map>
#include <optional>
#include <set>

using namespace qeltest;
using namespace qmtest;
using ::testing::Contains;

namespace {

// The save dialogs take the names queued (empty: cancelled); the files
// opened are recorded.
class TReportServices : public IQelFileDialogService, public IQelDesktopService {
public:
    TOutcome ChooseFile(bool ASave, const QString &, const QString &, QString &AFileName) override
    {
        Proposed << AFileName;
        if (!ASave || Answers.empty())
            return fdCancelled;
        AFileName = Answers.front();
        Answers.pop_front();
        return AFileName.isEmpty() ? fdCancelled : fdChosen;
    }
    bool Run(const TShellOpenPlan &APlan) override
    {
        Opened << APlan.Url;
        return true;
    }
    std::deque<QString> Answers;
    QStringList Proposed; // the proposed names of the dialogs
    QStringList Opened;
};

// Per sheet its title and merged ranges, per column its width, per row its
// height and values ("" for none, dates as dd.mm.yyyy), per styled cell its
// fill, borders (top, left, right, bottom), bold and alignment.
const char *const KDumpScript = R"(
import sys, openpyxl, datetime
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet|%s|%s' % (ws.title, ','.join(sorted(str(r) for r in ws.merged_cells.ranges))))
    for letter, dim in sorted(ws.column_dimensions.items()):
        print('width|%s|%.0f' % (letter, dim.width * 7))
    for row in ws.iter_rows():
        values = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                v = v.strftime('date %d.%m.%Y')
            values.append('' if v is None else str(v))
        while values and values[-1] == '':
            values.pop()
        h = ws.row_dimensions[row[0].row].height
        print('row|%d|%s|%s' % (row[0].row, '' if h is None else '%g' % h, ';'.join(values)))
        for c in row:
            if type(c).__name__ == 'MergedCell' or not c.has_style:
                continue
            b = c.border
            print('cell|%s|%s|%s,%s,%s,%s|%s|%s|%s' % (
                c.coordinate, c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else '-',
                b.top.style, b.left.style, b.right.style, b.bottom.style,
                'b' if c.font.b else '-', c.alignment.horizontal, c.alignment.vertical))
)";

// Paints the dumped sheet as the spreadsheet would show it (widths,
// heights, merged ranges, fills, medium and thin borders, bold text and
// its alignment) into build/tests/artifacts/AName, for a look.
void RenderDump(const QStringList &ADump, const QString &AName)
{
    std::map<int, int> widths, heights;
    std::map<std::pair<int, int>, QStringList> cells; // (row, column) -> cell line
    std::map<std::pair<int, int>, QString> values;
    std::map<std::pair<int, int>, std::pair<int, int>> merges; // first cell -> last
    std::set<std::pair<int, int>> covered;
    const auto column = [](const QString &ALetters) {
        int c = 0;
        for (QChar ch : ALetters)
            c = c * 26 + (ch.unicode() - 'A' + 1);
        return c - 1;
    };
    const auto split = [&](const QString &ACoord) {
        const qsizetype digit = ACoord.indexOf(QRegularExpression("[0-9]"));
        return std::pair<int, int>{ACoord.mid(digit).toInt() - 1, column(ACoord.left(digit))};
    };
    for (const QString &line : ADump) {
        const QStringList f = line.split(u'|');
        if (f[0] == u"sheet" && !f[2].isEmpty()) {
            for (const QString &range : f[2].split(u',')) {
                const auto first = split(range.section(u':', 0, 0));
                const auto last = split(range.section(u':', 1, 1));
                merges[first] = last;
                for (int r = first.first; r <= last.first; ++r)
                    for (int c = first.second; c <= last.second; ++c)
                        if (std::pair(r, c) != first)
                            covered.insert({r, c});
            }
        } else if (f[0] == u"width") {
            widths[column(f[1])] = f[2].toInt();
        } else if (f[0] == u"row") {
            const int row = f[1].toInt() - 1;
            heights[row] = f[2].isEmpty() ? 20 : int(f[2].toDouble() * 4 / 3);
            const QStringList v = f.mid(3).join(u'|').split(u';');
            for (int c = 0; c < v.size(); ++c)
                values[{row, c}] = v[c];
        } else if (f[0] == u"cell") {
            cells[split(f[1])] = f;
        }
    }
    const int columns = 24;
    std::vector<int> x{0}, y{0};
    for (int c = 0; c < columns; ++c)
        x.push_back(x.back() + (widths.count(c) ? widths[c] : 64));
    const int rows = heights.empty() ? 0 : heights.rbegin()->first + 1;
    for (int r = 0; r < rows; ++r)
        y.push_back(y.back() + (heights.count(r) ? heights[r] : 20));
    QImage image(x.back() + 1, y.back() + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(225, 225, 225)); // the grid lines
    for (int c = 0; c <= columns; ++c)
        painter.drawLine(x[size_t(c)], 0, x[size_t(c)], y.back());
    for (int r = 0; r <= rows; ++r)
        painter.drawLine(0, y[size_t(r)], x.back(), y[size_t(r)]);
    for (const auto &[at, style] : cells)
        values.try_emplace(at); // styled cells without a value
    for (const auto &[at, value] : values) {
        if (covered.count(at) || at.second >= columns)
            continue;
        auto last = at;
        if (merges.count(at))
            last = merges[at];
        const QRect rect(QPoint(x[size_t(at.second)], y[size_t(at.first)]),
                         QPoint(x[size_t(last.second + 1)] - 1, y[size_t(last.first + 1)] - 1));
        const QStringList style = cells.count(at) ? cells[at] : QStringList();
        if (style.size() > 2 && style[2] != u"-")
            painter.fillRect(rect, QColor("#" + style[2].mid(2)));
        else if (merges.count(at))
            painter.fillRect(rect, Qt::white); // a merged range hides the grid lines
        QFont font = painter.font();
        font.setPixelSize(13);
        font.setBold(style.size() > 4 && style[4] == u"b");
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString h = style.size() > 5 ? style[5] : QString();
        const int align = (h == u"center" ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        painter.drawText(rect.adjusted(3, 0, -3, 0), align, value);
        if (style.size() > 3) {
            const QStringList b = style[3].split(u',');
            const auto pen = [&](const QString &AStyle) {
                return QPen(Qt::black, AStyle == u"medium" ? 2 : 1);
            };
            const QLine sides[4] = {{rect.topLeft(), rect.topRight()},
                                    {rect.topLeft(), rect.bottomLeft()},
                                    {rect.topRight(), rect.bottomRight()},
                                    {rect.bottomLeft(), rect.bottomRight()}};
            for (int side = 0; side < 4; ++side) {
                if (b.value(side) == u"None")
                    continue;
                painter.setPen(pen(b.value(side)));
                painter.drawLine(sides[side]);
            }
        }
    }
    painter.end();
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/" + AName));
}

class QmXlsReports : public QmDbTest {
protected:
    void SetUp() override
    {
        QmDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FDialogs.emplace(QelFileDialogServiceSlot, Services);
        FDesktop.emplace(QelDesktopServiceSlot, Services);
        FFile = FDir->path() + "/report.xlsx";
    }
    void TearDown() override
    {
        FDesktop.reset();
        FDialogs.reset();
        QmDbTest::TearDown();
    }
    // Runs the script with the save dialog answered by the file; the dump
    // of the saved file.
    QStringList RunAndDump(const QString &AScript)
    {
        Services.Answers = {FFile};
        EXPECT_EQ(Run(AScript), "") << FQsl.Log->dump().toStdString();
        EXPECT_EQ(Services.Opened.size(), 1);
        EXPECT_EQ(Xls().Workbook(), nullptr);
        return xlstest::runPython(QString::fromLatin1(KDumpScript), {FFile});
    }
    TQelXlsModule &Xls() const
    {
        return *static_cast<TQelXlsModule *>(FQsl.Root->GetModule("xls"));
    }
    // The rows of the dump, "row|N|HEIGHT|VALUES".
    static QStringList RowLines(const QStringList &ADump)
    {
        return ADump.filter(QRegularExpression("^row\\|"));
    }

    TReportServices Services;
    QString FFile;

private:
    std::optional<TQelServiceRegistration<IQelFileDialogService>> FDialogs;
    std::optional<TQelServiceRegistration<IQelDesktopService>> FDesktop;
};

// --- Flight table -------------------------------------------------------------------------

const QString CKidA = "JAHR-2025-A-000000000000000000000001"; // 36 characters
const QString CKidK = "JAHR-2025-K-000000000000000000000002";

// July 2025 begins on a Tuesday: week 1 is 1 to 6 July, week 2 7 to 13.
const char *const CFlights[] = {
    // key, nr, name, flh_zuschlag, ft, saison_zuschlag, soz_wert, soz_text
    "'A', 1, 'München', '0', '01.07.2025', 100, '', ''",
    "'A', 2, 'München', '0', '03.07.2025', 100, '', ''",
    "'A', 3, 'München', '0', '05.07.2025', 100, '', ''",
    "'A', 4, 'München', '0', '06.07.2025', 100, '50', 'Kinder frei'",
    "'A', 5, 'München', '0', '08.07.2025', 100, '', ''",
    "'A', 6, 'München', '0', '10.07.2025', 120, '50', 'Kinder frei'",
    "'A', 7, 'München', '0', '10.07.2025', 120, '10', 'Frühbucher'",
    "'A', 8, 'München', '0', '04.08.2025', 120, '', ''",
    "'A', 9, 'Berlin', '20,00', '01.07.2025', 120, '', ''",
    "'A', 10, 'berlin', '15,50', '03.07.2025', 120, '', ''",
    "'A', 11, 'Aachen', 'x', '08.07.2025', 120, '', ''",
    "'A', 12, 'Aachen', 'x', '31.02.2025', 120, '', ''",
    "'K', 13, 'München', '0', '02.07.2025', 90, '', ''",
    "'K', 14, 'München', '0', '15.07.2025', 90, '', ''",
};

class QmFlugtabelle : public QmXlsReports {
protected:
    void SetUp() override
    {
        QmXlsReports::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList flights;
        for (const char *row : CFlights)
            flights << QString::fromUtf8("(%1)").arg(QString::fromUtf8(row));
        Exec({"create table xr_jahr (xr_jahr_id varchar(40), kuerzel varchar(10))",
              "insert into xr_jahr values ('" + CKidA + "', 'S25'), ('" + CKidK + "', 'K25')",
              "create table fluege (pass varchar(1), nr integer, name varchar(40), flh_zuschlag "
              "varchar(10), ft varchar(10), saison_zuschlag integer, soz_wert varchar(10), "
              "soz_text varchar(40), kid varchar(40))",
              "insert into fluege (pass, nr, name, flh_zuschlag, ft, saison_zuschlag, soz_wert, "
              "soz_text) values " +
                  flights.join(", "),
              "update fluege set kid = (select xr_jahr_id from xr_jahr where kuerzel = "
              "case pass when 'A' then 'S25' else 'K25' end)"});
    }
    static QString Script(const QString &AParams)
    {
        return "#sql select name, flh_zuschlag, ft, saison_zuschlag, soz_wert, soz_text from "
               "fluege where kid = :kid order by nr\n#qm_flugtabelle " +
               AParams;
    }
};

TEST_P(QmFlugtabelle, OnePassWeeksAirportsOffersAndFoot)
{
    const QStringList dump =
        RunAndDump(Script("kid=" + CKidA + " vt=67 z1=\"Zeile eins\" z2=Zwei z3=Drei"));
    EXPECT_EQ(Services.Proposed, QStringList{"flugtabelle.xlsx"});
    RenderDump(dump, "qm_flugtabelle_one_pass.png");
    // Weeks: 25-07-1A0; 25-07-1A1 (the surcharge changed on 10.07, so
    // the Berlin days of week 1 read later have index 1); 25-07-2A0 (08);
    // 25-07-2A1 (10); 25-08-2A1.  München (surcharge 0) before the two
    // Berlin airports (smallest 15,50, then by key without case), Aachen
    // (no surcharge: 10000) last.  Saturdays and Sundays carry "*", the
    // special offers their numbers; a date that is no date heads the foot.
    EXPECT_EQ(RowLines(dump), QStringList({
                                  "row|1||S25",
                                  "row|2||",
                                  "row|3|40|Flughafen;Aufpreis;Juli 25;;;;August 25",
                                  "row|4|24|München;€ 0;01;;08;10 (1);04",
                                  "row|5||;;03;;;10 (2)",
                                  "row|6||;;05*",
                                  "row|7||;;06* (1)",
                                  "row|8|24|berlin;€ 15,50;;03",
                                  "row|9|24|Berlin;€ 20,00;;01",
                                  "row|10|24|Aachen;€ x;;;;08",
                                  "row|11|24|Saisonzuschlag;;100;120;100;120",
                                  "row|12|24|Zeile eins",
                                  "row|13|24|Zwei",
                                  "row|14|24|Drei",
                                  "row|15|24|(1) 50 - Kinder frei",
                                  "row|16|24|(2) 10 - Frühbucher",
                                  "row|17||",
                                  "row|18||",
                                  "row|19||31.02.2025",
                                  "row|20||date 01.07.2025",
                                  "row|21||date 03.07.2025",
                                  "row|22||date 05.07.2025",
                                  "row|23||date 06.07.2025",
                                  "row|24||date 08.07.2025",
                                  "row|25||date 10.07.2025",
                                  "row|26||date 04.08.2025",
                              }))
        << dump.join("\n").toStdString();
    EXPECT_EQ(dump.first(), "sheet|Tabelle|A12:U12,A13:U13,A14:U14,A15:U15,A16:U16,A4:A7,B4:B7,"
                            "C3:F3,F11:G11")
        << dump.first().toStdString();
    EXPECT_THAT(dump, Contains("width|A|160"));
    EXPECT_THAT(dump, Contains("width|B|80"));
    EXPECT_THAT(dump, Contains("width|C|40"));
    // The table's cells: bold, medium borders, vertically centred; week
    // cells of the main pass white, the season row on the button face.
    EXPECT_THAT(dump, Contains("cell|A3|FFFFFFFF|medium,medium,medium,medium|b|center|center"));
    EXPECT_THAT(dump, Contains("cell|E5|FFFFFFFF|medium,medium,medium,medium|b|center|center"));
    EXPECT_THAT(dump, Contains("cell|A4|FFFFFFFF|medium,medium,medium,medium|b|None|center"));
    EXPECT_THAT(dump, Contains("cell|C11|FFF0F0F0|medium,medium,medium,medium|b|center|center"));
    EXPECT_THAT(dump, Contains("cell|A15|FFFFFFFF|medium,medium,medium,medium|b|left|center"));
    // The foot's dates have no borders.
    EXPECT_FALSE(dump.filter("cell|A20|-|None,None,None,None|-|").isEmpty());
}

TEST_P(QmFlugtabelle, TwoPassesPutTheSecondInYellowBehindTheFirst)
{
    const QStringList dump = RunAndDump(Script("kid=" + CKidA + " kid_kg=" + CKidK));
    RenderDump(dump, "qm_flugtabelle_two_passes.png");
    // Week 1: the A weeks (days 1 to 3) and K (day 2) overlap, so A comes
    // first; week 3 of K follows week 2 of A.  Without vt no day has a sign.
    const QStringList rows = RowLines(dump);
    EXPECT_EQ(rows.value(0), "row|1||S25 / K25");
    EXPECT_EQ(rows.value(2), "row|3|40|Flughafen;Aufpreis;Juli 25;;;;;;August 25");
    EXPECT_EQ(rows.value(3), "row|4|24|München;€ 0;01;;02;08;10 (1);15;04");
    EXPECT_EQ(rows.value(10), "row|11|24|Saisonzuschlag;;100;120;90;100;120;90;120")
        << dump.join("\n").toStdString();
    EXPECT_THAT(dump, Contains("cell|E4|FFFFFF00|medium,medium,medium,medium|b|center|center"));
    EXPECT_THAT(dump, Contains("cell|H4|FFFFFF00|medium,medium,medium,medium|b|center|center"));
    EXPECT_THAT(dump, Contains("cell|C4|FFFFFFFF|medium,medium,medium,medium|b|center|center"));
}

TEST_P(QmFlugtabelle, NoWeeksFailsWithoutFileOrWorkbook)
{
    Exec({"delete from fluege"});
    Services.Answers = {FFile};
    ASSERT_EQ(Run("#xls_start\n" + Script("kid=" + CKidA + " kid_kg=short")),
              "Error: Keine Wochen... sind denn die Flugkontingente korrekt angelegt?");
    EXPECT_EQ(FQsl.Log->texts("E"),
              QStringList{"Keine Wochen... sind denn die Flugkontingente korrekt angelegt?"});
    EXPECT_FALSE(QFile::exists(FFile));
    EXPECT_TRUE(Services.Proposed.isEmpty());
    EXPECT_EQ(Xls().Workbook(), nullptr);
    // A key of 30 characters runs no pass either.
    ASSERT_EQ(Run(Script("kid=" + CKidA.left(30))),
              "Error: Keine Wochen... sind denn die Flugkontingente korrekt angelegt?");
}

TEST_P(QmFlugtabelle, ACancelledDialogSavesAndOpensNothing)
{
    Services.Answers = {QString()};
    ASSERT_EQ(Run(Script("kid=" + CKidA)), "");
    EXPECT_EQ(Services.Proposed, QStringList{"flugtabelle.xlsx"});
    EXPECT_TRUE(Services.Opened.isEmpty());
    EXPECT_FALSE(QFile::exists(FFile));
    EXPECT_EQ(Xls().Workbook(), nullptr);
}

QEL_ON_BACKENDS(QmFlugtabelle, Backend::Sqlite);

// --- Bus routes ---------------------------------------------------------------------------

class QmBusrouten : public QmXlsReports {
protected:
    void SetUp() override
    {
        QmXlsReports::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table bus (nr integer, jahr varchar(2), monat varchar(2), sz varchar(10), "
              "tag varchar(2), plz integer, cnt integer, hoz varchar(200))",
              "insert into bus values "
              // August first, then July: the months are ordered.
              "(1, '25', '08', '15,00', '09', 1, 9, 'Kassel'),"
              "(2, '25', '07', '10,00', '12', 1, 5, 'Hannover,Hamm \"Bad Oeynhausen\"'),"
              "(3, '25', '07', '10,00', '05', 1, 6, 'Ham'),"
              "(4, '25', '07', '10,00', '19', 1, 1, 'Hannover'),"
              "(5, '25', '07', '10,00', '05', 2, 4, 'Bremen'),"
              "(6, '25', '07', '10,00', '26', 3, 8, ''),"
              "(7, '25', '13', '5,00', '01', 0, 7, 'Essen'),"
              "(8, '25', '09', '5,00', '03', 4, 1, 'Ulm'),"
              "(9, '25', '07', '10,00', '07', 12, 9, 'Nirgendwo')"});
    }
};

TEST_P(QmBusrouten, MonthsRegionsSignsAndFoot)
{
    const QStringList dump = RunAndDump("#sql select jahr, monat, sz, tag, plz, cnt, hoz from bus "
                                        "order by nr\n#qm_busrouten_print z=5 min=2");
    EXPECT_EQ(Services.Proposed, QStringList{"bustabelle.xlsx"});
    RenderDump(dump, "qm_bustabelle.png");
    EXPECT_EQ(FQsl.Log->texts("W").size(), 1) << FQsl.Log->dump().toStdString();
    // July: region 1 has 05 and 12 (19 has 1 booking, below min), so two
    // columns; 12 with exactly z bookings gets "*".  September has no day
    // reaching min and no column; month 13 keeps its text.
    EXPECT_EQ(RowLines(dump), QStringList({
                                  "row|1||Reisemonat;Halteortzuschlag;Juli 25;;August 25;13 25",
                                  "row|2||PLZ 0;Essen;;;;01",
                                  "row|3||PLZ 1;Kassel, Hannover, Hamm, Bad Oeynhausen;05;12*;09",
                                  "row|4||PLZ 2;Bremen;05*",
                                  "row|5||PLZ 3;;26",
                                  "row|6||PLZ 4;Ulm",
                                  "row|7||PLZ 5",
                                  "row|8||PLZ 6",
                                  "row|9||PLZ 7",
                                  "row|10||PLZ 8",
                                  "row|11||PLZ 9",
                                  "row|12||Saisonzuschlag [€];;10,00;;15,00;5,00",
                                  "row|13||",
                                  "row|14||",
                                  "row|15||date 05.07.2025",
                                  "row|16||date 12.07.2025",
                                  "row|17||date 19.07.2025",
                                  "row|18||date 26.07.2025",
                                  "row|19||date 09.08.2025",
                                  "row|20||date 03.09.2025",
                                  "row|21||01.13.2025",
                              }))
        << dump.join("\n").toStdString();
    EXPECT_EQ(dump.first(), "sheet|Tabelle|C12:D12,C1:D1") << dump.first().toStdString();
    EXPECT_THAT(dump, Contains("width|A|150"));
    EXPECT_THAT(dump, Contains("width|C|50"));
    EXPECT_THAT(dump, Contains("cell|C3|-|medium,medium,medium,medium|-|center|None"));
    EXPECT_THAT(dump, Contains("cell|D4|-|medium,medium,medium,medium|-|None|None"));
    EXPECT_THAT(dump, Contains("cell|A3|-|medium,medium,medium,medium|-|None|None"));
}

QEL_ON_BACKENDS(QmBusrouten, Backend::Sqlite);

} // namespace
