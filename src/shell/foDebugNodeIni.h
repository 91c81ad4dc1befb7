// This file contains TfrmDebugNodeIni, the debug node window: the text of the
// node data the active client tab reported last (the main window fills it,
// TfrmMain::DebugIni) and two buttons that open the code editor at the code
// item behind it. The main window shows and closes it with the debug
// column's "NodeIni" box.
//
//   +--------------------------------------------------------------+
//   | [Code Select] [Code Open]                       [ ] StayOnTop |
//   | +----------------------------------------------------------+ |
//   | | [Additional]                                             | |
//   | | open=kunden_edit(id=5)                                   | |
//   +--------------------------------------------------------------+
//
// Its position (section "Debug Node") is restored at start-up step 2000 and
// saved when it is destroyed.
#pragma once

#include "uQelToolWindow.h"

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TfrmDebugNodeIni : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmDebugNodeIni(QWidget *AParent = nullptr);

    // "Code Select" and "Code Open" ask for OpenCode("sel") / OpenCode("open").
    std::function<void(const QString &)> OnOpenCode;

    QPlainTextEdit *memDebug = nullptr;   // owned by the desk
    QPushButton *btnCodeSelect = nullptr; // owned by the desk
    QPushButton *btnCodeOpen = nullptr;   // owned by the desk
    QCheckBox *cbStayOnTop = nullptr;     // owned by the desk
};
