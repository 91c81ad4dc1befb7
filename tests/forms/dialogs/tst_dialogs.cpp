// Tests of the program's dialogs: the box size and place, the message box
// at a scale (with its screenshot), the progress box and its abort, and the
// script dialog's ini list, result and position.
#include "uFormsTestSupport.h"

#include "foQelDialog.h"
#include "foQelScriptDialog.h"
#include "uQelFrmDialogCommands.h"
#include "uStringIniFile.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace qeltest;

namespace {

TEST(DialogGeometry, FitToTextScalesAndStaysOnTheScreen)
{
    // The expected sizes follow 120 + 16 per line for the height and the widest text + 40, at
    // least 200, for the width, both then scaled. Three lines of 500 give 540 x 168; two empty
    // lines at 50 % give 200 x 152 halved, 100 x 76. A box too high gets 0.9 of the screen's
    // height, but one too wide gets the full width, here 250.
    struct {
        int lines, widest, scale;
        QSize screen, expected;
    } cases[] = {
        {42, 300, 100, {1024, 768}, {340, 691}}, // 792 > 768: 0.9 x 768 = 691.2
        {1, 50, 150, {1920, 1080}, {300, 204}},  // 136 x 1.5; the minimum 200 x 1.5
        {1, 50, 150, {250, 1080}, {250, 204}},   // a narrow screen
        {3, 500, 100, {1920, 1080}, {540, 168}}, {2, 0, 50, {1920, 1080}, {100, 76}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelFitToText(c.lines, c.widest, c.scale, c.screen), c.expected)
            << c.lines << " lines at " << c.scale;
}

TEST(DialogGeometry, CenterOnFormHalvesByIntegerDivision)
{
    // All four sizes are odd: 1001 / 2 - 301 / 2 = 500 - 150 = 350, plus the form's left edge 100
    // gives 450. In the same way 350 - 100 + 50 gives 300.
    EXPECT_EQ(QelCenterOnForm(QRect(100, 50, 1001, 701), QSize(301, 201)), QPoint(450, 300));
    EXPECT_EQ(QelCenterOnForm(QRect(0, 0, 1920, 1080), QSize(300, 204)), QPoint(810, 438));
}

TEST(DialogGeometry, ProgressCounter)
{
    // A maximum of zero or below counts as none, and the counter then stands alone.
    EXPECT_EQ(TQelFrmDialogCommands::ProgressCounter(2, 0), QStringLiteral("2"));
    EXPECT_EQ(TQelFrmDialogCommands::ProgressCounter(2, -1), QStringLiteral("2"));
    EXPECT_EQ(TQelFrmDialogCommands::ProgressCounter(2, 10), QStringLiteral("2 / 10"));
}

class FrmDialogs : public FormsTest {};

TEST_F(FrmDialogs, AMessageAtScale150IsSizedToItsTextAndCentred)
{
    MainWindow.Scale = 150;
    QSize size;
    QPoint place;
    // Size and place are read before show(), so they are the values the program set and not what
    // the window system made of them. The events must be processed before the picture is taken.
    Dialogs.Hook = [&](QDialog &AWindow, TQelDialogKind) {
        size = AWindow.size();
        place = AWindow.pos();
        AWindow.show();
        QApplication::processEvents();
        EXPECT_TRUE(AWindow.grab().toImage().save(ArtifactPath("frm_msg_150.png")));
        AWindow.hide();
    };
    ASSERT_TRUE(Run({"#msg c=\"Saved.\""}));
    EXPECT_EQ(Dialogs.Shown, QStringList{"0|QEL Client|Saved."});
    // One short line falls under both rules of the geometry table: the minimum width 200 x 1.5 and
    // the height 136 x 1.5.
    EXPECT_EQ(size, QSize(300, 204));
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(place, QelCenterOnForm(screen, size)) << "centred on the primary screen";
}

TEST_F(FrmDialogs, YesNoAnswersAndTranslatedButtons)
{
    QString yes, no;
    Dialogs.Hook = [&](QDialog &AWindow, TQelDialogKind) {
        auto &box = static_cast<TfrmQelDialog &>(AWindow);
        yes = box.btnYes->text();
        no = box.btnNo->text();
        EXPECT_TRUE(box.pnlOk->isHidden());
        EXPECT_TRUE(box.btnYes->isDefault());
    };
    // The answers are used up in order, one for each box; closing the box without a choice reads
    // as "N" in the script.
    Dialogs.Answers = {daYes, daNo, daClosed};
    ASSERT_TRUE(Run({"#logi $DLG_YESNO(T,a) $DLG_YESNO(T,b) $DLG_YESNO(T,c)"}));
    EXPECT_EQ(Log.value(0), QStringLiteral("I\tY N N"));
    EXPECT_EQ(yes, QStringLiteral("Yes")) << "untranslated without a store";
    EXPECT_EQ(no, QStringLiteral("No"));
    // With only the title given, the second parameter, index 1 counted from zero, is absent. That
    // ends the script with an error before a box is answered.
    EXPECT_FALSE(Run({"#logi $DLG_YESNO(T)"}));
    EXPECT_EQ(Error, QStringLiteral("List index out of bounds (1)"));
}

TEST_F(FrmDialogs, ProgressStepsShowTheCounterAndMoveTheBarOnlyWithAMaximum)
{
    TfrmQelDialog *box = nullptr;
    Dialogs.OnProgress = [&](QDialog &ABox) { box = static_cast<TfrmQelDialog *>(&ABox); };
    QStringList seen;
    OnLog = [&](const QString &, const QString &AText) {
        // The script logs "check" after each step, and that entry is the moment to read the box.
        // Other log entries, such as those of the commands themselves, must not add a sample.
        if (AText == u"check" && box)
            seen << box->Memo1->toPlainText() + u'|' + QString::number(box->ProgressBar1->value()) +
                        u'/' + QString::number(box->ProgressBar1->maximum());
    };
    FRoot->OnNeedCommand = [](TQelInterpreter *, const QString &, QStringList &ACode) {
        ACode = QStringList{"#progress c=step", "#logi check", "#progress c=step", "#logi check"};
    };
    // Without a maximum the bar is never touched: -1 of 100 is what a fresh QProgressBar reports.
    // The second run opens with a maximum of 10 and counts from 1 again.
    ASSERT_TRUE(Run({"#progress_dlg c=start max=0 cmd=steps"}));
    ASSERT_TRUE(Run({"#progress_dlg c=start max=10 cmd=steps"}));
    EXPECT_EQ(seen, (QStringList{"step 1|-1/100", "step 2|-1/100", "step 1 / 10|1/10",
                                 "step 2 / 10|2/10"}));
}

TEST_F(FrmDialogs, AbortStopsTheLoopRunsAcmdAndLeavesNothingBehind)
{
    TfrmQelDialog *box = nullptr;
    Dialogs.OnProgress = [&](QDialog &ABox) { box = static_cast<TfrmQelDialog *>(&ABox); };
    // After the first row the user clicks "Abort"; the click arrives when the
    // second step lets messages through.
    OnLog = [&](const QString &AType, const QString &) {
        // The click is queued, not made at once, so it waits until the program processes events.
        // With the box as the timer's context object, a click still pending when the box is
        // destroyed is dropped.
        if (AType == u"ops" && box)
            QTimer::singleShot(0, box, [&box] { box->btnAbort->click(); });
    };
    FRoot->OnNeedCommand = [](TQelInterpreter *, const QString &AName, QStringList &ACode) {
        if (AName == u"looper")
            ACode = QStringList{"#loop lf=1 lt=50 er=step"};
        else if (AName == u"step")
            ACode = QStringList{"#progress c=row", "#srv_ops"};
        else if (AName == u"aborted")
            ACode = QStringList{"#logi acmd ran"};
    };
    ASSERT_TRUE(Run({"#progress_dlg cmd=looper acmd=aborted"})) << Error.toStdString();
    // Row 1 logs "ops" and queues the click. The step of row 2 receives it, but the row still runs
    // to its end and logs "ops" again; row 3 is not begun, which makes two of the 50 rows.
    EXPECT_EQ(Log.count(QStringLiteral("ops\t1")), 2) << "the loop stopped after the clicked row";
    EXPECT_TRUE(Log.contains(QStringLiteral("I\tacmd ran")));
    // The abort mark must not outlive its dialog, or the next progress run would begin as aborted.
    EXPECT_FALSE(FRoot->ProgressAborted());
    // The box is gone: a new progress dialog opens (it is not "nested").
    Log.clear();
    // The handler goes first because box still holds the address of the dialog that is gone.
    OnLog = nullptr;
    ASSERT_TRUE(Run({"#progress_dlg cmd=aborted"}));
    EXPECT_TRUE(Log.contains(QStringLiteral("I\tacmd ran")));
}

TEST_F(FrmDialogs, ScriptDialogIniListAndResult)
{
    // The caller's ini list 2 appears as list 1 inside the dialog (ini=2). What the dialog writes
    // there is found in the caller's list 2 after #dlg, and the dialog's variable "result" arrives
    // in the caller's variable r (n=r).
    FRoot->GetIni(2)->SetAsString("[S]\nk=caller\n");
    QString seenInDialog;
    Dialogs.Hook = [&](QDialog &AWindow, TQelDialogKind AKind) {
        EXPECT_EQ(AKind, dkScript);
        auto &dlg = static_cast<TfrmDlg &>(AWindow);
        seenInDialog = dlg.Inter()->GetIni(1)->ReadString("S", "k", "");
        dlg.Inter()->GetIni(1)->WriteString("S", "k", "dialog");
        dlg.Inter()->SetVariable("result", "chosen");
    };
    ASSERT_TRUE(Run({"#dlg title=Pick cmd=\"#logi built\" ini=2 n=r", "#logi [$VAR(r)]"}));
    EXPECT_EQ(seenInDialog, QStringLiteral("caller"));
    EXPECT_EQ(FRoot->GetIni(2)->ReadString("S", "k", ""), QStringLiteral("dialog"));
    EXPECT_EQ(Log.last(), QStringLiteral("I\t[chosen]"));
    EXPECT_TRUE(MainWindow.LogLines.contains(QStringLiteral("I\tbuilt")))
        << "the dialog's log goes to the main window";
    EXPECT_EQ(Dialogs.Shown, QStringList{"2|Pick|"});
}

// A user settings file for the dialog positions.
class TTestSettings : public IQelSettingsFiles {
public:
    // Public, so that the test can read back what the dialogs stored.
    TStringIniFile User{QString()};
    TStringIniFile *Ini() override { return nullptr; }
    TStringIniFile *UserIni() override { return &User; }
    QString DbName() const override { return QString(); }
};

TEST_F(FrmDialogs, ADialogOpensWhereTheLastOfItsKeyWasLeft)
{
    TTestSettings settings;
    // Declared after settings and therefore destroyed before it, so the registration does not
    // outlast the object it refers to.
    TQelServiceRegistration<IQelSettingsFiles> registration(QelSettingsFilesSlot, settings);
    QList<QRect> opened;
    Dialogs.Hook = [&](QDialog &AWindow, TQelDialogKind) {
        // The rectangle is noted before the window is moved, so each entry tells how the dialog
        // opened. The move and resize then stand in for the user's, and the next dialog with the
        // same key must open there.
        opened << QRect(AWindow.pos(), AWindow.size());
        AWindow.move(40, 50);
        AWindow.resize(320, 410);
    };
    ASSERT_TRUE(Run({"#dlg d=orders cmd=\"#logi a\"", "#dlg d=orders cmd=\"#logi b\""}));
    // Fatal on purpose: the next lines index both entries.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].size(), QSize(300, 400)) << "the defaults the first time";
    EXPECT_EQ(opened[1], QRect(40, 50, 320, 410));
    EXPECT_EQ(settings.User.ReadInteger("orders", "Width", 0), 320);
    // A dialog its own command closes is not shown and stores nothing.
    ASSERT_TRUE(Run({"#dlg d=closing cmd=\"#dlg_close z=x\" n=r", "#logi [$VAR(r)]"}));
    // Still two, as the hook did not run for the closed dialog; its z value reached r all the
    // same.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(Log.last(), QStringLiteral("I\t[x]"));
    EXPECT_FALSE(settings.User.SectionExists("closing"));
    // Without d every call has a new key.
    ASSERT_TRUE(Run({"#dlg cmd=\"#logi c\""}));
    // The default size again, not the 320 x 410 kept under "orders".
    EXPECT_EQ(opened.last().size(), QSize(300, 400));
}

TEST_F(FrmDialogs, AnErrorInTheDialogScriptEndsDlgUnshown)
{
    // The entry of type E fails the dialog's script, and the failure passes through #dlg to the
    // caller, whose next line is not run.
    EXPECT_FALSE(Run({"#dlg cmd=\"#log y=E c=bad\"", "#logi after"}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_FALSE(Log.contains(QStringLiteral("I\tafter")));
}

} // namespace
