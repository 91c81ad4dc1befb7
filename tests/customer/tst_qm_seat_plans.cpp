// The seat plans "#pdf_bus", "#pdf_vbus" and "#pdf_vbus_namen" under the
// "pdf" module with a recording canvas (uPlanRecorder.h) on a SQLite seat
// query: the rectangles, arcs, texts, sizes and fills of each status and
// orientation, the order of the price colours, the records skipped, FY and
// the drawing state left behind, the placement of the vertical plans, the
// rows of the plan with names and the end of its text shrinking.
#include "uPlanRecorder.h"
#include "uQelPdfModule.h"
#include "uQelValues.h"
#include "uQmDbTest.h"
#include "uStringIniFile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

using namespace qeltest;
using namespace qmtest;

namespace {

// One record of the seat query.
struct TRec {
    int Row;
    const char *Spalte;
    const char *Status;
    const char *Orientation = "";
    // An empty string goes into the table as NULL, which is a different case from the default "0";
    // Records makes that switch.
    const char *Price = "0";
    const char *Nachname = "";
    const char *Vorname = "";
    const char *Rz = "";
};

// An 18 mm margin gives 51 points and a 15 mm margin 42.5, so 501.5 points of page width remain
// between the default margins of the horizontal plan.
constexpr double KZoom = 595.0 / 210.0; // points per millimetre, portrait
// In these tests yellow is the fill of a seat with a price when no "cl_" colour is given; white is
// the fill of a seat at price 0 or without a price.
const QColor KYellow(255, 255, 0);
const QColor KWhite(255, 255, 255);

// The icons of "#pdf_vbus", each a square of its own colour.
const std::pair<const char *, QRgb> KIcons[] = {
    {"Icon_fahrer.png", 0xff101010},      {"Icon_nicht-reservierbar.png", 0xff202020},
    {"Icon_reiseleiter.png", 0xff303030}, {"Icon_kueche.png", 0xff404040},
    {"Icon_toilette.png", 0xff505050},    {"Icon_wendeltreppe.png", 0xff606060},
    {"Icon_treppe_L.png", 0xff707070},    {"Icon_treppe.png", 0xff808080},
    {"Icon_kombi.png", 0xff909090},
};

// Each test feeds seat records through Plan and compares the drawing operations that FRecorder
// caught with a list built by hand from the geometry structs below. The comparison covers order as
// well as content, so a changed drawing sequence fails a test even when the page would look the
// same.
class QmSeatPlans : public QmDbTest {
protected:
    // The base fixture has to come first, because the table needs its database and the icon folder
    // setting needs its data module. The table has a column "nr" in front, by which Plan sorts the
    // records.
    void SetUp() override
    {
        QmDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table sitze (nr integer, reihe integer, spalte varchar(5), status "
              "varchar(5), ausrichtung varchar(5), preis numeric(10, 2), nachname varchar(80), "
              "vorname varchar(80), rz varchar(5))"});
        QDir().mkpath(path("icons"));
        // The recorder is told which colour belongs to which icon, so a drawn picture can be named
        // in the expected operations. The colours must therefore stay distinct and opaque, and
        // each image has one colour throughout.
        for (const auto &[name, colour] : KIcons) {
            QImage icon(4, 4, QImage::Format_ARGB32);
            icon.fill(colour);
            icon.save(path("icons/") + name);
            // The name is kept without its extension: "Icon_fahrer.png" is registered as
            // "Icon_fahrer", the form the PictureOp expectations use.
            FRecorder.Icons.insert(colour, QString(name).section('.', 0, 0));
        }
        FDm->Ini()->WriteString("qm", "IconFolder", path("icons"));
    }
    // Plan leaves its document open on purpose, so it is closed here, while the base fixture is
    // still set up.
    void TearDown() override
    {
        Run("#pdf_stop");
        QmDbTest::TearDown();
    }
    // Replaces the whole content of the table. The running number starts at 1 for each call and
    // keeps the order of the vector, which the tests on drawing order depend on.
    void Records(const std::vector<TRec> &ARecords)
    {
        Exec({"delete from sitze"});
        QStringList rows;
        int nr = 0;
        // The price is the one text value placed without quotes, so that "25" arrives as a number
        // and NULL as a real SQL NULL. The strings are filled in by a single arg call, which does
        // not search the inserted values for further place markers.
        for (const TRec &r : ARecords)
            rows << QString("(%1, %2, '%3', '%4', '%5', %6, '%7', '%8', '%9')")
                        .arg(++nr)
                        .arg(r.Row)
                        .arg(r.Spalte, r.Status, r.Orientation, *r.Price ? r.Price : "NULL",
                             r.Nachname, r.Vorname, r.Rz);
        // An insert without rows would be invalid SQL; an empty vector simply leaves the table
        // empty.
        if (!rows.isEmpty())
            Exec({"insert into sitze values " + rows.join(", ")});
    }
    // Starts a document, runs the plan's line on the records and answers
    // the ops it drew (the document stays open for a look at the module).
    std::vector<TPlanOp> Plan(const std::vector<TRec> &ARecords, const QString &ALine)
    {
        Records(ARecords);
        // The recorder and the log collect across runs. Clearing both here means that the returned
        // operations, and the warnings a test reads afterwards, belong to this plan alone.
        FRecorder.Ops.clear();
        FQsl.Log->clear();
        // The leading "#pdf_stop" closes the document of an earlier Plan call, and is accepted
        // without an error when none is open. ALine may hold several lines, for example a
        // "#pdf_sety" before the plan itself.
        const QString error = Run("#pdf_stop\n#pdf_start fn=" + path("plan.pdf") +
                                  "\n#sql select * from sitze order by nr\n" + ALine);
        EXPECT_EQ(error, "") << ALine.toStdString();
        return FRecorder.Ops;
    }
    // Gives access to the state the plan left in the module: position, pen and font. The cast to a
    // reference throws if the module registered as "pdf" has another type.
    TQelPdfModule &Pdf() { return dynamic_cast<TQelPdfModule &>(*FQsl.Root->GetModule("pdf")); }

    TPlanRecorder FRecorder;
};
QEL_ON_BACKENDS(QmSeatPlans, Backend::Sqlite);

// --- "#pdf_bus" -----------------------------------------------------------------------------

// The plan's units on the page with the default margins (l 18 mm, r 15 mm)
// at the top of a page (FY 15 mm).
struct TBusUnits {
    // S is points per unit and L the plan's length in units. A row takes 120 units and the ends
    // 100 more. The scale never counts fewer than 15 rows, so one row gives S = 501.5 / 1900,
    // about 0.264, but L = 220: a short coach is drawn short and not stretched.
    explicit TBusUnits(int ARows)
        : S((595 - 18 * KZoom - 15 * KZoom) / (std::max(ARows, 15) * 120 + 100)),
          L(ARows * 120 + 100)
    {
    }
    // AU runs from the rear at the left to the front at the right, AV across the coach from the
    // side of column A downwards. Row 0 therefore sits near L, and higher rows lie further left.
    QPointF P(double AU, double AV) const { return {18 * KZoom + AU * S, 15 * KZoom + AV * S}; }
    QRectF R(double AU1, double AV1, double AU2, double AV2) const
    {
        return QRectF(P(AU1, AV1), P(AU2, AV2));
    }
    TQelPdfPen Draw() const { return {Qt::black, float(3 * S), dsStroke}; }
    TQelPdfPen Fill(const QColor &AColour) const { return {AColour, 0, dsFill}; }
    // The eight operations that open each horizontal plan, four corners and then four sides.
    // Angles are in sixteenths of a degree as in Qt, where a negative span runs clockwise. The
    // rear corners have a radius of 10 units and the front ones 60, which is why the long sides
    // run from 15 to L - 65.
    std::vector<TPlanOp> Outline() const
    {
        const TQelPdfPen d = Draw();
        return {ArcOp(R(5, 5, 25, 25), 180 * 16, -90 * 16, d),
                ArcOp(R(L - 125, 5, L - 5, 125), 90 * 16, -90 * 16, d),
                ArcOp(R(L - 125, 493, L - 5, 613), 0, -90 * 16, d),
                ArcOp(R(5, 593, 25, 613), 270 * 16, -90 * 16, d),
                LineOp(P(15, 5), P(L - 65, 5), d),
                LineOp(P(L - 5, 65), P(L - 5, 553), d),
                LineOp(P(15, 613), P(L - 65, 613), d),
                LineOp(P(5, 15), P(5, 603), d)};
    }
    double S;
    double L;
};

// Used with 8 to drop the outline. The size is checked first because an iterator beyond the end
// would be undefined behaviour when too little was drawn.
std::vector<TPlanOp> After(const std::vector<TPlanOp> &AOps, size_t AFirst)
{
    return AOps.size() > AFirst ? std::vector<TPlanOp>(AOps.begin() + long(AFirst), AOps.end())
                                : std::vector<TPlanOp>();
}

// Runs all 16 pairs of four statuses and four orientations on one seat. Column B is used because
// its offset of 140 units also covers the step of 120 from column A.
TEST_P(QmSeatPlans, BusSeatsOfEveryStatusAndOrientation)
{
    // The table of the seat boxes, relative to (rx, cy).
    struct TBox {
        // X1 to Y2 give the line that parts a strip of 15 units from the rest of the box. For "H"
        // the box runs from -85 to 0 and the line stands at -15, so the strip is on the front
        // side; "V" mirrors this, and "L" and "R" have it along a long side.
        const char *Orientation;
        double Left, Top, Right, Bottom, X1, Y1, X2, Y2, LabelX, LabelY, TextX, TextY;
    };
    const TBox boxes[] = {
        {"H", -85, 0, 0, 100, -15, 0, -15, 99, -80, 40, -80, 85},
        {"V", -100, 0, -15, 100, -85, 0, -85, 99, -80, 40, -80, 85},
        {"L", -100, 15, 0, 100, 0, 85, -101, 85, -85, 45, -85, 75},
        {"R", -100, 0, 0, 85, 0, 15, -101, 15, -85, 45, -85, 75},
    };
    struct TStatus {
        const char *Status;
        const char *Text;
        double Size; // units
        bool Bold;
    };
    // The price is 25 in all cases, yet only "R" prints it. The fill is yellow for the other
    // statuses too, since the colour follows the price and not the status.
    const TStatus statuses[] = {
        {"G", "-", 18, false},
        {"R", "25,00", 18, true},
        {"L", "R-Leiter", 10, true},
        {"Z", "2. Fahrer", 10, true},
    };
    const TBusUnits u(1);
    // Row 0 at the front: rx = L - 100; column B: cy = 140.
    const double rx = u.L - 100;
    const double cy = 140;
    for (const TBox &b : boxes)
        for (const TStatus &s : statuses) {
            SCOPED_TRACE(std::string(s.Status) + " " + b.Orientation);
            const std::vector<TPlanOp> ops =
                Plan({{0, "B", s.Status, b.Orientation, "25"}}, "#pdf_bus");
            const QRectF box = u.R(rx + b.Left, cy + b.Top, rx + b.Right, cy + b.Bottom);
            const std::vector<TPlanOp> expected = {
                RectOp(box, u.Fill(KYellow)),
                RectOp(box, u.Draw()),
                LineOp(u.P(rx + b.X1, cy + b.Y1), u.P(rx + b.X2, cy + b.Y2), u.Draw()),
                TextOp("0B", u.P(rx + b.LabelX, cy + b.LabelY), 18 * u.S, s.Bold),
                TextOp(s.Text, u.P(rx + b.TextX, cy + b.TextY), s.Size * u.S, s.Bold),
            };
            // The expected list is the outline followed by the five operations of the seat, so
            // nothing may be drawn before, between or after them.
            EXPECT_TRUE(SameOps(ops,
                                [&] {
                                    std::vector<TPlanOp> all = u.Outline();
                                    all.insert(all.end(), expected.begin(), expected.end());
                                    return all;
                                }()))
                << ShowOps(ops);
        }
    // Any other orientation draws nothing.
    const std::vector<TPlanOp> ops = Plan({{0, "B", "R", "X", "25"}, {0, "C", "R"}}, "#pdf_bus");
    EXPECT_TRUE(SameOps(ops, u.Outline())) << ShowOps(ops);
}

// Each case holds a facility in a column where it is drawn, or in one where it must draw nothing.
// Most of them accept just one column per side of the aisle, so that a facility across two seats
// is not drawn twice.
TEST_P(QmSeatPlans, BusFacilities)
{
    struct TCase {
        const char *Name;
        std::vector<TRec> Records;
        int Rows;
        // A function and not a finished list, because the positions depend on the scale and
        // length, which follow from the number of rows in the case.
        std::function<std::vector<TPlanOp>(const TBusUnits &, double)> Expected; // (units, rx)
    };
    const QColor grey(192, 192, 192);
    // The grey bar lies across the outline of its side: 3 to 10 units around the line at 5, or 611
    // to 618 around the line at 613.
    const auto entrance = [grey](const TBusUnits &u, double rx, bool AFront) {
        return std::vector<TPlanOp>{
            RectOp(AFront ? u.R(rx - 100, 3, rx, 10) : u.R(rx - 100, 611, rx, 618), u.Fill(grey)),
            TextOp("Einstieg", u.P(rx - 90, AFront ? 40 : 600), 25 * u.S, true)};
    };
    const TCase cases[] = {
        {"E in A",
         {{0, "A", "E"}},
         1,
         [&](const TBusUnits &u, double rx) { return entrance(u, rx, true); }},
        {"E in D",
         {{0, "D", "E"}},
         1,
         [&](const TBusUnits &u, double rx) { return entrance(u, rx, false); }},
        {"E in B",
         {{0, "B", "E"}},
         1,
         [](const TBusUnits &, double) { return std::vector<TPlanOp>(); }},
        {"J in A",
         {{0, "A", "J"}},
         1,
         [&](const TBusUnits &u, double rx) {
             // In column A the status "J" stands for both the entrance and the toilet. On the
             // other side the work is split: column C draws the toilet and column D the entrance.
             std::vector<TPlanOp> ops = entrance(u, rx, true);
             ops.push_back(RectOp(u.R(rx - 50, 70, rx, 240), u.Draw()));
             ops.push_back(TextOp("WC", u.P(rx - 44, 160), 25 * u.S, false));
             return ops;
         }},
        {"J in C",
         {{0, "C", "J"}},
         1,
         [&](const TBusUnits &u, double rx) {
             return std::vector<TPlanOp>{RectOp(u.R(rx - 50, 380, rx, 550), u.Draw()),
                                         TextOp("WC", u.P(rx - 44, 470), 25 * u.S, false)};
         }},
        {"J in D",
         {{0, "D", "J"}},
         1,
         [&](const TBusUnits &u, double rx) { return entrance(u, rx, false); }},
        {"K in A",
         {{0, "A", "K"}},
         1,
         [](const TBusUnits &u, double rx) {
             // From 20 to 240 units the box covers both seats of this side, A at 20 to 120 and B
             // at 140 to 240. The other side has 380 to 600 in the same way.
             return std::vector<TPlanOp>{RectOp(u.R(rx - 100, 20, rx, 240), u.Draw()),
                                         TextOp("Küche", u.P(rx - 93, 130), 25 * u.S, false)};
         }},
        {"S in C",
         {{0, "C", "S"}},
         1,
         [](const TBusUnits &u, double rx) {
             return std::vector<TPlanOp>{RectOp(u.R(rx - 100, 380, rx, 600), u.Draw()),
                                         TextOp("Treppe", u.P(rx - 93, 490), 25 * u.S, false)};
         }},
        {"T in A",
         {{0, "A", "T"}},
         1,
         [](const TBusUnits &u, double rx) {
             return std::vector<TPlanOp>{RectOp(u.R(rx - 100, 20, rx, 240), u.Draw()),
                                         TextOp("Toilette", u.P(rx - 93, 130), 25 * u.S, false)};
         }},
        {"K in B",
         {{0, "B", "K"}},
         1,
         [](const TBusUnits &, double) { return std::vector<TPlanOp>(); }},
        {"F in C",
         {{0, "C", "F"}},
         1,
         [](const TBusUnits &u, double rx) {
             // The driver's box is 100 units high and centred on 490, the middle of the two seats
             // of its side.
             return std::vector<TPlanOp>{RectOp(u.R(rx - 100, 440, rx, 540), u.Draw()),
                                         LineOp(u.P(rx - 85, 440), u.P(rx - 85, 539), u.Draw()),
                                         TextOp("Fahrer", u.P(rx - 80, 495), 25 * u.S, false)};
         }},
        {"F in D",
         {{0, "D", "F"}},
         1,
         [](const TBusUnits &, double) { return std::vector<TPlanOp>(); }},
        {"O in row 10, M",
         {{10, "M", "O"}},
         11,
         [](const TBusUnits &u, double) {
             // Row 10: rx = L - 100 - 1200.
             const double rx = u.L - 1300;
             return std::vector<TPlanOp>{TextOp("Oberdeck", u.P(rx, 340), 100 * u.S, false)};
         }},
        {"O in row 9, M",
         {{9, "M", "O"}},
         10,
         [](const TBusUnits &, double) { return std::vector<TPlanOp>(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TBusUnits u(c.Rows);
        // The eight outline operations are cut off, so a case that draws nothing expects an empty
        // list.
        const std::vector<TPlanOp> ops = After(Plan(c.Records, "#pdf_bus"), 8);
        // The second argument is rx of row 0. The case in row 10 does not use it and works out its
        // own.
        EXPECT_TRUE(SameOps(ops, c.Expected(u, u.L - 100))) << ShowOps(ops);
    }
}

TEST_P(QmSeatPlans, BusOutlineScaleAndPosition)
{
    struct TCase {
        int Rows;
        double PlanLength; // points from l
    };
    // 10 rows: 1300 units at the scale of 15 rows (1900 units); 18 rows
    // fill the width between the margins.
    for (const TCase c : {TCase{10, 1300 * 501.5 / 1900}, TCase{18, 501.5}}) {
        SCOPED_TRACE(c.Rows);
        const TBusUnits u(c.Rows);
        // A record with an empty status draws nothing but still counts for the length: the highest
        // row index plus one is the number of rows, here 9 for 10 rows.
        const std::vector<TPlanOp> ops = Plan({{c.Rows - 1, "A", ""}}, "#pdf_bus");
        EXPECT_TRUE(SameOps(ops, u.Outline())) << ShowOps(ops);
        EXPECT_NEAR(u.L * u.S, c.PlanLength, 0.01);
        // The position moves down by 615 units, just past the lower side of the outline at 613, so
        // that what follows on the page starts below the plan.
        EXPECT_NEAR(Pdf().Y(), 15 * KZoom + 615 * u.S, 0.01);
        // The draw paint keeps its width.
        EXPECT_NEAR(Pdf().DrawPen().Width, 3 * u.S, 0.001);
    }
    // The plan begins at FY.
    Records({{0, "A", ""}});
    // The operations of the last plan in the loop must go, since the front element is taken as the
    // first arc of the new one.
    FRecorder.Ops.clear();
    ASSERT_EQ(Run("#pdf_start fn=" + path("plan.pdf") +
                  "\n#pdf_sety y=100\n#sql select * from sitze\n#pdf_bus l=20 r=10"),
              "");
    // With l=20 and r=10 the width is 595 - 85 = 510 points, about 0.268 points per unit.
    const double s = (595 - 30 * KZoom) / 1900;
    ASSERT_FALSE(FRecorder.Ops.empty());
    // The first arc alone is enough here: its corner depends on the left margin, the start height
    // and the scale together.
    EXPECT_TRUE(SameOps({FRecorder.Ops.front()},
                        {ArcOp(QRectF(QPointF(20 * KZoom + 5 * s, 100 * KZoom + 5 * s),
                                      QPointF(20 * KZoom + 25 * s, 100 * KZoom + 25 * s)),
                               180 * 16, -90 * 16, {Qt::black, float(3 * s), dsStroke})}))
        << ShowOps(FRecorder.Ops);
    EXPECT_NEAR(Pdf().Y(), 100 * KZoom + 615 * s, 0.01);
}

// The different prices are ranked from the highest down, whatever their order in the query, and
// "cl_1" belongs to the highest. Price 0 takes no rank but has "cl_0", and a NULL price is
// coloured like 0.
TEST_P(QmSeatPlans, BusPriceColoursHighestFirst)
{
    // With the four colours below, 0A at 20 is level 2 and green, 0B at 25 is level 1 and red, 0C
    // is grey and 0D at 12.5 is blue. 1A with 25.004 shares the level of 25 and opens none of its
    // own, otherwise the ranks of all lower prices would shift.
    const std::vector<TRec> records = {
        {0, "A", "R", "H", "20"},   {0, "B", "R", "H", "25"},     {0, "C", "R", "H", "0"},
        {0, "D", "R", "H", "12.5"}, {1, "A", "R", "H", "25.004"}, {1, "B", "G", "H", ""},
    };
    // The fill of each seat box, in the order drawn (row 0 A to D, row 1 A, B).
    const auto fills = [](const std::vector<TPlanOp> &AOps) {
        // The prefix "rect fill " is ten characters long; what follows is the colour. Outlines and
        // other operations are passed over.
        QStringList found;
        for (const TPlanOp &op : AOps)
            if (op.What.startsWith("rect fill"))
                found << op.What.mid(10);
        return found;
    };
    // Levels 25,00 (1), 20,00 (2), 12,50 (3), 0,00 (cl_0).
    EXPECT_EQ(fills(Plan(records, "#pdf_bus cl_1=16711680 cl_2=65280 cl_3=255 cl_0=8421504")),
              QStringList({"#00ff00", "#ff0000", "#808080", "#0000ff", "#ff0000", "#808080"}));
    // Without colour parameters the levels above 0 share yellow, and 0 and NULL stay white.
    EXPECT_EQ(fills(Plan(records, "#pdf_bus")),
              QStringList({"#ffff00", "#ffff00", "#ffffff", "#ffff00", "#ffff00", "#ffffff"}));
    // The price texts in "fmt"; without one the seats have their labels only.
    QStringList texts;
    // Taking the second word of the entry works here because neither the labels nor the prices
    // contain a space.
    for (const TPlanOp &op : Plan(records, "#pdf_bus fmt=0.0"))
        if (op.What.startsWith("text"))
            texts << op.What.section(' ', 1, 1);
    EXPECT_EQ(texts, QStringList({"0A", "20,0", "0B", "25,0", "0C", "0,0", "0D", "12,5", "1A",
                                  "25,0", "1B", "-"}));
    // The list still holds the texts of the previous format.
    texts.clear();
    for (const TPlanOp &op : Plan(records, "#pdf_bus fmt=\"\""))
        if (op.What.startsWith("text"))
            texts << op.What.section(' ', 1, 1);
    // An empty format removes the prices but not the "-" of the blocked seat 1B, which is no
    // price.
    EXPECT_EQ(texts, QStringList({"0A", "0B", "0C", "0D", "1A", "1B", "-"}));
}

TEST_P(QmSeatPlans, BusSkipsRecordsThatAreNoSeats)
{
    // The letter X, row 18, a lower-case letter and an empty spalte are
    // skipped: one row, and only 0A drawn.
    const TBusUnits u(1);
    // Only the last record counts. Had one of the others been accepted, row 18 or row 1 would have
    // lengthened the outline, so its unchanged size shows that skipped records do not enter the
    // row count either. Row 17 is the highest used with success, in the outline test with 18 rows.
    const std::vector<TPlanOp> ops = Plan({{0, "X", "R", "H"},
                                           {18, "A", "R", "H"},
                                           {1, "a", "R", "H"},
                                           {0, "", "R", "H"},
                                           {-1, "A", "R", "H"},
                                           {0, "A", "R", "H", "25"}},
                                          "#pdf_bus");
    // The outline of one row, then the five ops of 0A.
    ASSERT_EQ(ops.size(), 13u) << ShowOps(ops);
    EXPECT_TRUE(SameOps(std::vector<TPlanOp>(ops.begin(), ops.begin() + 8), u.Outline()))
        << ShowOps(ops);
    // The first operation of seat 0A is its fill, from 120 - 85 = 35 to 120 units across and from
    // 20 to 120 down.
    EXPECT_TRUE(SameOps({ops.at(8)}, {RectOp(u.R(35, 20, 120, 120), u.Fill(KYellow))}))
        << ShowOps(ops);
}

TEST_P(QmSeatPlans, BusLeavesItsDrawingState)
{
    // Font and pen start with values the plan does not use itself, so each one found afterwards
    // shows whether the plan replaced it or left it alone.
    ASSERT_EQ(Run("#pdf_start fn=" + path("plan.pdf") +
                  "\n#pdf_font s=7 cl=red i=Y\n"
                  "#pdf_drawdef cl=green w=2 y=fill"),
              "");
    Records({{0, "A", "L", "H"}});
    ASSERT_EQ(Run("#sql select * from sitze\n#pdf_bus"), "");
    const TBusUnits u(1);
    const TQelPdfPen pen = Pdf().DrawPen();
    EXPECT_EQ(pen.Color, QColor(Qt::black));
    EXPECT_NEAR(pen.Width, 3 * u.S, 0.001);
    EXPECT_EQ(pen.Style, dsStroke);
    // The font of the last text ("R-Leiter", 10 units, bold), black; its
    // slant stays.
    const TQelPdfFontStyle font = Pdf().FontStyle();
    EXPECT_NEAR(font.Size, 10 * u.S, 0.001);
    EXPECT_TRUE(font.Embolden);
    EXPECT_EQ(font.Color, QColor(Qt::black));
    // The slant comes from "i=Y" above: the plan sets size, weight and colour of the font but does
    // not touch this.
    EXPECT_FLOAT_EQ(font.Skew, -0.15f);
}

// --- "#pdf_vbus" ----------------------------------------------------------------------------

struct TVBusUnits {
    // The frame's top in millimetres and the plan's left edge.
    TVBusUnits(double ATopMm, double ALeftMm = 150) : Top(ATopMm), Left(ALeftMm) {}
    double Mm(double A) const { return A * KZoom; }
    // Columns follow each other every 9.9 mm, a cell of 8 mm and a gap of 1.9, after an inset of
    // 3.8. Column 0 starts at 153.8 mm with the default left edge. Index 2 is the aisle, so C and
    // D are 3 and 4.
    double ColumnX(int AColumn) const { return Mm(Left + AColumn * 9.9 + 3.8); }
    // Row 0 starts one whole step of 9.9 mm below the frame's top, and higher rows go down the
    // page.
    double RowY(int ARow) const { return Mm(Top + (ARow + 1) * 9.9); }
    double Cs() const { return Mm(8); }
    TQelPdfPen Draw() const { return {Qt::black, float(Mm(0.2)), dsStroke}; }
    double Top;
    double Left;
};

// The title, the letters and the frame are checked for each way of giving the position. "t" wins
// when both "t" and "b" are given.
TEST_P(QmSeatPlans, VBusPlacementTitleLettersAndFrame)
{
    struct TCase {
        const char *Line;
        double TitleMm; // top of the title
    };
    // Three rows (0 to 2): H is 40 mm.
    const TCase cases[] = {
        {"#pdf_vbus t=30", 30},
        {"#pdf_vbus t=30 b=100", 30},
        {"#pdf_vbus b=100", 60}, // b - H: the frame ends 16 mm below b
        {"#pdf_vbus", 0},        // the top edge, wherever FY is
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line);
        // The empty record in row 2 makes the plan three rows high without drawing a seat, so the
        // list holds the surroundings only.
        const std::vector<TPlanOp> ops =
            Plan({{2, "A", ""}}, QString("#pdf_sety y=200\n") + c.Line);
        const TVBusUnits u(c.TitleMm + 16);
        const double letters = u.Mm(c.TitleMm + 8);
        // The lower letters stand 4 points, not millimetres, under the frame.
        const double below = u.Mm(c.TitleMm + 16 + 40) + 4;
        std::vector<TPlanOp> expected = {ParaOp("Bus-Sitzplan", {u.Mm(150), u.Mm(c.TitleMm)},
                                                u.Mm(55), 15, 700, QColor(0, 0, 139))};
        // The aisle has no letter, hence the jump from 1 to 3.
        for (const auto &[letter, j] : {std::pair{"A", 0}, {"B", 1}, {"C", 3}, {"D", 4}})
            expected.push_back(ParaOp(letter, {u.ColumnX(j), letters}, u.Mm(8), 15, 700));
        expected.push_back(RoundOp(QRectF(u.Mm(150), u.Mm(u.Top), u.Mm(55), u.Mm(40)), 5, 5,
                                   {Qt::black, float(u.Mm(1)), dsStroke}));
        for (const auto &[letter, j] : {std::pair{"A", 0}, {"B", 1}, {"C", 3}, {"D", 4}})
            expected.push_back(ParaOp(letter, {u.ColumnX(j), below}, u.Mm(8), 15, 700));
        EXPECT_TRUE(SameOps(ops, expected)) << ShowOps(ops);
        // The plan is placed absolutely: FY stays; the pen is black 0.2 mm.
        EXPECT_NEAR(Pdf().Y(), 200 * KZoom, 0.01);
        // The frame itself is drawn with 1 mm, so the thin width shows that the pen is set again
        // for the seats afterwards.
        EXPECT_NEAR(Pdf().DrawPen().Width, 0.2 * KZoom, 0.001);
        EXPECT_EQ(Pdf().DrawPen().Color, QColor(Qt::black));
    }
}

TEST_P(QmSeatPlans, VBusSeatsOfEveryStatusAndOrientation)
{
    // Without "t" and "b" the title is at the top edge and the frame 16 mm below it.
    const TVBusUnits u(16);
    const double cs = u.Cs();
    const TQelPdfPen grey{QColor(128, 128, 128), 0, dsFill};
    // A seat in row ARow, column AColumn (moved by ADx): the fill, the band,
    // the outline, the band's edge.
    const auto seat = [&](int ARow, int AColumn, char AOrientation, const QColor &AFill,
                          double ADx = 0) {
        const double x = u.ColumnX(AColumn) + ADx;
        const double y = u.RowY(ARow);
        const QRectF cell(x, y, cs, cs);
        QRectF band;
        QLineF edge;
        switch (AOrientation) {
        case 'H':
            band = QRectF(x, y, cs, 0.15 * cs);
            edge = QLineF(x, y + 0.15 * cs, x + cs, y + 0.15 * cs);
            break;
        case 'L':
            band = QRectF(x + 0.85 * cs, y, 0.15 * cs, cs);
            edge = QLineF(x + 0.85 * cs, y, x + 0.85 * cs, y + cs);
            break;
        case 'R':
            band = QRectF(x, y, 0.15 * cs, cs);
            edge = QLineF(x + 0.15 * cs, y, x + 0.15 * cs, y + cs);
            break;
        // Both "V" and an empty orientation end here, with the band at the bottom. This differs
        // from the horizontal plan, where a seat without orientation is not drawn.
        default:
            band = QRectF(x, y + 0.85 * cs, cs, 0.15 * cs);
            edge = QLineF(x, y + 0.85 * cs, x + cs, y + 0.85 * cs);
            break;
        }
        return std::vector<TPlanOp>{RectOp(cell, {AFill, 0, dsFill}), RectOp(band, grey),
                                    RectOp(cell, u.Draw()), LineOp(edge.p1(), edge.p2(), u.Draw())};
    };
    const auto with = [](std::vector<TPlanOp> AOps, const TPlanOp &AOp) {
        AOps.push_back(AOp);
        return AOps;
    };
    const double x0 = u.ColumnX(0);
    const double y0 = u.RowY(0);
    // The icon is 0.6 of the cell wide and high and ends at 0.75, clear of the band that begins at
    // 0.85 in a "V" seat.
    const QRectF iconRect(QPointF(x0 + 0.2 * cs, y0 + 0.15 * cs),
                          QPointF(x0 + 0.8 * cs, y0 + 0.75 * cs));
    // Stairs and the combined icon are exactly two cells wide, 16 mm, and leave out the gap
    // between the columns. The framed kitchen and toilet include it and are 17.9 mm wide.
    const QRectF twoCells(x0, y0, 2 * cs, cs);
    struct TCase {
        const char *Name;
        TRec Record;
        std::vector<TPlanOp> Expected;
    };
    // The text offsets avoid the band: with "R" it lies at the left up to 0.15 of the cell and the
    // price starts at 0.22, with "L" it lies at the right and the price starts at 0.05. The
    // caption of "O" in M starts 16 mm left of the aisle cell and is 40 mm wide, so it is centred
    // on the 8 mm cell.
    const TCase cases[] = {
        {"R H",
         {0, "A", "R", "H", "25"},
         with(seat(0, 0, 'H', KYellow),
              TextOp("25,00", {x0 + 0.15 * cs, y0 + 0.45 * cs}, 5, true))},
        {"R L",
         {0, "A", "R", "L", "25"},
         with(seat(0, 0, 'L', KYellow),
              TextOp("25,00", {x0 + 0.05 * cs, y0 + 0.57 * cs}, 5, true))},
        {"R R",
         {0, "A", "R", "R", "25"},
         with(seat(0, 0, 'R', KYellow),
              TextOp("25,00", {x0 + 0.22 * cs, y0 + 0.57 * cs}, 5, true))},
        {"R V",
         {0, "A", "R", "V", "25"},
         with(seat(0, 0, 'V', KYellow), TextOp("25,00", {x0 + 0.15 * cs, y0 + 0.7 * cs}, 5, true))},
        {"R without orientation",
         {0, "A", "R", "", "0"},
         with(seat(0, 0, ' ', KWhite), TextOp("0,00", {x0 + 0.15 * cs, y0 + 0.7 * cs}, 5, true))},
        {"G V: the icon instead of a text",
         {0, "A", "G", "V"},
         with(seat(0, 0, 'V', KWhite), PictureOp("Icon_nicht-reservierbar", iconRect))},
        {"W",
         {0, "A", "W", ""},
         with(seat(0, 0, ' ', KWhite), PictureOp("Icon_nicht-reservierbar", iconRect))},
        {"Z H: no icon", {0, "A", "Z", "H"}, seat(0, 0, 'H', KWhite)},
        {"L",
         {0, "A", "L", "V"},
         with(seat(0, 0, 'V', KWhite), PictureOp("Icon_reiseleiter", iconRect))},
        {"F in A, 0.6 seat to the right",
         {0, "A", "F", "V"},
         with(seat(0, 0, 'V', KWhite, 0.6 * cs),
              PictureOp("Icon_fahrer", iconRect.translated(0.6 * cs, 0)))},
        {"F in B", {0, "B", "F", "V"}, {}},
        {"A in row 0", {0, "A", "A"}, {}},
        {"A in row 3", {3, "A", "A"}, {ParaOp("3", {x0, u.RowY(3)}, u.Mm(8), 15, 700)}},
        {"E in A", {0, "A", "E"}, {PictureOp("Icon_treppe_L", twoCells)}},
        {"S in C",
         {0, "C", "S"},
         {PictureOp("Icon_treppe", twoCells.translated(u.ColumnX(3) - x0, 0))}},
        {"E in B", {0, "B", "E"}, {}},
        {"J in A", {0, "A", "J"}, {PictureOp("Icon_kombi", twoCells)}},
        {"K in A",
         {0, "A", "K"},
         {RectOp(QRectF(x0, y0, 2 * cs + u.Mm(1.9), cs), u.Draw()),
          PictureOp("Icon_kueche",
                    QRectF(QPointF(x0 + (cs + u.Mm(1.9)) / 2 + 0.1 * cs, y0 + 0.1 * cs),
                           QPointF(x0 + (cs + u.Mm(1.9)) / 2 + 0.9 * cs, y0 + 0.9 * cs)))}},
        {"T in C",
         {0, "C", "T"},
         {RectOp(QRectF(u.ColumnX(3), y0, 2 * cs + u.Mm(1.9), cs), u.Draw()),
          PictureOp(
              "Icon_toilette",
              QRectF(QPointF(u.ColumnX(3) + (cs + u.Mm(1.9)) / 2 + 0.1 * cs, y0 + 0.1 * cs),
                     QPointF(u.ColumnX(3) + (cs + u.Mm(1.9)) / 2 + 0.9 * cs, y0 + 0.9 * cs)))}},
        {"O in B",
         {0, "B", "O"},
         {PictureOp("Icon_wendeltreppe", QRectF(u.ColumnX(1), y0, cs, cs))}},
        {"O in M",
         {0, "M", "O"},
         {ParaOp("Oberdeck", {u.ColumnX(2) - u.Mm(16), y0}, u.Mm(40), 12, 700)}},
        {"O in A", {0, "A", "O"}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // After the title, four letters and the frame.
        const std::vector<TPlanOp> ops = Plan({c.Record}, "#pdf_vbus");
        // Six operations come before the seats, the title, four letters and the frame, and four
        // letters follow them.
        const std::vector<TPlanOp> seatOps(ops.begin() + std::min<long>(6, long(ops.size())),
                                           ops.end() - std::min<long>(4, long(ops.size())));
        EXPECT_TRUE(SameOps(seatOps, c.Expected)) << ShowOps(ops);
        EXPECT_EQ(FQsl.Log->texts("W"), QStringList());
    }
    // The font keeps the size and weight of the last seat text.
    Plan({{0, "A", "R", "H", "25"}, {0, "B", "G", "H"}}, "#pdf_vbus fs=7");
    // Neither the icon of the second seat nor the letters drawn at 15 points below the frame
    // change the font of the module.
    EXPECT_FLOAT_EQ(Pdf().FontStyle().Size, 7);
    EXPECT_TRUE(Pdf().FontStyle().Embolden);
}

// One icon is missing and one cannot be decoded, and each has its own warning. The plan must go on
// with the remaining seats in both cases and not end with an error.
TEST_P(QmSeatPlans, VBusIconsThatCannotBeReadDrawNothingAndWarnOnce)
{
    QFile::remove(path("icons/Icon_kombi.png"));
    QFile bad(path("icons/Icon_fahrer.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    bad.close();
    // The two bad icons are each asked for by two records, to show that a repeated failure is not
    // logged again.
    const std::vector<TPlanOp> ops = Plan(
        {{0, "A", "J"}, {1, "C", "J"}, {2, "A", "F", "V"}, {3, "C", "F", "V"}, {4, "A", "L", "V"}},
        "#pdf_vbus");
    QStringList pictures;
    for (const TPlanOp &op : ops)
        if (op.What.startsWith("picture"))
            pictures << op.What.mid(8);
    // The good icon of the last record is still drawn after the failures.
    EXPECT_EQ(pictures, QStringList{"Icon_reiseleiter"});
    const QString folder = QDir::cleanPath(path("icons")) + "/";
    // The warnings come in the order of the records that first needed the icon.
    EXPECT_EQ(FQsl.Log->texts("W"),
              QStringList({"#pdf_vbus, icon not found: " + folder + "Icon_kombi.png",
                           "#pdf_vbus, icon not readable: " + folder + "Icon_fahrer.png"}));
    // Once per plan: the next plan warns again.
    Plan({{0, "A", "J"}}, "#pdf_vbus");
    // Plan clears the log before it runs, so this single warning belongs to the second plan.
    EXPECT_EQ(FQsl.Log->texts("W").size(), 1);
}

// --- "#pdf_vbus_namen" ----------------------------------------------------------------------

struct TNamesUnits {
    // The width holds five columns and six gaps of a tenth of a column, 5 + 0.6 = 5.6: 112 mm give
    // columns of 20 mm. The height is shared by AMax + 1 rows, and the factor 0.82 leaves room for
    // the gaps of 0.2 of a row height.
    TNamesUnits(double AX, double AY, double AW, double AH, int AMax)
        : X(AX * KZoom), Y(AY * KZoom), Cw(AW * KZoom / 5.6), Rh(AH * KZoom / (AMax + 1) * 0.82),
          Max(AMax)
    {
    }
    // Rows are turned round against the other vertical plan: AMax is at the top and row 0 at the
    // bottom. The columns run from D at index 0 to A at index 4, with the aisle at 2.
    QRectF Cell(int ARow, int AColumn, double AWidth) const
    {
        const double left = X + AColumn * Cw + 0.1 * Cw * (AColumn + 1);
        const double top = Y + (Max - ARow) * Rh + 0.2 * Rh * (Max - ARow + 1);
        return QRectF(left, top, AWidth, Rh);
    }
    // The text box of a box: 5 % of its height out above and below and in
    // at the sides.
    static QRectF Text(const QRectF &ABox)
    {
        const double d = 0.05 * ABox.height();
        return ABox.adjusted(d, -d, -d, d);
    }
    double X, Y, Cw, Rh;
    int Max;
};

TEST_P(QmSeatPlans, VBusNamenCellsRowsAndFacilities)
{
    const TNamesUnits u(10, 20, 112, 150, 14);
    const TQelPdfPen black{Qt::black, 1, dsStroke};
    // A seat is a rounded box with up to three lines of text: label, first line, second line.
    const auto names = [&](int ARow, int AColumn, const QString &ALabel, const QString &AFirst,
                           const QString &ASecond) {
        const QRectF cell = u.Cell(ARow, AColumn, u.Cw);
        std::vector<TPlanOp> ops{RoundOp(cell, 1, 1, black)};
        QRectF box(cell.left(), cell.top(), cell.width(), u.Rh / 3);
        for (const QString &text : {ALabel, AFirst, ASecond}) {
            const QRectF t = TNamesUnits::Text(box);
            // An empty text gives no paragraph, but the box still moves on to the next line.
            if (!text.isEmpty())
                ops.push_back(ParaOp(text, t.topLeft(), t.width(), 5, 400));
            // The steps are uneven, 0.28 of the row height after the label and 0.31 after the next
            // line, although each box is a third high; the boxes overlap slightly.
            box.translate(0, text == ALabel ? 0.28 * u.Rh : 0.31 * u.Rh);
        }
        return ops;
    };
    // The width of 2.1 columns covers two neighbouring cells and the gap of 0.1 between them. The
    // text starts 0.2 of a row height below the top of the cell.
    const auto facility = [&](int ARow, int AColumn, const QString &AText, bool AFramed) {
        const QRectF cell = u.Cell(ARow, AColumn, 2.1 * u.Cw);
        std::vector<TPlanOp> ops;
        if (AFramed)
            ops.push_back(RoundOp(cell, 1, 1, black));
        const QRectF t = TNamesUnits::Text(cell.adjusted(0, 0.2 * u.Rh, 0, 0));
        ops.push_back(ParaOp(AText, t.topLeft(), t.width(), 5, 400));
        return ops;
    };
    // Facilities are drawn from the left column of a pair, D or B, so the ones in C and A add
    // nothing. The statuses "G", "L" and "Z" show a fixed text in place of a name, while "W" shows
    // its names like "R".
    const std::vector<TRec> records = {
        {14, "D", "R", "", "0", "Müller", "Anna", "F"}, // the top line, column index 0
        {0, "A", "G", "", "0", "", "", ""},             // the bottom line, index 4
        {15, "B", "L"},                                 // above max: above the frame
        {3, "M", "W", "", "0", "Schmidt", "Hans", ""},
        {5, "C", "Z"},
        {7, "D", "K"}, // facilities in D and B only
        {7, "C", "K"},
        {6, "B", "E"},
        {8, "A", "T"},
        {9, "B", "O"},
        {10, "D", "J"},
        {11, "B", "S"},
        {12, "D", "F"},
        {13, "D", "T"},
        {4, "X", "R"}, // skipped
        {18, "D", "R"},
        {2, "d", "R"},
    };
    // The line gives no "max", so the expected geometry with 14 also checks the default.
    const std::vector<TPlanOp> ops =
        Plan(records, "#pdf_sety y=77\n#pdf_vbus_namen x=10 y=20 w=112 h=150 s=5");
    std::vector<TPlanOp> expected{RoundOp(QRectF(u.X, u.Y, 112 * KZoom, 150 * KZoom), 7, 7,
                                          {QColor(128, 128, 128), 3, dsStroke})};
    const auto add = [&expected](const std::vector<TPlanOp> &AOps) {
        expected.insert(expected.end(), AOps.begin(), AOps.end());
    };
    // The label joins row, column and the value of "rz", here 14, D and F.
    add(names(14, 0, "14DF", "Müller", "Anna"));
    add(names(0, 4, "0A", "gesperrt", ""));
    add(names(15, 3, "15B", "Reiseleiter", ""));
    add(names(3, 2, "3M", "Schmidt", "Hans"));
    add(names(5, 1, "5C", "2. Fahrer", ""));
    add(facility(7, 0, "Küche", true));
    // Only the kitchen and the toilet have a frame; the other facilities are text alone.
    add(facility(6, 3, "Einstieg", false));
    add(facility(9, 3, "Oberdeck / Wendeltreppe", false));
    add(facility(10, 0, "Einstieg / Toilette", false));
    add(facility(11, 3, "Treppe", false));
    add(facility(12, 0, "Fahrer", false));
    add(facility(13, 0, "Toilette", true));
    EXPECT_TRUE(SameOps(ops, expected)) << ShowOps(ops);
    // Row 14 lies in the top line, row 15 above the frame.
    EXPECT_NEAR(u.Cell(14, 0, 1).top(), u.Y + 0.2 * u.Rh, 0.001);
    // By the formula the top of row 15 is one row height above the frame: a row over "max" is
    // placed there and not dropped.
    EXPECT_LT(u.Cell(15, 3, 1).top(), u.Y);
    // FY stays; the pen is black 1 point.
    EXPECT_NEAR(Pdf().Y(), 77 * KZoom, 0.01);
    EXPECT_EQ(Pdf().DrawPen().Color, QColor(Qt::black));
    EXPECT_FLOAT_EQ(Pdf().DrawPen().Width, 1);
    // Without its condition nothing is drawn.
    EXPECT_TRUE(Plan(records, "#pdf_vbus_namen x=10 y=20 w=112 h=150 cnd=N").empty());
}

TEST_P(QmSeatPlans, VBusNamenTextsShrinkToTheirBoxAndTheLoopEnds)
{
    // The size of the first name's paragraph for a frame and a text size.
    const auto fitted = [&](const char *AName, const QString &AFrame) -> double {
        const std::vector<TPlanOp> ops =
            Plan({{0, "D", "R", "", "0", AName, "", ""}}, "#pdf_vbus_namen max=0 " + AFrame);
        for (const TPlanOp &op : ops)
            if (op.What.startsWith(QString("para ") + AName))
                return op.At.at(3);
        return -1; // no paragraph
    };
    // The name has no space, so it cannot be broken into lines to fit a narrow cell.
    const char *longName = "Müllermüllermüllermüllermüllermüllermüllermüller";
    // s = 5 fits a cell of 150 mm: no shrinking.
    EXPECT_FLOAT_EQ(fitted("Müller", "w=112 h=150 s=5"), 5);
    // Too wide at 15 points: shrunk by 0.95 until it fits, not below.
    const double shrunk = fitted("Müller", "w=112 h=20 s=15");
    EXPECT_LT(shrunk, 15);
    EXPECT_GT(shrunk, 1);
    // A narrow box: it never fits; the loop ends at 1 point.
    EXPECT_FLOAT_EQ(fitted(longName, "w=5 h=20 s=15"), 1);
    // From 1000 points it ends after 100 steps.
    float size = 1000;
    for (int i = 0; i < 100; ++i)
        size *= 0.95f;
    EXPECT_NEAR(fitted(longName, "w=5 h=20 s=1000"), size, 0.01);
    // A box not higher than 5 points keeps the size.
    EXPECT_FLOAT_EQ(fitted(longName, "w=112 h=2 s=15"), 15);
    // A box of width 0 or less draws no text.
    EXPECT_EQ(fitted("Müller", "w=0 h=150 s=5"), -1);
    // The cell has a width above 0 here, but the text box is drawn in by 5 % of its height at each
    // side. At h=150 that is 5.8 points a side against a cell of 0.15, so the width becomes
    // negative.
    EXPECT_EQ(fitted("Müller", "w=0.3 h=150 s=5"), -1);
}

TEST_P(QmSeatPlans, ValuesOutOfRangeEndTheLine)
{
    // A price level of its own, so that "cl_1" is read.
    Records({{0, "A", "R", "H", "25"}});
    // Values too large, negative, and beyond a 32-bit integer are tried on all three commands.
    for (const char *line :
         {"#pdf_bus l=200000", "#pdf_bus cl_1=99999999999", "#pdf_vbus fs=2000",
          "#pdf_vbus_namen s=-1", "#pdf_vbus_namen max=-1", "#pdf_vbus_namen max=99999999999"}) {
        SCOPED_TRACE(line);
        // The expected message is built from the line itself: "#pdf_vbus fs=2000" gives the word
        // "#pdf_vbus" and the name "fs".
        const QString word = QString(line).section(' ', 0, 0);
        const QString name = QString(line).section(' ', 1).section('=', 0, 0);
        EXPECT_EQ(Run("#pdf_start fn=" + path("plan.pdf") + "\n#sql select * from sitze\n" + line),
                  "Error: " + word + ", value out of range: " + name);
        // The seat query was taken all the same.
        EXPECT_EQ(FQsl.Root->GetSqlAndClear(1), "");
    }
    // Without a document: the module's error.
    EXPECT_EQ(Run("#pdf_stop\n#pdf_bus"), "Error: #pdf_bus, no document");
}

} // namespace
