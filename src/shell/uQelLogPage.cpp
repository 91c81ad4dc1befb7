// This file contains the "Log" page (see uQelLogPage.h).
#include "uQelLogPage.h"

#include "uQelClipboard.h"
#include "uQelPerformanceLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>


QString TQelLogRules::FormatLine(const QTime &ATime, const QString &AType, const QString &AText)
{
    return ATime.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + AType
           + QStringLiteral(" - ") + AText;
}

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

QCheckBox *PlaceCheck(QWidget *AParent, const QString &AName, const QString &AText, int AX,
                      int AY, int AWidth, bool AChecked)
{
    auto *box = new QCheckBox(AText, AParent);
    box->setObjectName(AName);
    box->setGeometry(AX, AY, AWidth, 19);
    box->setChecked(AChecked);
    return box;
}

} // namespace

void TQelLogPage::BuildControls()
{
    cmbLogMax = new QComboBox(this);
    cmbLogMax->setObjectName(QStringLiteral("cmbLogMax"));
    cmbLogMax->addItems({QStringLiteral("42"), QStringLiteral("1337"), QStringLiteral("10000")});
    cmbLogMax->setCurrentIndex(1);
    cmbLogMax->setGeometry(8, 16, 100, 22);

    cbLogE = PlaceCheck(this, QStringLiteral("cbLogE"), QStringLiteral("Error"), 128, 19, 64, true);
    cbLogW = PlaceCheck(this, QStringLiteral("cbLogW"), QStringLiteral("Warning"), 192, 19, 88,
                        true);
    cbLogI = PlaceCheck(this, QStringLiteral("cbLogI"), QStringLiteral("Info"), 280, 19, 64, true);
    cbLogC = PlaceCheck(this, QStringLiteral("cbLogC"), QStringLiteral("Command"), 344, 19, 100,
                        false);
    cbPerformanceLog = PlaceCheck(this, QStringLiteral("cbPerformanceLog"),
                                  QStringLiteral("P-Log"), 520, 19, 90, false);

    btnPerformanceLogCopy = new QPushButton(QStringLiteral("copy"), this);
    btnPerformanceLogCopy->setObjectName(QStringLiteral("btnPerformanceLogCopy"));
    btnPerformanceLogCopy->setGeometry(616, 16, 57, 22);
    btnPerformanceLogClear = new QPushButton(QStringLiteral("clear"), this);
    btnPerformanceLogClear->setObjectName(QStringLiteral("btnPerformanceLogClear"));
    btnPerformanceLogClear->setGeometry(681, 16, 57, 22);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 50, 8, 8);
    layout->addWidget(memLog);

    connect(cbPerformanceLog, &QCheckBox::toggled, this, &TQelLogPage::PerformanceLogChange);
    connect(btnPerformanceLogCopy, &QPushButton::clicked, this,
            &TQelLogPage::PerformanceLogCopy);
    connect(btnPerformanceLogClear, &QPushButton::clicked, this,
            &TQelLogPage::PerformanceLogClear);
}

bool TQelLogPage::Shows(const QString &ALogType) const
{
    if (ALogType.isEmpty())
        return false;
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
    if (Shows(ALogType))
        memLog->appendPlainText(
            TQelLogRules::FormatLine(QTime::currentTime(), ALogType, ALogText));
    ApplyLimit();
}

void TQelLogPage::ApplyLimit()
{
    QTextDocument *doc = memLog->document();
    int surplus = doc->blockCount() - Limit();
    if (surplus <= 0 || doc->isEmpty())
        return;
    // One cursor operation drops every surplus line at once.
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, surplus);
    cursor.removeSelectedText();
}

QStringList TQelLogPage::Lines() const
{
    if (memLog->document()->isEmpty())
        return {};
    return memLog->toPlainText().split(QLatin1Char('\n'));
}

void TQelLogPage::PerformanceLogChange(bool AChecked)
{
    PerformanceLogActive = AChecked;
}

void TQelLogPage::PerformanceLogCopy()
{
    QString text;
    for (const QString &line : PerformanceLogList())
        text += line + QLatin1Char('\n');
    QelClipboard().SetAsText(text);
}

void TQelLogPage::PerformanceLogClear()
{
    PerformanceLogList().clear();
}
