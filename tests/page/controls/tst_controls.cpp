// Tests of the control classes: the button dock's rows, the button's
// enabling by right and status, the check box's value, the edit's input
// filters and date shortcuts, the combo box's Tab, the splitter panels and
// the aligned layout they stand on.
#include "uQelAlignLayout.h"
#include "uQelButtonDock.h"
#include "uQelComboBox.h"
#include "uQelControls.h"
#include "uQelEdit.h"
#include "uQelSplitter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The counter is wired after Place, so a height notice raised inside Place is not counted, while
// one raised by the closing QelActivateLayouts would be. The handler holds this, so the object
// must stay where it was built.
struct TDockHost {
    QWidget host;
    TQelButtonDock *dock;
    int heightChanges = 0;
    explicit TDockHost(int AWidth)
    {
        host.resize(AWidth, 400);
        host.show();
        dock = TQelButtonDock::Place(&host, &host);
        dock->OnHeightChange = [this](TQelButtonDock *) { ++heightChanges; };
        QelActivateLayouts(&host);
    }
    // The width is in design units. show() is needed because a child added to a parent already on
    // screen stays hidden until it is shown. Placing is left to the caller, who runs PlaceControls
    // once all buttons and tags are in.
    TQelButton *Add(double AWidth, int ATag = 0)
    {
        auto *b = new TQelButton(dock);
        QelSetDesignWidth(b, AWidth);
        TQelButtonDock::SetTag(b, ATag);
        b->show();
        return b;
    }
};

} // namespace

// The second button starts at 8 + 100 + 4 = 112. The third would start at 216 and end at 316, past
// the width of 300, so it opens a row 35 further down, at 43. Two rows make the dock 8 + 2 * 35 =
// 78 high.
TEST(ButtonDock, ThreeControlsWrapAtTheWidthAndTheHeightChangesOnce)
{
    TDockHost d(300);
    TQelButton *a = d.Add(100), *b = d.Add(100), *c = d.Add(100);
    d.dock->PlaceControls();
    EXPECT_EQ(a->pos(), QPoint(8, 8));
    EXPECT_EQ(b->pos(), QPoint(112, 8));
    EXPECT_EQ(c->pos(), QPoint(8, 43));
    EXPECT_DOUBLE_EQ(QelDesignHeight(d.dock), 78);
    EXPECT_EQ(d.heightChanges, 1);
    d.dock->PlaceControls();
    EXPECT_EQ(d.heightChanges, 1) << "the same height raises nothing";
}

// Tag 1337 breaks the row before its control, except for the first control, which has no row to
// leave. A control too wide for the dock does not leave an empty row above it either. The heights
// follow 8 + 35 per row: 8, 43 and 78.
TEST(ButtonDock, RowStartsByTagAndEmptyDock)
{
    struct TCase {
        const char *name;
        std::vector<std::pair<double, int>> controls; // width, tag
        std::vector<QPoint> positions;
        double height;
    };
    const TCase cases[] = {
        {"empty dock", {}, {}, 8},
        {"1337 first stays in row one", {{100, 1337}, {50, 0}}, {{8, 8}, {112, 8}}, 43},
        {"1337 later starts a row", {{100, 0}, {50, 1337}}, {{8, 8}, {8, 43}}, 78},
        {"a first control wider than the dock stays", {{400, 0}, {50, 0}}, {{8, 8}, {8, 43}}, 78},
    };
    for (const TCase &c : cases) {
        TDockHost d(300);
        std::vector<TQelButton *> buttons;
        for (auto [w, tag] : c.controls)
            buttons.push_back(d.Add(w, tag));
        d.dock->PlaceControls();
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->pos(), c.positions[i]) << c.name << " control " << i;
        EXPECT_DOUBLE_EQ(QelDesignHeight(d.dock), c.height) << c.name;
    }
}

// The button is moved off its place as a marker: it stays at 50, 50 as long as no layout runs and
// jumps back to 8, 8 as soon as one does.
TEST(ButtonDock, OnlyAWidthChangeLaysOutAgain)
{
    TDockHost d(300);
    TQelButton *a = d.Add(100);
    d.dock->PlaceControls();
    a->move(50, 50);
    d.dock->resize(d.dock->width(), d.dock->height() + 20);
    EXPECT_EQ(a->pos(), QPoint(50, 50)) << "a height change alone";
    // Ten less in width is enough to trigger the layout, even though the single button still fits
    // and no row changes.
    d.dock->resize(d.dock->width() - 10, d.dock->height());
    EXPECT_EQ(a->pos(), QPoint(8, 8));
}

// A button is enabled when the right is qrWrite and StatusEnabled holds the letter of the status:
// b for browse, c for changed, e for editing, p or f for a failed check. Letters are
// case-sensitive, so "B" does not match browse, and without the write right no letter helps.
TEST(Button, OpEnabledByRightAndStatusLetters)
{
    struct TCase {
        TQelRight right;
        const char *letters;
        TQelGridStatus status;
        bool enabled;
    };
    const TCase cases[] = {
        {qrWrite, "b", gsBrowse, true},      {qrWrite, "b", gsChanged, false},
        {qrWrite, "bc", gsChanged, true},    {qrWrite, "e", gsEditing, true},
        {qrWrite, "p", gsCheckFailed, true}, {qrWrite, "f", gsCheckFailed, true},
        {qrWrite, "B", gsBrowse, false},     {qrRead, "bc", gsBrowse, false},
        {qrRead, "bc", gsChanged, false},    {qrNone, "bcep", gsEditing, false},
    };
    QWidget host;
    TQelButton button(&host);
    for (const TCase &c : cases) {
        button.Right = c.right;
        button.StatusEnabled = QString::fromLatin1(c.letters);
        // Starting from the opposite state makes OpEnabled prove that it sets the flag both ways;
        // a call that did nothing would fail here.
        button.setEnabled(!c.enabled);
        button.OpEnabled(c.status);
        EXPECT_EQ(button.isEnabled(), c.enabled) << c.letters << " status " << c.status;
    }
}

// Reading is lenient and writing is strict: "Y", "j", "1" and "yes" tick the box, the other texts
// here, the empty one included, clear it, and Value gives back plain "Y" or "N". So "j" goes in
// and "Y" comes out.
TEST(CheckBox, ValueReadsYNAndWritesByTheJNRule)
{
    QWidget host;
    TQelCheckBox box(&host);
    const std::pair<const char *, bool> cases[] = {{"Y", true},   {"j", true},  {"1", true},
                                                   {"yes", true}, {"N", false}, {"", false},
                                                   {"0", false},  {"x", false}};
    for (auto [text, ticked] : cases) {
        box.SetValue(QString::fromLatin1(text));
        EXPECT_EQ(box.isChecked(), ticked) << text;
        EXPECT_EQ(box.Value(), ticked ? "Y" : "N") << text;
    }
    EXPECT_EQ(box.objectName(), "checkboxstyle");
}

namespace {

// Sends both halves of a keystroke straight to the widget. sendEvent delivers at once, so neither
// focus nor a running event loop is needed and the result can be checked on return.
void Type(QWidget *AWidget, int AKey, const QString &AText, Qt::KeyboardModifiers AMods = {})
{
    QKeyEvent press(QEvent::KeyPress, AKey, AMods, AText);
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, AMods, AText);
    QApplication::sendEvent(AWidget, &release);
}

// Qt's key codes for Latin letters equal the upper-case character code, so 'x' gives Key_A + 23 =
// Key_X, and u-umlaut (0xFC, upper case 0xDC) gives Key_Udiaeresis. Digits and punctuation use
// their own code unchanged.
int KeyOf(QChar AChar)
{
    return AChar.isLetter() ? Qt::Key_A + (AChar.toUpper().unicode() - u'A') : int(AChar.unicode());
}

} // namespace

// A refused character is dropped and typing goes on, so "-12,3" in a ctInt edit ends as "-123".
// Amounts take the comma but not the dot, dates the dot but not the comma, ctDateMin also the
// colon; ctText and ctLookup let all of these samples through.
TEST(Edit, TypedCharactersAreFilteredByDataType)
{
    struct TCase {
        TQelPageCellType type;
        const char *typed;
        const char *result;
    };
    const TCase cases[] = {
        {ctCurr, "1.5", "15"},    {ctCurr, "-1,5", "-1,5"},      {ctCurr4, "a2,", "2,"},
        {ctCurrInt, "3x", "3"},   {ctInt, "-12,3", "-123"},      {ctDate, "1,2.3", "12.3"},
        {ctDate, "12a", "12"},    {ctDateMin, "12:30", "12:30"}, {ctText, "a.,b", "a.,b"},
        {ctLookup, "x-1", "x-1"},
    };
    QWidget host;
    for (const TCase &c : cases) {
        TQelEdit edit(&host);
        edit.DataType = c.type;
        for (QChar ch : QString::fromLatin1(c.typed))
            Type(&edit, KeyOf(ch), QString(ch));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result)) << c.typed << " type " << c.type;
    }
}

// Ctrl+A carries the control character 0x01 as its text, which is no digit. The numeric filter has
// to let it through, or selecting would stop working in number fields.
TEST(Edit, KeysWithoutCharacterAndEditingShortcutsAlwaysPass)
{
    QWidget host;
    TQelEdit edit(&host);
    edit.DataType = ctInt;
    edit.setText(QStringLiteral("123"));
    Type(&edit, Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), "123") << "Ctrl+A selects";
    // Home drops the selection and puts the cursor at 0, so Backspace finds nothing to remove and
    // Delete takes the "1". Were Home swallowed, Backspace would erase the whole selected text.
    Type(&edit, Qt::Key_Home, QString());
    Type(&edit, Qt::Key_Backspace, QStringLiteral("\b"));
    Type(&edit, Qt::Key_Delete, QString());
    EXPECT_EQ(edit.text(), "23") << "Home, Backspace at the start and Delete";
}

TEST(Edit, DateShortcutsReadTheClock)
{
    // The first of March in a leap year makes the day steps cross a month end: one day back is
    // 29.02., two days back 28.02., while one and two days forward give 02.03. and 03.03.
    const QDate today(2024, 3, 1);
    struct TCase {
        TQelPageCellType type;
        QChar letter;
        QString result;
    };
    const TCase cases[] = {
        {ctDate, u't', "01.03.2024"},           {ctDate, u'H', "01.03.2024"},
        {ctDate, u'g', "29.02.2024"},           {ctDate, u'Y', "29.02.2024"},
        {ctDate, u'm', "02.03.2024"},           {ctDate, u'v', "28.02.2024"},
        {ctDateSek, QChar(0xFC), "03.03.2024"}, {ctDateMin, u'x', "05.05.2023x"},
        {ctDate, u'x', "05.05.2023"},           {ctText, u't', "05.05.2023t"},
    };
    QWidget host;
    for (const TCase &c : cases) {
        TQelEdit edit(&host);
        edit.DataType = c.type;
        // The fixed clock makes the results independent of the day the tests run.
        edit.Clock = [today] { return today; };
        edit.setText(QStringLiteral("05.05.2023"));
        Type(&edit, KeyOf(c.letter), QString(c.letter));
        EXPECT_EQ(edit.text(), c.result) << QString(c.letter).toStdString() << " type " << c.type;
    }
}

// Six or eight bare digits in a date edit get their dots: "120524" becomes "12.05.24". Four
// digits, text that already has dots and other data types stay as they are, yet OnFilter is still
// raised for them. Tab neither expands nor filters.
TEST(Edit, EnterAndF12ExpandDatesAndRaiseOnFilter)
{
    struct TCase {
        TQelPageCellType type;
        const char *text;
        int key;
        const char *result;
        int filters;
    };
    const TCase cases[] = {
        {ctDate, "1205", Qt::Key_Return, "1205", 1},
        {ctDate, "12.05.24", Qt::Key_Return, "12.05.24", 1},
        {ctDate, "120524", Qt::Key_Return, "12.05.24", 1},
        {ctDateMin, "12052024", Qt::Key_F12, "12.05.2024", 1},
        {ctText, "120524", Qt::Key_Enter, "120524", 1},
        {ctText, "abc", Qt::Key_F12, "abc", 1},
        {ctDate, "120524", Qt::Key_Tab, "120524", 0},
    };
    QWidget host;
    for (const TCase &c : cases) {
        TQelEdit edit(&host);
        edit.DataType = c.type;
        edit.setText(QString::fromLatin1(c.text));
        int filters = 0;
        edit.OnFilter = [&](TQelEdit *) { ++filters; };
        // A release without a press is enough, which shows that the edit acts when the key comes
        // up.
        QKeyEvent release(QEvent::KeyRelease, c.key, {});
        QApplication::sendEvent(&edit, &release);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result)) << c.text;
        EXPECT_EQ(filters, c.filters) << c.text;
    }
    TQelEdit edit(&host);
    int filters = 0;
    edit.OnFilter = [&](TQelEdit *) { ++filters; };
    // The last argument marks the event as auto-repeat; ignoring those keeps a held Enter from
    // filtering again and again.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, {}, QString(), true);
    QApplication::sendEvent(&edit, &repeat);
    EXPECT_EQ(filters, 0) << "an auto-repeated release";
}

TEST(ComboBox, TabClosesTheOpenListAsEnter)
{
    QWidget host;
    host.show();
    auto *combo = new TQelComboBox(&host);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->TabCloses = true;
    combo->setFocus();
    combo->showPopup();
    // Without an open list the Tab below would prove nothing, so the test stops here if the popup
    // did not open.
    ASSERT_TRUE(combo->IsDroppedDown());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, {});
    QApplication::sendEvent(combo->view(), &tab);
    EXPECT_TRUE(combo->WithTabClosed);
    EXPECT_FALSE(combo->IsDroppedDown());

    // The flag stays set after the list closes, so it is reset by hand before the second round.
    combo->WithTabClosed = false;
    combo->TabCloses = false;
    combo->showPopup();
    QApplication::sendEvent(combo->view(), &tab);
    EXPECT_FALSE(combo->WithTabClosed) << "without TabCloses";
    // The second round does not check whether Tab closed the list, so it is closed here in either
    // case.
    combo->hidePopup();
}

TEST(Splitter, PartsDocksAndResizePageWithoutTheEventLoop)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto *split = new TQelSplitter(&host, false);
    QelPlaceAligned(&host, split, TQelAlign::Client);
    split->SetPanel1Size(250);
    bool timerRan = false;
    // A zero timer fires as soon as events are processed, so timerRan staying false proves that
    // ResizePage worked without the event loop. The host as context drops the timer with the host.
    QTimer::singleShot(0, &host, [&] { timerRan = true; });
    split->ResizePage();
    EXPECT_FALSE(timerRan) << "ResizePage ran the event loop";
    EXPECT_EQ(split->Panel1()->width(), 250);
    EXPECT_EQ(split->Panel2()->x(), 0);
    // Panel2 sits at 0 inside its own parent, so the split position is read from that parent: 250
    // + 1 + 5 + 1 = 257.
    EXPECT_EQ(split->Panel2()->parentWidget()->x(), 250 + 1 + 5 + 1);
    EXPECT_EQ(split->Dock1()->height(), 8);
    EXPECT_EQ(split->Panel1()->y(), 8) << "Panel1 below Dock1";

    // With true the parts lie one above the other, and Panel2's parent starts 5 below the 100 of
    // Panel1, at 105.
    auto *vert = new TQelSplitter(&host, true);
    QelPlaceAligned(&host, vert, TQelAlign::Top);
    QelSetDesignHeight(vert, 300);
    vert->SetPanel1Size(100);
    vert->ResizePage();
    QelActivateLayouts(&host);
    EXPECT_EQ(vert->Panel2()->parentWidget()->y(), 105);
}

TEST(AlignLayout, HiddenChildKeepsItsPlaceAndClientComesLast)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    // The client panel is placed first on purpose: it must still get what the top panels leave
    // over, whatever the order of creation.
    auto *client = TQelPanel::Place(&host, TQelAlign::Client);
    auto *a = TQelPanel::Place(&host, TQelAlign::Top);
    auto *b = TQelPanel::Place(&host, TQelAlign::Top);
    auto *c = TQelPanel::Place(&host, TQelAlign::Top);
    for (QWidget *w : {a, b, c})
        QelSetDesignHeight(w, 50);
    QelSetMargins(b, QMarginsF(0, 10, 0, 0));
    b->hide();
    QelActivateLayouts(&host);
    EXPECT_EQ(a->y(), 0);
    EXPECT_EQ(c->y(), 50);
    // Shown again, b returns between a and c rather than at the end: 50 + its top margin of 10 =
    // 60, c follows at 110, and the client keeps 300 - 160 = 140. While b was hidden, its height
    // and margin took no room.
    b->show();
    QelActivateLayouts(&host);
    EXPECT_EQ(b->y(), 60);
    EXPECT_EQ(c->y(), 110);
    EXPECT_EQ(client->geometry(), QRect(0, 160, 400, 140));
}
