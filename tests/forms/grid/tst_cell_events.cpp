// The form builder's cell events on a real page: the automatic columns of
// a grid without column lines on every database; on SQLite the edit and
// toggle paths with their change commands, the tree node of an edited
// value list, button cells, the grid check's row, the formula cursors and
// the live lookups from the editor, from the fill keys' path and from a
// paint.  What the scripts show alone is in tests/qsl/frm (grd_check*,
// page_ready_formulas, auto_columns*).
#include "uGridDataSupport.h"

#include "uQelComboBox.h"
#include "uQelComboHelper.h"
#include "uQelEdit.h"
#include "uQelGridEditors.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSgCell.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStringList.h"
#include "uQelVarLists.h"
#include "uQelTree.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

using namespace qeltest;

namespace {

// A grid without column lines takes its columns from the record set: text
// fields 9 points per character (at least 40, above 120 the rest as
// stretch), every other field 80.
class AutoColumns : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table item (code varchar(30), tag varchar(3), qty integer, day date, "
              "amount numeric(12,2), datechg " +
                  Stamp() +
                  ", usrchg varchar(10), progchg varchar(10), secret varchar(10), "
                  "qel_shortname varchar(10), qel_datechg " +
                  Stamp() + ")",
              "insert into item (code, tag, qty) values ('A-1', 'x', 3)"});
    }
    bool Load(const QString &AGridLines, const QString &AData)
    {
        QStringList lines{"#page", "#page_prim", "#page_cat c=Items o=N", "#grd_seg n=g"};
        if (!AGridLines.isEmpty())
            lines << AGridLines;
        return Run(lines << AData);
    }
    TQelSimpleGrid &Grid() const
    {
        return GridOf(*Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("g")));
    }
    // "field width stretch" of every column.
    QStringList Shape() const
    {
        QStringList shape;
        const TQelSgColumns &columns = Grid().Columns();
        for (int c = 0; c < columns.Count(); ++c) {
            const TQelSgColumn &column = *columns.Items(c);
            shape << QString("%1 %2 %3")
                         .arg(column.CellFieldName())
                         .arg(column.GetWidthValue())
                         .arg(column.Stretch());
        }
        return shape;
    }
};
QEL_ON_EVERY_BACKEND(AutoColumns);

TEST_P(AutoColumns, FieldsGiveColumnsByTypeAndSize)
{
    ASSERT_TRUE(Load(QString(), "#grd_data t=item")) << Error.toStdString();
    // The same declared sizes give the same widths on every database
    // (MariaDB's driver counts bytes of utf8mb4, four to the character).
    const QStringList expected{"code 120 150",
                               "tag 40 0", // 27 raised to the least width
                               "qty 80 0",     "day 80 0",           "amount 80 0",
                               "datechg 80 0", "usrchg 90 0",        "progchg 90 0",
                               "secret 90 0",  "qel_shortname 90 0", "qel_datechg 80 0"};
    EXPECT_EQ(Shape(), expected);
    const TQelSgColumn &first = *Grid().Columns().Items(0);
    const TQelSgCell *caption = Grid().CellIfAny(rtHeader, 0, 0);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->Text(), "code");
    EXPECT_EQ(caption->Hint(), "code");
    EXPECT_TRUE(first.CellReadOnly);
    EXPECT_TRUE(first.CellVisible);
    EXPECT_EQ(Grid().Cells(rtData, 0, 0)->Text(), "A-1");
    EXPECT_EQ(Grid().Cells(rtData, 2, 0)->Text(), "3");
}

TEST_P(AutoColumns, HistoryPutsTheChangeColumnsFirstAndHidesTheirFields)
{
    FRoot->OnNeedInfo = [](TQelInterpreter *, const QString &AName, const QString &,
                           QString &AInfo) {
        if (AName == u"NoShowList")
            AInfo = "SECRET\r\n\ntag\n";
    };
    for (const char *word : {"history", "HIST"}) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(Load("#sql select * from item", QString("#grd_data q=sql acy=%1").arg(word)))
            << Error.toStdString();
        const QStringList expected{
            "qel_datechg 120 0", "qel_shortname 150 0", "progchg 120 0", "code 120 150", "qty 80 0",
            "day 80 0",          "amount 80 0"};
        EXPECT_EQ(Shape(), expected);
        const QStringList captions{Grid().CellIfAny(rtHeader, 0, 0)->Text(),
                                   Grid().CellIfAny(rtHeader, 1, 0)->Text(),
                                   Grid().CellIfAny(rtHeader, 2, 0)->Text()};
        EXPECT_EQ(captions, QStringList({"Date", "User", "Program"}));
    }
}

TEST_P(AutoColumns, OtherWordsAndColumnLinesAddNone)
{
    const struct {
        const char *Columns;
        const char *Data;
        const char *Expected;
    } cases[] = {
        {"", "#grd_data t=item acy=none", ""},
        {"", "#grd_data t=item acy=$VAR(x)", ""}, // read raw, not replaced
        {"#grd_col f=qty w=55", "#grd_data t=item acy=hist", "qty 55 0"},
        {"#grd_col f=qty w=55", "#grd_data t=item", "qty 55 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Columns) + " | " + c.Data);
        ASSERT_TRUE(Run({"#setvar n=x z=standard"})) << Error.toStdString();
        ASSERT_TRUE(Load(c.Columns, c.Data)) << Error.toStdString();
        EXPECT_EQ(Shape().join(u','), c.Expected);
    }
}

// The edit paths of one grid "g" (name, a check box whose column has a
// change command, a NoData check box, a formula of the check box) and of
// live lookups, on a shown page.
class CellEvents : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table person (person_id varchar(10) primary key, name varchar(40), "
              "flag varchar(1), note varchar(40), amount integer, colour varchar(10))",
              "insert into person values ('P1', 'Anna', 'N', 'first', 100, 'GREEN')",
              "insert into person values ('P2', 'Bernd', 'Y', NULL, 200, 'yellow')"});
    }
    bool Page(const QStringList &AColumns, const QStringList &AAfter = {})
    {
        QStringList lines{"#page", "#page_prim", "#page_cat c=People sz=900 o=Y",
                          "#grd_seg n=g frc=1"};
        for (const QString &column : AColumns)
            lines << "#grd_col " + column;
        lines << "#sql select * from person order by person_id"
              << "#grd_data q=sql";
        return Run(lines + AAfter + QStringList{"#page_ready"});
    }
    TQelPageSegment &Segment() const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("g"));
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    TQelSimpleGridWidget &Widget() const
    {
        return *dynamic_cast<TQelSimpleGridWidget *>(Segment().Grid());
    }
    TQelSgCell &Cell(int ACol, int ARow) const { return *Grid().Cells(rtData, ACol, ARow); }
    QString Value(const QString &AExpression) { return FRoot->ReplaceFunctions(AExpression); }
    // Opens the editor of display cell (ACol, ARow).
    void OpenEditor(int ACol, int ARow)
    {
        Widget().SetSelectionDirect(ACol, ARow);
        Widget().Editors().ShowEdit(false);
    }
    QStringList Lines(const QString &APrefix) const
    {
        QStringList lines;
        for (const QString &line : Log)
            if (line.startsWith(APrefix))
                lines << line;
        return lines;
    }
    void Shown()
    {
        Segment().GridCalcHeight();
        Frm().Page()->Resize();
        QCoreApplication::processEvents();
    }
};
QEL_ON_BACKENDS(CellEvents, Backend::Sqlite);

// Change commands are set on the grid: "chg" is replaced once when the
// column is defined.
const QString CChangeLog = "#logi changed $PAGE(changerow) $PAGE(changecol)";

TEST_P(CellEvents, ATogglesChangeCommandSeesTheCellAndFormulasFollow)
{
    ASSERT_TRUE(Page({"f=name", "f=flag y=bool", "f=note y=bool nd=Y",
                      "f=echo q=none cmdn=$GVAL(g,flag,data)/$GVAL(g,note,data)"}))
        << Error.toStdString();
    Grid().Columns().Items(1)->CellChangeCommand = CChangeLog;
    Grid().Columns().Items(2)->CellChangeCommand = CChangeLog;
    EXPECT_EQ(Cell(3, 0).Text(), "N/first");
    Log.clear();
    Cell(1, 1).ToggleBool();
    EXPECT_EQ(Lines("I\tchanged"), QStringList{"I\tchanged 1 1"});
    EXPECT_EQ(Cell(1, 1).Text(), "N");
    EXPECT_EQ(Cell(3, 1).Text(), "N/"); // recalculated after the edit
    EXPECT_EQ(Value("$PAGE(changerow) $PAGE(changecol)"), "-1 -1");
    // The cell's own command comes before the column's.
    Cell(1, 0).SetChangeCommand("#logi own $PAGE(changerow)");
    Log.clear();
    Cell(1, 0).ToggleBool();
    EXPECT_EQ(Lines("I\t"), QStringList{"I\town 0"});

    // A NoData cell is not flagged changed: the event comes without a
    // change, so no change command runs, but the formulas are recalculated.
    Log.clear();
    Cell(2, 0).ToggleBool();
    EXPECT_FALSE(Cell(2, 0).HasChanged());
    EXPECT_EQ(Lines("I\tchanged"), QStringList());
    EXPECT_EQ(Cell(3, 0).Text(), "Y/Y");
    EXPECT_TRUE(static_cast<bool>(Frm().Page()->AfterEdit));
}

TEST_P(CellEvents, AFailingChangeCommandLeavesTheEventBoundAndTheCursorsIdle)
{
    ASSERT_TRUE(Page({"f=name", "f=echo q=none cmdn=$GVAL(g,name,data)"})) << Error.toStdString();
    Grid().Columns().Items(0)->CellChangeCommand =
        "#logi before $PAGE(changerow)\n#grd_data q=sql db=nowhere";
    Shown();
    OpenEditor(0, 1);
    ASSERT_EQ(Widget().Editors().Visible(), ecEdit);
    Widget().Editors().Edit()->setText("Berta");
    Log.clear();
    bool raised = false;
    try {
        Widget().HideEdit(true);
    } catch (const std::exception &) {
        raised = true;
    }
    // The error reaches the editor's caller; the text is stored, the
    // editor closed, the edit's recalculation skipped.
    EXPECT_TRUE(raised);
    EXPECT_TRUE(Lines("I\tbefore").contains("I\tbefore 1")) << Log.join('\n').toStdString();
    EXPECT_EQ(Cell(0, 1).Text(), "Berta");
    EXPECT_EQ(Widget().Editors().Visible(), ecNone);
    EXPECT_EQ(Cell(1, 1).Text(), "Bernd");
    EXPECT_TRUE(static_cast<bool>(Frm().Page()->AfterEdit));
    EXPECT_EQ(Value("$PAGE(changerow) $PAGE(changecol)"), "-1 -1");
    // The next edit runs the command again: the binding is back.
    Log.clear();
    OpenEditor(0, 0);
    ASSERT_EQ(Widget().Editors().Visible(), ecEdit);
    Widget().Editors().Edit()->setText("Anne");
    try {
        Widget().HideEdit(true);
    } catch (const std::exception &) {
    }
    EXPECT_TRUE(Lines("I\tbefore").contains("I\tbefore 0")) << Log.join('\n').toStdString();
}

TEST_P(CellEvents, AnEditedValueListCellRenamesTheSelectedTreeNode)
{
    ASSERT_TRUE(Run({"#frm y=treepage"})) << Error.toStdString();
    TQelTree &tree = *Frm().Tree();
    const struct {
        const char *Table;
        const char *Typed;
        const char *Caption; // of the node afterwards
        const char *Stored;  // its "Data" value of "name"
    } cases[] = {
        {"person", "Annabel", "P1 - Annabel", "Annabel"},
        {"person", "$T(Annabel)", "P1 - Annabel", "Annabel"}, // translated
        {"city", "Annabel", "old", "Anna"},                   // another table's node
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + c.Typed);
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, nullptr, "old");
        node->Ini.WriteString("Additional", "table", c.Table);
        node->Ini.WriteString("Additional", "k", "person_id");
        node->Ini.WriteString("Additional", "c1", "person_id");
        node->Ini.WriteString("Additional", "c2", "name");
        node->Ini.WriteString("Data", "person_id", "P1");
        node->Ini.WriteString("Data", "name", "Anna");
        tree.SetSelected(node);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat c=Person",
                         "#vl_seg n=vl cc=2 w1=100 w2=200", "#vl_line c1=Id f2=person_id",
                         "#vl_line c1=Name f2=name", "#vl_data t=person kid=P1"}))
            << Error.toStdString();
        int debugged = 0;
        FRoot->OnDebugNode = [&](TQelInterpreter *, TStringIniFile *AIni) {
            EXPECT_EQ(AIni, &node->Ini);
            ++debugged;
        };
        // As the editor stores a typed text: the cell, then the event.
        TQelSgCell &cell =
            *GridOf(*Frm().Page()->PrimaryDivs()->FindSegmentByName("vl")).CellIfAny(rtData, 1, 1);
        ASSERT_EQ(cell.DataFieldName(), "name");
        QString text = c.Typed;
        bool abort = false;
        cell.SetTextChange(text, false, false, false);
        Frm().Page()->DoEditEvent(cell.Parents(), true, text, abort, QString(), true);
        EXPECT_EQ(node->Ini.ReadString("Data", "name", QString()), c.Stored);
        EXPECT_EQ(node->Text, c.Caption);
        EXPECT_EQ(debugged, 1);
        FRoot->OnDebugNode = nullptr;
    }
}

TEST_P(CellEvents, AButtonCellRunsItsColumnsCommand)
{
    ASSERT_TRUE(Page({"f=name", "f=go y=button q=none cmdn=\"#logi pressed $GVAL(g,name,sel)\""}))
        << Error.toStdString();
    Widget().SetSelectionDirect(1, 1);
    Log.clear();
    ASSERT_TRUE(Frm().Page()->OnCellButton);
    Frm().Page()->OnCellButton(Cell(1, 1).Parents());
    EXPECT_EQ(Lines("I\tpressed").size(), 1) << Log.join('\n').toStdString();
    // A column without a command does nothing.
    Frm().Page()->OnCellButton(Cell(0, 1).Parents());
    EXPECT_EQ(Lines("I\tpressed").size(), 1);
}

TEST_P(CellEvents, TheCheckRowNamesTheFailingRowAndFormulasLeaveTheCursorsIdle)
{
    ASSERT_TRUE(Page({"f=name", "f=who q=none cmdn=$GVAL(g,name,data)"})) << Error.toStdString();
    EXPECT_EQ(Cell(1, 1).Text(), "Bernd");
    EXPECT_EQ(Value("$GRD_CHECK(g,name,a,$CELL$ == Anna)"), "N");
    EXPECT_EQ(Grid().CheckRow, 1);
    EXPECT_EQ(Value("$GVAL(g,name,checkrow)"), "Bernd");
    EXPECT_EQ(Value("$GRD_CHECK(g,0,a,$CELL$ <> x)"), "Y");
    // With a filter, "rowselected" tests the record shown selected.
    Grid().SetFilteredRows({Grid().Rows(rtData, 1)});
    Widget().SetSelectionDirect(0, 0);
    EXPECT_EQ(Value("$GRD_CHECK(g,name,rs,$CELL$ == Bernd)"), "Y");
    EXPECT_EQ(Value("$GRD_CHECK(g,name,rowselected,$CELL$ == Anna)"), "N");
    EXPECT_EQ(Grid().CheckRow, 1);
    // A formula that fails leaves the cursors idle all the same.
    Cell(1, 0).SetCommand("$EXEC(#grd_data q=sql db=nowhere)");
    try {
        Grid().RecalcCells();
    } catch (const std::exception &) {
    }
    EXPECT_EQ(Value("[$GVAL(g,name,data)]"), "[]");
    Cell(1, 0).SetCommand("$GVAL(g,name,data)");
    Grid().RecalcCells();
    EXPECT_EQ(Cell(1, 0).Text(), "Anna");
    EXPECT_EQ(Value("[$GVAL(g,name,data)]"), "[]");
}

// Live lookups: the fill request runs the list's command in a new level
// with the module's list and cell set; the command fills from SQL buffer n
// or a category list.
class LiveLookups : public CellEvents {
protected:
    void SetUp() override
    {
        CellEvents::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table contact (ckey varchar(10), cvalue varchar(40), person varchar(10))",
              "insert into contact values ('c1', 'Carl', 'P1')",
              "insert into contact values ('c2', 'Cora', 'P1')",
              "insert into contact values ('c3', 'Cid', 'P2')"});
    }
    // A page whose column "contact" is a live lookup; every cell's list
    // runs ACommand.
    void LivePage(const QString &ACommand)
    {
        ASSERT_TRUE(Page({"f=person_id", "f=contact q=none y=lookuplive llc=\"#logi unused\""}))
            << Error.toStdString();
        for (int r = 0; r < Grid().RowCount(rtData); ++r)
            List(r)->Command = ACommand;
        Shown();
    }
    TQelComboHelper *List(int ARow) const { return Cell(1, ARow).LookupHelper(); }
    QStringList Captions(int ARow) const
    {
        QStringList captions;
        for (int i = 0; i < List(ARow)->Count(); ++i)
            captions << List(ARow)->Get(i);
        return captions;
    }
    // The editor of the live cell of ARow, opened and closed again.
    void OpenAndClose(int ARow)
    {
        OpenEditor(1, ARow);
        Widget().HideEdit(false);
    }
};
QEL_ON_BACKENDS(LiveLookups, Backend::Sqlite);

const QString CFillOfRow = "#sql select ckey, cvalue from contact where person = :p order by ckey\n"
                           "#grd_lookuplivefill p=$GVAL(g,person_id,lookuplive) cnt=n";

TEST_P(LiveLookups, TheEditorFillsTheCellsListFromItsRow)
{
    LivePage(CFillOfRow);
    OpenAndClose(0);
    EXPECT_EQ(Captions(0), QStringList({"Carl", "Cora"}));
    EXPECT_TRUE(List(0)->Filled);
    EXPECT_EQ(Value("$VAR(n)"), "2");
    OpenAndClose(1);
    EXPECT_EQ(Captions(1), QStringList({"Cid"}));
    EXPECT_EQ(Value("$VAR(n)"), "1");
}

TEST_P(LiveLookups, TheFillLinesParameters)
{
    TQelStringList &colours = FRoot->GetKatStringList(2)->Add("colors");
    colours.Add("r=Red");
    colours.Add("g=Green");
    const struct {
        const char *Name;
        const char *Command;
        const char *Captions;
        bool Filled;
        const char *Count; // "$VAR(anzahl)/$VAL(3)" at the command's end
        const char *Buffer;
    } cases[] = {
        {"cnd false", "#sql select ckey, cvalue from contact\n#grd_lookuplivefill cnd=N cnt=anzahl",
         "", false, "0/", ""},
        {"kat", "#grd_lookuplivefill y=kat n=2 k=COLORS cnt=3", "Red,Green", true, "/2", ""},
        {"kat unknown entry", "#grd_lookuplivefill y=KAT n=2 k=nosuch cnt=anzahl", "", true, "0/",
         ""},
        {"kat cnd false keeps the buffer",
         "#sql select 1\n#grd_lookuplivefill y=kat n=2 k=colors cnd=N", "", false, "/", "select 1"},
        {"buffer 2",
         "#sql2 select ckey, cvalue from contact order by ckey\n"
         "#grd_lookuplivefill n=2 cnt=anzahl",
         "Carl,Cora,Cid", true, "3/", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Run({"#setvar n=anzahl z=", "#setval n=3 z="})) << Error.toStdString();
        LivePage(c.Command + QString("\n#logi count $VAR(anzahl)/$VAL(3)"));
        Log.clear();
        OpenAndClose(0);
        EXPECT_EQ(Captions(0).join(u','), c.Captions);
        EXPECT_EQ(List(0)->Filled, c.Filled);
        EXPECT_EQ(Lines("I\tcount"), QStringList{"I\tcount " + QString(c.Count)});
        EXPECT_EQ(Value("$SQLTEXT(1)$SQLTEXT(2)").trimmed(), c.Buffer);
        ASSERT_TRUE(Run({"#sql_clearall"})) << Error.toStdString();
    }
}

TEST_P(LiveLookups, ClearedListsAskAgainAndUnfilledOnesOnEveryNeed)
{
    LivePage("#logi asked $GVAL(g,person_id,lookuplive)\n" + CFillOfRow);
    OpenAndClose(0);
    OpenAndClose(0);
    EXPECT_EQ(Lines("I\tasked"), QStringList({"I\tasked P1", "I\tasked P1"}));
    // A filled list is not asked again for display.
    Log.clear();
    TQelComboHelper *list = nullptr;
    Cell(1, 0).GetLookupHelper(list, false);
    EXPECT_EQ(Lines("I\tasked").size(), 0);
    ASSERT_TRUE(Run({"#grd_lookupliveclear cnd=N"})) << Error.toStdString();
    EXPECT_TRUE(List(0)->Filled);
    ASSERT_TRUE(Run({"#grd_lookupliveclear"})) << Error.toStdString();
    EXPECT_FALSE(List(0)->Filled);
    EXPECT_EQ(Captions(0), QStringList({"Carl", "Cora"})); // the captions stay
    OpenAndClose(0);
    EXPECT_EQ(Lines("I\tasked"), QStringList({"I\tasked P1"}));
    EXPECT_TRUE(List(0)->Filled);

    // A command that fills nothing asks again at every need.
    LivePage("#logi again");
    Log.clear();
    Cell(1, 0).GetLookupHelper(list, false);
    Cell(1, 0).GetLookupHelper(list, false);
    EXPECT_EQ(Lines("I\tagain").size(), 2);
}

TEST_P(LiveLookups, AFailingCommandStopsOnlyItsCell)
{
    LivePage("#logi asked $GVAL(g,person_id,lookuplive)\n" + CFillOfRow);
    // The first row's command fails in its statement.
    List(0)->Command = "#logi asked first\n#sql select ckey, cvalue from nosuch\n"
                       "#grd_lookuplivefill";
    OpenAndClose(0);
    EXPECT_TRUE(Cell(1, 0).LLException());
    EXPECT_EQ(Lines("E\t").size(), 1) << Log.join('\n').toStdString();
    OpenAndClose(1);
    EXPECT_FALSE(Cell(1, 1).LLException());
    EXPECT_EQ(Captions(1), QStringList({"Cid"}));
    // The failed cell asks no more.
    Log.clear();
    OpenAndClose(0);
    EXPECT_EQ(Lines("I\tasked").size(), 0);
    // Outside a request the fill has no list: the buffer goes, the count is 0.
    ASSERT_TRUE(Run({"#sql select 1", "#grd_lookuplivefill cnt=outside"})) << Error.toStdString();
    EXPECT_EQ(Value("$VAR(outside)"), "0");
    EXPECT_EQ(Value("$SQLTEXT(1)").trimmed(), "");
    // Duplicate keys in the result are an error of the live command.
    LivePage("#sql select 'k' as ckey, 'one' as cvalue union all select 'K', 'two'\n"
             "#grd_lookuplivefill");
    Log.clear();
    OpenAndClose(0);
    EXPECT_TRUE(Cell(1, 0).LLException());
    EXPECT_EQ(Lines("E\t").size(), 1) << Log.join('\n').toStdString();
}

// A live command may define the page anew: from a paint it waits for the
// page's task (the paint must not lose what it paints); from the editor it
// runs at once and the editor closes on a page that is gone.
TEST_P(LiveLookups, ALiveCommandThatRedefinesThePage)
{
    const QString redefine = "#page\n#page_prim\n#page_cat c=Other\n#grd_seg n=other\n"
                             "#grd_col f=x\n#logi redefined";
    LivePage(redefine);
    Log.clear();
    (void)Widget().grab();
    EXPECT_EQ(Lines("I\tredefined").size(), 0);
    EXPECT_EQ(Frm().Page()->PendingLiveFills(), 2);
    for (int i = 0; i < 5 && Frm().Page()->PendingLiveFills() > 0; ++i)
        Frm().Page()->RunTimerTask();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Frm().Page()->PendingLiveFills(), 0);
    // The first request redefined the page; the second found no cell.
    EXPECT_EQ(Lines("I\tredefined").size(), 1);
    EXPECT_TRUE(Frm().Page()->PrimaryDivs()->FindSegmentByName("other"));

    LivePage(redefine);
    Log.clear();
    OpenEditor(1, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines("I\tredefined").size(), 1);
    EXPECT_TRUE(Frm().Page()->PrimaryDivs()->FindSegmentByName("other"));
}

// What a user sees: colour formulas, footer sums and an open live list.
TEST_P(LiveLookups, TheScreenShowsColoursSumsAndAnOpenList)
{
    Exec({"insert into person values ('P3', 'Clara', 'N', NULL, 300, 'RED')",
          "insert into person values ('P4', 'Dora', 'N', NULL, 400, 'HEADER')",
          "insert into person values ('P5', 'Emil', 'N', NULL, 500, 'IX5')"});
    ASSERT_TRUE(Page({"f=person_id w=60 c1=Id fc1=Sum",
                      "f=contact w=140 q=none y=lookuplive llc=\"#logi unused\" c1=Contact",
                      "f=amount w=100 y=int c1=Amount fc1=$GVAL(g,amount,sum)",
                      "f=twice w=100 q=none y=int c1=Twice cmdn=$ICALC(*,$GVAL(g,amount,data),2) "
                      "ccc=$GVAL(g,colour,data) fc1=$GVAL(g,twice,sum)",
                      "f=colour w=80 c1=Colour"}))
        << Error.toStdString();
    for (int r = 0; r < Grid().RowCount(rtData); ++r)
        List(r)->Command = CFillOfRow;
    Shown();
    EXPECT_EQ(Grid().Cells(rtFooter, 2, 0)->Text(), "1500");
    EXPECT_EQ(Grid().Cells(rtFooter, 3, 0)->Text(), "3000");
    EXPECT_EQ(Grid().Cells(rtData, 3, 4)->Text(), "1000");
    OpenEditor(1, 0);
    ASSERT_EQ(Widget().Editors().Visible(), ecCombo);
    QCoreApplication::processEvents();
    // The open list is a window of its own: the picture holds both.
    QWidget *combo = Widget().Editors().Combo();
    QWidget *popup = Widget().Editors().Combo()->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const QPoint popupAt = FPanel->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    const QRect area = FPanel->rect().united(QRect(popupAt, popup->size()));
    QImage shot(area.size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        painter.translate(-area.topLeft());
        painter.drawPixmap(QPoint(0, 0), FPanel->grab());
        painter.drawPixmap(combo->mapTo(FPanel.get(), QPoint(0, 0)), combo->grab());
        painter.drawPixmap(popupAt, popup->grab());
    }
    EXPECT_TRUE(shot.save(ArtifactPath("frm_cell_events.png")));
    Widget().HideEdit(false);
}

} // namespace
