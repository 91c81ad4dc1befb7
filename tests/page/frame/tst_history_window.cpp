// Tests of the record history window offscreen, with an in-memory segment
// on a SQLite platform database: the need-info answers for every segment
// type, the stored history scripts it runs in its own interpreter, the
// selection of a grid without one, the position in section "Hist", the
// main window's scale and a screenshot.
#include "foQelHistory.h"
#include "uScratchDbTest.h"
#include "uQStringPrint.h"
#include "uQelDataLayer.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelHistory.h"
#include "uQelInterpreter.h"
#include "uQelVarLists.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

using namespace qeltest;
using enum TQelHistSegmentType;

// A page on AHost with one grid segment (tst_grid_widget.cpp: the page's
// headers and the interpreter's do not go into one file).
TQelPageSegment *AddGridSegmentOnPage(QWidget *AHost);

namespace {

// A segment held in memory: data sources, columns and cells as set.
class TMemSegment : public IQelHistorySegment {
public:
    // Describes one column as the history sees it. The defaults stand for a visible column of data
    // source 0 that belongs to no group.
    struct TColumn {
        QString Field;
        QString YField; // empty: the field name
        bool Visible = true;
        int Q = 0;
        int X = -1;
        int XX = -1;
    };
    // Q and Field matter for value lists, where data source and field belong to the cell. In grids
    // they come from the column.
    struct TCell {
        QString Text;
        int Q = 0;
        QString Field;
    };

    TQelHistSegmentType Type = hstGrid;
    // Keyed by data source index. A source that is not entered answers with an empty string, so a
    // case sets only what it needs.
    std::map<int, QString> Tables, Keys, Cons;
    QString KeyValue;
    QStringList NoShow;
    // Not owned; the linked segment has to live as long as this one is asked. Null means that no
    // cell is linked.
    TMemSegment *Linked = nullptr;
    int LinkedCol = -1, LinkedRow = -1;
    int SelCol = -1, SelRow = -1;
    // Filled by the two setters only. A test that assigns SelCol or SelRow directly leaves no
    // entry, so the list shows what the history itself selected, and in which order.
    QStringList SetterCalls;
    std::vector<TColumn> Cols;
    std::map<std::pair<int, int>, TCell> Cells;
    // First step to a value list's key: data source index to the name of the field that holds it.
    // VlText then gives the text of that field, for example 1 to "vl1_id" to "K1".
    std::map<int, QString> VlIndexField;
    std::map<QString, QString> VlText;

    TQelHistSegmentType SegmentType() const override { return Type; }
    QString DataTable(int AIndex) const override { return Get(Tables, AIndex); }
    QString DataKey(int AIndex) const override { return Get(Keys, AIndex); }
    QString QelConName(int AIndex) const override { return Get(Cons, AIndex); }
    QString DataKeyValue() const override { return KeyValue; }
    QStringList HistoryNoShowFields() const override { return NoShow; }
    // Fills the outputs in either case; without a link they are null and -1, and the result tells
    // the caller not to use them.
    bool LinkedCell(IQelHistorySegment *&ASegment, int &ACol, int &ARow) const override
    {
        ASegment = Linked;
        ACol = LinkedCol;
        ARow = LinkedRow;
        return Linked != nullptr;
    }
    int SelectedCol() const override { return SelCol; }
    int SelectedRow() const override { return SelRow; }
    void SetSelectedCol(int AValue) override
    {
        SelCol = AValue;
        SetterCalls << QString("col=%1").arg(AValue);
    }
    void SetSelectedRow(int AValue) override
    {
        SelRow = AValue;
        SetterCalls << QString("row=%1").arg(AValue);
    }
    int ColumnCount() const override { return int(Cols.size()); }
    QString CellFieldName(int ACol) const override { return Col(ACol).Field; }
    QString CellYFieldName(int ACol) const override
    {
        // Falls back to the field name, so only the cases that need two different names set
        // YField.
        return Col(ACol).YField.isEmpty() ? Col(ACol).Field : Col(ACol).YField;
    }
    bool CellVisible(int ACol) const override { return Col(ACol).Visible; }
    int CellDataQIndex(int ACol) const override { return Col(ACol).Q; }
    int XGridIndex(int ACol) const override { return Col(ACol).X; }
    int XXGridIndex(int ACol) const override { return Col(ACol).XX; }
    QString CellText(int ACol, int ARow) const override { return Cell(ACol, ARow).Text; }
    int DataQIndex(int ACol, int ARow) const override { return Cell(ACol, ARow).Q; }
    QString DataFieldName(int ACol, int ARow) const override { return Cell(ACol, ARow).Field; }
    QString GetVlCellIndexFieldName(int AQIndex) const override
    {
        return Get(VlIndexField, AQIndex);
    }
    QString GetVlCellText(const QString &AFieldName) const override
    {
        const auto it = VlText.find(AFieldName);
        return it == VlText.end() ? QString() : it->second;
    }

private:
    template <class K>
    static QString Get(const std::map<K, QString> &AMap, const K &AKey)
    {
        // Looked up with find, because operator[] would add an entry and cannot be used on a const
        // map.
        const auto it = AMap.find(AKey);
        return it == AMap.end() ? QString() : it->second;
    }
    TColumn Col(int ACol) const
    {
        // With no selection the index is -1. It is tested before the cast to size_t, which would
        // turn it into a huge index, and a default column is returned.
        return ACol >= 0 && ACol < int(Cols.size()) ? Cols[size_t(ACol)] : TColumn{};
    }
    TCell Cell(int ACol, int ARow) const
    {
        const auto it = Cells.find({ACol, ARow});
        // A cell that was never set reads as empty text of data source 0, like an empty cell in a
        // grid.
        return it == Cells.end() ? TCell{} : it->second;
    }
};

TMemSegment::TColumn Col(const QString &AField, const QString &AYField = QString(),
                         bool AVisible = true, int AQ = 0, int AX = -1, int AXX = -1)
{
    return {AField, AYField, AVisible, AQ, AX, AXX};
}

TMemSegment::TCell Txt(const QString &AText, int AQ = 0, const QString &AField = QString())
{
    return {AText, AQ, AField};
}

// The main window's scale and the calls of the scale helper.
class TScaleShell : public IQelShellServices {
public:
    double Scale = 1.0;
    // Calls are only recorded, not carried out, so the widgets keep their size and a test can
    // compare panel and factor.
    QList<std::pair<QWidget *, double>> Scaled;
    double MainScale() const override { return Scale; }
    void ScalePanel(QWidget *APanel, double AFactor) override
    {
        Scaled << std::pair{APanel, AFactor};
    }
};

class HistoryWindow : public ScratchDbTest {
protected:
    // Starts the platform and then stores the scripts in its command table. An empty argument
    // stores nothing, so that command is missing rather than empty. Has to run before a window is
    // prepared, since preparing runs the script.
    void Start(const QString &AGridScript = QString(), const QString &AMemoScript = QString())
    {
        StartPlatform(Generation::qg303);
        if (!AGridScript.isEmpty())
            Exec(platformCommandSql(FGen, "H1", "_history_grid", AGridScript));
        if (!AMemoScript.isEmpty())
            Exec(platformCommandSql(FGen, "H2", "_history_memo", AMemoScript));
    }
    // Takes everything after the first equals sign, so a value may contain more of them. "<unset>"
    // keeps a variable that was never set apart from one set to an empty text.
    static QString Global(const QString &AName)
    {
        for (const QString &line : GlobalVariables().Lines())
            if (line.section('=', 0, 0).compare(AName, Qt::CaseInsensitive) == 0)
                return line.section('=', 1);
        return "<unset>";
    }
    static int OpenWindows()
    {
        int n = 0;
        // Counts hidden windows too, so a window that was built but never shown is found when it
        // is left behind.
        for (QWidget *w : QApplication::topLevelWidgets())
            n += dynamic_cast<TfrmQelHistory *>(w) ? 1 : 0;
        return n;
    }
};
QEL_ON_BACKENDS(HistoryWindow, Backend::Sqlite);

// What "histsql" must find: the statement of the data module for that
// connection, table, key column and key value; no table: empty.
struct TRecordExpect {
    QString Con, Table, Key, Value;
};

struct TAnswerCase {
    const char *Title;
    std::function<void(TMemSegment &, TMemSegment &)> Setup; // segment, linked segment
    // Asked first, because the "histsql" answer may switch the connection. In the grid case it
    // goes from "zero", source 0, to "default", the source of the selected column.
    QString ConBefore;                                       // "histcon" before "histsql"
    TRecordExpect Record;
    QString ConAfter;
    QString Table;     // "histtable"
    QString MemoField; // "histmemofield"
};

TEST_P(HistoryWindow, NeedInfoAnswersForEverySegmentType)
{
    Start();
    const TAnswerCase cases[] = {
        {"value list: the selected cell's data source",
         [](TMemSegment &s, TMemSegment &) {
             // The selected cell (0, 2) belongs to source 1, so the table is vl1. Its key field
             // vl1_id is read as "K1", and source 0 is not used.
             s.Type = hstValueList;
             s.Tables = {{0, "vl0"}, {1, "vl1"}};
             s.SelCol = 0;
             s.SelRow = 2;
             s.Cells[{0, 2}] = Txt("text", 1, "f");
             s.VlIndexField = {{1, "vl1_id"}};
             s.VlText = {{"vl1_id", "K1"}};
         },
         "default",
         {"", "vl1", "vl1_id", "K1"},
         "default",
         "vl1",
         ""},
        {"value list without a selection: data source 0",
         [](TMemSegment &s, TMemSegment &) {
             // Without a selection source 0 is taken. The apostrophe in the key is passed on as it
             // is; making it fit for the statement is left to the data module.
             s.Type = hstValueList;
             s.Tables = {{0, "vl0"}};
             s.Cons = {{0, "Default"}};
             s.VlIndexField = {{0, "vl0_id"}};
             s.VlText = {{"vl0_id", "it's"}};
         },
         "Default",
         {"Default", "vl0", "vl0_id", "it's"},
         "Default",
         "vl0",
         ""},
        {"memo without a linked cell: the data memo",
         [](TMemSegment &s, TMemSegment &) {
             // With no linked cell the memo is a record of its own, found in data_memo by the
             // segment's key value.
             s.Type = hstMemo;
             s.KeyValue = "M-1";
         },
         "default",
         {"", "data_memo", "data_memo_id", "M-1"},
         "default",
         "data_memo",
         "ctext"},
        {"memo following a value-list cell",
         [](TMemSegment &s, TMemSegment &l) {
             // The linked cell gives source 1 and the field "note". The source gives table and key
             // field, and the key value is the linked list's text for "lt_id".
             s.Type = hstMemo;
             l.Type = hstValueList;
             s.Linked = &l;
             s.LinkedCol = 1;
             s.LinkedRow = 2;
             l.Cells[{1, 2}] = Txt("x", 1, "note");
             l.Tables = {{1, "lt"}};
             l.Keys = {{1, "lt_id"}};
             l.VlText = {{"lt_id", "LV"}};
         },
         "default",
         {"", "lt", "lt_id", "LV"},
         "default",
         "lt",
         "note"},
        {"memo following a grid cell: the key column of the cell's row",
         [](TMemSegment &s, TMemSegment &l) {
             // Linked column 1 has source 1 with key gt_id. That name is found in column 0, and
             // the key is read from the linked row 3, "G3". The memo field is the linked column's
             // own field.
             s.Type = hstMemo;
             l.Type = hstGrid;
             s.Linked = &l;
             s.LinkedCol = 1;
             s.LinkedRow = 3;
             l.Cols = {Col("gt_id"), Col("amount", "", true, 1)};
             l.Tables = {{1, "gt"}};
             l.Keys = {{1, "gt_id"}};
             l.Cells[{0, 3}] = Txt("G3");
         },
         "default",
         {"", "gt", "gt_id", "G3"},
         "default",
         "gt",
         "amount"},
        {"memo following a cell of another segment type: nothing",
         [](TMemSegment &s, TMemSegment &l) {
             // Table and key are present here, so the empty answers come from the segment type
             // alone.
             s.Type = hstMemo;
             l.Type = hstXGrid;
             s.Linked = &l;
             s.LinkedCol = 0;
             s.LinkedRow = 0;
             l.Tables = {{0, "xt"}};
             l.Keys = {{0, "xt_id"}};
         },
         "default",
         {},
         "default",
         "",
         ""},
        {"grid: connection of the column's source, key by its Y field name",
         [](TMemSegment &s, TMemSegment &) {
             // The key column is found by its field name g1_id, but the statement gets its Y field
             // name g1_yid. The value comes from the selected row 1.
             s.Type = hstGrid;
             s.Tables = {{0, "g0"}, {1, "g1"}};
             s.Keys = {{0, "g0_id"}, {1, "g1_id"}};
             s.Cons = {{0, "zero"}, {1, "default"}};
             s.Cols = {Col("g1_id", "g1_yid"), Col("name"), Col("amount", "", true, 1)};
             s.Cells[{0, 1}] = Txt("R1");
             s.SelCol = 2;
             s.SelRow = 1;
         },
         "zero",
         {"default", "g1", "g1_yid", "R1"},
         "default",
         "g1",
         ""},
        {"grid without a selection: no record",
         [](TMemSegment &s, TMemSegment &) {
             s.Type = hstGrid;
             s.Tables = {{0, "g0"}};
             s.Keys = {{0, "g0_id"}};
         },
         "default",
         {},
         "default",
         "",
         ""},
        {"xgrid source 0: the key column back inside the group, any case",
         [](TMemSegment &s, TMemSegment &) {
             // The search goes back from the selected column within its group. Column 1 has the
             // same group index and fits despite the different case; column 0 holds the same field
             // but belongs to group 0 and must not be used.
             s.Type = hstXGrid;
             s.Tables = {{0, "xt"}};
             s.Keys = {{0, "x_id"}};
             s.Cols = {Col("x_id", "", true, 0, 0), Col("X_ID", "", true, 0, 1),
                       Col("val", "", true, 0, 1)};
             s.Cells[{0, 0}] = Txt("outside");
             s.Cells[{1, 0}] = Txt("X1");
             s.SelCol = 2;
             s.SelRow = 0;
         },
         "default",
         {"", "xt", "x_id", "X1"},
         "default",
         "xt",
         ""},
        {"xgrid source 0: the group ends before the key column",
         [](TMemSegment &s, TMemSegment &) {
             // The only key column is in another group, so the search ends without a value. The
             // statement is still built, with an empty key, and does not pick up "outside".
             s.Type = hstXGrid;
             s.Tables = {{0, "xt"}};
             s.Keys = {{0, "x_id"}};
             s.Cols = {Col("x_id", "", true, 0, 0), Col("val", "", true, 0, 1)};
             s.Cells[{0, 0}] = Txt("outside");
             s.SelCol = 1;
             s.SelRow = 0;
         },
         "default",
         {"", "xt", "x_id", ""},
         "default",
         "xt",
         ""},
        {"xgrid source 1: as a grid",
         [](TMemSegment &s, TMemSegment &) {
             // For source 1 the groups do not count: the key column has no group and is still
             // found. "histtable" keeps naming the table of source 0.
             s.Type = hstXGrid;
             s.Tables = {{0, "xt"}, {1, "x1"}};
             s.Keys = {{1, "x1_id"}};
             s.Cols = {Col("x1_id", "x1_y"), Col("val", "", true, 1, 0)};
             s.Cells[{0, 4}] = Txt("V4");
             s.SelCol = 1;
             s.SelRow = 4;
         },
         "default",
         {"", "x1", "x1_y", "V4"},
         "default",
         "xt",
         ""},
        {"xxgrid source 0: inside both groups",
         [](TMemSegment &s, TMemSegment &) {
             // Column 2 matches the selected column in both group indexes, so the key is "C".
             // Taking "B" would mean that the inner group was ignored.
             s.Type = hstXXGrid;
             s.Tables = {{0, "xx"}};
             s.Keys = {{0, "xx_id"}};
             s.Cols = {Col("xx_id", "", true, 0, 0, 0), Col("xx_id", "", true, 0, 1, 0),
                       Col("xx_id", "", true, 0, 1, 1), Col("val", "", true, 0, 1, 1)};
             s.Cells[{0, 0}] = Txt("A");
             s.Cells[{1, 0}] = Txt("B");
             s.Cells[{2, 0}] = Txt("C");
             s.SelCol = 3;
             s.SelRow = 0;
         },
         "default",
         {"", "xx", "xx_id", "C"},
         "default",
         "",
         ""},
        {"xxgrid cell of data source 1: empty answers",
         [](TMemSegment &s, TMemSegment &) {
             // Table and key of source 1 are set, and still no record is named: in this segment
             // type only source 0 has a history.
             s.Type = hstXXGrid;
             s.Tables = {{0, "xx"}, {1, "xx1"}};
             s.Keys = {{0, "xx_id"}, {1, "xx1_id"}};
             s.Cols = {Col("xx1_id"), Col("val", "", true, 1, 0, 0)};
             s.SelCol = 1;
             s.SelRow = 0;
         },
         "default",
         {},
         "default",
         "",
         ""},
        {"another segment type: nothing, the connection untouched",
         [](TMemSegment &s, TMemSegment &) {
             // The connection of source 0 is still reported as "Default", although no record can
             // be named.
             s.Type = hstOther;
             s.Tables = {{0, "t"}};
             s.Keys = {{0, "t_id"}};
             s.Cons = {{0, "Default"}};
         },
         "Default",
         {},
         "Default",
         "",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        // Declared ahead of the history, which refers to the segment and has to go first at the
        // end of the case.
        TMemSegment segment, linked;
        c.Setup(segment, linked);
        TQelHistory history(segment);
        history.CreateInter(nullptr);
        TQelInterpreter &inter = *history.Inter();
        EXPECT_EQ(inter.NeedInfo("histcon", ""), c.ConBefore);
        // Built by the same data module call the answer has to go through. The check is therefore
        // about which connection, table, key column and value are chosen, not about the wording of
        // the SQL.
        const QString expected = c.Record.Table.isEmpty()
                                     ? QString()
                                     : FDm->GetHistSqlStatement(c.Record.Con, c.Record.Table,
                                                                c.Record.Key, c.Record.Value);
        // Between the two connection checks on purpose, since this question may change the
        // connection. The mixed case shows that names of questions are not case-sensitive.
        EXPECT_EQ(inter.NeedInfo("HistSql", ""), expected);
        EXPECT_EQ(inter.NeedInfo("histcon", ""), c.ConAfter);
        EXPECT_EQ(inter.NeedInfo("histtable", ""), c.Table);
        EXPECT_EQ(inter.NeedInfo("histmemofield", ""), c.MemoField);
    }
}

TEST_P(HistoryWindow, NoShowListAndCommonKeys)
{
    Start("#log c=grid");
    TMemSegment grid;
    grid.NoShow = {"own1", "own2"};
    grid.Cols = {Col("a"), Col("hidden1", "", false), Col("b"), Col("hidden2", "", false)};
    grid.SelCol = 0;
    grid.SelRow = 0;
    auto form = TfrmQelHistory::Prepare(grid);
    TQelInterpreter &inter = *form->History().Inter();
    // The segment's own list comes first, then the hidden columns in column order, joined with CR
    // LF. The visible columns a and b are left out.
    EXPECT_EQ(inter.NeedInfo("noshowlist", ""), "own1\r\nown2\r\nhidden1\r\nhidden2");

    // A copy with the same hidden columns. A value list ignores them and gives its own list only;
    // the memo below gives nothing at all.
    TMemSegment vl = grid;
    vl.Type = hstValueList;
    auto vlForm = TfrmQelHistory::Prepare(vl);
    EXPECT_EQ(vlForm->History().Inter()->NeedInfo("noshowlist", ""), "own1\r\nown2");

    TMemSegment memo = grid;
    memo.Type = hstMemo;
    auto memoForm = TfrmQelHistory::Prepare(memo);
    EXPECT_EQ(memoForm->History().Inter()->NeedInfo("noshowlist", ""), "");

    EXPECT_EQ(inter.NeedInfo("root", ""), FDm->Root());
    EXPECT_EQ(inter.NeedInfo("usrroot", ""), FDm->UserRoot());
    EXPECT_EQ(inter.NeedInfo("usrid", ""), FDm->UserGuid());
    EXPECT_EQ(inter.NeedInfo("prog", ""), "");
    EXPECT_EQ(inter.NeedInfo("ini", "nothing"), "");
    // Written after the window was prepared, so the value has to be read when the question is
    // asked. "ini" reads section "Data", "usrini" section "Userdata" of the user's file.
    FDm->Ini()->WriteString("Data", "mine", "value");
    EXPECT_EQ(inter.NeedInfo("ini", "mine"), "value");
    FDm->UserIni()->WriteString("Userdata", "color", "blue");
    EXPECT_EQ(inter.NeedInfo("usrini", "color"), "blue");
}

// Each window has its own interpreter, named by a process-wide count (other
// tests in this process may have counted before); its code comes from the
// command table and the right script runs per type.
TEST_P(HistoryWindow, TwoWindowsRunTheirStoredScriptsInNumberedInterpreters)
{
    Start("#gvar_set n=h_grid z=$INTER()|$HISTCON()", "#gvar_set n=h_memo z=$INTER()");
    TMemSegment grid;
    grid.Cons = {{0, "Default"}};
    grid.SelCol = 0;
    grid.SelRow = 0;
    auto first = TfrmQelHistory::Prepare(grid);
    const QString firstName = first->History().Inter()->Name();
    ASSERT_TRUE(firstName.startsWith(u'I'));
    // Gives 0 when the rest of the name is not a number, which the next check catches. The later
    // names are worked out from this count, because its start depends on the tests that ran
    // before.
    const int count = firstName.mid(1).toInt();
    ASSERT_GT(count, 0) << firstName.toStdString();
    const auto nth = [count](int AStep) { return QStringLiteral("I%1").arg(count + AStep); };
    EXPECT_EQ(first->History().Inter()->InterType(), itSrvProc);
    EXPECT_EQ(first->History().Inter()->ParentPanel(), first->PanelGrid);
    EXPECT_EQ(Global("h_grid"), firstName + "|Default");
    // Only the script for the segment's own type may run, although both are stored.
    EXPECT_EQ(Global("h_memo"), "<unset>");
    // The window is gone before the next one is made, yet its number is not given out again.
    first.reset();

    TMemSegment memo;
    memo.Type = hstMemo;
    auto second = TfrmQelHistory::Prepare(memo);
    EXPECT_EQ(second->History().Inter()->Name(), nth(1));
    EXPECT_EQ(Global("h_memo"), nth(1));

    // Another segment type runs nothing.
    TMemSegment other;
    other.Type = hstOther;
    auto third = TfrmQelHistory::Prepare(other);
    EXPECT_EQ(third->History().Inter()->Name(), nth(2));
    // Still the first window's value: a run of the grid script by the third window would have put
    // its own name here.
    EXPECT_EQ(Global("h_grid"), firstName + "|Default");
}

TEST_P(HistoryWindow, GridWithoutSelectionSelectsTheFirstCellBeforeTheScript)
{
    Start("#gvar_set n=h_sql z=$HISTTABLE()");
    // Needed for the window to be prepared at all: a grid whose table has no history table is
    // refused.
    Exec({"create table g0_hist (g0_id varchar(10))"});
    TMemSegment grid;
    grid.Tables = {{0, "g0"}};
    grid.Cols = {Col("a")};
    // A row without a column does not count as a selection. Both are set to 0, so row 4 is not
    // kept.
    grid.SelRow = 4;
    auto form = TfrmQelHistory::Prepare(grid);
    EXPECT_EQ(grid.SetterCalls, QStringList({"col=0", "row=0"}));
    // Shows the order: without a selected cell "histtable" would be empty, so the script must have
    // run after the selection was set.
    EXPECT_EQ(Global("h_sql"), "g0");

    TMemSegment selected = grid;
    // The copy brings the two recorded calls along. They are dropped so that the check sees only
    // what the second window does.
    selected.SetterCalls.clear();
    selected.SelCol = 0;
    selected.SelRow = 2;
    auto again = TfrmQelHistory::Prepare(selected);
    EXPECT_TRUE(selected.SetterCalls.isEmpty());
}

// A grid or value list whose table has no history table says so instead
// of showing an empty window; no window is left behind.
TEST_P(HistoryWindow, ATableWithoutAHistoryTableSaysSo)
{
    Start("#log c=grid");
    Exec({"create table plain (plain_id varchar(10))"});
    for (const TQelHistSegmentType type : {hstGrid, hstValueList}) {
        TMemSegment segment;
        segment.Type = type;
        segment.Tables = {{0, "plain"}};
        segment.Cols = {Col("plain_id")};
        segment.SelCol = 0;
        segment.SelRow = 0;
        try {
            // Expected to throw while the window is being prepared, so there is no result to keep.
            TfrmQelHistory::Prepare(segment);
            ADD_FAILURE() << "no error for type " << int(type);
        } catch (const EQelError &E) {
            EXPECT_EQ(E.Message(), "No history: the table plain has no history table plain_hist");
        }
        // Checked after each type, so a window left behind is reported with the type that caused
        // it.
        EXPECT_EQ(OpenWindows(), 0);
    }
}

// An "E" message of the history script ends it before the window shows;
// no window is left behind. A missing code item runs nothing.
TEST_P(HistoryWindow, ScriptErrorEndsShowSegmentAndFreesTheWindow)
{
    Start("#log c=nohistory y=E");
    // Has no table name, so the error can come only from the script and not from the missing
    // history table.
    TMemSegment grid;
    grid.SelCol = 0;
    grid.SelRow = 0;
    try {
        // Runs the whole path including the display. The error has to arrive before the window is
        // shown, or the test would stand still in an open window.
        TfrmQelHistory::ShowSegment(grid);
        ADD_FAILURE() << "no error";
    } catch (const EQelError &e) {
        EXPECT_TRUE(e.Message().contains("nohistory")) << e.Message().toStdString();
    }
    EXPECT_EQ(OpenWindows(), 0);

    TMemSegment memo;
    memo.Type = hstMemo; // no "_history_memo" stored
    EXPECT_NO_THROW(TfrmQelHistory::Prepare(memo));
}

TEST_P(HistoryWindow, PositionFromAndToSectionHist)
{
    Start();
    TMemSegment other;
    // A type without a script, so nothing but the window itself is at work here.
    other.Type = hstOther;
    auto form = TfrmQelHistory::Prepare(other);
    EXPECT_EQ(form->geometry(), QRect(10, 10, 1000, 700));
    EXPECT_EQ(form->windowTitle(), "History");
    EXPECT_EQ(form->PanelGrid->objectName(), "pushpanel");
    // The offscreen desktop is 800 x 600: a stored place inside it is kept.
    form->show();
    form->move(40, 50);
    form->resize(500, 400);
    // "Close", Esc and the close box all end in done(): the position is saved.
    form->btnClose->click();
    EXPECT_FALSE(form->isVisible());
    TStringIniFile *ini = QelUserIni();
    ASSERT_NE(ini, nullptr);
    // The default 0 differs from every value stored here, so a missing entry cannot pass as a
    // saved one.
    EXPECT_EQ(ini->ReadInteger("Hist", "Left", 0), 40);
    EXPECT_EQ(ini->ReadInteger("Hist", "Top", 0), 50);
    EXPECT_EQ(ini->ReadInteger("Hist", "Width", 0), 500);
    EXPECT_EQ(ini->ReadInteger("Hist", "Height", 0), 400);
    // Opens the file itself. The position must have been written to disk by closing, not just kept
    // in the object in memory.
    TStringIniFile onDisk(FDm->UserRoot() + "QelClientFM.ini");
    EXPECT_EQ(onDisk.ReadInteger("Hist", "Width", 0), 500);

    auto next = TfrmQelHistory::Prepare(other);
    EXPECT_EQ(next->pos(), QPoint(40, 50));
    EXPECT_EQ(next->size(), QSize(500, 400));
    next->show();
    next->move(60, 70);
    next->close();
    EXPECT_EQ(QelUserIni()->ReadInteger("Hist", "Left", 0), 60);
    EXPECT_EQ(QelUserIni()->ReadInteger("Hist", "Top", 0), 70);

    // Esc closes and saves as well.
    auto third = TfrmQelHistory::Prepare(other);
    third->show();
    third->move(30, 20);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Delivered directly and handled before the call returns, so the window can be checked right
    // away.
    QApplication::sendEvent(third.get(), &esc);
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(QelUserIni()->ReadInteger("Hist", "Left", 0), 30);
}

TEST_P(HistoryWindow, MainScaleAboveTheLimitOnly)
{
    Start();
    TScaleShell shell;
    // Held in an optional so that it can be ended at a chosen point. The shell is declared before
    // it and so outlives the registration.
    std::optional<TQelServiceRegistration<IQelShellServices>> registration(
        std::in_place, QelShellServicesSlot, shell);
    TMemSegment other;
    other.Type = hstOther;
    // A factor this small must not lead to a call; the window then keeps its own size.
    shell.Scale = 0.45;
    auto unscaled = TfrmQelHistory::Prepare(other);
    EXPECT_TRUE(shell.Scaled.isEmpty());
    shell.Scale = 1.5;
    auto scaled = TfrmQelHistory::Prepare(other);
    registration.reset();
    // Also shows that the first window added no call. It has to stop the test when it fails,
    // because the next lines read entry 0.
    ASSERT_EQ(shell.Scaled.size(), 1);
    // The panel inside the window is handed over for scaling, not the window itself.
    EXPECT_EQ(shell.Scaled.at(0).first, scaled->pnlDesk);
    EXPECT_EQ(shell.Scaled.at(0).second, 1.5);
}

// The window at its default position for a reviewer: the history grid
// itself is the form builder's; here the panel stays empty.
TEST_P(HistoryWindow, Screenshot)
{
    Start();
    TMemSegment grid;
    grid.SelCol = 0;
    grid.SelRow = 0;
    auto form = TfrmQelHistory::Prepare(grid);
    form->show();
    // Lets the layout and the first painting finish before sizes are read and the picture is
    // taken.
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(1000, 700));
    // geometry() counts from the button's parent, so it is moved into the window's coordinates.
    // The expected place leaves 1000 - 910 - 80 = 10 pixels at the right and 700 - 661 - 30 = 9 at
    // the bottom.
    const QRect button = form->btnClose->geometry().translated(
        form->btnClose->parentWidget()->mapTo(form.get(), QPoint()));
    EXPECT_EQ(button, QRect(910, 661, 80, 30));
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
    const QString png = QCoreApplication::applicationDirPath() + "/artifacts/history_window.png";
    ASSERT_TRUE(form->grab().save(png));
    form->close();
}

// A grid segment on a page, with the real grid: its selected record is the
// history's record, and its "H" button opens the window (closed here as
// soon as it shows).
TEST_P(HistoryWindow, RealGridSegmentAndItsHButton)
{
    Start("#gvar_set n=h_grid z=$HISTTABLE()");
    Exec({"create table orders_hist (id varchar(10))"});
    // Comes before the segment is made, so that a real grid body is available for it; the cast
    // further down depends on it.
    QelRegisterGridBody();
    QWidget host;
    host.resize(800, 600);
    host.show();
    TQelPageSegment *seg = AddGridSegmentOnPage(&host);
    seg->SetButtons("H");
    seg->SetDataTable(0, "orders");
    seg->SetDataKey(0, "id");
    auto *body = dynamic_cast<TQelSimpleGridWidget *>(seg->Grid());
    ASSERT_NE(body, nullptr);
    TQelSimpleGrid &grid = body->Grid();
    for (const char *field : {"id", "name"}) {
        TQelSgColumn *column = grid.Columns().Add();
        column->SetCellFieldName(field);
        column->SetWidth(100);
        column->CellVisible = true;
    }
    const char *rows[][2] = {{"K1", "first"}, {"K2", "second"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            grid.DataCells(c, r)->SetPlainText(rows[r][c]);
    // Selects the name in the second row, not the key itself, so the history has to find the key
    // "K2" through column "id".
    body->SetSelectedCol(1);
    body->SetSelectedRow(1);

    IQelHistorySegment &view = seg->HistoryView();
    EXPECT_EQ(view.SegmentType(), hstGrid);
    EXPECT_EQ(view.CellText(0, 1), "K2");
    // Column and row outside the grid give an empty text and no error, as in the segment held in
    // memory.
    EXPECT_EQ(view.CellText(5, 1), "");
    EXPECT_EQ(view.CellText(0, 9), "");
    TQelHistory history(view);
    history.CreateInter(nullptr);
    EXPECT_EQ(history.Inter()->NeedInfo("HistSql", ""),
              FDm->GetHistSqlStatement("", "orders", "id", "K2"));

    int shown = 0;
    // Has to be started before the click, which does not return while the modal window is open.
    // The timer fires in that window's event loop, counts the window if it is the history and
    // closes it. The captured counter is still alive then.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown += dynamic_cast<TfrmQelHistory *>(modal) ? 1 : 0;
            modal->close();
        }
    });
    ASSERT_EQ(seg->HeaderButtons().size(), 1u);
    seg->HeaderButtons()[0]->click();
    EXPECT_EQ(shown, 1);
    // The script was run by the click: it saw the selected record of the real grid and stored its
    // table.
    EXPECT_EQ(Global("h_grid"), "orders");
    EXPECT_EQ(OpenWindows(), 0);
    // Puts the process-wide factories back to empty, so later tests do not get the grid body
    // registered here.
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

} // namespace
