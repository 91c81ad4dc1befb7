// The steps of the SQL runner, the select builder and the statement page.
// The frames live in one hidden host widget, made at the first step: three
// SQL runners (as in the code editor), one select builder and the
// statement page once for each host ("editor", "migration").
//
//   run N CON LIMIT TEXT      runner N: connection, limit, memo, "Open";
//                             prints the grid (header, then rows)
//   hist N                    the history, top first: connection, statement
//   fromhist N K              "SQL from History" on line K (from 1)
//   tables N FILTER           the filtered table list
//   page N PAGE [TABLE]       a page refresh ("Table Data", "Table Fields",
//                             "Result Fields") with the table selected
//   dblclick N TABLE          a double click on the table
//   sel N                     runner N's memo selection: start, length, text
//   grid N                    runner N's result grid as it stands
//   memo N TEXT               sets runner N's memo, nothing more
//   key N KEY                 a key press in runner N's memo (F5, F9,
//                             CtrlEnter, Enter, A); prints the grid's row
//                             count and the memo's lines
//   time N                    runner N's elapsed-seconds label
//   logsql TEXT               "log#" on memo TEXT; the memo's lines
//   collist PREFIX TEXT [paste]  "Table Fields" list maker, "Paste" unticked
//                             (ticked with "paste": prints "clip=" and the
//                             clipboard, then the memo's lines)
//   builder CON TABLE         a line per field: name, first-row value
//   bfields                   a line per field: name, type, length, value
//   tick FIELD / alias TEXT / bmemo TEXT / all / none
//   bselect / badd LINE COL / bjoin inner|left   the builder memo's lines
//   bopen                     "Open" of the builder; prints its grid
//   sqlexec HOST TEXT         upper memo, "Execute"; prints the label
//   sqlexec2 HOST TEXT        lower memo, "Execute"; prints the label
//   execsel HOST START LEN TEXT  "Only selected" with that selection;
//                             prints the label and the selection after
//   buttons HOST DRIVER       makes the generator buttons; caption x y w h
//   expedite HOST yes|no      ticks or unticks "Expedite"
//   gen HOST CAPTION TEXT     upper memo TEXT, the generator button;
//                             prints the lower memo's lines and the label
//   lower HOST TEXT           sets the lower memo
//   guid HOST                 "GUID" in the upper memo, then undo; prints
//                             the length with the id and after the undo
//   widths N                  runner N's result column widths
//   migdb INDEX               chooses the migration database [DB] db_INDEX:
//                             its section and driver; the migration page
//                             gets its buttons, the runners Init again
//   sqlshot PATH              the screenshot of runner 1 and the builder
#include "uToolsRunSteps.h"

#include "dmMain.h"
#include "foQelSqlEditor.h"
#include "foQelSqlExec.h"
#include "foQelSqlOpen.h"
#include "uQelClipboard.h"
#include "uQelError.h"
#include "uQelIconFont.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTextGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <memory>

namespace {

// Runs the SQL frames by step: each step looks up its frame through Runner(), Builder() or
// ExecPage(), fills the controls, calls the handler a user's click would reach and prints what the
// controls show afterwards. All of them get the frames from Frames(), which builds the whole set
// at the first call. Host owns the frames as their Qt parent; the other pointers only refer to
// them and are valid as long as Host is set. Texts, selections and ticks stay in the frames
// between steps, so later steps build on earlier ones.
struct TSqlFrames {
    std::unique_ptr<QWidget> Host;
    TfrmSqlOpen *Runners[3] = {};
    TfrmSqlEditor *Builder = nullptr;
    TfrmSqlExec *EditorPage = nullptr;
    TfrmSqlExec *MigrationPage = nullptr;
};

// Gives the store without building anything, so that FreeFrames can reach it at the end without
// making the frames anew.
TSqlFrames &FramesStore()
{
    static TSqlFrames frames;
    return frames;
}

// The frames go with the application, before its widgets are torn down.
void FreeFrames()
{
    // Deleting Host deletes its child frames too. The plain pointers keep their old values, which
    // is why Frames() decides by Host alone whether the set exists.
    FramesStore().Host.reset();
}

TSqlFrames &Frames()
{
    TSqlFrames &frames = FramesStore();
    if (!frames.Host) {
        // Qt runs post routines while the application object is being destroyed. The static store
        // itself is destroyed only after main has ended, too late for widgets.
        qAddPostRoutine(FreeFrames);
        QelLoadIconFonts();
        frames.Host = std::make_unique<QWidget>();
        // The loop variable is a reference to the pointer, so the assignment fills the array slot;
        // with a plain copy the three slots would stay null.
        for (TfrmSqlOpen *&runner : frames.Runners) {
            runner = new TfrmSqlOpen(frames.Host.get());
            runner->Init();
        }
        frames.Builder = new TfrmSqlEditor(frames.Host.get());
        frames.Builder->Init();
        frames.EditorPage = new TfrmSqlExec(frames.Host.get(), TQelSqlExecHost::CodeEditor());
        frames.MigrationPage =
            new TfrmSqlExec(frames.Host.get(), TQelSqlExecHost::MigrationWindow());
    }
    return frames;
}

// Text that is no number converts to 0 and is refused like any other number outside 1 to 3. The
// check comes before Frames(), so a wrong number does not build the frames. Runner 1 is slot 0.
TfrmSqlOpen &Runner(const QString &AStep, const QString &ANumber)
{
    const int n = ANumber.toInt();
    if (n < 1 || n > 3)
        throw EQelError(AStep + QStringLiteral(": runner 1 to 3"));
    return *Frames().Runners[n - 1];
}

TfrmSqlExec &ExecPage(const QString &AStep, const QString &AHost)
{
    if (AHost == u"editor")
        return *Frames().EditorPage;
    if (AHost == u"migration")
        return *Frames().MigrationPage;
    throw EQelError(AStep + QStringLiteral(": editor or migration"));
}

// Selects the connection by its exact name and then runs AChange, the frame's own change handler,
// once. An unknown name throws before the box is touched.
void ChooseConnection(const QString &AStep, QComboBox *ABox, const QString &ACon,
                      const std::function<void()> &AChange)
{
    const int ix = ABox->findText(ACon, Qt::MatchExactly);
    if (ix < 0)
        throw EQelError(AStep + QStringLiteral(": unknown connection ") + ACon);
    // The chosen one stays as it is (its table list too).
    if (ix == ABox->currentIndex())
        return;
    // Setting the index emits the change signal, and a connected handler would run in addition to
    // AChange. The block lasts to the end of the function, so it covers AChange as well.
    const QSignalBlocker block(ABox);
    ABox->setCurrentIndex(ix);
    AChange();
}

// Only makes the item current, with the list's signals blocked; the caller then runs the list
// handler it wants (a change or a double click). Of several equal texts the first is taken.
void SelectItem(const QString &AStep, QListWidget *AList, const QString &AText)
{
    const QList<QListWidgetItem *> found = AList->findItems(AText, Qt::MatchExactly);
    if (found.isEmpty())
        throw EQelError(AStep + QStringLiteral(": not listed: ") + AText);
    const QSignalBlocker block(AList);
    AList->setCurrentItem(found.first());
}

void PrintGrid(TQelSimpleGridWidget *AGrid)
{
    for (const QStringList &line : QelToolGridLines(AGrid->Grid()))
        ToolsRunPrintLine(line);
}

// An empty memo still gives one empty line, because split returns a list with one empty string for
// it.
void PrintMemo(const QPlainTextEdit *AMemo)
{
    ToolsRunPrintLines(AMemo->toPlainText().split(u'\n'));
}

// Start and end are ordered whichever way the selection was made: anchor 5 and caret 2 print start
// 2 and length 3. Qt returns line breaks inside selectedText() as paragraph separator characters,
// not as newlines.
void PrintSelection(const QPlainTextEdit *AMemo)
{
    const QTextCursor cursor = AMemo->textCursor();
    ToolsRunPrintLine({QString::number(cursor.selectionStart()),
                       QString::number(cursor.selectionEnd() - cursor.selectionStart()),
                       cursor.selectedText()});
}

void RegisterRunnerSteps()
{
    ToolsRunRegisterStep(QStringLiteral("run"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("run"), AArgs, 4);
        TfrmSqlOpen &runner = Runner(QStringLiteral("run"), AArgs[0]);
        ChooseConnection(QStringLiteral("run"), runner.cmbDatabase, AArgs[1],
                         [&] { runner.cmbDatabaseChange(); });
        // In an editable box this sets the text as it is; in one that is not editable it picks the
        // entry with that text and changes nothing if there is none.
        runner.cmbSelect->setCurrentText(AArgs[2]);
        runner.memSql->setPlainText(AArgs[3]);
        runner.btnOpenClick();
        PrintGrid(runner.sgSelect);
    });
    ToolsRunRegisterStep(QStringLiteral("hist"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("hist"), AArgs, 1);
        const TfrmSqlOpen &runner = Runner(QStringLiteral("hist"), AArgs[0]);
        for (int i = 0; i < runner.HistoryCount(); ++i) {
            const THistItem &item = runner.HistoryItem(i);
            // A caption starts with the time, which differs from run to run, so it is checked for
            // its form and not printed. "12:34:56 - db1" captures "db1", which must equal the
            // connection stored in the item; otherwise the step fails.
            static const QRegularExpression caption(
                QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - (.*)$"));
            const QRegularExpressionMatch m = caption.match(runner.HistoryCaption(i));
            if (!m.hasMatch() || m.captured(1) != item.FCon)
                throw EQelError(QStringLiteral("hist: caption ") + runner.HistoryCaption(i));
            ToolsRunPrintLine({item.FCon, item.FSql});
        }
    });
    ToolsRunRegisterStep(QStringLiteral("fromhist"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("fromhist"), AArgs, 2);
        TfrmSqlOpen &runner = Runner(QStringLiteral("fromhist"), AArgs[0]);
        // Line K counts from 1, the list from 0. K of 0, or text that is no number, gives row -1,
        // which leaves no line current.
        runner.lbHist->setCurrentRow(AArgs[1].toInt() - 1);
        runner.btnSqlHistClick();
        ToolsRunPrint(QStringLiteral("con=") + runner.ConName());
        ToolsRunPrint(QStringLiteral("sql=") + runner.memSql->toPlainText());
    });
    ToolsRunRegisterStep(QStringLiteral("tables"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("tables"), AArgs, 2);
        TfrmSqlOpen &runner = Runner(QStringLiteral("tables"), AArgs[0]);
        {
            // setText emits textChanged only if the text differs. Blocking it and calling the
            // handler below makes the filter run exactly once, also when the same filter is given
            // again.
            const QSignalBlocker block(runner.edtSelect);
            runner.edtSelect->setText(AArgs[1]);
        }
        runner.edtSelectChange();
        for (int i = 0; i < runner.lbSelect->count(); ++i)
            ToolsRunPrint(runner.lbSelect->item(i)->text());
    });
    ToolsRunRegisterStep(QStringLiteral("page"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("page"), AArgs, 2);
        TfrmSqlOpen &runner = Runner(QStringLiteral("page"), AArgs[0]);
        // Without TABLE the current row is cleared, so a table chosen by an earlier step does not
        // carry over into this refresh.
        if (AArgs.size() > 2)
            SelectItem(QStringLiteral("page"), runner.lbSelect, AArgs[2]);
        else
            runner.lbSelect->setCurrentRow(-1);
        QWidget *page = nullptr;
        // Pages are found by the caption on their tab, so the step's PAGE argument has to match
        // that text exactly.
        for (int i = 0; i < runner.TabControl1->count(); ++i)
            if (runner.TabControl1->tabText(i) == AArgs[1])
                page = runner.TabControl1->widget(i);
        if (!page)
            throw EQelError(QStringLiteral("page: no page ") + AArgs[1]);
        {
            // The page is switched silently, so that the refresh comes from the lbSelectChange
            // call below and not from the tab change as well.
            const QSignalBlocker block(runner.TabControl1);
            runner.TabControl1->setCurrentWidget(page);
        }
        runner.lbSelectChange();
        // Only these three pages have output; another page is refreshed but prints nothing.
        if (page == runner.tabData)
            PrintGrid(runner.sgData);
        else if (page == runner.tabFields)
            PrintMemo(runner.memFields);
        else if (page == runner.tabResultFields)
            PrintMemo(runner.memResultFields);
    });
    ToolsRunRegisterStep(QStringLiteral("dblclick"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("dblclick"), AArgs, 2);
        TfrmSqlOpen &runner = Runner(QStringLiteral("dblclick"), AArgs[0]);
        SelectItem(QStringLiteral("dblclick"), runner.lbSelect, AArgs[1]);
        runner.lbSelectDblClick();
        PrintMemo(runner.memSql);
        PrintGrid(runner.sgSelect);
    });
    ToolsRunRegisterStep(QStringLiteral("sel"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("sel"), AArgs, 1);
        PrintSelection(Runner(QStringLiteral("sel"), AArgs[0]).memSql);
    });
    ToolsRunRegisterStep(QStringLiteral("grid"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("grid"), AArgs, 1);
        PrintGrid(Runner(QStringLiteral("grid"), AArgs[0]).sgSelect);
    });
    ToolsRunRegisterStep(QStringLiteral("memo"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("memo"), AArgs, 2);
        Runner(QStringLiteral("memo"), AArgs[0]).memSql->setPlainText(AArgs[1]);
    });
    ToolsRunRegisterStep(QStringLiteral("key"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("key"), AArgs, 2);
        TfrmSqlOpen &runner = Runner(QStringLiteral("key"), AArgs[0]);
        const QString &name = AArgs[1];
        // The three values start out as those for "A", a plain letter key. The branches below
        // change them for the other names, and the last one refuses a name that is not known.
        int key = Qt::Key_A;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString text = QStringLiteral("a");
        if (name == u"F5" || name == u"F9") {
            key = name == u"F5" ? Qt::Key_F5 : Qt::Key_F9;
            text.clear();
        } else if (name == u"CtrlEnter" || name == u"Enter") {
            key = Qt::Key_Return;
            // A real Return key press carries a carriage return as its text, so the made-up event
            // does too.
            text = QStringLiteral("\r");
            if (name == u"CtrlEnter")
                modifiers = Qt::ControlModifier;
        } else if (name != u"A") {
            throw EQelError(QStringLiteral("key: F5, F9, CtrlEnter, Enter or A"));
        }
        // The caret goes to the end first, so whatever the key inserts comes after the existing
        // text, wherever an earlier step left the caret.
        QTextCursor cursor = runner.memSql->textCursor();
        cursor.movePosition(QTextCursor::End);
        runner.memSql->setTextCursor(cursor);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // sendEvent delivers the event before it returns and does not take ownership, so the event
        // can live on the stack and the grid and memo can be read right after.
        QCoreApplication::sendEvent(runner.memSql, &press);
        ToolsRunPrint(QStringLiteral("rows=") +
                      QString::number(QelToolGridRowCount(runner.sgSelect->Grid())));
        PrintMemo(runner.memSql);
    });
    ToolsRunRegisterStep(QStringLiteral("time"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("time"), AArgs, 1);
        ToolsRunPrint(Runner(QStringLiteral("time"), AArgs[0]).lblSelectOpen2->text());
    });
    ToolsRunRegisterStep(QStringLiteral("widths"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("widths"), AArgs, 1);
        const TQelSgColumns &columns =
            Runner(QStringLiteral("widths"), AArgs[0]).sgSelect->Grid().Columns();
        QStringList widths;
        for (int col = 0; col < columns.Count(); ++col)
            widths << QString::number(columns.Items(col)->Width());
        ToolsRunPrintLine(widths);
    });
    ToolsRunRegisterStep(QStringLiteral("migdb"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("migdb"), AArgs, 1);
        QString driver;
        // SetMigrationDB fills driver as well as returning the section, so it has to run before
        // the line is printed and the buttons are made for that driver.
        const QString section = QelRequireDataMain().SetMigrationDB(AArgs[0].toInt(), driver);
        ToolsRunPrintLine({section, driver});
        Frames().MigrationPage->CreateSqlExecButtons(driver);
        // All three runners are set up again after the change of database. If this is the first
        // step to need the frames, their Init has already run once in Frames().
        for (TfrmSqlOpen *runner : Frames().Runners)
            runner->Init();
    });
    ToolsRunRegisterStep(QStringLiteral("logsql"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("logsql"), AArgs, 1);
        TfrmSqlOpen &runner = *Frames().Runners[0];
        runner.memSql->setPlainText(AArgs[0]);
        runner.btnSqlLogClick();
        PrintMemo(runner.memSql);
    });
    ToolsRunRegisterStep(QStringLiteral("collist"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("collist"), AArgs, 2);
        TfrmSqlOpen &runner = *Frames().Runners[0];
        runner.edtFields->setText(AArgs[0]);
        runner.memFields->setPlainText(AArgs[1]);
        // value(2) gives an empty string when the third argument is missing, so the box is
        // unticked unless the word is exactly "paste".
        const bool paste = AArgs.value(2) == u"paste";
        runner.cbFields->setChecked(paste);
        runner.btnFieldsClick();
        // The clipboard is printed only in the ticked case; without it the text there would not
        // come from this step.
        if (paste)
            ToolsRunPrint(QStringLiteral("clip=") + QelClipboard().AsText());
        PrintMemo(runner.memFields);
    });
}

TfrmSqlEditor &Builder()
{
    return *Frames().Builder;
}

void RegisterBuilderSteps()
{
    ToolsRunRegisterStep(QStringLiteral("builder"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("builder"), AArgs, 2);
        TfrmSqlEditor &b = Builder();
        // The connection comes first because the table list belongs to it; the table is looked up
        // in that list afterwards.
        ChooseConnection(QStringLiteral("builder"), b.cmbDatabase, AArgs[0],
                         [&] { b.cmbDatabaseChange(); });
        SelectItem(QStringLiteral("builder"), b.lbTables, AArgs[1]);
        b.lbTablesChange();
        const TQelSimpleGrid &grid = b.sgFields->Grid();
        // Column 1 holds the field name and column 4 the value; bfields prints columns 0 to 4 of
        // the same grid.
        for (int row = 0; row < QelToolGridRowCount(grid); ++row)
            ToolsRunPrintLine({QelToolGridText(grid, 1, row), QelToolGridText(grid, 4, row)});
    });
    ToolsRunRegisterStep(QStringLiteral("bfields"), [](const QStringList &) {
        const TQelSimpleGrid &grid = Builder().sgFields->Grid();
        for (int row = 0; row < QelToolGridRowCount(grid); ++row)
            ToolsRunPrintLine({QelToolGridText(grid, 0, row), QelToolGridText(grid, 1, row),
                               QelToolGridText(grid, 2, row), QelToolGridText(grid, 3, row),
                               QelToolGridText(grid, 4, row)});
    });
    ToolsRunRegisterStep(QStringLiteral("tick"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("tick"), AArgs, 1);
        const TQelSimpleGrid &grid = Builder().sgFields->Grid();
        for (int row = 0; row < QelToolGridRowCount(grid); ++row)
            if (QelToolGridText(grid, 1, row) == AArgs[0]) {
                // Goes through the grid's click handler with column 0, as a click into that cell
                // would. The return ends the step at the first field of that name; the throw below
                // is reached only when no row matched.
                Builder().sgFieldsCellClick(0, row);
                return;
            }
        throw EQelError(QStringLiteral("tick: no field ") + AArgs[0]);
    });
    // "all" and "none" share one handler; the flag tells them apart.
    ToolsRunRegisterStep(QStringLiteral("all"),
                         [](const QStringList &) { Builder().btnNoneClick(true); });
    ToolsRunRegisterStep(QStringLiteral("none"),
                         [](const QStringList &) { Builder().btnNoneClick(false); });
    ToolsRunRegisterStep(QStringLiteral("alias"), [](const QStringList &AArgs) {
        // Without an argument value(0) is an empty string, so a bare "alias" clears the field;
        // bmemo does the same with the memo.
        Builder().edtAlias->setText(AArgs.value(0));
    });
    ToolsRunRegisterStep(QStringLiteral("bmemo"), [](const QStringList &AArgs) {
        Builder().memSql->setPlainText(AArgs.value(0));
    });
    ToolsRunRegisterStep(QStringLiteral("bselect"), [](const QStringList &) {
        Builder().btnSelectClick();
        PrintMemo(Builder().memSql);
    });
    ToolsRunRegisterStep(QStringLiteral("badd"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("badd"), AArgs, 2);
        QPlainTextEdit *memo = Builder().memSql;
        // LINE counts from 1, blocks from 0. A line of 0 or one past the end gives an invalid
        // block, which the next check refuses.
        const QTextBlock block = memo->document()->findBlockByNumber(AArgs[0].toInt() - 1);
        // The length of a block includes its separator: "abc" has length 4, so columns 0 to 3 are
        // allowed and 3 is the place after the "c".
        if (!block.isValid() || AArgs[1].toInt() < 0 || AArgs[1].toInt() > block.length() - 1)
            throw EQelError(QStringLiteral("badd: no such place"));
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + AArgs[1].toInt());
        memo->setTextCursor(cursor);
        Builder().btnAddClick();
        PrintMemo(memo);
    });
    ToolsRunRegisterStep(QStringLiteral("bjoin"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("bjoin"), AArgs, 1);
        // The handler takes only a flag, so without this check any mistyped word would quietly
        // make a left join.
        if (AArgs[0] != u"inner" && AArgs[0] != u"left")
            throw EQelError(QStringLiteral("bjoin: inner or left"));
        Builder().btnInnerClick(AArgs[0] == u"inner");
        PrintMemo(Builder().memSql);
    });
    ToolsRunRegisterStep(QStringLiteral("bopen"), [](const QStringList &) {
        Builder().btnSelectOpen2Click();
        PrintGrid(Builder().sgSelect);
    });
}

void RegisterExecSteps()
{
    ToolsRunRegisterStep(QStringLiteral("sqlexec"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("sqlexec"), AArgs, 2);
        TfrmSqlExec &page = ExecPage(QStringLiteral("sqlexec"), AArgs[0]);
        // Unticked so that the whole memo is executed, not just a selection in it.
        page.cbExecOnly->setChecked(false);
        page.memSqlExec1->setPlainText(AArgs[1]);
        // The flag chooses the half of the page: true for the upper memo and its label, false for
        // the lower ones, as in sqlexec2.
        page.btnSqlExec1Click(true);
        ToolsRunPrint(page.lblSqlExec1->text());
    });
    ToolsRunRegisterStep(QStringLiteral("sqlexec2"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("sqlexec2"), AArgs, 2);
        TfrmSqlExec &page = ExecPage(QStringLiteral("sqlexec2"), AArgs[0]);
        page.memSqlExec2->setPlainText(AArgs[1]);
        page.btnSqlExec1Click(false);
        ToolsRunPrint(page.lblSqlExec2->text());
    });
    ToolsRunRegisterStep(QStringLiteral("execsel"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("execsel"), AArgs, 4);
        TfrmSqlExec &page = ExecPage(QStringLiteral("execsel"), AArgs[0]);
        page.memSqlExec1->setPlainText(AArgs[3]);
        QTextCursor cursor = page.memSqlExec1->textCursor();
        // The first call sets anchor and caret together, the second moves only the caret: START 2
        // and LEN 3 select from 2 to 5. textCursor() returns a copy, so the selection takes effect
        // only with setTextCursor. It has to follow setPlainText, which resets the cursor.
        cursor.setPosition(AArgs[1].toInt());
        cursor.setPosition(AArgs[1].toInt() + AArgs[2].toInt(), QTextCursor::KeepAnchor);
        page.memSqlExec1->setTextCursor(cursor);
        page.cbExecOnly->setChecked(true);
        // Unticks the box when the step ends, also when the click throws. Otherwise the tick would
        // stay in the shared page and change what later steps execute.
        struct TUntick {
            QCheckBox *Box;
            ~TUntick() { Box->setChecked(false); }
        } untick{page.cbExecOnly};
        page.btnSqlExec1Click(true);
        ToolsRunPrint(page.lblSqlExec1->text());
        PrintSelection(page.memSqlExec1);
    });
    ToolsRunRegisterStep(QStringLiteral("buttons"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("buttons"), AArgs, 2);
        TfrmSqlExec &page = ExecPage(QStringLiteral("buttons"), AArgs[0]);
        page.CreateSqlExecButtons(AArgs[1]);
        for (int i = 0; i < page.SqlExecButtonCount(); ++i) {
            const QPushButton *b = page.SqlExecButton(i);
            const QRect r = b->geometry();
            ToolsRunPrintLine({b->text(), QString::number(r.x()), QString::number(r.y()),
                               QString::number(r.width()), QString::number(r.height())});
        }
    });
    ToolsRunRegisterStep(QStringLiteral("expedite"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("expedite"), AArgs, 2);
        // Only the exact word "yes" ticks the box; any other word unticks it.
        ExecPage(QStringLiteral("expedite"), AArgs[0])
            .cbSqlExpedite->setChecked(AArgs[1] == u"yes");
    });
    ToolsRunRegisterStep(QStringLiteral("lower"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("lower"), AArgs, 2);
        ExecPage(QStringLiteral("lower"), AArgs[0]).memSqlExec2->setPlainText(AArgs[1]);
    });
    ToolsRunRegisterStep(QStringLiteral("gen"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("gen"), AArgs, 3);
        TfrmSqlExec &page = ExecPage(QStringLiteral("gen"), AArgs[0]);
        page.cbExecOnly->setChecked(false);
        page.memSqlExec1->setPlainText(AArgs[2]);
        for (int i = 0; i < page.SqlExecButtonCount(); ++i) {
            QPushButton *b = page.SqlExecButton(i);
            if (b->text() == AArgs[1]) {
                // Each generator button carries its command number in the dynamic property
                // "command". The step finds the button by its caption and passes that number to
                // the handler directly, without a click on the button.
                page.SqlExecButtonClick(TDataHistCmdIx(b->property("command").toInt()));
                PrintMemo(page.memSqlExec2);
                ToolsRunPrint(QStringLiteral("label=") + page.lblSqlExec2->text());
                return;
            }
        }
        throw EQelError(QStringLiteral("gen: no button ") + AArgs[1]);
    });
    ToolsRunRegisterStep(QStringLiteral("guid"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("guid"), AArgs, 1);
        TfrmSqlExec &page = ExecPage(QStringLiteral("guid"), AArgs[0]);
        // The caret is put between the two letters, so an id of n characters gives length n + 2.
        // The first and last character must still read "ab", which shows that the id went in at
        // the caret and not at an end.
        page.memSqlExec1->setPlainText(QStringLiteral("ab"));
        QTextCursor cursor = page.memSqlExec1->textCursor();
        cursor.setPosition(1);
        page.memSqlExec1->setTextCursor(cursor);
        page.btnSqlGuid1Click(true);
        const QString text = page.memSqlExec1->toPlainText();
        ToolsRunPrintLine({QString::number(text.size()), text.left(1) + text.right(1),
                           QString::number(page.memSqlExec1->textCursor().position())});
        // setPlainText clears the undo history, so this undo can only take back the id; "ab" comes
        // out if the insertion was a single undo step.
        page.memSqlExec1->undo();
        ToolsRunPrint(page.memSqlExec1->toPlainText());
    });
}

void RegisterShotStep()
{
    // Borrows the desks of runner 1 and the builder for a temporary window, takes its picture and
    // gives them back.
    ToolsRunRegisterStep(QStringLiteral("sqlshot"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("sqlshot"), AArgs, 1);
        TSqlFrames &frames = Frames();
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        QWidget *runnerDesk = frames.Runners[0]->Desk();
        QWidget *builderDesk = frames.Builder->Desk();
        // Adding a desk to the layout makes the window its parent. The window is on the stack and
        // deletes its children when the step ends, so the desks have to leave it before then.
        row->addWidget(runnerDesk, 1);
        row->addWidget(builderDesk, 1);
        window.resize(1400, 700);
        window.show();
        frames.Runners[0]->TabControl1->setCurrentWidget(frames.Runners[0]->tabHistory);
        if (frames.Runners[0]->lbHist->count() > 0)
            frames.Runners[0]->lbHist->setCurrentRow(0);
        // The scroll bars are worked out again because the grid gets a new size in this window.
        frames.Builder->sgSelect->CalcScrollbars();
        frames.Builder->sgSelect->Repaint();
        // Lets the pending layout and paint events run, so that the picture shows the finished
        // window.
        QCoreApplication::processEvents();
        // The result is kept and not acted on at once: a throw here would skip the lines below and
        // the desks would be deleted with the window.
        const bool saved = window.grab().save(AArgs[0]);
        // The desks go back to their frames.
        runnerDesk->setParent(frames.Runners[0]);
        builderDesk->setParent(frames.Builder);
        if (!saved)
            throw EQelError(QStringLiteral("sqlshot: cannot write ") + AArgs[0]);
    });
}

} // namespace

void ToolsRunRegisterSqlSteps()
{
    // Registering only stores the steps; the frames are built when the first step that needs them
    // runs.
    RegisterRunnerSteps();
    RegisterBuilderSteps();
    RegisterExecSteps();
    RegisterShotStep();
}
