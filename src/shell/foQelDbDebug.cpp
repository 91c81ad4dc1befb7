// This file contains TfrmQelDbDebug (see foQelDbDebug.h).
#include "foQelDbDebug.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

// Shows a text in a modal window and lets the developer run or skip it. The constructor builds the
// memo, the check box and both buttons and ties the buttons to the dialog's accept and reject.
// Confirm and ConfirmAppended differ only in how they fill the memo; both then go through
// ShowModal, which blocks in exec() and turns the dialog result into a bool.
TfrmQelDbDebug::TfrmQelDbDebug(QWidget *AParent)
    : TfrmQelToolWindow(TQelToolWindowKind::twDbDebug, AParent)
{
    resize(704, 498);
    auto *layout = new QVBoxLayout(pnlDesk);
    layout->setContentsMargins(8, 8, 8, 8);
    memLog = new QPlainTextEdit(pnlDesk);
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memLog, 1);
    auto *row = new QHBoxLayout;
    cbLog = new QCheckBox(QStringLiteral("Debug"), pnlDesk);
    btnExec = new QPushButton(QStringLiteral("Execute"), pnlDesk);
    btnExec->setFixedSize(97, 33);
    btnSkip = new QPushButton(QStringLiteral("Skip Execution"), pnlDesk);
    btnSkip->setFixedSize(121, 33);
    row->addWidget(cbLog);
    row->addSpacing(100);
    row->addWidget(btnExec);
    row->addSpacing(23);
    row->addWidget(btnSkip);
    row->addStretch(1);
    layout->addLayout(row);
    connect(btnExec, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSkip, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmQelDbDebug::Confirm(const QString &ACheckText, const QString &AText, bool &AChecked)
{
    // Replaces what an earlier call left in the memo; ConfirmAppended keeps it.
    memLog->setPlainText(AText);
    return ShowModal(ACheckText, AChecked);
}

bool TfrmQelDbDebug::ConfirmAppended(const QString &ACheckText, const QString &AText,
                                     bool &AChecked)
{
    memLog->appendPlainText(AText);
    return ShowModal(ACheckText, AChecked);
}

bool TfrmQelDbDebug::ShowModal(const QString &ACheckText, bool &AChecked)
{
    // Only the first showing restores the position, so a later one does not undo where the window
    // was moved to meanwhile.
    if (!FPosAusIni) {
        FPosAusIni = true;
        RestorePosition();
    }
    setWindowTitle(QStringLiteral("Debug DB"));
    cbLog->setText(ACheckText);
    cbLog->setChecked(true);
    bool go = exec() == QDialog::Accepted;
    // Read after either button, so the caller gets the box's state for a skipped execution too.
    AChecked = cbLog->isChecked();
    return go;
}
