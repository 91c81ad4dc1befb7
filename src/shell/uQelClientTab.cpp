// This file contains TQelClientTab (see uQelClientTab.h).
#include "uQelClientTab.h"

#include "foMain.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

TQelClientTab::TQelClientTab(QWidget *APage, bool)
    : QWidget(APage)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FLabelCaption = new QLabel(QStringLiteral("Neuer Tab"), this);
    FLabelCaption->setFixedHeight(40);
    FLabelCaption->setContentsMargins(8, 8, 0, 0);
    QFont f = FLabelCaption->font();
    f.setBold(true);
    f.setPointSize(24);
    FLabelCaption->setFont(f);
    QPalette pal = FLabelCaption->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(0xFFA9A9A9));
    FLabelCaption->setPalette(pal);
    layout->addWidget(FLabelCaption);

    FPanelDesk = new QWidget(this);
    FPanelDesk->setObjectName(QStringLiteral("pnlDesk"));
    layout->addWidget(FPanelDesk, 1);
    if (frmMain)
        FRightUserId = frmMain->CurrentRightUserId();
}

TQelClientTab::~TQelClientTab() = default;

TQelClientTab *TQelClientTab::NewTab(const QString &ACaption, const QString &ACommand,
                                     bool ADoDebug)
{
    TfrmMain *main = frmMain;
    if (!main)
        return nullptr;
    QWidget *prior = main->ActivePage();
    QWidget *page = main->InsertClientPage(ACaption);
    auto tab = std::make_unique<TQelClientTab>(page, ADoDebug);
    TQelClientTab *result = tab.get();
    tab->SetPrior(prior);
    page->layout()->addWidget(result);
    tab->SetCaption(ACaption);
    main->ScalePanel(result);
    main->QelTabList().push_back(std::move(tab));
    if (!ACommand.isEmpty())
        result->DoCommand(ACommand);
    return result;
}

void TQelClientTab::DoCommand(const QString &ACmd)
{
    FCommand = ACmd;
    if (ACmd.size() > 1 && !ACmd.startsWith(QLatin1Char('#'))) {
        int paren = ACmd.indexOf(QLatin1Char('('));
        SetCaption(paren >= 0 ? ACmd.left(paren) : ACmd);
    }
}

void TQelClientTab::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    if (frmMain)
        frmMain->SetPageText(Page(), AValue);
}

void TQelClientTab::SetRightUserId(const QString &AValue)
{
    if (frmMain)
        frmMain->DebugIni(FIni);
    if (AValue != FRightUserId) {
        DoCommand(FCommand);
        FRightUserId = AValue;
    }
}

void TQelClientTab::Return2Tab()
{
}

void TQelClientTab::LoadCommandHistory()
{
}
