// This file contains the record history window (see foQelHistory.h).
#include "foQelHistory.h"

#include "uQelDataLayer.h"
#include "uQelHistory.h"
#include "uQelDataServices.h"
#include "uQelWindowPos.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString CSection = QStringLiteral("Hist");
// The main window's scale is applied only above this factor.
constexpr double CMinScale = 0.45;
} // namespace

// Builds the fixed widget tree and places the window, but runs no script. FHistory is created with
// the segment here and gets its parent panel only in Prepare, after the scaling.
TfrmQelHistory::TfrmQelHistory(IQelHistorySegment &ASegment)
    : FHistory(std::make_unique<TQelHistory>(ASegment))
{
    setObjectName(QStringLiteral("frmQelHistory"));
    setWindowTitle(QStringLiteral("History"));
    resize(800, 600);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    outer->addWidget(pnlDesk);

    auto *desk = new QVBoxLayout(pnlDesk);
    desk->setContentsMargins(0, 0, 0, 0);
    desk->setSpacing(0);
    PanelGrid = new QWidget(pnlDesk);
    PanelGrid->setObjectName(QStringLiteral("pushpanel"));
    PanelGrid->setAttribute(Qt::WA_StyledBackground);
    // Stretch 1 gives PanelGrid all the height that the fixed bottom strip leaves, so only the
    // panel grows with the window.
    desk->addWidget(PanelGrid, 1);

    // The bottom margin of 50 holds the button: 11 above, 9 below, 10 right.
    auto *bottom = new QWidget(pnlDesk);
    bottom->setFixedHeight(50);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 11, 10, 9);
    row->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), bottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(80, 30);
    // Push buttons in a QDialog are auto-default, so without this Enter could press Close.
    btnClose->setAutoDefault(false);
    row->addWidget(btnClose);
    desk->addWidget(bottom);
    // reject ends in done, so this button saves the position like the other ways of closing.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, so the stored or default position replaces the 800 x 600 set above.
    FormCreate();
}

TfrmQelHistory::~TfrmQelHistory()
{
    FHistory.reset();
}

void TfrmQelHistory::FormCreate()
{
    if (const TStringIniFile *ini = QelUserIni())
        IniToFormPos(this, ini, CSection, 10, 10, 1000, 700);
    else
        setGeometry(10, 10, 1000, 700);
}

// Without user settings nothing is stored, and the next window opens at FormCreate's defaults.
void TfrmQelHistory::FormClose()
{
    TStringIniFile *ini = QelUserIni();
    if (!ini)
        return;
    FormPosToIni(this, ini, CSection);
    ini->UpdateFile();
}

// The position is taken before QDialog::done hides the window.
void TfrmQelHistory::done(int AResult)
{
    FormClose();
    QDialog::done(AResult);
}

// The order matters: the panels are scaled while PanelGrid is still empty, then the interpreter
// gets that panel, then the script fills it. The unique_ptr frees the window if a step throws.
std::unique_ptr<TfrmQelHistory> TfrmQelHistory::Prepare(IQelHistorySegment &ASegment)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<TfrmQelHistory> form(new TfrmQelHistory(ASegment));
    IQelShellServices &shell = QelShellServices();
    const double scale = shell.MainScale();
    if (scale > CMinScale)
        shell.ScalePanel(form->pnlDesk, scale);
    form->FHistory->CreateInter(form->PanelGrid);
    form->FHistory->ShowHistory();
    return form;
}

void TfrmQelHistory::ShowSegment(IQelHistorySegment &ASegment)
{
    std::unique_ptr<TfrmQelHistory> form = Prepare(ASegment);
    // exec returns once the window is closed; the form is then freed at the end of the scope.
    form->exec();
}
