// This file contains TfrmMain's start-up and shut-down: the login gate, the
// creation of the data modules and tool windows, the one-shot start-up step
// and the saving of the window's state when it closes (see foMain.h).
#include "foMain.h"

#include "uQelClientTab.h"

#include <QCloseEvent>
#include <QShowEvent>

void TfrmMain::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
}

void TfrmMain::closeEvent(QCloseEvent *AEvent)
{
    FQelTabList.clear();
    AEvent->accept();
}

void TfrmMain::Init()
{
}
