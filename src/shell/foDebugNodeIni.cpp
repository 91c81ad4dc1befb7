// This file contains TfrmDebugNodeIni (see foDebugNodeIni.h).
#include "foDebugNodeIni.h"

#include "foDebugLog.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a window with a text memo, two code buttons and a check box that keeps it on top. The
// buttons pass "sel" or "open" to OnOpenCode, which the main window connects to its own OpenCode;
// the main window also writes the memo's text.
TfrmDebugNodeIni::TfrmDebugNodeIni(QWidget *AParent)
    : TfrmQelToolWindow(TQelToolWindowKind::twDebugNode, AParent)
{
    setObjectName(QStringLiteral("frmDebugNodeIni"));
    auto *layout = new QVBoxLayout(pnlDesk);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(9); // the memo starts at 50: 8 + 33 + 9
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    btnCodeSelect = new QPushButton(QStringLiteral("Code Select"), pnlDesk);
    btnCodeSelect->setObjectName(QStringLiteral("btnCodeSelect"));
    btnCodeSelect->setFixedSize(121, 33);
    btnCodeOpen = new QPushButton(QStringLiteral("Code Open"), pnlDesk);
    btnCodeOpen->setObjectName(QStringLiteral("btnCodeOpen"));
    btnCodeOpen->setFixedSize(121, 33);
    cbStayOnTop = new QCheckBox(QStringLiteral("StayOnTop"), pnlDesk);
    cbStayOnTop->setObjectName(QStringLiteral("cbStayOnTop"));
    buttons->addWidget(btnCodeSelect);
    buttons->addWidget(btnCodeOpen);
    buttons->addStretch(1);
    buttons->addWidget(cbStayOnTop);
    layout->addLayout(buttons);
    memDebug = new QPlainTextEdit(pnlDesk);
    memDebug->setObjectName(QStringLiteral("memDebug"));
    // Each line of the node data stays on one line, and long ones scroll sideways.
    memDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memDebug, 1);

    // OnOpenCode is looked up at the click, not here, because the main window sets it after
    // construction. While it is empty a click does nothing. Both connections keep their own copy
    // of this lambda.
    auto open = [this](const QString &ACommand) {
        if (OnOpenCode)
            OnOpenCode(ACommand);
    };
    QelConnectGuarded(btnCodeSelect, &QPushButton::clicked, this,
                      [open] { open(QStringLiteral("sel")); });
    QelConnectGuarded(btnCodeOpen, &QPushButton::clicked, this,
                      [open] { open(QStringLiteral("open")); });
    QelConnectGuarded(cbStayOnTop, &QCheckBox::toggled, this,
                      [this](bool AChecked) { QelSetStayOnTop(this, AChecked); });
}
