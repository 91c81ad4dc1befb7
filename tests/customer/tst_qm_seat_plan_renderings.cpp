// One seat plan of each kind written as a PDF and rendered by pdftoppm:
// the seats show their price colours where no text covers them, and the
// pages are kept as build/tests/artifacts/seat_plan_*.png for a look.
#include "uPdfTestTools.h"
#include "uQmDbTest.h"
#include "uStringIniFile.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace qeltest;
using namespace qmtest;

namespace {

constexpr double KZoom = 595.0 / 210.0;
constexpr int KDpi = 150;
constexpr double KPixels = KDpi / 72.0; // pixels per point

const QRgb KPrice1 = 0xa0e0a0; // light green
const QRgb KPrice2 = 0xa0c0f0; // light blue

class QmSeatPlanRenderings : public QmDbTest {
protected:
    void SetUp() override
    {
        QmDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table sitze (reihe integer, spalte varchar(5), status varchar(5), "
              "ausrichtung varchar(5), preis numeric(10, 2), nachname varchar(80), vorname "
              "varchar(80), rz varchar(5))"});
        MakeIcons();
        FDm->Ini()->WriteString("qm", "IconFolder", path("icons"));
    }
    // Pictograms of their own: a coloured rounded square with a letter.
    void MakeIcons()
    {
        QDir().mkpath(path("icons"));
        const std::tuple<const char *, QColor, const char *> icons[] = {
            {"Icon_fahrer.png", QColor(70, 70, 200), "F"},
            {"Icon_nicht-reservierbar.png", QColor(200, 60, 60), "X"},
            {"Icon_reiseleiter.png", QColor(230, 150, 30), "R"},
            {"Icon_kueche.png", QColor(120, 80, 40), "K"},
            {"Icon_toilette.png", QColor(40, 140, 160), "WC"},
            {"Icon_wendeltreppe.png", QColor(120, 60, 160), "O"},
            {"Icon_treppe_L.png", QColor(90, 90, 90), "<"},
            {"Icon_treppe.png", QColor(90, 90, 90), ">"},
            {"Icon_kombi.png", QColor(40, 140, 160), "E+WC"},
        };
        for (const auto &[name, colour, letter] : icons) {
            const bool wide = QString(name).contains("treppe") && !QString(name).contains("wendel");
            QImage icon(wide || QString(name).contains("kombi") ? 128 : 64, 64,
                        QImage::Format_ARGB32);
            icon.fill(Qt::transparent);
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(icon.rect().adjusted(2, 2, -2, -2), 10, 10);
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setPixelSize(28);
            font.setBold(true);
            p.setFont(font);
            p.drawText(icon.rect(), Qt::AlignCenter, letter);
            p.end();
            icon.save(path("icons/") + name);
        }
    }
    void Insert(const QStringList &ARows)
    {
        Exec({"delete from sitze", "insert into sitze values " + ARows.join(", ")});
    }
    // The plan's line on a page of its own, rendered.
    QImage Render(const QString &ALine, const QString &AName)
    {
        const QString file = path(AName + ".pdf");
        EXPECT_EQ(
            Run("#pdf_start fn=" + file + "\n#sql select * from sitze\n" + ALine + "\n#pdf_stop"),
            "");
        EXPECT_EQ(FQsl.Log->texts("W"), QStringList());
        pdftest::expectQpdfClean(file);
        QTemporaryDir dir;
        const QString prefix = dir.filePath("page");
        pdftest::runTool("pdftoppm",
                         {"-r", QString::number(KDpi), "-png", "-singlefile", file, prefix});
        const QImage page = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
        pdftest::saveArtifact(page, "seat_plan_" + AName + ".png");
        return page;
    }
    static QRgb At(const QImage &APage, double AX, double AY)
    {
        return APage.pixel(int(AX * KPixels), int(AY * KPixels)) & 0xffffff;
    }
};
QEL_ON_BACKENDS(QmSeatPlanRenderings, Backend::Sqlite);

// A coach of 13 rows: the driver and the entrance at the front, the tour
// guide and the second driver in row 1, two price levels, blocked seats, a
// toilet with its door, the kitchen at the back.
QStringList Coach()
{
    QStringList rows{"(0, 'A', 'F', '', 0, '', '', '')", "(0, 'D', 'E', '', 0, '', '', '')",
                     "(1, 'A', 'L', 'H', 0, '', '', '')", "(1, 'B', 'Z', 'H', 0, '', '', '')"};
    for (int row = 1; row <= 12; ++row)
        for (const char *letter : {"A", "B", "C", "D"}) {
            if ((row == 1 && QString(letter) < "C") || (row == 6 && QString(letter) >= "C") ||
                (row == 11 && QString(letter) < "C"))
                continue;
            const bool blocked = row == 4 && QString(letter) == "D";
            rows << QString("(%1, '%2', '%3', '%4', %5, 'Name%1%2', 'Vorname', '')")
                        .arg(row)
                        .arg(letter, blocked ? "G" : "R", row % 5 == 0 ? "V" : "H")
                        .arg(row <= 5   ? 35
                             : row <= 9 ? 29
                                        : 0);
        }
    rows << "(6, 'C', 'J', '', 0, '', '', '')"
         << "(6, 'D', 'J', '', 0, '', '', '')"
         << "(11, 'A', 'K', '', 0, '', '', '')";
    return rows;
}

TEST_P(QmSeatPlanRenderings, HorizontalPlan)
{
    Insert(Coach());
    const QImage page =
        Render(QString("#pdf_bus cl_1=%1 cl_2=%2").arg(KPrice1).arg(KPrice2), "bus");
    ASSERT_FALSE(page.isNull());
    // Inside a seat box, between its label and its price: row 3 B (35,00),
    // row 8 C (29,00), row 10 D (free).
    const double s = (595 - 33 * KZoom) / 1900;
    const double length = 13 * 120 + 100;
    const auto inside = [&](int ARow, int AColumn) {
        const double rx = length - 100 - 120 * ARow;
        const double cy = 20 + 120 * AColumn;
        return At(page, 18 * KZoom + (rx - 50) * s, 15 * KZoom + (cy + 55) * s);
    };
    EXPECT_EQ(inside(3, 1), KPrice1);
    EXPECT_EQ(inside(8, 3), KPrice2);
    EXPECT_EQ(inside(10, 4), 0xffffffu);
}

TEST_P(QmSeatPlanRenderings, VerticalPlanWithIcons)
{
    // The row numbers in the aisle; the spiral stairs in 11C and their
    // caption over the last row, whose seats later records empty.
    QStringList rows = Coach();
    for (int row = 0; row <= 11; ++row)
        rows << QString("(%1, 'M', 'A', '', 0, '', '', '')").arg(row);
    for (const char *letter : {"A", "B", "C", "D"})
        rows << QString("(12, '%1', '', '', 0, '', '', '')").arg(letter);
    rows << "(12, 'M', 'O', '', 0, '', '', '')"
         << "(11, 'C', 'O', '', 0, '', '', '')";
    Insert(rows);
    const QImage page =
        Render(QString("#pdf_vbus l=20 t=20 cl_1=%1 cl_2=%2").arg(KPrice1).arg(KPrice2), "vbus");
    ASSERT_FALSE(page.isNull());
    // Below the price text of an H seat: row 2 C (35,00), row 7 B (29,00).
    const auto inside = [&](int ARow, int AColumn) {
        const double x = (20 + AColumn * 9.9 + 3.8) * KZoom;
        const double y = (20 + 16 + (ARow + 1) * 9.9) * KZoom;
        return At(page, x + 4 * KZoom, y + 6 * KZoom);
    };
    EXPECT_EQ(inside(2, 3), KPrice1);
    EXPECT_EQ(inside(7, 1), KPrice2);
}

TEST_P(QmSeatPlanRenderings, VerticalPlanWithNames)
{
    QStringList rows;
    for (int row = 1; row <= 12; ++row)
        for (const char *letter : {"A", "B", "C", "D"})
            rows << QString("(%1, '%2', 'R', '', 0, '%3', '%4', '%5')")
                        .arg(row)
                        .arg(letter, row % 4 == 0 ? "Schmidt-Großkopf-Wieland" : "Müller",
                             row % 3 == 0 ? "Hans-Peter" : "Anna", row % 2 ? "F" : "");
    rows << "(13, 'A', 'G', '', 0, '', '', '')"
         << "(13, 'B', 'L', '', 0, '', '', '')"
         << "(13, 'D', 'J', '', 0, '', '', '')"
         << "(0, 'D', 'F', '', 0, '', '', '')"
         << "(0, 'B', 'E', '', 0, '', '', '')"
         << "(14, 'D', 'K', '', 0, '', '', '')"
         << "(14, 'B', 'T', '', 0, '', '', '')";
    Insert(rows);
    const QImage page = Render("#pdf_vbus_namen x=15 y=15 w=120 h=250 max=14 s=9", "vbus_namen");
    ASSERT_FALSE(page.isNull());
    // Text in the cell of 5A: a dark pixel inside the cell (A is the
    // column index 4).
    const double cw = 120 * KZoom / 5.6;
    const double rh = 250 * KZoom / 15 * 0.82;
    const double left = 15 * KZoom + 4 * cw + 0.5 * cw;
    const double top = 15 * KZoom + 9 * rh + 0.2 * rh * 10;
    bool dark = false;
    for (int y = int(top * KPixels); y < int((top + rh) * KPixels); ++y)
        for (int x = int(left * KPixels); x < int((left + cw) * KPixels); ++x)
            dark = dark || qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

} // namespace
