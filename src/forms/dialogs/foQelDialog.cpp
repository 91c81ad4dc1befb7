// This file contains the program's message, yes/no and progress box.
#include "foQelDialog.h"

#include "uQelFormsServices.h"
#include "uQelScale.h"
#include "uQelTranslation.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The starting size only: PrepareModal and InitProgress both replace it through FitToText.
constexpr int KDialogWidth = 648;
constexpr int KDialogHeight = 272;

// Panels stack from top to bottom in the order of the calls, so the order in the constructor
// decides that the progress bar sits above "Abort".
QWidget *BottomPanel(QWidget *ADesk, QVBoxLayout *ALayout, const char *AName, int AHeight)
{
    auto *panel = new QWidget(ADesk);
    panel->setObjectName(QLatin1String(AName));
    panel->setFixedHeight(AHeight);
    ALayout->addWidget(panel);
    return panel;
}

// Installs a new layout on APanel, which must not have one yet. The equal stretches on both sides
// keep the button in the middle at any width.
QPushButton *CentredButton(QWidget *APanel, const QString &AText)
{
    auto *row = new QHBoxLayout(APanel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(AText, APanel);
    button->setFixedSize(80, 26);
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    return button;
}

// The screen a box goes on: that of the form, else the primary one.
QRect ScreenRect(const QWidget *AForm)
{
    const QScreen *screen = AForm ? AForm->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Ten lines with a widest line of 300 pixels give 340 x 280 at 100 percent and 510 x 420 at 150.
// The minimum width of 200 applies before scaling, the screen's width after it. A height over the
// screen's drops to 90 percent of it: 61 lines at 100 percent need 1096, which becomes 972 on a
// screen 1080 high.
QSize QelFitToText(int ALineCount, int AWidestLine, int AScalePercent, const QSize &AScreen)
{
    const double factor = AScalePercent / 100.0;
    double height = std::round((ALineCount * 16 + 120) * factor);
    if (height > AScreen.height())
        height = std::round(0.9 * AScreen.height());
    double width = std::max(AWidestLine + 40, 200) * factor;
    width = std::round(std::min(width, double(AScreen.width())));
    return QSize(int(width), int(height));
}

// A form at 100,100 of 800 x 600 and a box of 340 x 280 give 100 + 400 - 170 = 330 and 100 + 300 -
// 140 = 260. The result is not limited to the screen, so a box larger than its form starts to the
// left of it or above it.
QPoint QelCenterOnForm(const QRect &AForm, const QSize &ABox)
{
    return QPoint(AForm.left() + AForm.width() / 2 - ABox.width() / 2,
                  AForm.top() + AForm.height() / 2 - ABox.height() / 2);
}

// Builds the parts of all three kinds of box at once; PrepareModal and InitProgress then hide the
// panels their kind does not use. The widgets have Qt parents, so the window frees them.
TfrmQelDialog::TfrmQelDialog()
{
    resize(KDialogWidth, KDialogHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    outer->addWidget(pnlDesk);
    auto *desk = new QVBoxLayout(pnlDesk);
    desk->setContentsMargins(0, 0, 0, 0);
    desk->setSpacing(0);

    auto *panel2 = new QWidget(pnlDesk);
    panel2->setObjectName(QStringLiteral("pushpanel"));
    auto *memoLayout = new QVBoxLayout(panel2);
    memoLayout->setContentsMargins(8, 8, 8, 8);
    Memo1 = new QPlainTextEdit(panel2);
    Memo1->setReadOnly(true);
    memoLayout->addWidget(Memo1);
    // The stretch of 1 gives the text whatever height the fixed bottom panels leave; a hidden
    // panel takes none.
    desk->addWidget(panel2, 1);

    pnlYesNo = BottomPanel(pnlDesk, desk, "pnlYesNo", 48);
    auto *yesNo = new QHBoxLayout(pnlYesNo);
    yesNo->setContentsMargins(0, 0, 0, 0);
    yesNo->setSpacing(16);
    btnYes = new QPushButton(QStringLiteral("Yes"), pnlYesNo);
    btnNo = new QPushButton(QStringLiteral("No"), pnlYesNo);
    for (QPushButton *button : {btnYes, btnNo})
        button->setFixedSize(80, 26);
    yesNo->addStretch();
    yesNo->addWidget(btnYes);
    yesNo->addWidget(btnNo);
    yesNo->addStretch();
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);

    pnlOk = BottomPanel(pnlDesk, desk, "pnlOk", 48);
    btnOk = CentredButton(pnlOk, QStringLiteral("Ok"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    pnlProgress2 = BottomPanel(pnlDesk, desk, "pnlProgress2", 24);
    auto *bar = new QHBoxLayout(pnlProgress2);
    bar->setContentsMargins(8, 0, 8, 0);
    ProgressBar1 = new QProgressBar(pnlProgress2);
    ProgressBar1->setTextVisible(false);
    bar->addWidget(ProgressBar1);
    pnlProgress = BottomPanel(pnlDesk, desk, "pnlProgress", 48);
    btnAbort = CentredButton(pnlProgress, QStringLiteral("Abort"));
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
}

// Does not close the box: what an abort means is left to the callback given to InitProgress. The
// modal boxes have no callback, so nothing happens there.
void TfrmQelDialog::btnAbortClick()
{
    if (FOnAbort)
        FOnAbort(this);
}

void TfrmQelDialog::Prepare(const QString &ATitle, const QString &AMessage)
{
    setWindowTitle(ATitle);
    Memo1->setObjectName(QStringLiteral("memolabelstyle"));
    Memo1->setPlainText(AMessage);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// AButtons must be one of the four bottom panels, otherwise the box shows no buttons. The order
// matters: FitToText measures the text that Prepare sets, and CenterOnForm needs the final size.
void TfrmQelDialog::PrepareModal(const QString &ATitle, const QString &AMessage,
                                 QWidget *AParentForm, QWidget *AButtons, QPushButton *ADefault)
{
    Prepare(ATitle, AMessage);
    for (QWidget *panel : {pnlYesNo, pnlOk, pnlProgress, pnlProgress2})
        panel->setVisible(panel == AButtons);
    ADefault->setDefault(true);
    ApplyZoom();
    FitToText();
    CenterOnForm(AParentForm);
}

void TfrmQelDialog::ApplyZoom()
{
    QelApplyScale(pnlDesk, QelMainScalePercent() / 100.0);
}

// Splitting an empty text still yields one line, so the line count is at least 1. The size is
// limited by the main window's screen, even when the box is later centred over another form.
void TfrmQelDialog::FitToText()
{
    const QStringList lines = Memo1->toPlainText().split(u'\n');
    const QFontMetrics metrics(Memo1->font());
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QWidget *main = QelMainWindow();
    resize(QelFitToText(int(lines.size()), widest, QelMainScalePercent(), ScreenRect(main).size()));
}

void TfrmQelDialog::CenterOnForm(QWidget *AForm)
{
    QWidget *form = AForm ? AForm : QelMainWindow();
    QRect area;
    // Mapping the form's own origin gives screen coordinates also for a widget nested inside a
    // window, where its position would be relative to the parent.
    if (form)
        area = QRect(form->mapToGlobal(QPoint(0, 0)), form->size());
    else
        area = ScreenRect(nullptr);
    move(QelCenterOnForm(area, size()));
}

void TfrmQelDialog::ShowMessage(const QString &ATitle, const QString &AMessage,
                                QWidget *AParentForm)
{
    TfrmQelDialog box;
    box.PrepareModal(ATitle, AMessage, AParentForm, box.pnlOk, box.btnOk);
    QelDialogService().ExecModal(box, dkMessage, ATitle, AMessage);
}

// An outcome of the dialog service other than daYes counts as "No". The translated captions can be
// set after the box was sized, because the buttons have a fixed size.
bool TfrmQelDialog::DialogYesNow(const QString &ATitle, const QString &AMessage,
                                 QWidget *AParentForm)
{
    TfrmQelDialog box;
    box.PrepareModal(ATitle, AMessage, AParentForm, box.pnlYesNo, box.btnYes);
    box.btnYes->setText(QelTranslate(QStringLiteral("$T(Yes)")));
    box.btnNo->setText(QelTranslate(QStringLiteral("$T(No)")));
    return QelDialogService().ExecModal(box, dkYesNo, ATitle, AMessage) == daYes;
}

std::unique_ptr<TfrmQelDialog>
TfrmQelDialog::InitProgress(const QString &ATitle, const QString &AMessage, QWidget *AParentForm,
                            std::function<void(TfrmQelDialog *)> AOnAbort)
{
    auto box = std::make_unique<TfrmQelDialog>();
    box->Prepare(ATitle, AMessage);
    box->pnlYesNo->hide();
    box->pnlOk->hide();
    box->ApplyZoom();
    box->FitToText();
    // Makes room for the 24 pixels of pnlProgress2, which the modal boxes do not show. It has to
    // come after FitToText, which sets the whole size, and before the centring.
    box->resize(box->width(), box->height() + 24);
    box->CenterOnForm(AParentForm);
    box->btnAbort->setText(QelTranslate(QStringLiteral("$T(Abort)")));
    // Changing a window flag hides a window that is already visible, so this is done before
    // ShowProgress.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->FOnAbort = std::move(AOnAbort);
    QelDialogService().ShowProgress(*box);
    // The caller owns the box; destroying the pointer also takes the window off the screen.
    return box;
}
