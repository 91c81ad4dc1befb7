// This file contains the "Log" page (see uQelLogPage.h).
#include "uQelLogPage.h"

#include "uQelBarLayout.h"
#include "uQelClipboard.h"
#include "uQelPerformanceLog.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>

// Writes log lines into a read-only memo below a bar of controls. Log passes a line through the
// type filter, formats it with the current time and then lets ApplyLimit cut the oldest lines. The
// "P-Log" box and its two buttons do not touch the memo: they work on the shared performance flag
// and list.
QString TQelLogRules::FormatLine(const QTime &ATime, const QString &AType, const QString &AText)
{
    return ATime.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + AType +
           QStringLiteral(" - ") + AText;
}

// Positions follow the entries of cmbLogMax; the last entry and any other value, such as -1 for no
// selection, give 10000.
int TQelLogRules::LimitOfIndex(int AIndex)
{
    switch (AIndex) {
    case 0:
        return 42;
    case 1:
        return 1337;
    default:
        return 10000;
    }
}

TQelLogPage::TQelLogPage(QWidget *APage) : QWidget(APage)
{
    setObjectName(QStringLiteral("LogPage"));
    auto *fill = new QVBoxLayout(APage);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
    BuildControls();
}

namespace {

QCheckBox *NewCheck(QWidget *AParent, const QString &AName, const QString &AText, bool AChecked)
{
    auto *box = new QCheckBox(AText, AParent);
    box->setObjectName(AName);
    box->setChecked(AChecked);
    return box;
}

QPushButton *NewButton(QWidget *AParent, const QString &AName, const QString &AText)
{
    auto *button = new QPushButton(AText, AParent);
    button->setObjectName(AName);
    return button;
}

} // namespace

// The bar (design x, y and widths: the limit at 8, the type filters at 128,
// 192, 280 and 344, "P-Log" at 520, "copy" at 616 and "clear" at 681); the
// gap before "P-Log" is the one that gives way in a narrow window.
void TQelLogPage::BuildControls()
{
    auto *bar = new TQelBar(this);
    bar->setObjectName(QStringLiteral("LogBar"));
    bar->setFixedHeight(50);
    cmbLogMax = new QComboBox(bar);
    cmbLogMax->setObjectName(QStringLiteral("cmbLogMax"));
    cmbLogMax->addItems({QStringLiteral("42"), QStringLiteral("1337"), QStringLiteral("10000")});
    cmbLogMax->setCurrentIndex(1);
    cbLogE = NewCheck(bar, QStringLiteral("cbLogE"), QStringLiteral("Error"), true);
    cbLogW = NewCheck(bar, QStringLiteral("cbLogW"), QStringLiteral("Warning"), true);
    cbLogI = NewCheck(bar, QStringLiteral("cbLogI"), QStringLiteral("Info"), true);
    cbLogC = NewCheck(bar, QStringLiteral("cbLogC"), QStringLiteral("Command"), false);
    cbPerformanceLog =
        NewCheck(bar, QStringLiteral("cbPerformanceLog"), QStringLiteral("P-Log"), false);
    btnPerformanceLogCopy =
        NewButton(bar, QStringLiteral("btnPerformanceLogCopy"), QStringLiteral("copy"));
    btnPerformanceLogClear =
        NewButton(bar, QStringLiteral("btnPerformanceLogClear"), QStringLiteral("clear"));
    // The first number is the gap to the control before, the third the width: 8 + 100 + 20 puts
    // cbLogE at 128, and 344 + 100 + 76 puts "P-Log" at 520. A changed width therefore moves
    // everything to its right.
    bar->Add(cmbLogMax, 8, 16, 100, 22, 60);
    bar->Add(cbLogE, 20, 19, 64, 19, 0);
    bar->Add(cbLogW, 0, 19, 88, 19, 0);
    bar->Add(cbLogI, 0, 19, 64, 19, 0);
    bar->Add(cbLogC, 0, 19, 100, 19, 0);
    bar->Add(cbPerformanceLog, 76, 19, 90, 19, 0, true);
    bar->Add(btnPerformanceLogCopy, 6, 16, 57, 22, 0);
    bar->Add(btnPerformanceLogClear, 8, 16, 57, 22, 0);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto *memo = new QVBoxLayout;
    memo->setContentsMargins(8, 0, 8, 8);
    memo->addWidget(memLog);
    layout->addLayout(memo, 1);

    // Connected after the box got its first state, so building the page leaves
    // PerformanceLogActive as it was.
    QelConnectGuarded(cbPerformanceLog, &QCheckBox::toggled, this,
                      &TQelLogPage::PerformanceLogChange);
    QelConnectGuarded(btnPerformanceLogCopy, &QPushButton::clicked, this,
                      &TQelLogPage::PerformanceLogCopy);
    QelConnectGuarded(btnPerformanceLogClear, &QPushButton::clicked, this,
                      &TQelLogPage::PerformanceLogClear);
}

bool TQelLogPage::Shows(const QString &ALogType) const
{
    if (ALogType.isEmpty())
        return false;
    // Only the first letter counts, and its case matters: "E" and "Error" follow the same box,
    // while "e" is not shown. The check above keeps at(0) from reading an empty text.
    switch (ALogType.at(0).unicode()) {
    case 'C':
        return cbLogC->isChecked();
    case 'E':
        return cbLogE->isChecked();
    case 'W':
        return cbLogW->isChecked();
    case 'I':
        return cbLogI->isChecked();
    default:
        return false;
    }
}

int TQelLogPage::Limit() const
{
    return TQelLogRules::LimitOfIndex(cmbLogMax->currentIndex());
}

void TQelLogPage::Log(const QString &ALogType, const QString &ALogText)
{
    // The filter works on arrival: a line that is filtered out is not kept, so ticking its box
    // later does not bring it back.
    if (Shows(ALogType))
        memLog->appendPlainText(TQelLogRules::FormatLine(QTime::currentTime(), ALogType, ALogText));
    // Runs for filtered lines too, so a smaller limit chosen in the box takes effect with the next
    // call of any type.
    ApplyLimit();
}

void TQelLogPage::ApplyLimit()
{
    QTextDocument *doc = memLog->document();
    // The limit counts text blocks, so a log text with line breaks uses up several. An empty
    // document still has one block, hence the isEmpty test.
    int surplus = doc->blockCount() - Limit();
    if (surplus <= 0 || doc->isEmpty())
        return;
    // One cursor operation drops every surplus line at once.
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    // With 1340 blocks and a limit of 1337 the selection runs from the start to the beginning of
    // the fourth block. It includes the line breaks, so no blank line is left at the top.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, surplus);
    cursor.removeSelectedText();
}

QStringList TQelLogPage::Lines() const
{
    // Splitting an empty text would give a list with one empty line instead of an empty list.
    if (memLog->document()->isEmpty())
        return {};
    return memLog->toPlainText().split(QLatin1Char('\n'));
}

void TQelLogPage::PerformanceLogChange(bool AChecked)
{
    // Only the flag changes; entries already in the list stay until PerformanceLogClear, which in
    // turn leaves the flag alone.
    PerformanceLogActive = AChecked;
}

void TQelLogPage::PerformanceLogCopy()
{
    QString text;
    // Every line, the last included, ends with a line break; an empty list hands over an empty
    // text.
    for (const QString &line : PerformanceLogList())
        text += line + QLatin1Char('\n');
    QelClipboard().SetAsText(text);
}

void TQelLogPage::PerformanceLogClear()
{
    PerformanceLogList().clear();
}
