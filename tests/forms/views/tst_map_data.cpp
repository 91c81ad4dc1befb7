// Tests of the map lines on the map's data, on every database: "#map_seg"
// options, heights and picture, the "map_" columns, "#map_data" from a
// table, a statement and a grouped statement (booleans of every driver,
// NULLs, date and date-time "cdate" fields), the font colours and caption
// positions and the changed flags after a load.  The error texts and the
// stored views are scripts in tests/qsl/frm; the XML and JSON row fills
// into a map are in tests/exchange.
#include "uGridDataSupport.h"

#include "uQelColors.h"
#include "uQelInterpreter.h"
#include "uQelMap.h"
#include "uQelMapWidget.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgColumns.h"
#include "uQStringPrint.h"

#include <QImage>
#include <QTemporaryDir>

using namespace qeltest;

namespace {

// The rows' map properties and cells as one text each:
// "caption|hint|x,y|checked can bold|size|colour|position|cells..." (the
// special columns' cells first, as the columns come).
QStringList RowTexts(TQelMap &AMap)
{
    // Each line of text has eight fields parted by "|". The last holds the cells joined by ",", so
    // a wrong property and a wrong cell show up in the same comparison.
    QStringList rows;
    for (int r = 0; r < AMap.DataRowCount(); ++r) {
        const TQelSgRow &row = *AMap.DisplayRow(r);
        QStringList cells;
        // The loop ends at the row's own count, not the column count, so a row that carries fewer
        // cells than the page has columns gives a shorter list.
        for (int c = 0; c < row.Count(); ++c)
            cells << row.CellIfAny(c)->Text();
        const auto yn = [](bool AValue) {
            return AValue ? QStringLiteral("Y") : QStringLiteral("N");
        };
        // The hint's line breaks become "/" so that a row stays on one line. The colour is
        // hexadecimal here, while a colour cell among the cells holds the same value in decimal.
        rows
            << QStringList{row.Caption(),
                           QString(row.Hint()).replace(QStringLiteral("\r\n"), QStringLiteral("/")),
                           QStringLiteral("%1,%2").arg(row.Pos().x()).arg(row.Pos().y()),
                           yn(row.IsChecked()) + yn(row.CanCheck()) + yn(row.FontBold()),
                           QString::number(row.FontSize()),
                           QString::number(row.FontColor(), 16),
                           QString::number(row.CaptionPos),
                           cells.join(u',')}
                   .join(u'|');
    }
    return rows;
}

// Fixture that makes, for each test, a one-colour picture and a table "rooms", and builds pages
// with one map segment "m" through MapPage. The tests then read the result through Segment() and
// Map(), whose references belong to the current page.
class MapData : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or a fatal failure in the base class only returns from the base's SetUp, so it
        // has to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The body has to be registered before a "#map_seg" line runs, as that line gives the
        // segment its map.
        QelRegisterMapBody();
        ASSERT_TRUE(FFolder.isValid());
        // The size 40 x 30 is what the first test expects as the picture's size and as the maximum
        // of the two scroll bars.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(PictureFile()));
        // R1 fills every property, with "J" for yes. R2 has a negative x, a size that is no number
        // and a NULL hint. R3 has NULL wherever a default must step in. The "pos" column only
        // gives the statements a fixed order.
        Exec({"create table rooms (room_id varchar(10), caption varchar(20), px integer, "
              "py integer, ticked " +
                  Boolean() +
                  ", can_tick varchar(5), bold integer, size varchar(5), color varchar(5), "
                  "cpos varchar(10), hint varchar(20), note varchar(20), pos integer)",
              "insert into rooms values ('R1', 'Hall', 10, 20, " + True() +
                  ", 'J', 1, '12', '21', 'Unten', 'first', 'n1', 1)",
              "insert into rooms values ('R2', 'Kitchen', -5, 7, " + False() +
                  ", 'N', 0, 'big', '1', 'oben', NULL, NULL, 2)",
              "insert into rooms values ('R3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
              "'l', 'third', 'n3', 3)"});
    }
    QString PictureFile() const { return FFolder.filePath(QStringLiteral("plan.png")); }
    // PostgreSQL gets its real boolean type, the other backends an integer, so the same tests read
    // both forms. True() and False() give the matching literals and must change together with
    // this.
    QString Boolean() const
    {
        return GetParam() == Backend::Postgres ? QStringLiteral("boolean")
                                               : QStringLiteral("integer");
    }
    QString True() const { return GetParam() == Backend::Postgres ? "true" : "1"; }
    QString False() const { return GetParam() == Backend::Postgres ? "false" : "0"; }
    // A page with a map segment "m" (the line's further parameters AMapSeg)
    // and the column lines, then the lines.
    bool MapPage(const QString &AMapSeg, const QStringList &AColumns, const QStringList &ALines)
    {
        // The order matters: the column lines apply to the segment made just before them, and the
        // data lines need the columns. Since the first line is "#page", each call replaces the
        // page, and references taken from an earlier one must not be used afterwards.
        QStringList lines{"#page", "#page_prim", "#page_cat c=Map",
                          "#map_seg n=m fn=" + PictureFile() + u' ' + AMapSeg};
        for (const QString &column : AColumns)
            lines << "#grd_col " + column;
        return Run(lines + ALines);
    }
    // The special columns of every property and two plain ones.
    static QStringList AllColumns()
    {
        // The positions count: the tests address cells by index, for example 2 for "px", 4 for
        // "ticked", 7 for "size", 8 for "color" and 9 for "cpos". The two plain columns come last,
        // as 10 and 11.
        return {"f=caption y=map_c", "f=hint y=map_h",     "f=px y=map_x",   "f=py y=map_y",
                "f=ticked y=map_z",  "f=can_tick y=map_e", "f=bold y=map_b", "f=size y=map_s",
                "f=color y=map_q",   "f=cpos y=map_p",     "f=room_id",      "f=note"};
    }
    TQelPageSegment &Segment() const
    {
        TQelPageSegment *segment = Frm().Page()->PrimaryDivs()->FindSegmentByName("m");
        EXPECT_NE(segment, nullptr);
        return *segment;
    }
    TQelMap &Map() const
    {
        // The segment holds its map behind an interface; AsMap() gives the TQelMap with the rows
        // and properties that the tests read.
        TQelMap *map = Segment().Map() ? Segment().Map()->AsMap() : nullptr;
        EXPECT_NE(map, nullptr);
        return *map;
    }

    QTemporaryDir FFolder;
};
QEL_ON_EVERY_BACKEND(MapData);

TEST_P(MapData, MapSegOptionsHeightsAndPicture)
{
    ASSERT_TRUE(MapPage(QString(), {}, {})) << Error.toStdString();
    {
        // The reference lives in a block of its own, so that it is out of scope before the next
        // MapPage replaces the page.
        TQelMap &map = Map();
        EXPECT_EQ(map.MapType, mtCheck);
        EXPECT_EQ(map.MapTypeName(), "check");
        EXPECT_EQ(map.FontSizeScale, 1);
        EXPECT_EQ(map.MonthCalendarSize, 1);
        EXPECT_TRUE(map.ScrollHorzVisible());
        EXPECT_TRUE(map.ScrollVertVisible());
        EXPECT_EQ(map.Definition, "");
        EXPECT_TRUE(map.OnSaveRect);
        EXPECT_EQ(map.BmpBack().size(), QSize(40, 30));
        EXPECT_EQ(map.BmpPaint().size(), QSize(40, 30));
        EXPECT_EQ(map.ZoomView().HorzBar().Maximum, 40);
        EXPECT_EQ(map.ZoomView().VertBar().Maximum, 30);
        // Without "ho" and "hc" the segment is 200 high when open and 0 when closed. The category
        // is open, so the panel takes the open height.
        EXPECT_EQ(Segment().HeightOpened, 200);
        EXPECT_EQ(Segment().HeightClosed, 0);
        EXPECT_EQ(Segment().PanelHeight(), 200);
    }
    // The values also cover the spellings accepted: the type in capitals, a decimal comma ("1,5"
    // gives 1.5) and both "N" and "0" for no.
    ASSERT_TRUE(MapPage("y=MC fss=1,5 mcs=70 sv=N sh=0 d=plan ho=120 hc=30", {}, {}))
        << Error.toStdString();
    {
        TQelMap &map = Map();
        EXPECT_EQ(map.MapType, mtMonthCalendar);
        EXPECT_EQ(map.MapTypeName(), "mc");
        EXPECT_EQ(map.FontSizeScale, 1.5);
        EXPECT_EQ(map.MonthCalendarSize, 70);
        EXPECT_FALSE(map.ScrollHorzVisible());
        EXPECT_FALSE(map.ScrollVertVisible());
        EXPECT_EQ(map.Definition, "plan");
        EXPECT_EQ(Segment().PanelHeight(), 120);
    }
    // No picture named: none, and no error; a file that is no picture: the
    // loader's error, the segment made without a picture.
    ASSERT_TRUE(Run({"#map_seg n=m2"})) << Error.toStdString();
    EXPECT_TRUE(
        Frm().Page()->PrimaryDivs()->FindSegmentByName("m2")->Map()->AsMap()->BmpBack().isNull());
    const QString broken = FFolder.filePath(QStringLiteral("broken.png"));
    {
        // The block closes the file before the line below reads it, so the text is on disk by
        // then.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture");
    }
    EXPECT_FALSE(Run({"#map_seg n=m3 fn=" + broken}));
    EXPECT_EQ(Error, "Cannot load the picture " + broken + ": not a readable picture");
    TQelPageSegment *m3 = Frm().Page()->PrimaryDivs()->FindSegmentByName("m3");
    ASSERT_NE(m3, nullptr);
    EXPECT_TRUE(m3->Map()->AsMap()->BmpBack().isNull());
}

TEST_P(MapData, MapColumnsCarryTheProperties)
{
    // The cases are a field name in mixed case, a page value that does not exist and leaves just
    // "map_c", a plain type, a type in capitals, and "map_w", which is no map property.
    ASSERT_TRUE(MapPage(QString(),
                        {"f=Done y=map_z", "f=room y=$PAGE(nosuch)map_c", "f=qty y=int",
                         "f=at y=MAP_X", "f=other y=map_w"},
                        {}))
        << Error.toStdString();
    TQelMap &map = Map();
    // Field names are kept in lower case, so "Done" becomes "done". A property without a column,
    // such as the hint, keeps an empty name.
    EXPECT_EQ(map.Field_IsChecked, "done");
    EXPECT_EQ(map.Field_Caption, "room");
    EXPECT_EQ(map.Field_PosX, "at");
    EXPECT_EQ(map.Field_Hint, "");
    const TQelSgColumns &columns = *map.Columns();
    ASSERT_EQ(columns.Count(), 5);
    // A special column takes the cell type of its property: bool for "map_z", text for "map_c",
    // integer for "map_x". The unknown "map_w" falls back to a plain text column.
    const struct {
        TQelPageCellType type;
        bool special;
    } expected[] = {{ctBool, true}, {ctText, true}, {ctInt, false}, {ctInt, true}, {ctText, false}};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(columns.Items(c)->CellType(), expected[c].type) << c;
        EXPECT_EQ(columns.Items(c)->IsMapSpecCol, expected[c].special) << c;
    }
}

TEST_P(MapData, TableAndStatementGiveOneRowPerRecord)
{
    // Rows 1 and 2 share this colour although their numbers are 21 and 1.
    const QString series = QString::number(DiagramColor(1), 16);
    // The size "big" and a NULL size both give 10, and NULL coordinates give 0,0. R3 has no colour
    // number and gets opaque black, ff000000 as the property and 4278190080 in its cell. The empty
    // text before the room's id is the "cpos" cell.
    const QStringList expected{
        "Hall|first|10,20|YYY|12|" + series + "|" + QString::number(lpBottom) +
            "|Hall,first,10,20,Y,Y,Y,12," + QString::number(DiagramColor(1)) + ",,R1,n1",
        "Kitchen||-5,7|NNN|10|" + series + "|" + QString::number(lpTop) +
            "|Kitchen,,-5,7,N,N,N,10," + QString::number(DiagramColor(1)) + ",,R2,",
        "|third|0,0|NNN|10|ff000000|" + QString::number(lpLeft) +
            "|,third,0,0,N,N,N,10,4278190080,,R3,n3"};
    // Both ways of loading must give the same rows; the first names the table, the second takes
    // the result of the "#sql" line before it.
    const QStringList loads[] = {{"#map_data t=rooms q=table i2c=Y"},
                                 {"#sql select * from rooms order by pos", "#map_data i2c=Y"}};
    for (const QStringList &load : loads) {
        SCOPED_TRACE(load.join(" / ").toStdString());
        ASSERT_TRUE(MapPage(QString(), AllColumns(), load)) << Error.toStdString();
        TQelMap &map = Map();
        // The table's rows come in its order, the insertion order here.
        EXPECT_EQ(RowTexts(map), expected);
        EXPECT_EQ(map.DataRowCount(), 3);
        EXPECT_EQ(map.RowCount(rtDisplayData), 3);
        EXPECT_EQ(map.RowCount(rtHeader), 0);
        // The special columns' cells hold the properties as the setters
        // write them ("map_p" only stores).
        const TQelSgRow &hall = *map.DisplayRow(0);
        EXPECT_EQ(hall.CellIfAny(2)->Text(), "10");
        EXPECT_EQ(hall.CellIfAny(4)->Text(), "Y");
        EXPECT_EQ(hall.CellIfAny(5)->Text(), "Y");
        EXPECT_EQ(hall.CellIfAny(7)->Text(), "12");
        EXPECT_EQ(hall.CellIfAny(8)->Text(), QString::number(DiagramColor(1)));
        EXPECT_EQ(hall.CellIfAny(9)->Text(), "");
        // Loading writes through the same setters that mark a change, so the flags of the map, the
        // segment, the rows and the cells must all be clear again afterwards.
        EXPECT_FALSE(map.HasChanged());
        EXPECT_FALSE(Segment().HasChanged());
        EXPECT_FALSE(Segment().IsDataLoading);
        for (int r = 0; r < 3; ++r) {
            EXPECT_FALSE(map.DisplayRow(r)->HasChanged()) << r;
            for (int c = 0; c < map.DisplayRow(r)->Count(); ++c)
                EXPECT_FALSE(map.DisplayRow(r)->CellIfAny(c)->HasChanged()) << r << "," << c;
        }
        // No connection is named in the lines, so the segment reports the default one.
        EXPECT_EQ(Segment().GetQelConName(0), "default");
        // "#map_data " is 10 characters long, so mid(10) leaves the parameters alone, for example
        // "i2c=Y" for the second load.
        EXPECT_EQ(Segment().DataLineP, load.last().mid(10));
    }
    // The last load had no "q" parameter, so this shows that the statement is the source when none
    // is named.
    EXPECT_EQ(Segment().DataQuelle, dqSQL);
}

TEST_P(MapData, FontColoursAndCaptionPositions)
{
    Exec({"create table styles (color varchar(5), cpos varchar(10), pos integer)",
          "insert into styles values ('21', 'Unten', 1)",
          "insert into styles values ('1', 'oben', 2)", "insert into styles values ('', 'l', 3)",
          "insert into styles values ('-3', 'R', 4)", "insert into styles values ('x', '', 5)",
          "insert into styles values (NULL, 'top', 6)"});
    const QString select = "#sql select * from styles order by pos";
    ASSERT_TRUE(
        MapPage(QString(), {"f=color y=map_q", "f=cpos y=map_p"}, {select, "#map_data i2c=Y"}))
        << Error.toStdString();
    // Words and single letters are read in either case, in German or English: "Unten" is bottom,
    // "oben" and "top" are top, "l" is left, "R" is right. An empty text gives no position.
    const TQelDiaLegendPos positions[] = {lpBottom, lpTop, lpLeft, lpRight, lpNone, lpTop};
    // Only 21 and 1 give a series colour, the same one. An empty text, a negative number, a text
    // that is no number and NULL all give opaque black.
    const TAlphaColor colours[] = {DiagramColor(1), DiagramColor(1), 0xFF000000u,
                                   0xFF000000u,     0xFF000000u,     0xFF000000u};
    ASSERT_EQ(Map().DataRowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(Map().DisplayRow(r)->CaptionPos, positions[r]) << r;
        EXPECT_EQ(Map().DisplayRow(r)->FontColor(), colours[r]) << r;
    }
    // Without "i2c" every row takes "cl", opaque; without "cl" opaque black.
    ASSERT_TRUE(MapPage(QString(), {"f=color y=map_q"}, {select, "#map_data cl=red"}))
        << Error.toStdString();
    // The row's own number 21 is ignored here. The cell is overwritten with the colour used,
    // 0xFFFF0000, which is 4294901760 in decimal.
    EXPECT_EQ(Map().DisplayRow(0)->FontColor(), 0xFFFF0000u);
    EXPECT_EQ(Map().DisplayRow(0)->CellIfAny(0)->Text(), "4294901760");
    // With no column lines at all the map still gets one row per record, so row 5 exists and has
    // the default colour.
    ASSERT_TRUE(MapPage(QString(), {}, {select, "#map_data"})) << Error.toStdString();
    EXPECT_EQ(Map().DisplayRow(5)->FontColor(), 0xFF000000u);
}

TEST_P(MapData, JoinGroupsConsecutiveRecords)
{
    // The groups come as A, A, B, A, empty. Only neighbours are joined, so five records give four
    // rows and the later A starts a row of its own.
    Exec({"create table visits (grp varchar(5), caption varchar(10), cdate date, stamp " + Stamp() +
              ", pos integer)",
          "insert into visits values ('A', 'first A', '2024-03-05', '2024-03-05 13:05:09', 1)",
          "insert into visits values ('A', 'second A', '2024-03-01', '2024-03-01 00:00:00', 2)",
          "insert into visits values ('B', 'B', NULL, NULL, 3)",
          "insert into visits values ('A', 'third A', '2024-03-09', '2024-03-09 23:59:59', 4)",
          "insert into visits values ('', 'empty', '2024-04-01', NULL, 5)"});
    // No cells but the special ones: the group column gets none.
    const QStringList columns{"f=caption y=map_c", "f=grp"};
    // The alias makes the date-time column the "cdate" field, and its time of day must not show.
    // The last record has a date but no stamp, so its hint differs between the two runs.
    const struct {
        const char *date;
        const char *emptyHint;
    } dates[] = {{"cdate", "/01.04.2024"}, {"stamp as cdate", ""}};
    for (const auto &[date, emptyHint] : dates) {
        SCOPED_TRACE(date);
        ASSERT_TRUE(
            MapPage(QString(), columns,
                    {"#sql select grp, caption, " + QString(date) + " from visits order by pos",
                     "#map_data q=join jk=grp"}))
            << Error.toStdString();
        TQelMap &map = Map();
        // The caption comes from the group's first record. Each date is added to the hint on a new
        // line, in record order, which puts a "/" before the first date as well because the hint
        // was empty.
        EXPECT_EQ(RowTexts(map),
                  (QStringList{"first A|/05.03.2024/01.03.2024|0,0|NNN|10|ff000000|0|first A",
                               "B||0,0|NNN|10|ff000000|0|B",
                               "third A|/09.03.2024|0,0|NNN|10|ff000000|0|third A",
                               "empty|" + QString(emptyHint) + "|0,0|NNN|10|ff000000|0|empty"}));
        // Unlike the hint, the list is in ascending order: 01.03. comes before 05.03. although it
        // was read second. A NULL date adds nothing, as row B shows.
        EXPECT_EQ(map.DisplayRow(0)->JoinList, (QStringList{"01.03.2024", "05.03.2024"}));
        EXPECT_TRUE(map.DisplayRow(1)->JoinList.isEmpty());
        EXPECT_EQ(map.DisplayRow(2)->JoinList, QStringList{"09.03.2024"});
        EXPECT_FALSE(map.HasChanged());
    }
    // A first record with an empty group value starts a row too.
    ASSERT_TRUE(MapPage(QString(), columns,
                        {"#sql select grp, caption, cdate from visits where pos in (5, 3) order "
                         "by pos desc",
                         "#map_data q=join jk=grp"}))
        << Error.toStdString();
    // The records come as empty, then B. Were the empty value taken for "same group as before",
    // the first record would not get its own row.
    EXPECT_EQ(Map().DataRowCount(), 2);
}

// A class of its own lets the painting test run on SQLite alone, while it keeps the fixture's
// folder and helpers.
class MapDataScreen : public MapData {};
QEL_ON_BACKENDS(MapDataScreen, Backend::Sqlite);

// A month calendar loaded with "cl=red" draws its caption red (the colour
// is converted once, when loaded) and above its squares, not over them.
// Only Mondays are coloured (green), so no square is red or blue.
TEST_P(MapDataScreen, CalendarCaptionInItsColourAboveTheSquares)
{
    // Has to come after SetUp, which registered the plain body, and before the "#map_seg" line
    // that makes the map.
    QelRegisterMapWidget(); // the body that paints
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString file = FFolder.filePath(QStringLiteral("calendar.png"));
    ASSERT_TRUE(picture.save(file));
    // Both records have the same group value and so become one row with two dates, 2 and 9
    // September 2024, both Mondays. The caption position "top" is what should keep the text off
    // the squares.
    Exec({"create table days (grp varchar(5), caption varchar(20), px integer, py integer, "
          "size integer, cpos varchar(5), cdate date)",
          "insert into days values ('A', 'September', 200, 160, 24, 'top', '2024-09-02')",
          "insert into days values ('A', 'September', 200, 160, 24, 'top', '2024-09-09')"});
    // The lines are written out because MapPage always names the small picture, which is too small
    // for a calendar of size 140.
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=Map", "#map_seg n=m y=mc mcs=140 fn=" + file,
             "#grd_col f=caption y=map_c", "#grd_col f=px y=map_x", "#grd_col f=py y=map_y",
             "#grd_col f=size y=map_s", "#grd_col f=cpos y=map_p", "#sql select * from days",
             "#map_data q=join jk=grp cl=red sdt=01.09.2024"}))
        << Error.toStdString();
    TQelMap &map = Map();
    ASSERT_EQ(map.DataRowCount(), 1);
    // The picture is drawn anew here, so that the pixels read below show the loaded row.
    map.MapRefresh();
    const QImage shot = map.BmpPaint().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(shot.save(ArtifactPath("frm_map_calendar_caption.png")));
    // Rounds outwards to whole pixels, so a caption pixel that only touches the edge of the
    // squares counts as being on them.
    const QRect box = map.DisplayRow(0)->CheckboxRect.toAlignedRect();
    int red = 0, blue = 0, redOnSquares = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // The limits leave room for softened letter edges: a pixel counts as red when red is
            // above 180 and the other two are below 90. The blue count uses the same limits and
            // would catch a caption drawn with red and blue swapped.
            const bool isRed = c.red() > 180 && c.green() < 90 && c.blue() < 90;
            red += isRed ? 1 : 0;
            blue += c.blue() > 180 && c.red() < 90 && c.green() < 90 ? 1 : 0;
            redOnSquares += isRed && box.contains(x, y) ? 1 : 0;
        }
    // Without this check the two zero counts below would also pass if no caption were drawn at
    // all.
    EXPECT_GT(red, 0);
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(redOnSquares, 0);
}

} // namespace
