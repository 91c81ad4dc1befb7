// This file contains TfrmDebugLog (see foDebugLog.h).
#include "foDebugLog.h"

#include "uQelDataLayer.h"
#include "uStringIniFile.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TfrmDebugLog::TfrmDebugLog(QWidget *AParent)
    : TfrmQelToolWindow(TQelToolWindowKind::twDebugLog, AParent)
{
    setObjectName(QStringLiteral("frmDebugLog"));
    auto *layout = new QVBoxLayout(pnlDesk);
    layout->setContentsMargins(8, 8, 8, 8);
    // "StayOnTop" has the top right corner to itself, above the pages, so
    // the tab bar keeps its whole width.
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    layout->addLayout(top);
    TabControl1 = new QTabWidget(pnlDesk);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setUsesScrollButtons(true);
    layout->addWidget(TabControl1, 1);
    tabStart = new QWidget;
    tabStart->setObjectName(QStringLiteral("tabStart"));
    TabControl1->addTab(tabStart, QStringLiteral("Start"));
    cbStayOnTop = new QCheckBox(QStringLiteral("StayOnTop"), pnlDesk);
    cbStayOnTop->setObjectName(QStringLiteral("cbStayOnTop"));
    top->addWidget(cbStayOnTop);
    QelConnectGuarded(cbStayOnTop, &QCheckBox::toggled, this,
                      [this](bool AChecked) { QelSetStayOnTop(this, AChecked); });

    timClose = new QTimer(this);
    timClose->setSingleShot(true);
    timClose->setInterval(30);
    QelConnectGuarded(timClose, &QTimer::timeout, this, [this] {
        timClose->stop();
        TabControl1->setCurrentWidget(tabStart);
    });
}

TfrmDebugLog::~TfrmDebugLog()
{
    SavePosition();
    if (TStringIniFile *user = QelUserIni()) {
        try {
            user->UpdateFile();
        } catch (const std::exception &) {
            // A destructor reports nothing; the data layer's end writes the
            // file once more and reports there.
        }
    }
}

void TfrmDebugLog::setVisible(bool AVisible)
{
    // Placed before the platform window appears, so it never jumps.
    if (AVisible && !FPosAusIni && QelUserIni()) {
        FPosAusIni = true;
        RestorePosition();
    }
    TfrmQelToolWindow::setVisible(AVisible);
}

void TfrmDebugLog::AddTab(QWidget *APage, const QString &ACaption)
{
    int index = TabControl1->addTab(APage, ACaption);
    TabControl1->setCurrentIndex(index);
}

void TfrmDebugLog::SetTabText(QWidget *APage, const QString &AText)
{
    int index = TabControl1->indexOf(APage);
    if (index >= 0)
        TabControl1->setTabText(index, AText);
}

void TfrmDebugLog::CloseTab(QWidget *ATab)
{
    if (!ATab || ATab == tabStart)
        return;
    int index = TabControl1->indexOf(ATab);
    if (index >= 0)
        TabControl1->removeTab(index);
    delete ATab;
    timClose->start();
}

void QelSetStayOnTop(QWidget *AWindow, bool AOnTop)
{
    bool visible = AWindow->isVisible();
    AWindow->setWindowFlag(Qt::WindowStaysOnTopHint, AOnTop);
    if (visible)
        AWindow->show(); // changing the flags hides a window
}
