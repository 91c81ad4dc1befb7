// This file contains TfrmSqlExec, the statement page (see foQelSqlExec.h).
#include "foQelSqlExec.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelError.h"
#include "uQelSqlToolRun.h"
#include "uQelTypes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The boxes and the generator buttons share these two values, and the fixed width of the tool
// column is derived from them: 8 + 105 + 8 = 121. Widening the buttons widens the column with
// them.
constexpr int CButtonWidth = 105;
constexpr int CButtonLeft = 8;

// From 1000 rows on, the shorter wording makes room for the longer number: 999 gives "Rows
// affected: 999", 1000 gives "Rows aff.: 1000".
QString RowsText(int ARows)
{
    return ARows < 1000 ? QStringLiteral("Rows affected: %1").arg(ARows)
                        : QStringLiteral("Rows aff.: %1").arg(ARows);
}

} // namespace

bool QelStartsWithDropTable(const QString &AText)
{
    // Lower-casing and trimming let a text such as a line break followed by "DROP TABLE x" match
    // as well.
    const QString head = AText.left(20).toLower().trimmed();
    return head.startsWith(QStringLiteral("drop table")) ||
           head.startsWith(QStringLiteral("drop  table"));
}

TQelSqlExecHost TQelSqlExecHost::CodeEditor()
{
    // Everything except the connection keeps the defaults of the struct, so changing a default in
    // the header changes the code editor's page.
    TQelSqlExecHost host;
    host.ConName = QStringLiteral("default");
    return host;
}

TQelSqlExecHost TQelSqlExecHost::MigrationWindow()
{
    TQelSqlExecHost host;
    host.ConName = QStringLiteral("migration");
    host.Migration = true;
    // With these values the first button sits at y = 34 * 1 + 38 = 72, below the two boxes, and 34
    // - 26 = 8 pixels stay free between buttons.
    host.ButtonHeight = 26;
    host.ButtonStep = 34;
    host.ButtonTop = 38;
    host.Expedite = false;
    host.AskBeforeScript = true;
    host.MemoFontSize = 15;
    return host;
}

TfrmSqlExec::TfrmSqlExec(QWidget *AOwner, const TQelSqlExecHost &AHost)
    : QWidget(AOwner), FHost(AHost)
{
    // The page itself stays hidden; what the user sees is pnlDesk, which a host takes through
    // Desk().
    setVisible(false);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    auto *desk = new QHBoxLayout(pnlDesk);
    desk->setContentsMargins(4, 4, 4, 4);
    auto *split = new QSplitter(Qt::Vertical, pnlDesk);
    desk->addWidget(split, 1);
    // The splitter stacks its children in the order they are created, so the upper memo has to be
    // built first.
    BuildMemo(split, true);
    BuildMemo(split, false);
    BuildTools(pnlDesk);
    desk->addWidget(pnlSqlExecTools);
    // SetFontSize touches both memos, so it can run only after both BuildMemo calls.
    if (FHost.MemoFontSize > 0)
        SetFontSize(FHost.MemoFontSize);
}

TfrmSqlExec::~TfrmSqlExec() = default;

// Builds one half of the page. AUpper decides which members receive the widgets and in which order
// the bar shows them; "Only selected" exists in the upper half alone.
QWidget *TfrmSqlExec::BuildMemo(QWidget *AParent, bool AUpper)
{
    auto *panel = new QWidget(AParent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *execute = new QPushButton(QStringLiteral("Execute"), panel);
    auto *guid = new QPushButton(QStringLiteral("GUID"), panel);
    auto *result = new QLabel(QStringLiteral("Result"), panel);
    auto *memo = new QPlainTextEdit(panel);
    bar->addWidget(execute);
    if (AUpper) {
        bar->addWidget(guid);
        bar->addWidget(result);
        cbExecOnly = new QCheckBox(QStringLiteral("Only selected"), panel);
        bar->addWidget(cbExecOnly);
        memSqlExec1 = memo;
        btnSqlExec1 = execute;
        btnSqlGuid1 = guid;
        lblSqlExec1 = result;
    } else {
        bar->addWidget(result);
        bar->addWidget(guid);
        memSqlExec2 = memo;
        btnSqlExec2 = execute;
        btnSqlGuid2 = guid;
        lblSqlExec2 = result;
    }
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(memo, 1);
    // AUpper is captured by value, so one pair of handlers serves both halves and still knows
    // whose button was clicked.
    connect(execute, &QPushButton::clicked, this,
            [this, AUpper] { QelToolEvent([&] { btnSqlExec1Click(AUpper); }); });
    connect(guid, &QPushButton::clicked, this,
            [this, AUpper] { QelToolEvent([&] { btnSqlGuid1Click(AUpper); }); });
    return panel;
}

void TfrmSqlExec::BuildTools(QWidget *AParent)
{
    // The column has no layout: its children are placed by coordinates, because
    // CreateSqlExecButtons computes the position of each button from its place number. The boxes
    // end at y = 46, above the first generator button of either host.
    pnlSqlExecTools = new QWidget(AParent);
    pnlSqlExecTools->setFixedWidth(CButtonLeft * 2 + CButtonWidth);
    cbSqlExpedite = new QCheckBox(QStringLiteral("Expedite"), pnlSqlExecTools);
    cbSqlExpedite->setGeometry(CButtonLeft, 4, CButtonWidth, 20);
    cbSqlExpedite->setChecked(FHost.Expedite);
    cbSqlReplaceColumnNames = new QCheckBox(QStringLiteral("Replace"), pnlSqlExecTools);
    cbSqlReplaceColumnNames->setGeometry(CButtonLeft, 26, CButtonWidth, 20);
    cbSqlReplaceColumnNames->setChecked(true);
}

// Can be called again for another database type, as the old buttons are deleted first. It must not
// be called from the click of one of these buttons, since that would delete the sender. The stored
// driver is later handed to the generator by SqlExecButtonClick.
void TfrmSqlExec::CreateSqlExecButtons(const QString &ADriver)
{
    for (QPushButton *button : FSqlExecButttonList)
        delete button;
    FSqlExecButttonList.clear();
    FDriver = ADriver;
    const int count = TDataHistSql::GetButtonCount(FDriver);
    for (int place = 1; place <= count; ++place) {
        QString caption;
        TDataHistCmdIx command = TDataHistCmdIx::ciGeneralTable;
        // A place without a button is skipped but keeps its gap, because y depends on the place
        // and not on the number of buttons made. With step 30 and top 34, places 1 and 3 land at y
        // = 64 and y = 124.
        if (!TDataHistSql::GetButton(FDriver, place, caption, command))
            continue;
        auto *button = new QPushButton(caption, pnlSqlExecTools);
        button->setGeometry(CButtonLeft, FHost.ButtonStep * place + FHost.ButtonTop, CButtonWidth,
                            FHost.ButtonHeight);
        button->setProperty("command", int(command));
        connect(button, &QPushButton::clicked, this,
                [this, command] { QelToolEvent([&] { SqlExecButtonClick(command); }); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
        FSqlExecButttonList.push_back(button);
    }
    // Reserves one step more than the last place needs. Five places with step 30 and top 34 give
    // 214, while the last button ends at 184 + 24 = 208.
    pnlSqlExecTools->setMinimumHeight(FHost.ButtonStep * (count + 1) + FHost.ButtonTop);
}

QString TfrmSqlExec::GetExecSql() const
{
    if (!cbExecOnly->isChecked())
        return memSqlExec1->toPlainText();
    // Qt separates the lines of a selection with the paragraph separator U+2029, so it is turned
    // into the line feed that toPlainText delivers. Without a selection the result is empty and
    // Execute reports "no statement".
    return memSqlExec1->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TfrmSqlExec::SetFontSize(double ASize)
{
    for (QPlainTextEdit *memo : {memSqlExec1, memSqlExec2}) {
        QFont font = memo->font();
        font.setPointSizeF(ASize);
        memo->setFont(font);
    }
}

void TfrmSqlExec::btnSqlExec1Click(bool AUpper)
{
    if (FRunning)
        return;
    Execute(AUpper);
}

// Clears both result labels, lets pending events run, then executes the text of one memo
// synchronously. After an error the labels stay empty, because the row count is written only on
// success.
void TfrmSqlExec::Execute(bool AUpper)
{
    lblSqlExec1->clear();
    lblSqlExec2->clear();
    const QTextCursor remembered = memSqlExec1->textCursor();
    // Pending events paint the cleared labels, and clicks still waiting in the queue meet disabled
    // buttons. The generator buttons stay enabled, so FRunning also stops a run that "Expedite"
    // would start from them. Both locks are released before the statement is executed.
    FRunning = true;
    for (QPushButton *button : {btnSqlExec1, btnSqlExec2})
        button->setEnabled(false);
    QCoreApplication::processEvents();
    FRunning = false;
    for (QPushButton *button : {btnSqlExec1, btnSqlExec2})
        button->setEnabled(true);
    // The selection comes back however the statement ends.
    struct TRestore {
        // The destructor does the work, so it also covers the early return and the rethrown error.
        // It holds a reference to the remembered cursor, which must therefore be declared before
        // it.
        TfrmSqlExec &Page;
        const QTextCursor &Cursor;
        ~TRestore()
        {
            if (!Page.cbExecOnly->isChecked())
                return;
            Page.memSqlExec1->setFocus();
            Page.memSqlExec1->setTextCursor(Cursor);
        }
    } restore{*this, remembered};
    QPlainTextEdit *memo = AUpper ? memSqlExec1 : memSqlExec2;
    // "Only selected" narrows the upper memo only; the lower one is run as a whole.
    const QString statement = AUpper ? GetExecSql() : memSqlExec2->toPlainText();
    if (statement.isEmpty()) {
        TfrmQelDialog::ShowMessage(QelRequireDataMain().ProgName(), QStringLiteral("no statement"),
                                   window());
        return;
    }
    TdataMain &dm = QelRequireDataMain();
    int rows = -1;
    try {
        const QString name = QStringLiteral("command");
        dm.QueryPrepare(FHost.ConName, name, statement);
        rows = dm.QueryExecute(FHost.ConName, name);
    } catch (const EQelError &E) {
        // The statement is passed along with the memo because it may be just the selected part of
        // the memo's text. The same error then goes on to the caller.
        QelSelectErrorPlace(memo, statement, E.Message());
        throw;
    }
    (AUpper ? lblSqlExec1 : lblSqlExec2)->setText(RowsText(rows));
}

void TfrmSqlExec::btnSqlGuid1Click(bool AUpper)
{
    QPlainTextEdit *memo = AUpper ? memSqlExec1 : memSqlExec2;
    QTextCursor cursor = memo->textCursor();
    // A selection is replaced by the GUID. textCursor returns a copy, so it is set back to put the
    // caret behind the inserted text.
    cursor.insertText(NewGuidString());
    memo->setTextCursor(cursor);
}

// Turns the upper memo's statement into generated text in the lower memo and, with "Expedite",
// runs that text at once. The question for the script comes before GetText, because that call
// already carries the script out.
void TfrmSqlExec::SqlExecButtonClick(TDataHistCmdIx ACommand)
{
    const bool script = ACommand == TDataHistCmdIx::ciGeneralScript;
    if (script && FHost.AskBeforeScript &&
        !TfrmQelDialog::DialogYesNow(QStringLiteral("Script Execution"),
                                     QStringLiteral("Do you really want to execute the script?"),
                                     window()))
        return;
    memSqlExec2->setPlainText(TDataHistSql::GetText(FHost.ConName, FDriver, GetExecSql(), ACommand,
                                                    FHost.Migration,
                                                    cbSqlReplaceColumnNames->isChecked()));
    // What the script command returned is its log, never a statement.
    if (!cbSqlExpedite->isChecked() || script)
        return;
    if (QelStartsWithDropTable(memSqlExec2->toPlainText())) {
        TfrmQelDialog::ShowMessage(QelRequireDataMain().ProgName(),
                                   QStringLiteral("Drop Operation\nPlease Execute manually"),
                                   window());
        return;
    }
    // False picks the lower memo, which holds the text just generated, so "Only selected" has no
    // influence on this run.
    btnSqlExec1Click(false);
}
