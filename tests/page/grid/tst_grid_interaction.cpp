// Tests of the grid's interaction offscreen with real key and mouse events:
// the keys by column type, the inline editors and their edit events, the
// moves and wraps, the column fill, the mouse toggles, buttons, links,
// header sort and sizing, the editor against row changes, and a
// screenshot of the open editors.
#include "uQelAlignLayout.h"
#include "uQelComboBox.h"
#include "uQelComboHelper.h"
#include "uQelEdit.h"
#include "uQelGridEditors.h"
#include "uQelGridMouse.h"
#include "uQelGridMoves.h"
#include "uQelIconFont.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelSimpleGridWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Declared outside the unnamed namespace on purpose: inside it the same line would declare a
// different function, local to this file, and the link would fail.
TQelPageSegment *AddGridSegmentOnPage(QWidget *AHost);

namespace {

// The edit box takes this as the current day, so the date letters give the same result on any day
// the tests run.
const QDate CToday(2025, 3, 14);

// One call of the page's BeforeEdit or AfterEdit event, with the text and the changed flag as they
// were at that moment, so a test can check how many calls came and in which order.
struct TEdit {
    QString Kind; // "before" or "after"
    QString Text;
    bool Changed;
};

// Gives each test a real grid of a page segment inside a shown window. The grid hangs on the host
// and not on the page, so a test can clear the page and still look at the grid. Tests add columns,
// call Fill, then send events through Key, Type and Click.
class GridInteraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelLoadIconFonts();
        // Must come before the segment is made, since the segment gets its grid widget from the
        // registered factory.
        QelRegisterGridBody();
        FHost = std::make_unique<QWidget>();
        FHost->resize(700, 500);
        FHost->show();
        QelSetPageLog(
            [this](const QString &AType, const QString &AText) { FLog << AType + ": " + AText; });
        FSegment = AddGridSegmentOnPage(FHost.get());
        FPage = FSegment->Parents.Page;
        FGrid = dynamic_cast<TQelSimpleGridWidget *>(FSegment->Grid());
        ASSERT_NE(FGrid, nullptr);
        // Moving the grid to the host keeps it alive when the page is cleared. A widget is hidden
        // when its parent changes, hence the show() further down.
        FGrid->setParent(FHost.get());
        // A fixed font and a fixed geometry keep the row and cell positions the same from run to
        // run.
        FGrid->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        FGrid->setGeometry(10, 10, 600, 300);
        FGrid->show();
        FGrid->Editors().Edit()->Clock = [] { return CToday; };
        // The handlers only record; they leave the text and the other arguments as they are, so
        // the edit runs on as it would without them.
        FPage->BeforeEdit = [this](const TQelPageParents &, QString &AText, bool &, const QString &,
                                   bool AChanged) {
            FEdits.push_back({"before", AText, AChanged});
        };
        FPage->AfterEdit = [this](const TQelPageParents &, QString &AText, bool &, const QString &,
                                  bool AChanged) {
            FEdits.push_back({"after", AText, AChanged});
        };
        FPage->OnSelectCell = [this](const TQelPageParents &) { ++FSelectEvents; };
        // Without an active window no widget gets the keyboard focus, and the checks of hasFocus
        // and of the commit on leaving would fail.
        QApplication::setActiveWindow(FHost.get());
    }
    // Table tests also call this, followed by SetUp, to start each case with a fresh grid. FEdits
    // and FLog are not emptied by that, so their entries add up over the cases.
    void TearDown() override
    {
        // The log function holds a pointer to this fixture, so it is removed first; destroying the
        // widgets may then log nothing into it.
        QelSetPageLog(nullptr);
        FHost.reset();
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // The column belongs to the grid; the returned pointer serves to set further properties before
    // Fill.
    TQelSgColumn *AddColumn(TQelPageCellType AType, double AWidth = 100)
    {
        TQelSgColumn *column = FGrid->Grid().Columns().Add();
        column->SetWidth(AWidth);
        column->CellVisible = true;
        column->SetCellType(AType);
        return column;
    }
    // Rows of texts, one column each; the grid laid out, painted and
    // focused with the first cell selected.
    void Fill(const std::vector<QStringList> &ARows)
    {
        // No rows are added beforehand: asking for a cell with Cells creates its row when needed.
        for (int r = 0; r < int(ARows.size()); ++r)
            for (int c = 0; c < ARows[size_t(r)].size(); ++c)
                Cell(c, r)->SetText(ARows[size_t(r)][c]);
        for (int c = 0; c < FGrid->Grid().Columns().Count(); ++c)
            FGrid->Grid().Cells(rtHeader, c, 0)->SetText(QStringLiteral("H%1").arg(c));
        // The first pass gives the cells their places before one is selected, the second one
        // paints the selection.
        Refresh();
        FGrid->setFocus();
        FGrid->SetSelectedRow(0);
        FGrid->SetSelectedCol(0);
        Refresh();
        // Selecting the first cell above raised the event too; from here on the counter shows only
        // what the test itself does.
        FSelectEvents = 0;
    }
    // The order matters: the layout is computed, then repaint() draws at once, and the painter's
    // rectangles used by CellPoint come from that drawing. Without this call after a change,
    // clicks could go to old places.
    void Refresh()
    {
        FGrid->GridLayout();
        FGrid->repaint();
        QApplication::processEvents();
    }
    TQelSgCell *Cell(int ACol, int ARow) { return FGrid->Grid().Cells(rtDisplayData, ACol, ARow); }
    // Keys go to the edit box while it is open, otherwise to the grid. An open combo is not
    // covered; the tests for it send the key to its list themselves.
    QWidget *Target()
    {
        if (FGrid->Editors().Visible() == ecEdit)
            return FGrid->Editors().Edit();
        return FGrid;
    }
    // One key pressed and released where the focus would be.
    void Key(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier, const QString &AText = {})
    {
        QWidget *target = Target();
        QKeyEvent press(QEvent::KeyPress, AKey, AMods, AText);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, AMods, AText);
        // The target is asked for again, because the press may have opened or closed the editor.
        // When Enter opens the box, its release arrives in the new box, as it would for a user.
        QApplication::sendEvent(Target() == target ? target : Target(), &release);
    }
    void Type(const QString &AText)
    {
        for (const QChar c : AText)
            Key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : int(c.unicode()),
                Qt::NoModifier, QString(c));
    }
    // The centre of the cell as last painted, so Refresh must have run. The painter works in
    // unscaled units, which match the pixels of the desk only at scale 1.
    QPoint CellPoint(TQelGridRowType AType, int ACol, int ARow)
    {
        const QRectF rect =
            FGrid->Painter().DisplayRect(FGrid->Grid().CellIfAny(AType, ACol, ARow));
        return rect.center().toPoint();
    }
    // Without a second point the button is released where it was pressed. A release at exactly 0,0
    // cannot be asked for, since that counts as no point given.
    void Click(QPoint APoint, QPoint ARelease = {})
    {
        QTest::mousePress(FGrid->Desk(), Qt::LeftButton, {}, APoint);
        QTest::mouseRelease(FGrid->Desk(), Qt::LeftButton, {},
                            ARelease.isNull() ? APoint : ARelease);
    }
    // Column first, then row, so "2,0" is the third column of the first row.
    QString Sel() const
    {
        return QStringLiteral("%1,%2").arg(FGrid->SelectedCol()).arg(FGrid->SelectedRow());
    }

    // Owns the page and the grid through Qt's parent links; the three pointers below are borrowed
    // and must not be deleted. After a page clear FSegment must not be used any more.
    std::unique_ptr<QWidget> FHost;
    TQelPageSegment *FSegment = nullptr;
    TQelPage *FPage = nullptr;
    TQelSimpleGridWidget *FGrid = nullptr;
    std::vector<TEdit> FEdits;
    int FSelectEvents = 0;
    QStringList FLog;
};

// Characters on a selected cell without an open editor, by column type.
TEST_F(GridInteraction, CharactersByColumnType)
{
    struct TCase {
        TQelPageCellType Type;
        QString Before, Typed;
        QString After;      // the cell's text afterwards
        bool Editor;        // an edit box is open
        QString EditorText; // its text
    };
    const TCase cases[] = {
        {ctDate, "", "h", "14.03.2025", false, ""},
        {ctDate, "", "G", "13.03.2025", false, ""},
        {ctDate, "", "\u00fc", "16.03.2025", false, ""},
        {ctDate, "", "x", "", false, ""},
        {ctInt, "", "5", "", true, "5"},
        {ctInt, "", "-", "", true, "-"},
        {ctText, "", "(", "", true, "("},
        {ctText, "old", " ", "old", false, ""},
        {ctCurr, "", "a", "", false, ""},
        {ctBool, "N", " ", "Y", false, ""},
        {ctBool, "N", "j", "Y", false, ""},
        {ctBool, "Y", "n", "N", false, ""},
        {ctRadio, "N", " ", "Y", false, ""},
        {ctTodo, "", "a", "A", false, ""},
        {ctTodo, "A", "r", "R", false, ""},
        {ctTriPlus, "", "p", "+", false, ""},
        {ctTriPlus, "+", "m", "-", false, ""},
        {ctTriEx, "", "q", "?", false, ""},
        {ctTriEx, "?", "e", "!", false, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(int(c.Type)).arg(c.Typed).toStdString());
        TearDown();
        SetUp();
        AddColumn(c.Type);
        Fill({{c.Before}});
        Type(c.Typed);
        EXPECT_EQ(Cell(0, 0)->Text(), c.After);
        ASSERT_EQ(FGrid->VisibleEditComp(), c.Editor ? ecEdit : ecNone);
        if (c.Editor) {
            EXPECT_EQ(FGrid->Editors().Edit()->text(), c.EditorText);
            // The cursor stands behind the first character, so the next one typed follows it and
            // does not replace it.
            EXPECT_EQ(FGrid->Editors().Edit()->cursorPosition(), c.EditorText.size());
        }
        // The flag must agree with the text: it stays off where the key was refused, and also
        // where an editor is merely open.
        EXPECT_EQ(Cell(0, 0)->HasChanged(), c.After != c.Before);
    }
}

// Enter opens, its release does not commit; the next Enter commits through
// BeforeEdit and AfterEdit and moves one row down.
TEST_F(GridInteraction, EnterOpensThenCommitsAndMovesDown)
{
    AddColumn(ctText);
    Fill({{"a"}, {"b"}});
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    EXPECT_EQ(FPage->GridStatus, gsEditing);
    // Enter selects the whole old text, so the typed "xy" replaces "a". F2 behaves differently and
    // puts the cursor at the end.
    EXPECT_EQ(FGrid->Editors().Edit()->selectedText(), "a");
    Type("xy");
    // What is typed lives in the edit box alone until the commit; the cell still has its old text.
    EXPECT_EQ(Cell(0, 0)->Text(), "a");
    Key(Qt::Key_Return);
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "xy");
    EXPECT_EQ(Sel(), "0,1");
    // One commit raises exactly one pair of events, and opening the editor raises none.
    ASSERT_EQ(FEdits.size(), 2u);
    EXPECT_EQ(FEdits[0].Kind, "before");
    EXPECT_EQ(FEdits[0].Text, "xy");
    EXPECT_TRUE(FEdits[0].Changed);
    EXPECT_EQ(FEdits[1].Kind, "after");
    EXPECT_NE(FPage->GridStatus, gsEditing);
    EXPECT_TRUE(FGrid->hasFocus());
}

// Commits by each way out of the edit box; Esc and read-only never save.
TEST_F(GridInteraction, WaysOutOfTheEditBox)
{
    struct TCase {
        const char *Name;
        TQelPageCellType Type;
        bool ReadOnly;
        QString Typed;
        int Key;
        Qt::KeyboardModifiers Mods;
        QString Stored;
        QString Selection;
    };
    // Six digits become 01.01.25 and eight become 01.01.2025 on leaving the box. Backtab stores
    // too, but from the first cell there is no way back, so the selection stays at 0,0.
    const TCase cases[] = {
        {"tab", ctText, false, "q", Qt::Key_Tab, Qt::NoModifier, "q", "1,0"},
        {"backtab", ctText, false, "q", Qt::Key_Backtab, Qt::ShiftModifier, "q", "0,0"},
        {"esc", ctText, false, "q", Qt::Key_Escape, Qt::NoModifier, "old", "0,0"},
        {"six-digit date", ctDate, false, "010125", Qt::Key_Tab, Qt::NoModifier, "01.01.25", "1,0"},
        {"eight-digit date", ctDate, false, "01012025", Qt::Key_Tab, Qt::NoModifier, "01.01.2025",
         "1,0"},
        {"read-only", ctText, true, "", Qt::Key_Tab, Qt::NoModifier, "old", "1,0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        AddColumn(c.Type);
        AddColumn(ctText);
        // A date cell starts empty because "old" is not a date.
        Fill({{c.Type == ctDate ? "" : "old", "r"}, {"x", "y"}});
        // Set before the editor opens, since the box takes over the lock when it is shown.
        Cell(0, 0)->SetReadOnly(c.ReadOnly);
        // F2 opens every cell, a read-only one read-only.
        Key(Qt::Key_F2);
        ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
        EXPECT_EQ(FGrid->Editors().Edit()->isReadOnly(), c.ReadOnly);
        EXPECT_EQ(FGrid->Editors().Edit()->cursorPosition(),
                  FGrid->Editors().Edit()->text().size());
        // clear() works from code even on a read-only box. In the read-only case the box is
        // therefore empty when Tab is pressed, and the cell must still keep "old".
        FGrid->Editors().Edit()->clear();
        Type(c.Typed);
        Key(c.Key, c.Mods);
        EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
        EXPECT_EQ(Cell(0, 0)->Text(), c.Type == ctDate && c.Stored == "old" ? "" : c.Stored);
        EXPECT_EQ(Sel(), c.Selection);
    }
}

// A value the cell refuses keeps the editor open with the typed text and
// the message at the cell; the cell keeps its value; Esc ends it.
TEST_F(GridInteraction, RefusedValueKeepsTheEditorOpen)
{
    AddColumn(ctText);
    Fill({{"12"}, {"x"}});
    // The type is changed on the cell alone while the column stays a text column. The keys follow
    // the column and let text in, and the refusal comes from the cell when it is to store the
    // value.
    Cell(0, 0)->SetCellType(ctCurr);
    Key(Qt::Key_Return);
    FGrid->Editors().Edit()->setText("abc");
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    // Nothing is lost by a refusal: the typed text stays for correction and the selection does not
    // move down as it would after a commit.
    EXPECT_EQ(FGrid->Editors().Edit()->text(), "abc");
    EXPECT_EQ(FGrid->Editors().Message(), "Not a number: abc");
    EXPECT_EQ(Cell(0, 0)->Text(), "12");
    EXPECT_EQ(Sel(), "0,0");
    // A click elsewhere does not go on either.
    Click(CellPoint(rtDisplayData, 0, 1));
    EXPECT_EQ(Sel(), "0,0");
    Key(Qt::Key_Escape);
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "12");
    EXPECT_TRUE(FGrid->Editors().Message().isEmpty());
    // A refused value is told to the user at the cell and is not written to the page log as an
    // error.
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// A number cell takes a typed number only when it holds it exactly: the
// editor stays open with the text as typed and says why, the cell keeps
// its value.
TEST_F(GridInteraction, NumberCellsHoldTheirRangeExactlyOrRefuseTheTypedText)
{
    struct TCase {
        TQelPageCellType Type;
        const char *Typed;
        const char *Stored; // nullptr: refused with Message
        const char *Message;
    };
    // The limits are those of a signed 64-bit number of the smallest unit: 9223372036854775807
    // hundredths are 92233720368547758,07, and with four decimals the same number is
    // 922337203685477,5807. Dots between thousands are dropped. 12,345 is refused rather than
    // rounded, but 12,340 passes because the extra digit is a zero.
    const TCase cases[] = {
        {ctCurrInt, "92.233.720.368.547.758,07", "92233720368547758,07", nullptr},
        {ctCurrInt, "-92233720368547758,08", "-92233720368547758,08", nullptr},
        {ctCurrInt, "92233720368547758,08", nullptr,
         "'92233720368547758,08' is outside the range -92.233.720.368.547.758,08 to "
         "92.233.720.368.547.758,07"},
        {ctCurrInt, "-92233720368547758,09", nullptr,
         "'-92233720368547758,09' is outside the range -92.233.720.368.547.758,08 to "
         "92.233.720.368.547.758,07"},
        {ctCurrInt, "99999999999999999999", nullptr,
         "'99999999999999999999' is outside the range -92.233.720.368.547.758,08 to "
         "92.233.720.368.547.758,07"},
        {ctCurrInt, "12,345", nullptr, "'12,345' has more than 2 decimals"},
        {ctCurrInt, "12,340", "12,34", nullptr},
        {ctCurrInt, "125", "125,00", nullptr},
        {ctInt, "9223372036854775807", "9223372036854775807", nullptr},
        {ctInt, "-9223372036854775808", "-9223372036854775808", nullptr},
        {ctInt, "9223372036854775808", nullptr,
         "'9223372036854775808' is outside the range -9.223.372.036.854.775.808 to "
         "9.223.372.036.854.775.807"},
        {ctInt, "-9223372036854775809", nullptr,
         "'-9223372036854775809' is outside the range -9.223.372.036.854.775.808 to "
         "9.223.372.036.854.775.807"},
        {ctCurr, "922337203685477,5807", "922337203685477,5807", nullptr},
        {ctCurr, "922337203685477,5808", nullptr,
         "'922337203685477,5808' is outside the range -922.337.203.685.477,5808 to "
         "922.337.203.685.477,5807"},
        {ctCurr4, "1,23456", nullptr, "'1,23456' has more than 4 decimals"},
    };
    AddColumn(ctText, 200);
    Fill({{"1"}, {"x"}});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        // Column and cell get the type together, because the keys look at the column and the check
        // of the value looks at the cell.
        FGrid->Grid().Columns().Items(0)->SetCellType(c.Type);
        Cell(0, 0)->SetCellType(c.Type);
        Cell(0, 0)->SetText("1");
        // A commit by Enter moves the selection one row down, so each round has to go back to the
        // first cell.
        FGrid->SetSelectedRow(0);
        FGrid->SetSelectedCol(0);
        Key(Qt::Key_F2);
        ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
        // The text is put in whole, so the check on commit is tested and not the filter for single
        // keys.
        FGrid->Editors().Edit()->setText(c.Typed);
        Key(Qt::Key_Return);
        if (c.Stored) {
            EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
            EXPECT_EQ(Cell(0, 0)->Text(), c.Stored);
            continue;
        }
        ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
        EXPECT_EQ(FGrid->Editors().Edit()->text(), c.Typed);
        EXPECT_EQ(FGrid->Editors().Message(), c.Message);
        EXPECT_EQ(Cell(0, 0)->Text(), "1");
        // Closes the refused editor; left open, it would hold on to its cell and spoil the next
        // round.
        Key(Qt::Key_Escape);
        EXPECT_EQ(Cell(0, 0)->Text(), "1");
    }
}

// Moves and wraps; a column without width or not visible is skipped.
TEST_F(GridInteraction, MovesAndWraps)
{
    AddColumn(ctText);
    // The hidden column has index 1, so moves go between 0 and 2 and a "1" as column never appears
    // in the table.
    AddColumn(ctText)->CellVisible = false;
    AddColumn(ctText);
    Fill({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    struct TStep {
        int Key;
        Qt::KeyboardModifiers Mods;
        QString Selection;
    };
    // The steps form a chain, each starting where the last one ended. Tab and the arrows wrap at
    // the end of a row: Tab from 2,0 goes to 0,1 and Left leads back. At the first and last cell
    // of the grid they stay put, and the page keys keep the column.
    const TStep steps[] = {
        {Qt::Key_Right, {}, "2,0"},  {Qt::Key_Tab, {}, "0,1"},
        {Qt::Key_Left, {}, "2,0"},   {Qt::Key_Down, {}, "2,1"},
        {Qt::Key_Down, {}, "2,2"},   {Qt::Key_Down, {}, "2,2"},
        {Qt::Key_Tab, {}, "2,2"},    {Qt::Key_Home, {}, "0,2"},
        {Qt::Key_End, {}, "2,2"},    {Qt::Key_Home, Qt::ControlModifier, "0,0"},
        {Qt::Key_Up, {}, "0,0"},     {Qt::Key_Backtab, Qt::ShiftModifier, "0,0"},
        {Qt::Key_Escape, {}, "0,0"}, {Qt::Key_End, Qt::ControlModifier, "2,2"},
        {Qt::Key_PageUp, {}, "2,0"}, {Qt::Key_PageDown, {}, "2,2"},
    };
    for (const TStep &step : steps) {
        Key(step.Key, step.Mods);
        EXPECT_EQ(Sel(), step.Selection) << step.Key;
    }
    // None of these keys may open an editor, Escape without an open one included.
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_GT(FSelectEvents, 0);
    // IgnoreNextRow: the next one-row move down only clears it.
    FGrid->SetSelectedRow(0);
    FGrid->IgnoreNextRow = true;
    Key(Qt::Key_Down);
    EXPECT_EQ(FGrid->SelectedRow(), 0);
    EXPECT_FALSE(FGrid->IgnoreNextRow);
}

// The column fill by Ctrl keys, both plus and minus key forms.
TEST_F(GridInteraction, ColumnFill)
{
    struct TCase {
        const char *Name;
        int Key;
        QString Text;
        Qt::KeyboardModifiers Mods;
        QStringList After;
        int SelectedRow;
    };
    const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
    // The column starts as 0 1 2 7 4 5 6 7 8 9 with the 7 in row 3 selected. Plus counts up
    // towards the top, so rows 2, 1 and 0 become 8, 9 and 10, and minus gives 6, 5 and 4.
    // Ctrl+Down without Shift copies to the next row only and moves there. The plus of the keypad
    // fills nothing.
    const TCase cases[] = {
        {"down", Qt::Key_Down, "", cs, {"0", "1", "2", "7", "7", "7", "7", "7", "7", "7"}, 3},
        {"up", Qt::Key_Up, "", cs, {"7", "7", "7", "7", "4", "5", "6", "7", "8", "9"}, 3},
        {"plus", Qt::Key_Plus, "+", cs, {"10", "9", "8", "7", "4", "5", "6", "7", "8", "9"}, 3},
        {"shifted plus",
         Qt::Key_Asterisk,
         "*",
         cs,
         {"10", "9", "8", "7", "4", "5", "6", "7", "8", "9"},
         3},
        {"minus", Qt::Key_Minus, "-", cs, {"4", "5", "6", "7", "4", "5", "6", "7", "8", "9"}, 3},
        {"shifted minus",
         Qt::Key_Underscore,
         "_",
         cs,
         {"4", "5", "6", "7", "4", "5", "6", "7", "8", "9"},
         3},
        {"ctrl down",
         Qt::Key_Down,
         "",
         Qt::ControlModifier,
         {"0", "1", "2", "7", "7", "5", "6", "7", "8", "9"},
         4},
        {"keypad plus",
         Qt::Key_Plus,
         "+",
         cs | Qt::KeypadModifier,
         {"0", "1", "2", "7", "4", "5", "6", "7", "8", "9"},
         3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        AddColumn(ctInt);
        std::vector<QStringList> rows;
        // Row 3 holds 7 instead of 3, so a copied value can be told from the numbers that were
        // there before.
        for (int r = 0; r < 10; ++r)
            rows.push_back({QString::number(r == 3 ? 7 : r)});
        Fill(rows);
        // Has to come after Fill, which selects row 0.
        FGrid->SetSelectedRow(3);
        Key(c.Key, c.Mods, c.Text);
        QStringList after;
        for (int r = 0; r < 10; ++r)
            after << Cell(0, r)->Text();
        EXPECT_EQ(after, c.After);
        EXPECT_EQ(FGrid->SelectedRow(), c.SelectedRow);
    }
}

// The fill skips read-only cells and does nothing from a read-only cell;
// Ctrl+minus in an editor commits and refills.
TEST_F(GridInteraction, FillRespectsReadOnlyAndCommitsFromTheEditor)
{
    AddColumn(ctCurr);
    Fill({{"1"}, {"2"}, {"3"}});
    Cell(0, 1)->SetReadOnly(true);
    // The fill steps over the locked row 1 and goes on behind it, so row 2 still gets the "1".
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Cell(0, 1)->Text(), "2");
    EXPECT_EQ(Cell(0, 2)->Text(), "1");
    // Row 1 holds "2" and is locked; had it been used as a source, row 0 would now show "2".
    FGrid->SetSelectedRow(1);
    Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Cell(0, 0)->Text(), "1");
    FGrid->SetSelectedRow(2);
    // A minus sign without Ctrl is the start of a number and opens the editor.
    Type("-");
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    Type("5");
    EXPECT_EQ(FGrid->Editors().Edit()->text(), "-5");
    // With Ctrl held the same key is a command. It must not be typed into the box as well, or the
    // cell would get "-5-" and refuse it.
    Key(Qt::Key_Minus, Qt::ControlModifier, "-");
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 2)->Text(), "-5");
}

// Mouse: toggles on the same cell, selection, drag-drop, button and link.
TEST_F(GridInteraction, MouseOnCells)
{
    AddColumn(ctBool);
    AddColumn(ctButton);
    AddColumn(ctLink)->CellCommand = "#open";
    Fill({{"N", "B", "L1"}, {"N", "B", "L2"}});
    QStringList events;
    // Row numbers are recorded with the events, so the list shows both the order and which cell
    // each event came from.
    FPage->OnCellButton = [&](const TQelPageParents &AP) {
        events << QString("button %1").arg(AP.Row->RowIndex);
    };
    FPage->OnPageDragDropCell = [&](const TQelPageParents &ADrag, const TQelPageParents &ADrop) {
        events << QString("drop %1>%2").arg(ADrag.Row->RowIndex).arg(ADrop.Row->RowIndex);
    };
    Click(CellPoint(rtDisplayData, 0, 1));
    EXPECT_EQ(Cell(0, 1)->Text(), "Y");
    EXPECT_EQ(Sel(), "0,1");
    Click(CellPoint(rtDisplayData, 1, 0));
    // Pressed on row 0 and released on row 1, this is a drag. It raises the drop event and toggles
    // neither cell: row 0 keeps "N" and row 1 keeps the "Y" from the first click.
    Click(CellPoint(rtDisplayData, 0, 0), CellPoint(rtDisplayData, 0, 1));
    EXPECT_EQ(Cell(0, 0)->Text(), "N");
    EXPECT_EQ(Cell(0, 1)->Text(), "Y");
    Click(CellPoint(rtDisplayData, 2, 1));
    EXPECT_EQ(events, QStringList({"button 0", "drop 0>1"}));
    // A click on a link only puts a task into the page's list, together with the cell's text and
    // the column's command; nothing is carried out during the mouse event.
    EXPECT_TRUE(FPage->TimerTaskList().contains("link"));
    EXPECT_EQ(FPage->LinkValue(), "L2");
    EXPECT_EQ(FPage->LinkCommand(), "#open");
}

// A button handler that clears the page: the grid touches only itself.
TEST_F(GridInteraction, ButtonHandlerClearingThePage)
{
    AddColumn(ctButton);
    Fill({{"B"}});
    // Shows later whether the grid itself was deleted, which a plain pointer could not tell.
    QPointer<TQelSimpleGridWidget> grid(FGrid);
    // The handler removes the segment, and with it the grid's links to the page, while the grid is
    // still working on the click.
    FPage->OnCellButton = [&](const TQelPageParents &) { FPage->Clear(); };
    Click(CellPoint(rtDisplayData, 0, 0));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(grid.isNull()); // the host holds it here
    // The grid has let go of its segment, so later events cannot follow a pointer to a deleted
    // one.
    EXPECT_EQ(grid->Grid().Parents.Segment, nullptr);
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// An edit handler that clears the page ends the edit without storing.
TEST_F(GridInteraction, EditHandlerClearingThePage)
{
    AddColumn(ctText);
    Fill({{"a"}});
    QPointer<TQelSimpleGridWidget> grid(FGrid);
    // Replaces the recording handler of the fixture. The page is gone when the grid gets control
    // back in the middle of the commit, before the text would be stored.
    FPage->BeforeEdit = [&](const TQelPageParents &, QString &, bool &, const QString &, bool) {
        FPage->Clear();
    };
    Key(Qt::Key_F2);
    Type("z");
    Key(Qt::Key_Tab);
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid->VisibleEditComp(), ecNone);
    // The box held "az", but the handler ended the edit, so the cell keeps "a".
    EXPECT_EQ(grid->Grid().Cells(rtDisplayData, 0, 0)->Text(), "a");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(grid->Grid().Parents.Segment, nullptr);
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// A double click opens the editor, which stays open after the release.
TEST_F(GridInteraction, DoubleClickOpensTheEditor)
{
    AddColumn(ctText);
    Fill({{"a"}, {"b"}});
    const QPoint point = CellPoint(rtDisplayData, 0, 1);
    QTest::mouseDClick(FGrid->Desk(), Qt::LeftButton, {}, point);
    // The release arrives when the editor is already open; it must not be taken for a click that
    // ends the edit.
    QTest::mouseRelease(FGrid->Desk(), Qt::LeftButton, {}, point);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    EXPECT_EQ(FGrid->Editors().Edit()->text(), "b");
    EXPECT_EQ(Sel(), "0,1");
    EXPECT_EQ(FGrid->Editors().Edit()->geometry(), FGrid->CellWidgetRect(Cell(0, 1)));
}

// Header: a click sorts; dragging the right edge sizes (at least 5,
// stretch 0) and reports the resize.
TEST_F(GridInteraction, HeaderSortAndSizing)
{
    // The stretch is set so that the drag below can be seen to remove it; a stretching column
    // would not keep the width given by the user.
    AddColumn(ctText)->SetStretch(1);
    AddColumn(ctText);
    Fill({{"b", "1"}, {"a", "2"}, {"c", "3"}});
    int resized = 0;
    FPage->OnResizeCell = [&](const TQelPageParents &) { ++resized; };
    Click(CellPoint(rtHeader, 0, 0));
    Refresh();
    EXPECT_EQ(Cell(0, 0)->Text() + Cell(0, 1)->Text() + Cell(0, 2)->Text(), "abc");
    const QRectF header = FGrid->Painter().DisplayRect(FGrid->Grid().CellIfAny(rtHeader, 0, 0));
    // One pixel inside the right border is close enough for sizing, while the middle of the
    // header, clicked above, sorts.
    const QPoint edge(int(header.right()) - 1, int(header.center().y()));
    QTest::mouseMove(FGrid->Desk(), edge);
    EXPECT_EQ(FGrid->Desk()->cursor().shape(), Qt::SplitHCursor);
    // Released at x 2, the column would be only about 2 wide, so the lower limit of 5 applies.
    Click(edge, QPoint(2, edge.y()));
    EXPECT_EQ(FGrid->Grid().Columns().Items(0)->GetWidthValue(), 5);
    EXPECT_EQ(FGrid->Grid().Columns().Items(0)->Stretch(), 0);
    EXPECT_EQ(resized, 1);
    // The drag must not count as a header click too: a second sort would turn the order round and
    // put "c" first.
    EXPECT_EQ(Cell(0, 0)->Text() + Cell(0, 1)->Text(), "ab");
}

// A click on a header sorts; the selection stays on its record, not on
// its row number, and the typed amount shows as a loaded one.
TEST_F(GridInteraction, TheSelectionFollowsItsRecordThroughASort)
{
    AddColumn(ctText);
    AddColumn(ctCurrInt);
    Fill({{"b", "1,00"}, {"a", "2,00"}, {"c", "3,00"}});
    FGrid->SetSelectedRow(2);
    FGrid->SetSelectedCol(1);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("125");
    Key(Qt::Key_Return);
    // Typed as "125", the amount is stored with two decimals, in the same form as the amounts
    // filled in at the start. The last row is selected, so Enter has no row to move down to.
    EXPECT_EQ(Cell(1, 2)->Text(), "125,00");
    FGrid->SetSelectedRow(0); // "b"
    // The record "b" moves from row 0 to row 1 with the first click and stays in the middle with
    // the second. Had the selection kept its row number 0, it would show "a" and then "c".
    for (const char *order : {"abc", "cba"}) {
        Click(CellPoint(rtHeader, 0, 0));
        Refresh();
        EXPECT_EQ(Cell(0, 0)->Text() + Cell(0, 1)->Text() + Cell(0, 2)->Text(), order);
        EXPECT_EQ(Cell(0, FGrid->SelectedRow())->Text(), "b") << order;
    }
}

// Hover hints: enter for a cell with a hint, leave elsewhere.
TEST_F(GridInteraction, HoverHints)
{
    AddColumn(ctText);
    Fill({{"a"}, {"b"}});
    Cell(0, 0)->SetHint("first");
    QStringList events;
    FPage->OnHintMouseEnter = [&](QObject *) { events << "enter"; };
    FPage->OnHintMouseLeave = [&](QObject *) { events << "leave"; };
    QTest::mouseMove(FGrid->Desk(), CellPoint(rtDisplayData, 0, 0));
    EXPECT_EQ(FGrid->toolTip(), "first");
    // The second cell has no hint, so moving there raises leave. The third move, to a place
    // without a cell, raises it once more although no hint was showing.
    QTest::mouseMove(FGrid->Desk(), CellPoint(rtDisplayData, 0, 1));
    QTest::mouseMove(FGrid->Desk(), QPoint(500, 250));
    EXPECT_EQ(events, QStringList({"enter", "leave", "leave"}));
    EXPECT_EQ(FGrid->HoverCell(), nullptr);
}

// Row-list changes commit the open editor into its row first.
TEST_F(GridInteraction, SortAndDeleteWhileEditing)
{
    AddColumn(ctText);
    Fill({{"b"}, {"a"}, {"c"}});
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("z");
    FGrid->Grid().Columns().Items(0)->ToggleSort();
    // The sort first stores "z" in the row where the editing began and then sorts a, c, z, so the
    // text is found in row 2. In the other order it could land in whichever row had come to that
    // place.
    FGrid->Grid().SortRows(FGrid->Grid().Columns().SortStack());
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 2)->Text(), "z");
    FGrid->SetSelectedRow(2);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("y");
    // The row being edited is the one deleted; the editor must be closed before the row goes, or
    // it would point at a cell that no longer exists.
    FGrid->Grid().DeleteRow(2);
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    Refresh();
    EXPECT_EQ(FGrid->Grid().RowCount(rtDisplayData), 2);
    // A column removed under the open editor: nothing is written anywhere.
    AddColumn(ctText);
    Cell(1, 0)->SetText("keep");
    Refresh();
    FGrid->SetSelectedRow(0);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("lost");
    // With column 0 gone the second column moves to index 0. An editor that remembered only its
    // column number would now write "lost" over "keep".
    FGrid->Grid().Columns().Delete(0);
    Refresh();
    // Asks for the edit to be stored, so the unchanged cell shows that the grid itself noticed the
    // missing cell.
    FGrid->HideEdit(true);
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "keep");
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// Focus leaving for a widget outside the grid commits the edit.
TEST_F(GridInteraction, FocusOutsideCommits)
{
    AddColumn(ctText);
    Fill({{"a"}});
    // A child of the host and not of the grid, as focus moving within the grid would be another
    // case.
    auto *button = new QPushButton("x", FHost.get());
    button->show();
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("q");
    button->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "q");
}

// The lookup combo: filled by key, commits only a pick.
TEST_F(GridInteraction, LookupCombo)
{
    TQelComboHelper list;
    // The first value is what the combo shows and the second what the cell stores: a cell with "r"
    // opens the combo at "Red".
    list.AddGuidItem("Red", "r");
    list.AddGuidItem("Green", "g");
    TQelSgColumn *column = AddColumn(ctLookup);
    column->CellLookupHelper = &list;
    Fill({{"r"}, {"g"}});
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecCombo);
    QComboBox *combo = FGrid->Editors().Combo();
    EXPECT_EQ(combo->currentText(), "Red");
    // Closed without a pick, the combo changes nothing and the selection stays on the same cell,
    // so Enter can open it there again.
    combo->hidePopup();
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "r");
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecCombo);
    combo->setCurrentIndex(1);
    // Setting the index from code is not a pick by the user. The activated signal that a real
    // choice would send is therefore sent by hand before the list closes.
    emit combo->activated(1);
    combo->hidePopup();
    EXPECT_EQ(Cell(0, 0)->Text(), "g");
    // One pair of events for the pick; closing the list without one raised none.
    EXPECT_EQ(FEdits.size(), 2u);
}

// Ctrl+C: the cell's text; Ctrl+Shift+C the rows with the header.
TEST_F(GridInteraction, CopyKeys)
{
    AddColumn(ctText);
    AddColumn(ctText);
    // A tab or newline inside a cell becomes a blank, otherwise it would be read as a new column
    // or row where the text is pasted.
    Fill({{"a\tb", "c"}, {"d", "e\nf"}});
    Cell(1, 0)->SetPassword(true);
    Key(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(QApplication::clipboard()->text(), "a b");
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    // The header texts H0 and H1 come from Fill. The password cell is copied as an empty field:
    // its place is kept but its text is not given out.
    EXPECT_EQ(QApplication::clipboard()->text(), "H0\tH1\na b\t\nd\te f");
}

// A linked memo shows the text of the visible record's cell (filter on)
// and is written back into the cell it was loaded from.
TEST_F(GridInteraction, LinkedMemoFollowsTheFilteredRecord)
{
    TQelSgColumn *column = AddColumn(ctText);
    AddColumn(ctMemo);
    Fill({{"a", "memo a"}, {"b", "memo b"}, {"c", "memo c"}});
    TQelPageSegment *memo = FSegment->Parents.Segments->Add();
    memo->SetSegmentType(stMemo);
    FGrid->Grid().Columns().Items(1)->LinkedSegment = memo;
    // The link was written straight into the column, so the mark that linked columns exist is set
    // by hand as well.
    FGrid->Grid().Columns().HasLinkedColumns = true;
    (void)column;
    // Takes the selection away first, so that selecting row 0 below is a real change and loads the
    // memo.
    FGrid->SetSelectedRow(-1);
    // Display row 0 now stands for data row 2 and display row 1 for data row 0. Using the display
    // number on the data rows would load "memo a" instead of "memo c".
    FGrid->Grid().SetFilteredRows({FGrid->Grid().Rows(rtData, 2), FGrid->Grid().Rows(rtData, 0)});
    FGrid->SetSelectedRow(0);
    EXPECT_EQ(memo->Lines().join("\n"), "memo c");
    EXPECT_EQ(memo->LinkedCell, FGrid->Grid().DataCells(1, 2));
    memo->SetLinkedText("changed");
    // SetLinkedText counts as loading and leaves the flag off, so the user's change has to be
    // imitated here.
    memo->SetHasChanged(true);
    // Moving on writes the memo back into data row 2, the cell it came from, before the text of
    // data row 0 is loaded.
    Key(Qt::Key_Down);
    EXPECT_EQ(FGrid->Grid().DataCells(1, 2)->Text(), "changed");
    EXPECT_TRUE(FGrid->Grid().DataCells(1, 2)->HasChanged());
    EXPECT_EQ(memo->Lines().join("\n"), "memo a");
    // Loading the next record starts with a clean flag; otherwise the following move would write
    // the text back without a change.
    EXPECT_FALSE(memo->HasChanged());
}

// The editor follows its cell and is committed when the cell leaves the
// desk.
TEST_F(GridInteraction, EditorFollowsAndLeavesWithItsCell)
{
    AddColumn(ctText);
    std::vector<QStringList> rows;
    for (int r = 0; r < 40; ++r)
        rows.push_back({QString::number(r)});
    Fill(rows);
    // Forty rows do not fit into the height of 300, so the grid scrolls by itself.
    ASSERT_TRUE(FGrid->VertBarShown());
    FGrid->SetSelectedRow(2);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("moved");
    // After this small scroll row 2 is still in view, so the editor stays open and moves along
    // with its cell.
    FGrid->verticalScrollBar()->setValue(1);
    FGrid->repaint();
    QApplication::processEvents();
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    EXPECT_EQ(FGrid->Editors().Edit()->geometry(), FGrid->CellWidgetRect(Cell(0, 2)));
    // Now row 2 is above the visible part. The edit is stored in that row and the box closes,
    // rather than floating over another cell.
    FGrid->verticalScrollBar()->setValue(10);
    FGrid->repaint();
    QApplication::processEvents();
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 2)->Text(), "moved");
}

// In a value list the keys follow the column's type, the mouse the cell's.
TEST_F(GridInteraction, ValueListBoolCellToggledByMouseOnly)
{
    // A separate grid with empty parents, so nothing from a page is needed. The fixture's Key and
    // Click aim at FGrid, which is why the events below are sent directly.
    auto *grid = new TQelSimpleGridWidget(FHost.get(), TQelPageParents(), stValueList);
    grid->setGeometry(10, 320, 400, 100);
    grid->show();
    TQelSgColumn *column = grid->Grid().Columns().Add();
    column->SetWidth(100);
    column->CellVisible = true;
    TQelSgCell *cell = grid->Grid().DataCells(0, 0);
    // Only the cell is a tick cell; the column keeps its default type. The space key therefore
    // does not toggle, while the click does.
    cell->SetCellType(ctBool);
    cell->SetText("N");
    cell->SetVisible(true);
    grid->GridLayout();
    grid->repaint();
    QApplication::processEvents();
    grid->setFocus();
    grid->SetSelectedRow(0);
    grid->SetSelectedCol(0);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(grid, &space);
    EXPECT_EQ(cell->Text(), "N");
    EXPECT_EQ(grid->VisibleEditComp(), ecNone);
    const QPoint point = grid->Painter().DisplayRect(cell).center().toPoint();
    // An empty rectangle would mean that the cell was not painted, and the click after it would
    // prove nothing.
    ASSERT_FALSE(grid->Painter().DisplayRect(cell).isEmpty());
    QTest::mouseClick(grid->Desk(), Qt::LeftButton, {}, point);
    EXPECT_EQ(cell->Text(), "Y");
}

// In a value list a cell keeps its own type under a typed column: no
// editor opens on a toggled cell, nor under a tick or tri-state column; a
// to-do or radio column leaves it to the cell, so its text cell is typed.
TEST_F(GridInteraction, ValueListEditorByCellAndColumnType)
{
    // The editor opens only when the cell itself is a text cell and the column is not one of the
    // tick or tri-state types: a text cell under ctTodo opens, one under ctBool does not, and a
    // ctBool cell under ctText does not either.
    const struct {
        TQelPageCellType Column, Cell;
        bool Opens;
    } cases[] = {
        {ctText, ctText, true},   {ctTodo, ctText, true},   {ctRadio, ctText, true},
        {ctBool, ctText, false},  {ctBool2, ctText, false}, {ctTriPlus, ctText, false},
        {ctTriEx, ctText, false}, {ctText, ctBool, false},  {ctText, ctBool2, false},
        {ctText, ctTodo, false},  {ctText, ctRadio, false}, {ctText, ctTriPlus, false},
        {ctText, ctTriEx, false}, {ctTodo, ctTodo, false},  {ctRadio, ctRadio, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.Column << " cell " << c.Cell);
        // The host is the parent, but the grid is deleted at the end of each round, which also
        // takes it out of the host's children, so it is not deleted twice.
        auto grid =
            std::make_unique<TQelSimpleGridWidget>(FHost.get(), TQelPageParents(), stValueList);
        grid->setGeometry(10, 320, 400, 100);
        grid->show();
        TQelSgColumn *column = grid->Grid().Columns().Add();
        column->SetWidth(100);
        column->CellVisible = true;
        column->SetCellType(c.Column);
        TQelSgCell *cell = grid->Grid().DataCells(0, 0);
        cell->SetCellType(c.Cell);
        cell->SetText("x");
        cell->SetVisible(true);
        grid->GridLayout();
        grid->repaint();
        QApplication::processEvents();
        grid->SetSelectedRow(0);
        grid->SetSelectedCol(0);
        // The editor is asked for directly, since a key would first pass the rules by column type
        // and could hide which rule refused.
        grid->Editors().ShowEdit(false);
        EXPECT_EQ(grid->VisibleEditComp(), c.Opens ? ecEdit : ecNone);
    }
}

// Tab closing the combo commits the pick and moves to the next cell.
TEST_F(GridInteraction, TabClosesTheComboAndMoves)
{
    TQelComboHelper list;
    list.AddGuidItem("Red", "r");
    list.AddGuidItem("Green", "g");
    AddColumn(ctLookup)->CellLookupHelper = &list;
    AddColumn(ctText);
    Fill({{"r", "x"}});
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecCombo);
    QComboBox *combo = FGrid->Editors().Combo();
    // Only the highlighted line in the open list is moved, as the arrow keys would do; the combo's
    // own index is not set. Tab must take this line as the pick.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    ASSERT_TRUE(FGrid->Editors().Combo()->IsDroppedDown());
    ASSERT_TRUE(FGrid->Editors().Combo()->TabCloses);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // While the list is open the keys go to its view, so the Tab is sent there and not through
    // Key.
    QApplication::sendEvent(combo->view(), &tab);
    EXPECT_EQ(FGrid->VisibleEditComp(), ecNone);
    EXPECT_EQ(Cell(0, 0)->Text(), "g");
    EXPECT_EQ(Sel(), "1,0");
}

// A grid without its own bar laid out on the page: the page follows the
// selection a record at a time near its lower and upper fifth.
TEST_F(GridInteraction, PageFollowsTheSelection)
{
    AddColumn(ctText);
    std::vector<QStringList> rows;
    for (int r = 0; r < 40; ++r)
        rows.push_back({QString::number(r)});
    auto *holder = new QWidget;
    // Room for 40 records and the header at 22 each plus 4, together 906, so the grid shows all
    // its rows and has no bar of its own. The scrolling is then left to the page.
    QelSetDesignHeight(holder, 41 * 22 + 4);
    QelPlaceAligned(FPage->Content(), holder, TQelAlign::Top);
    FGrid->setParent(holder);
    FGrid->setGeometry(0, 0, 600, 41 * 22 + 4);
    // The grid changed its parent again and was hidden by that, so it has to be shown once more.
    FGrid->show();
    holder->show();
    QelActivateLayouts(FPage);
    FPage->RefreshContent();
    Fill(rows);
    ASSERT_FALSE(FGrid->VertBarShown());
    const double height = FPage->PageDesignHeight();
    // The page must be lower than the grid; otherwise there would be nothing to scroll and the
    // checks below would pass without testing anything.
    ASSERT_LT(height, 41 * 22);
    double lastTop = 0;
    bool scrolledDown = false;
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Down);
        Refresh();
        const double top = FPage->ScrollTop();
        // For each key the page either stays or moves by exactly one row of 22; a larger jump or a
        // step back fails.
        EXPECT_TRUE(top == lastTop || top == lastTop + 22) << i;
        scrolledDown = scrolledDown || top > lastTop;
        lastTop = top;
        // The selected record stays in the page's view.
        const double gridTop = FGrid->Desk()->mapTo(FPage->Content(), QPoint(0, 0)).y();
        const double cellTop =
            gridTop + FGrid->Painter().DisplayRect(Cell(0, FGrid->SelectedRow())).top();
        // The lower edge of the selected row, its top plus 22, must lie inside the page.
        EXPECT_LE(cellTop + 22 - top, height) << i;
    }
    EXPECT_TRUE(scrolledDown);
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Up);
        Refresh();
        const double gridTop = FGrid->Desk()->mapTo(FPage->Content(), QPoint(0, 0)).y();
        const double cellTop =
            gridTop + FGrid->Painter().DisplayRect(Cell(0, FGrid->SelectedRow())).top();
        // Going up, the row may come at most one record inside the upper fifth: for a page 500
        // high it stays at least 100 - 22 = 78 below the top edge.
        EXPECT_GE(cellTop - FPage->ScrollTop(), height * 0.2 - 22) << i;
    }
    EXPECT_LT(FPage->ScrollTop(), lastTop);
    EXPECT_EQ(FGrid->SelectedRow(), 0);
}

// At scale 1.5 the edit box lies over the painted rectangle times 1.5.
TEST_F(GridInteraction, EditorAtScale)
{
    AddColumn(ctText, 120);
    Fill({{"a"}, {"b"}});
    QelApplyScale(FHost.get(), 1.5);
    Refresh();
    FGrid->SetSelectedRow(1);
    Key(Qt::Key_F2);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecEdit);
    // The painter's rectangle stays in unscaled units while the edit box is a widget in real
    // pixels, so the test multiplies by 1.5. One pixel of difference is allowed for rounding.
    const QRectF rect = FGrid->Painter().DisplayRect(Cell(0, 1));
    const QRect edit = FGrid->Editors().Edit()->geometry();
    // The box is placed relative to the grid and the rectangle relative to the desk, so the desk's
    // own position is taken off first.
    const QPoint desk = FGrid->Desk()->geometry().topLeft();
    EXPECT_NEAR(edit.left() - desk.x(), rect.left() * 1.5, 1);
    EXPECT_NEAR(edit.top() - desk.y(), rect.top() * 1.5, 1);
    EXPECT_NEAR(edit.width(), rect.width() * 1.5, 1);
    EXPECT_EQ(FGrid->Editors().Edit()->font(), FGrid->font());
}

// Writes the picture into a folder next to the test program, made when it is missing. The check
// covers the saving alone; what the picture shows is left to the person looking at it.
void SaveInteractionShot(QWidget *AWidget, const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(AWidget->grab().save(dir + "/" + AName));
}

// Screenshot: an open edit box, a refused value and a dropped-down combo.
TEST_F(GridInteraction, Screenshot)
{
    TQelComboHelper list;
    list.AddGuidItem("Red", "r");
    list.AddGuidItem("Green", "g");
    list.AddGuidItem("Blue", "b");
    AddColumn(ctText, 160);
    AddColumn(ctCurr, 120);
    AddColumn(ctLookup, 140)->CellLookupHelper = &list;
    Fill({{"Anna", "12,50", "r"},
          {"Bert", "3,00", "g"},
          {"Cleo", "7,25", "b"},
          {"Dora", "1,00", "r"},
          {"Emil", "2,00", "g"}});
    FGrid->Grid().Columns().Items(2)->CellVisible = true;
    Cell(1, 1)->SetCellType(ctCurr);
    FGrid->SetSelectedRow(0);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("Annabel");
    // This call also creates the folder that the last save of this test relies on.
    SaveInteractionShot(FHost.get(), "grid_editing_edit.png");
    // Drops "Annabel" again, so the second picture shows the record with its old name.
    Key(Qt::Key_Escape);
    FGrid->SetSelectedRow(1);
    FGrid->SetSelectedCol(0);
    Cell(1, 1)->SetCellType(ctText);
    QelSelectNextCell(*FGrid);
    Cell(1, 1)->SetCellType(ctCurr);
    Key(Qt::Key_F2);
    FGrid->Editors().Edit()->setText("abc");
    Key(Qt::Key_Return);
    ASSERT_FALSE(FGrid->Editors().Message().isEmpty());
    QApplication::processEvents();
    // The refused edit as shown, then the combo of another row dropped down
    // drawn over it where it shows.
    QImage shot = FHost->grab().toImage();
    // The refused value would hold the editor and the selection in place, so it is given up before
    // another row is selected.
    Key(Qt::Key_Escape);
    FGrid->SetSelectedRow(3);
    FGrid->SetSelectedCol(2);
    Key(Qt::Key_Return);
    ASSERT_EQ(FGrid->VisibleEditComp(), ecCombo);
    QApplication::processEvents();
    QWidget *combo = FGrid->Editors().Combo();
    // The dropped-down list is a window of its own and does not appear when the host is grabbed,
    // so it is grabbed separately.
    QWidget *popup = FGrid->Editors().Combo()->view()->window();
    ASSERT_TRUE(popup->isVisible());
    {
        // The painter lives in its own block because it must be finished with the image before the
        // image is saved.
        QPainter painter(&shot);
        painter.drawPixmap(combo->mapTo(FHost.get(), QPoint(0, 0)), combo->grab());
        // The position of the list is turned from screen coordinates into those of the host, which
        // are the coordinates of the picture.
        painter.drawPixmap(FHost->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/artifacts/grid_editing.png")));
    // Closes the open combo without storing, while the list of items it was filled from still
    // exists.
    FGrid->HideEdit(false);
}

} // namespace
