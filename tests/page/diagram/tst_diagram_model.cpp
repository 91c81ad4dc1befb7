// Tests of the diagram's data: the keywords, the columns and their moves
// between collections, the row list (the sorted-list order and its
// duplicates, many rows in any order, indexes), the cells and their
// bounds, and the ranges and filled-in days of Prepare.
#include "uQelDiagram.h"
#include "uQelError.h"
#include "uQelStringList.h"
#include "uQStringPrint.h"

#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The result of TryEncodeDateTime is dereferenced unchecked, so the arguments must form a real
// calendar date. A day counts as 1, so Day(2024, 3, 1) + 1 is 2 March.
TDateTime Day(int AYear, int AMonth, int ADay)
{
    return *TryEncodeDateTime(AYear, AMonth, ADay);
}

// A diagram of the kind with an x column of AXType and ASeries series.
struct TDiagram {
    // The x column is added first and so becomes column 0, which decides the axis; the series
    // follow as columns 1 to ASeries. Columns must exist before rows are added, because a new row
    // gets one cell for each column present.
    TDiagram(TQelGridDiaType AKind, TQelDiaColumnType AXType, int ASeries) : Dia(Parents)
    {
        Dia.DiaType = AKind;
        Dia.Columns().Add()->ColumnType = AXType;
        for (int i = 0; i < ASeries; ++i)
            Dia.Columns().Add();
    }
    // A row of a date x column: key and cell 0 from the day, then the values.
    void AddDay(TDateTime ADay, const std::vector<double> &AValues)
    {
        // AddRowSl throws on a key the list already has, so a day may be added once for each
        // diagram. AValues must not hold more values than there are series, as cell i + 1 is
        // written directly.
        TQelDiaRow *row = Dia.AddRowSl(TQelDiagram::DayKey(ADay));
        row->Cells[0] = ADay;
        for (size_t i = 0; i < AValues.size(); ++i)
            row->Cells[i + 1] = AValues[i];
    }
    // Reads the keys in the list's own order, so a comparison with an expected list checks order
    // and content together.
    QStringList Keys() const
    {
        QStringList keys;
        for (int r = 0; r < Dia.Rows().Count(); ++r)
            keys << Dia.Rows().Key(r);
        return keys;
    }
    // Parents must stay declared above Dia: members are built in the order of declaration, and
    // Dia's constructor is handed Parents.
    TQelPageParents Parents;
    TQelDiagram Dia;
};

// Copies the cells into a std::vector, which gtest can compare with a literal and print when the
// test fails.
std::vector<double> Cells(const TQelDiaRow &ARow)
{
    return std::vector<double>(ARow.Cells.begin(), ARow.Cells.end());
}

// Runs the action and turns an EQelError into its text. An action that throws nothing yields "no
// error", so a missing refusal shows up as a text mismatch; exceptions of other types pass through
// and fail the test.
std::string Message(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const EQelError &e) {
        return e.Message().toStdString();
    }
    return "no error";
}

} // namespace

TEST(DiagramModel, KeywordsCompareExactlyAndOtherTextsGiveNone)
{
    // Each text is given to both setters, so a row lists what the kind and the legend position
    // must become: "left" is a position but no kind, and "Line" is neither because case counts.
    struct TCase {
        const char *text;
        TQelGridDiaType kind;
        TQelDiaLegendPos pos;
    };
    const TCase cases[] = {
        {"line", dtLine, lpNone},     {"bar", dtBar, lpNone},     {"sbs", dtSbsBar, lpNone},
        {"stack", dtStack, lpNone},   {"cake", dtCake, lpNone},   {"left", dtNone, lpLeft},
        {"bottom", dtNone, lpBottom}, {"right", dtNone, lpRight}, {"top", dtNone, lpTop},
        {"none", dtNone, lpNone},     {"Line", dtNone, lpNone},   {"TOP", dtNone, lpNone},
        {"", dtNone, lpNone},         {" bar", dtNone, lpNone},
    };
    TQelPageParents parents;
    TQelDiagram dia(parents);
    for (const TCase &c : cases) {
        // Both fields start from a real value, so a text that matches nothing has to set them back
        // to none; leaving them alone would fail.
        dia.DiaType = dtStack;
        dia.LegendPos = lpLeft;
        dia.SetDiaTypeName(QString::fromUtf8(c.text));
        dia.SetLegendPosName(QString::fromUtf8(c.text));
        EXPECT_EQ(dia.DiaType, c.kind) << c.text;
        EXPECT_EQ(dia.LegendPos, c.pos) << c.text;
    }
    // The way back, from the value to its keyword.
    dia.DiaType = dtSbsBar;
    dia.LegendPos = lpBottom;
    EXPECT_EQ(dia.DiaTypeName(), "sbs");
    EXPECT_EQ(dia.LegendPosName(), "bottom");
}

TEST(DiagramModel, MadeWithDefaultsAndTheRecordsOfTheirOwners)
{
    TQelPageParents parents;
    TQelDiagram dia(parents);
    // The diagram enters itself in its own Parents record, and the columns add their collection to
    // theirs. Code further down can reach its owners through these records.
    EXPECT_EQ(dia.Parents.Dia, &dia);
    EXPECT_TRUE(dia.ScrollHorzVisible);
    EXPECT_TRUE(dia.ScrollVertVisible);
    EXPECT_EQ(dia.JoinDiagram(), nullptr);
    EXPECT_EQ(dia.Columns().Parents.Dia, &dia);
    EXPECT_EQ(dia.Columns().Parents.DiaColumns, &dia.Columns());
    TQelDiaColumn *column = dia.Columns().AddColumn("amount", "Amount", 0xFFFF0000);
    EXPECT_EQ(column->Parents.Dia, &dia);
    EXPECT_EQ(column->Parents.DiaColumns, &dia.Columns());
    EXPECT_EQ(column->Parents.DiaColumn, column);
    EXPECT_EQ(column->FieldName, "amount");
    EXPECT_EQ(column->Caption, "Amount");
    EXPECT_EQ(column->Color, 0xFFFF0000u);
    EXPECT_EQ(column->ColIx, -1);
    // A new column is a text column, so the diagram has no date axis until column 0 is changed.
    // HasDateAxis follows that change at once, without a call of Prepare.
    EXPECT_EQ(column->ColumnType, dtString);
    EXPECT_FALSE(dia.HasDateAxis());
    column->ColumnType = dtDate;
    EXPECT_TRUE(dia.HasDateAxis()) << "column 0 decides";
}

TEST(DiagramModel, ColumnsInsertedAndMovedBetweenCollections)
{
    TQelPageParents parents;
    // Two diagrams built from the same parents, so a column that moves must change both its
    // collection and its diagram.
    TQelDiagram one(parents), two(parents);
    TQelDiaColumns &a = one.Columns();
    TQelDiaColumns &b = two.Columns();
    a.AddColumn("x", "", 0);
    a.AddColumn("y", "", 0);
    a.Insert(1)->FieldName = "between";
    // Joins the field names with commas. A column without a name shows as an empty part, which is
    // why the lists below end in a comma once the nil item is added.
    const auto fields = [](const TQelDiaColumns &AColumns) {
        QStringList names;
        for (int i = 0; i < AColumns.Count(); ++i)
            names << AColumns.Items(i)->FieldName;
        return names.join(u',');
    };
    EXPECT_EQ(fields(a), "x,between,y");
    // With nil the index 0 is not used: a new column goes to the end, not to the front.
    EXPECT_EQ(a.AddItem(nullptr, 0)->FieldName, "") << "a nil item appends";
    EXPECT_EQ(fields(a), "x,between,y,");
    TQelDiaColumn *moved = a.Items(1);
    b.AddColumn("p", "", 0);
    // The move hands over the same object instead of a copy, so the pointer taken before stays
    // valid and its Parents records name the new owners.
    EXPECT_EQ(b.AddItem(moved, 0), moved);
    EXPECT_EQ(fields(a), "x,y,");
    EXPECT_EQ(fields(b), "between,p");
    EXPECT_EQ(moved->Parents.DiaColumns, &b);
    EXPECT_EQ(moved->Parents.Dia, &two);
    b.AddItem(moved, -1);
    EXPECT_EQ(fields(b), "p,between") << "within the collection, to its end";
    EXPECT_EQ(Message([&] { a.Insert(5); }), "List index out of bounds (5)");
    // Collection b has two columns here, so 3 lies outside. The index must be checked before the
    // column leaves a, or the failed call would lose it from both.
    EXPECT_EQ(Message([&] { b.AddItem(a.Items(0), 3); }), "List index out of bounds (3)");
    EXPECT_EQ(fields(a), "x,y,") << "a refused move changes nothing";
    EXPECT_EQ(Message([&] { a.Items(3); }), "List index out of bounds (3)");
}

TEST(DiagramModel, RowKeysFollowTheSortedListRule)
{
    struct TCase {
        std::vector<const char *> added;
        std::vector<const char *> keys; // the rows in order
        int refused;                    // keys a row had already
    };
    // The spelling added first stays: "A" is kept and the later "a" is refused. Digits compare as
    // characters, not as numbers, so "10" stands before "9" and "B10" before "b2". The empty text
    // is a valid key and sorts first.
    const TCase cases[] = {
        {{"b", "A", "a"}, {"A", "b"}, 1},
        {{"Jan", "jan", "JAN", "Feb"}, {"Feb", "Jan"}, 2},
        {{"2024-03-05", "2024-03-01", "2024-02-29"}, {"2024-02-29", "2024-03-01", "2024-03-05"}, 0},
        {{"b2", "B10", "a", "10", "9"}, {"10", "9", "a", "B10", "b2"}, 0},
        {{"Zebra", "Äpfel", "apfel", "Österreich", "ober"},
         {"apfel", "Äpfel", "ober", "Österreich", "Zebra"},
         0},
        {{"", "x", ""}, {"", "x"}, 1},
    };
    for (const TCase &c : cases) {
        TDiagram d(dtLine, dtString, 1);
        int refused = 0;
        for (const char *key : c.added)
            if (!d.Dia.AddRowIfNew(QString::fromUtf8(key)))
                ++refused;
        QStringList expected;
        for (const char *key : c.keys)
            expected << QString::fromUtf8(key);
        EXPECT_EQ(d.Keys(), expected) << c.added.front();
        EXPECT_EQ(refused, c.refused) << c.added.front();
        // The look-up uses the key in capitals, while the expected position comes from an exact
        // search for the spelling that was kept.
        for (const char *key : c.keys)
            EXPECT_EQ(d.Dia.Rows().IndexOf(QString::fromUtf8(key).toUpper()),
                      expected.indexOf(QString::fromUtf8(key)))
                << key << ": found without regard to case";
    }
}

TEST(DiagramModel, ManyKeysInAnyOrderKeepTheCollationOrder)
{
    // Keys of the three kinds the list compares (ASCII letters and digits,
    // days, everything else) mixed, in random order: the list must hold
    // each distinct key once, in the order QelCompareText gives.
    const QString alphabet = QStringLiteral("abAB09-äÖß ");
    // A fixed seed gives the same keys on each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    std::vector<QString> keys;
    for (int i = 0; i < 3000; ++i) {
        QString key;
        switch (random.bounded(3)) {
        case 0:
            // About a third of the 3000 keys are days, drawn from 4000 possible ones, so some
            // repeat and exercise the refusal of duplicates.
            key = TQelDiagram::DayKey(Day(2000, 1, 1) + random.bounded(4000));
            break;
        case 1:
            // The upper bound is exclusive: lengths run from 1 to 4, and bounded(6) below reaches
            // just the first six characters, "abAB09".
            for (int n = random.bounded(1, 5); n > 0; --n)
                key += alphabet.at(random.bounded(6)); // letters and digits only
            break;
        default:
            for (int n = random.bounded(1, 5); n > 0; --n)
                key += alphabet.at(random.bounded(alphabet.size()));
        }
        keys.push_back(key);
    }
    TDiagram d(dtLine, dtString, 0);
    for (const QString &key : keys)
        d.Dia.AddRowIfNew(key);
    // The expected count is worked out apart from the list: sort, then drop neighbours that
    // compare equal. std::unique removes adjacent equals only, so the sort has to come first.
    std::vector<QString> distinct = keys;
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](const QString &A, const QString &B) { return QelCompareText(A, B) < 0; });
    distinct.erase(
        std::unique(distinct.begin(), distinct.end(),
                    [](const QString &A, const QString &B) { return QelCompareText(A, B) == 0; }),
        distinct.end());
    ASSERT_EQ(d.Dia.Rows().Count(), int(distinct.size()));
    // Each key must be strictly less than the next, which rules out both a wrong order and two
    // equal keys side by side.
    for (int r = 1; r < d.Dia.Rows().Count(); ++r)
        ASSERT_LT(QelCompareText(d.Dia.Rows().Key(r - 1), d.Dia.Rows().Key(r)), 0)
            << d.Dia.Rows().Key(r - 1).toStdString() << " / " << d.Dia.Rows().Key(r).toStdString();
    // Refused keys are looked up too; they must find the row of the equal key that was there
    // first.
    for (const QString &key : keys)
        ASSERT_GE(d.Dia.Rows().IndexOf(key), 0) << key.toStdString();
}

TEST(DiagramModel, HundredThousandRowsInEveryOrderWithTheirIndexes)
{
    constexpr int CRows = 100000;
    std::vector<int> rising(CRows);
    for (int i = 0; i < CRows; ++i)
        rising[size_t(i)] = i;
    std::vector<int> falling(rising.rbegin(), rising.rend());
    std::vector<int> shuffled = rising;
    // Unlike the fixed seed above, the global generator gives a different order on each run. The
    // expected result does not depend on it.
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    // Rising keys each belong at the end of the list, falling ones at the front and shuffled ones
    // anywhere, so the three orders cover the different places of insertion.
    for (const std::vector<int> *order : {&rising, &falling, &shuffled}) {
        TDiagram d(dtLine, dtDate, 1);
        for (int i : *order) {
            const TDateTime day = Day(1900, 1, 1) + i;
            // The index holds only until the next insertion: in falling order each new row goes to
            // 0 and pushes the others up. The cells are therefore written straight after AddRow.
            const int index = d.Dia.AddRow(TQelDiagram::DayKey(day));
            d.Dia.SetCells(0, index, day);
            d.Dia.SetCells(1, index, i);
        }
        ASSERT_EQ(d.Dia.Rows().Count(), CRows);
        for (int r = 0; r < CRows; ++r) {
            // Day i was stored with the value i, and year-month-day keys sort as the days do, so
            // row r must hold r whatever the order of adding.
            ASSERT_EQ(d.Dia.Cells(1, r), r) << "row " << r;
            ASSERT_EQ(d.Dia.Cells(0, r), Day(1900, 1, 1) + r);
        }
        EXPECT_EQ(d.Dia.Rows().IndexOf("1900-01-01"), 0);
        EXPECT_EQ(d.Dia.Rows().IndexOf(TQelDiagram::DayKey(Day(1900, 1, 1) + CRows - 1)),
                  CRows - 1);
    }
}

TEST(DiagramModel, CellsOfExistingRowsOnly)
{
    TDiagram d(dtBar, dtString, 2);
    // AddRow returns the sorted position, not the order of adding: "b" gets 0, then "a" takes 0
    // and moves "b" to 1, and "c" lands at 2.
    EXPECT_EQ(d.Dia.AddRow("b"), 0);
    EXPECT_EQ(d.Dia.AddRow("a"), 0) << "before b";
    EXPECT_EQ(d.Dia.AddRow("c"), 2);
    EXPECT_EQ(Cells(d.Dia.Rows().Row(1)), (std::vector<double>{0, 0, 0})) << "one cell per column";
    // The column comes first and the row second: this writes the second series of row "b".
    d.Dia.SetCells(2, 1, 7.5);
    EXPECT_EQ(d.Dia.Cells(2, d.Dia.Rows().IndexOf("B")), 7.5);
    // Three rows and three columns allow 0 to 2 each. The error names the index that is out of
    // range, whether it is the row or the column.
    EXPECT_EQ(Message([&] { d.Dia.SetCells(0, 3, 1); }), "List index out of bounds (3)");
    EXPECT_EQ(Message([&] { d.Dia.Cells(3, 0); }), "List index out of bounds (3)");
    EXPECT_EQ(Message([&] { d.Dia.Cells(-1, 0); }), "List index out of bounds (-1)");
    EXPECT_EQ(Message([&] { d.Dia.Cells(0, -1); }), "List index out of bounds (-1)");
    EXPECT_EQ(d.Dia.Rows().Count(), 3) << "writing added no row";
    EXPECT_EQ(Message([&] { d.Dia.AddRow("A"); }), "String list does not allow duplicates");
    EXPECT_EQ(Message([&] { d.Dia.AddRowSl("C"); }), "String list does not allow duplicates");
    EXPECT_EQ(d.Dia.Rows().Count(), 3);
    // A later column does not widen rows that exist. Row 0 keeps three cells, so column 3 is
    // refused there although the diagram has four columns.
    d.Dia.Columns().Add();
    EXPECT_EQ(d.Dia.AddRowSl("d")->Cells.size(), 4u) << "as many cells as columns now";
    EXPECT_EQ(Message([&] { d.Dia.Cells(3, 0); }), "List index out of bounds (3)")
        << "an older row keeps its cells";
    std::unique_ptr<TQelDiaCells> copy;
    {
        // The diagram and its list are destroyed at the end of this block, so the copied cells
        // must own their values to be read afterwards.
        TDiagram gone(dtBar, dtString, 1);
        TQelDiaRow *row = gone.Dia.AddRowSl("x");
        row->Cells[1] = 5;
        copy = std::make_unique<TQelDiaCells>(row->Cells);
    }
    EXPECT_EQ(std::vector<double>(copy->begin(), copy->end()), (std::vector<double>{0, 5}))
        << "a copy of cells outlives its list";
}

TEST(DiagramModel, PrepareRangesByKind)
{
    struct TCase {
        const char *name;
        TQelGridDiaType kind;
        double min, max;
    };
    // Rows (x, series 1, series 2): (1, 4, -2), (2, 7, 1), (3, -5, 3).
    const TCase cases[] = {
        {"line: the series cells", dtLine, -5, 7},
        {"bar", dtBar, -5, 7},
        {"side by side", dtSbsBar, -5, 7},
        {"stack: 0 to the largest row sum", dtStack, 0, 8},
        {"cake keeps the start values", dtCake, 2147483647, -2147483647},
        {"none keeps them", dtNone, 2147483647, -2147483647},
    };
    for (const TCase &c : cases) {
        TDiagram d(c.kind, dtString, 2);
        // The x cells 100 and -100 lie far outside the series values, so counting them by mistake
        // would change the range at once.
        const std::vector<std::vector<double>> rows{{100, 4, -2}, {-100, 7, 1}, {50, -5, 3}};
        for (size_t r = 0; r < rows.size(); ++r) {
            TQelDiaRow *row = d.Dia.AddRowSl(QString::number(r));
            row->Cells.assign(rows[r].begin(), rows[r].end());
        }
        d.Dia.Prepare();
        EXPECT_EQ(d.Dia.MinValue(), c.min) << c.name << " (the x cells never count)";
        EXPECT_EQ(d.Dia.MaxValue(), c.max) << c.name;
        EXPECT_EQ(d.Dia.Rows().Count(), 3) << c.name << ": a text x column fills nothing";
    }
    // The sums are -5 and -3. The maximum is not raised to 0, so it ends below the minimum of 0,
    // and users of the range must cope with that.
    TDiagram stack(dtStack, dtString, 2);
    stack.Dia.AddRowSl("a")->Cells = {0, -4, -1};
    stack.Dia.AddRowSl("b")->Cells = {0, -2, -1};
    stack.Dia.Prepare();
    EXPECT_EQ(stack.Dia.MaxValue(), -3) << "the largest row sum, negative";
    EXPECT_EQ(stack.Dia.MinValue(), 0);
    // Without rows there is no first or last day, so nothing is filled in and the range keeps its
    // start values.
    TDiagram empty(dtLine, dtDate, 1);
    empty.Dia.Prepare();
    EXPECT_EQ(empty.Dia.MinValue(), 2147483647);
    EXPECT_EQ(empty.Dia.MaxValue(), -2147483647);
    EXPECT_EQ(empty.Dia.Rows().Count(), 0);
}

TEST(DiagramModel, PrepareFillsEveryMissingDayWithZeros)
{
    TDiagram d(dtLine, dtDate, 1);
    // The last day is added first, so the filling cannot rely on the order of adding.
    d.AddDay(Day(2024, 3, 5), {3});
    d.AddDay(Day(2024, 3, 1), {1});
    d.AddDay(Day(2024, 3, 2), {2});
    d.Dia.Prepare();
    EXPECT_EQ(d.Keys(),
              QStringList({"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04", "2024-03-05"}));
    EXPECT_EQ(d.Dia.MinDate(), Day(2024, 3, 1));
    EXPECT_EQ(d.Dia.MaxDate(), Day(2024, 3, 5));
    // Cell 0 is 0 as well, so the key is what tells the day of a filled row, not its x cell.
    EXPECT_EQ(Cells(d.Dia.Rows().Row(2)), (std::vector<double>{0, 0})) << "all cells 0";
    EXPECT_EQ(Cells(d.Dia.Rows().Row(3)), (std::vector<double>{0, 0}));
    EXPECT_EQ(d.Dia.Cells(1, 4), 3);
    EXPECT_EQ(d.Dia.MinValue(), 1) << "the range is taken before the days are filled";
    // The rows filled in by the first call are now ordinary rows, so their zeros pull the minimum
    // from 1 down to 0.
    d.Dia.Prepare();
    EXPECT_EQ(d.Dia.Rows().Count(), 5) << "a second Prepare adds nothing";
    EXPECT_EQ(d.Dia.MinValue(), 0) << "but counts the filled days";

    // Missing are 31 December, 31 days of January and 29 of February: 1 + 31 + 29 = 61. With 30
    // December at index 0, 29 February stands at 61.
    TDiagram leap(dtBar, dtDate, 1);
    leap.AddDay(Day(2023, 12, 30), {1});
    leap.AddDay(Day(2024, 3, 1), {1});
    leap.Dia.Prepare();
    EXPECT_EQ(leap.Dia.Rows().Count(), 2 + 61) << "31.12. to 29.02.";
    EXPECT_EQ(leap.Dia.Rows().IndexOf("2024-02-29"), 61);
}

TEST(DiagramModel, DaysAreWholeDaysWithFourDigitYears)
{
    struct TCase {
        TDateTime value;
        TDateTime day;
        const char *key;
    };
    // Before day 0 the fraction still counts forward within the day: -1.25 is day -1 at 06:00, not
    // a time on day -2. The day is therefore found by cutting the fraction off, and rounding down
    // would give the day before.
    const TCase cases[] = {
        {Day(2024, 3, 1) + 0.75, Day(2024, 3, 1), "2024-03-01"},
        {Day(999, 1, 2) - 0.5, Day(999, 1, 2), "0999-01-02"}, // 12:00, before day 0
        {-1.25, -1, "1899-12-29"},                            // 29.12.1899 06:00
        {0.5, 0, "1899-12-30"},
        {Day(9999, 12, 31), Day(9999, 12, 31), "9999-12-31"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(TQelDiagram::WholeDay(c.value), c.day) << c.key;
        EXPECT_EQ(TQelDiagram::DayKey(c.value), c.key);
    }
    // One day past either end of the years 1 to 9999 gives an empty key instead of an error.
    EXPECT_EQ(TQelDiagram::DayKey(Day(9999, 12, 31) + 1), "") << "outside the calendar";
    EXPECT_EQ(TQelDiagram::DayKey(Day(1, 1, 1) - 1), "");
    // Every key is the value layer's own text of the day.
    QRandomGenerator random(11);
    const int first = int(Day(1, 1, 1));
    const int last = int(Day(9999, 12, 31));
    for (int i = 0; i < 20000; ++i) {
        // The first two rounds force the two ends of the calendar, which random days would hardly
        // hit. The upper bound is exclusive, hence last + 1.
        const int day = i < 2 ? (i == 0 ? first : last) : random.bounded(first, last + 1);
        ASSERT_EQ(TQelDiagram::DayKey(day), FormatDateTime("yyyy-mm-dd", day)) << day;
    }
}
