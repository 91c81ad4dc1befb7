// The demo as a new user meets it: scripts/demo-setup.sh makes the demo
// database, the settings file and the key file in a fresh folder; the client
// starts there, the demo user logs in, clicks a menu entry and the "Log" page
// shows the code item's lines. A screenshot of that moment is saved under
// the build folder (artifacts/demo_log_page.png) for a reviewer.
#include "dmMain.h"
#include "foMain.h"
#include "uOsStuff.h"
#include "uQelCacheUserSwitch.h"
#include "uQelClientTab.h"
#include "uQelDebugColumn.h"
#include "uQelScaleBar.h"
#include "uQelGridEditors.h"
#include "uQelEdit.h"
#include "uQelFormsServices.h"
#include "uQelInterpreter.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTranslation.h"
#include "foQelDialog.h"
#include "uQelCrypt.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelLogPage.h"
#include "uQelMenu.h"
#include "uQelStartup.h"
#include "uQelToolWindow.h"
#include "uShellDbTest.h"
#include "uShellTestDriver.h"
#include "uTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>
#include <QDir>
#include <QComboBox>
#include <QProcess>
#include <QScrollArea>
#include <QTabWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QPointer>
#include <deque>
#include <functional>

using namespace qeltest;

namespace {

// The source folder: tests/shell/../..
QString SourceRoot()
{
    return QStringLiteral(QEL_SOURCE_DIR);
}

class Demo : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QProcess setup;
        setup.start("bash", {SourceRoot() + "/scripts/demo-setup.sh", FDir->path()});
        ASSERT_TRUE(setup.waitForFinished(60000));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
        SetRootFolder(FDir->path() + "/");
        SetUserRootFolder(FDir->path() + "/user/");
        QelCryptSetKeyFile(FDir->path() + "/QelClientFM.keys");
        QelCreateCaches();
        FLayer = std::make_unique<TQelDataLayer>();
    }
    void TearDown() override
    {
        FMain.reset();
        FLayer.reset();
        QelFreeCaches();
        SetRootFolder(QString());
        SetUserRootFolder(QString());
        QelCryptSetKeyFile(QString());
        qApp->setStyleSheet(QString()); // the demo's style stays with the demo
    }
    void StartAs(const QString &AUser, const QString &APassword)
    {
        StartupStage = 0;
        FDriver.QueueLogin(AUser, APassword);
        FMain = std::make_unique<TfrmMain>();
        FMain->resize(1000, 700);
        FMain->show();
        ASSERT_TRUE(WaitFor([] { return StartupStage == 5000; }, 15000))
            << FDriver.Messages().join(" | ").toStdString();
    }
    // Clicks the menu entry with that caption (design units of the menu).
    bool ClickMenu(const QString &ACaption, bool ACtrl = false)
    {
        TQelMenu *menu = FMain->Menu();
        menu->Repaint();
        for (int c = 0; c < menu->Categories().Count(); ++c) {
            TQelMenuCategory *cat = menu->Categories().Items(c);
            for (int i = 0; i < cat->Items().Count(); ++i) {
                TQelMenuItem *item = cat->Items().Items(i);
                if (item->Text != ACaption)
                    continue;
                menu->MenuMouseMove(item->FRect.left() + 5, item->FRect.center().y());
                menu->MenuMouseUp(ACtrl);
                return true;
            }
        }
        return false;
    }
    // A look at the window for a reviewer: artifacts/<AName> in the build folder.
    void SaveScreenshot(const QString &AName)
    {
        WaitFor([] { return false; }, 100); // queued shows and repaints
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
        QString png = QCoreApplication::applicationDirPath() + "/artifacts/" + AName;
        EXPECT_TRUE(FMain->grab().save(png, "PNG")) << png.toStdString();
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        TQelMenu *menu = FMain->Menu();
        for (int c = 0; c < menu->Categories().Count(); ++c) {
            TQelMenuCategory *cat = menu->Categories().Items(c);
            texts << cat->Text;
            for (int i = 0; i < cat->Items().Count(); ++i)
                texts << "  " + cat->Items().Items(i)->Text;
        }
        return texts;
    }

    TQelCacheUserSwitch FUserSwitch; // as the main program registers it
    TQelServiceRegistration<IQelUserSwitchSource> FUserSwitchRegistration{QelUserSwitchSourceSlot,
                                                                          FUserSwitch};
    std::unique_ptr<TQelDataLayer> FLayer;
    std::unique_ptr<TfrmMain> FMain;
    TModalDriver FDriver;
};

} // namespace

TEST_F(Demo, TheDemoUserClicksAMenuEntryAndTheLogPageShowsTheCodeItemsLines)
{
    StartAs("demo", "demo");
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client1.04 - Demo"));
    EXPECT_EQ(MenuTexts(),
              (QStringList{"Demo", "  Hello", "  Three steps", "  An error", "  Persons"}));
    ASSERT_TRUE(ClickMenu("Hello"));
    SaveScreenshot("demo_after_click.png");
    ASSERT_EQ(FMain->QelTabList().size(), 1u);
    EXPECT_EQ(FMain->QelTabList()[0]->Caption(), QStringLiteral("demo_hello"));
    // The heading is the item's own; no warning that screens come later.
    EXPECT_EQ(FMain->QelTabList()[0]->CaptionLabelText(), QStringLiteral("Hello"));
    QStringList lines = ShellLogLines(*FMain);
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].endsWith(" - I - Hello from the code item demo_hello   "))
        << lines[0].toStdString();

    // Ctrl+click: a new tab; an "E" line ends the code item there.
    ASSERT_TRUE(ClickMenu("An error", true));
    ASSERT_EQ(FMain->QelTabList().size(), 2u);
    EXPECT_EQ(FMain->QelTabList()[1]->Caption(), QStringLiteral("demo_error"));
    lines = ShellLogLines(*FMain);
    EXPECT_TRUE(lines.last().contains(" - E - An error line ends the code item here"))
        << lines.join("\n").toStdString();
    EXPECT_FALSE(lines.join("\n").contains("Never logged"));

    FMain->TabControl1->setCurrentWidget(FMain->tabLog);
    SaveScreenshot("demo_log_page.png");
}

namespace {

// A row of demo_person read straight from the demo database:
// "name|usrchg|datechg set".
QString PersonRow(const QString &ADatabase, const QString &AId)
{
    QString row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demo_check");
        db.setDatabaseName(ADatabase);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("select name, usrchg, datechg is not null from demo_person "
                      "where demo_person_id = ?");
            q.addBindValue(AId);
            if (q.exec() && q.next())
                row = q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                      q.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase("demo_check");
    return row;
}

// Types the text into a widget key by key, as a user would.
void TypeInto(QWidget &AWidget, const QString &AText)
{
    for (QChar c : AText) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&AWidget, &release);
    }
}

} // namespace

TEST_F(Demo, TheDemoUserEditsAPersonAndSavesItWithTheChangeColumns)
{
    QelRegisterGridBody(); // as the main program does
    StartAs("demo", "demo");
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *found = nullptr;
    // The grid widget has no meta-object of its own, so findChildren would
    // take every scroll area for one: the type is tested in C++.
    for (QWidget *child : FMain->findChildren<QWidget *>())
        if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(child);
            widget && widget->Grid().Columns().Count() == 5 &&
            widget->Grid().Columns().Items(0)->CellFieldName() == "demo_person_id")
            found = widget;
    ASSERT_TRUE(found);
    TQelSimpleGridWidget &grid = *found;
    ASSERT_EQ(grid.RowCount(rtData), 30);
    // The first row by name is Alma's; the key column is there but hidden.
    const QString id = grid.Grid().DataCells(0, 0)->Text();
    EXPECT_EQ(grid.Grid().DataCells(1, 0)->Text(), "Alma");
    EXPECT_EQ(PersonRow(FDir->path() + "/demo.sqlite", id), "Alma||0");

    // Focus moves (which commit the editor) need the active window.
    QApplication::setActiveWindow(FMain.get());
    grid.setFocus();
    grid.SetSelectedCol(1);
    grid.SetSelectedRow(0);
    grid.Editors().ShowEdit(false);
    TQelEdit *editor = grid.Editors().Edit();
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_TRUE(editor->hasFocus());
    editor->selectAll();
    TypeInto(*editor, "Adele");
    EXPECT_EQ(editor->text(), "Adele");
    SaveScreenshot("frm_demo_grid.png");

    // The click takes the focus, which commits the editor, and queues the
    // button's command.
    QPushButton *save = nullptr;
    for (QPushButton *button : FMain->findChildren<QPushButton *>())
        if (button->text() == "Speichern")
            save = button;
    ASSERT_TRUE(save);
    ASSERT_TRUE(save->isEnabled());
    save->setFocus(Qt::MouseFocusReason);
    save->click();
    const QString database = FDir->path() + "/demo.sqlite";
    ASSERT_TRUE(WaitFor([&] { return PersonRow(database, id).startsWith("Adele|"); }, 5000))
        << ShellLogLines(*FMain).join("\n").toStdString();
    EXPECT_EQ(PersonRow(database, id), "Adele|0B9E4A31-77D2-4E0F-8C3B-000000000002|1");
    EXPECT_FALSE(grid.Grid().DataCells(1, 0)->HasChanged());
    SaveScreenshot("frm_demo_saved.png");
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

TEST_F(Demo, TheDemoAdministratorSeesBothCategoriesAndTheDebugColumn)
{
    StartAs("admin", "admin");
    EXPECT_EQ(MenuTexts(), (QStringList{"Demo", "  Hello", "  Three steps", "  An error",
                                        "  Persons", "Administration", "  Admin info"}));
    // Every entry's text fits the menu's width.
    TQelMenu *menu = FMain->Menu();
    menu->Repaint();
    const QFontMetricsF metrics(menu->PanelDesk()->font());
    for (int c = 0; c < menu->Categories().Count(); ++c)
        for (int i = 0; i < menu->Categories().Items(c)->Items().Count(); ++i) {
            const TQelMenuItem *item = menu->Categories().Items(c)->Items().Items(i);
            EXPECT_LE(metrics.horizontalAdvance(item->Text), item->FRect.width())
                << item->Text.toStdString();
        }
    EXPECT_TRUE(FMain->IsAdmin());
    EXPECT_TRUE(FMain->vsbDebug->isVisibleTo(FMain.get()));
    // The main window opens within the screen's available area.
    EXPECT_TRUE(FMain->screen()->availableGeometry().contains(FMain->frameGeometry()));
    // The user switch lists both demo users, the administrator chosen.
    ASSERT_EQ(FMain->cmbUser->count(), 2);
    EXPECT_EQ(FMain->cmbUser->currentText(), QStringLiteral("Ada Admin (admin)"));
    EXPECT_TRUE(FMain->cmbUser->isEnabled());
    ASSERT_TRUE(ClickMenu("Three steps"));
    QStringList lines = ShellLogLines(*FMain);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(" - I - Step 3 of 3: done   "));
}

namespace {

// WCAG's relative luminance and contrast ratio of two colours.
double Luminance(const QColor &AColor)
{
    auto channel = [](double AValue) {
        return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(AColor.redF()) + 0.7152 * channel(AColor.greenF()) +
           0.0722 * channel(AColor.blueF());
}

double Contrast(const QColor &AOne, const QColor &ATwo)
{
    double a = Luminance(AOne) + 0.05;
    double b = Luminance(ATwo) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

} // namespace

TEST_F(Demo, TheDemoShipsTheStyleItsSettingsNameAndTheMenuItemUnderTheMouseStaysLegible)
{
    ASSERT_TRUE(QFileInfo(FDir->path() + "/styles/QelLight.qss").isFile());
    StartAs("admin", "admin");
    EXPECT_FALSE(qApp->styleSheet().isEmpty()); // STYLE/name=QelLight.style found it
    TQelMenu *menu = FMain->Menu();
    TQelMenuItem *hello = menu->Categories().Items(0)->Items().Items(0);
    menu->MenuMouseMove(hello->FRect.left() + 5, hello->FRect.center().y());
    ASSERT_EQ(menu->HoverObject(), hello);
    WaitFor([] { return false; }, 50);
    QImage desk = menu->PanelDesk()->grab().toImage();
    QColor background = desk.pixelColor(desk.width() - 2, desk.height() - 2);
    EXPECT_GE(Contrast(menu->HoverColor(), background), 4.5)
        << menu->HoverColor().name().toStdString() << " on " << background.name().toStdString();
    EXPECT_GE(Contrast(menu->NormalColor(), background), 4.5)
        << menu->NormalColor().name().toStdString() << " on " << background.name().toStdString();
    SaveScreenshot("demo_light_style.png");
}

namespace {

// The texts of the buttons and labels below ARoot that the user cannot read
// whole: a text wider than its control's text area, or a control reaching
// out of its parent.
QStringList CutTexts(const QWidget *ARoot)
{
    QStringList cut;
    for (const QWidget *w : ARoot->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(ARoot))
            continue;
        QString text;
        QRect area;
        QStyleOptionButton opt;
        opt.initFrom(w);
        if (const auto *box = qobject_cast<const QCheckBox *>(w)) {
            text = box->text();
            area = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
        } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
            text = button->text();
            opt.text = text;
            area = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            text = label->text();
            area = label->contentsRect();
        }
        if (text.isEmpty())
            continue;
        bool fits = w->fontMetrics().horizontalAdvance(text) <= area.width() + 1;
        bool inside = w->parentWidget()->rect().contains(w->geometry());
        if (!fits || !inside)
            cut << QString("%1 (%2 in %3)")
                       .arg(text)
                       .arg(w->fontMetrics().horizontalAdvance(text))
                       .arg(area.width());
    }
    return cut;
}

// The inked width of the menu's first category heading, in pixels.
int HeadingWidth(TQelMenu &AMenu, double AScale)
{
    QImage desk = AMenu.PanelDesk()->grab().toImage();
    QColor background = desk.pixelColor(desk.width() - 2, desk.height() - 2);
    QRectF row = AMenu.Categories().Items(0)->FRect;
    int top = int(row.top() * AScale), bottom = int(row.bottom() * AScale);
    int left = desk.width(), right = -1;
    for (int y = std::max(0, top); y < std::min(desk.height(), bottom); ++y)
        for (int x = 0; x < desk.width(); ++x) {
            QColor c = desk.pixelColor(x, y);
            if (std::abs(c.lightness() - background.lightness()) > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right >= left ? right - left + 1 : 0;
}

} // namespace

TEST_F(Demo, OneScaleReachesEveryTextOnceAtFiftyToTwoHundredPerCent)
{
    StartAs("admin", "admin");
    ASSERT_TRUE(ClickMenu("Hello"));
    FMain->TabControl1->setCurrentWidget(FMain->tabLog);
    int heading100 = 0;
    for (int percent : {100, 50, 150, 200}) {
        const double s = percent / 100.0;
        const double grow = std::max(1.0, s); // a larger scale for a larger screen
        FMain->resize(int(1000 * grow), int(700 * grow));
        FMain->tbScale->setValue(percent);
        WaitFor([] { return false; }, 100);
        SaveScreenshot(QString("main_window_scale_%1.png").arg(percent));
        const std::string at = std::to_string(percent) + " %";

        EXPECT_EQ(CutTexts(FMain->DebugColumn).join(", "), "") << at;
        EXPECT_EQ(CutTexts(FMain->LogPage).join(", "), "") << at;
        // The menu's heading: the scale once, not once for the font and
        // once more for the painter.
        int heading = HeadingWidth(*FMain->Menu(), s);
        if (percent == 100)
            heading100 = heading;
        ASSERT_GT(heading100, 0);
        EXPECT_NEAR(heading, s * heading100, 0.1 * s * heading100)
            << at << " " << FMain->DebugColumn->cbDebugLog->font().pointSizeF() << " "
            << FMain->Menu()->PanelDesk()->font().pointSizeF();
        EXPECT_EQ(FMain->pnlMenu->width(), int(std::lround(120 * s))) << at;
        // The check-box squares follow the scale and stay beside their texts.
        QCheckBox *box = FMain->DebugColumn->cbDebugLog;
        QStyleOptionButton opt;
        opt.initFrom(box);
        QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        EXPECT_LE(square.height(), box->height()) << at;
        EXPECT_LE(square.right(), text.left()) << at;
        EXPECT_NEAR(square.width(), s * box->style()->pixelMetric(QStyle::PM_IndicatorWidth), 1.0)
            << at;
    }
}

TEST_F(Demo, AtOneHundredFiftyPerCentTheDebugColumnScrollsToItsLastButtonsByTheWheel)
{
    StartAs("admin", "admin");
    FMain->tbScale->setValue(150);
    WaitFor([] { return false; }, 100);
    QScrollArea *column = FMain->vsbDebug;
    QPushButton *last = FMain->DebugColumn->xtranslation;
    auto reachable = [&] {
        QRect inView(last->mapTo(column->viewport(), QPoint(0, 0)), last->size());
        return column->viewport()->rect().contains(inView);
    };
    EXPECT_FALSE(reachable()); // 700 px of window: below the fold
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0);
    for (int i = 0; i < 20 && !reachable(); ++i) {
        QPointF at(column->viewport()->width() / 2.0, column->viewport()->height() / 2.0);
        QWheelEvent wheel(at, column->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(column->viewport(), &wheel);
    }
    EXPECT_TRUE(reachable());
    EXPECT_EQ(CutTexts(FMain->DebugColumn).join(", "), "");
}

namespace {

// The grid of the screen "Persons" (its key column is demo_person_id).
TQelSimpleGridWidget *PersonsGrid(QWidget &AMain)
{
    // The grid widget has no meta-object of its own: the type is tested in C++.
    for (QWidget *child : AMain.findChildren<QWidget *>())
        if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(child);
            widget && widget->Grid().Columns().Count() == 5 &&
            widget->Grid().Columns().Items(0)->CellFieldName() == "demo_person_id")
            return widget;
    return nullptr;
}

// Answers the yes/no questions from a queue ("No" when it is empty) and
// records each one as "title|text".
class TQuestions : public IQelDialogService {
public:
    std::deque<TQelDialogAnswer> Answers;
    QStringList Asked;
    TQelDialogAnswer ExecModal(QDialog &, TQelDialogKind AKind, const QString &ATitle,
                               const QString &AText) override
    {
        if (AKind != dkYesNo)
            return daOk;
        Asked << ATitle + u'|' + AText;
        if (Answers.empty())
            return daNo;
        const TQelDialogAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowProgress(QDialog &) override {}
};

// Answers "No" after saving a picture of the question box with the texts
// of its visible buttons.
class TQuestionShot : public IQelDialogService {
public:
    QStringList Buttons;
    TQelDialogAnswer ExecModal(QDialog &ADialog, TQelDialogKind, const QString &,
                               const QString &) override
    {
        ADialog.show();
        QApplication::processEvents();
        for (QPushButton *button : ADialog.findChildren<QPushButton *>())
            if (button->isVisible())
                Buttons << button->text();
        QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
        ADialog.grab().save(QCoreApplication::applicationDirPath() +
                            "/artifacts/demo_question_dialog.png");
        ADialog.hide();
        return daNo;
    }
    void ShowProgress(QDialog &) override {}
};

// A code editor holding an item that was not saved.
class TUnsavedCodeWindow : public TfrmQelPlaceholderWindow {
public:
    TUnsavedCodeWindow() : TfrmQelPlaceholderWindow(TQelToolWindowKind::twCode) {}
    bool HasUnsavedChanges() const override { return Unsaved; }
    bool Unsaved = false;
};

QPushButton *CloseButtonOf(TQelClientTab &ATab)
{
    return ATab.findChild<QPushButton *>(QStringLiteral("btnClose"));
}

} // namespace

TEST_F(Demo, TheUserIsAskedBeforeUnsavedEditsGoAndNoKeepsThem)
{
    QelRegisterGridBody();
    TUnsavedCodeWindow *code = nullptr;
    QelRegisterToolWindow(TQelToolWindowKind::twCode, [&code] {
        auto window = std::make_unique<TUnsavedCodeWindow>();
        code = window.get();
        return window;
    });
    TQuestions questions;
    TQelServiceRegistration<IQelDialogService> asking(QelDialogServiceSlot, questions);
    StartAs("demo", "demo");
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *grid = PersonsGrid(*FMain);
    ASSERT_TRUE(grid);
    TQelSgCell &name = *grid->Grid().DataCells(1, 0);
    name.SetTextChange("Adele", false, false, false); // as the editor commits
    QPointer<TQelClientTab> tab = FMain->QelTabList()[0].data();
    ASSERT_TRUE(tab->HasUnsavedChanges());
    const QString question = QStringLiteral("QEL Client|Ungespeicherte Änderungen verwerfen?");

    // "No" keeps everything, whichever user action asked.
    const std::vector<std::pair<const char *, std::function<void()>>> actions = {
        {"the tab's close button", [&] { CloseButtonOf(*tab)->click(); }},
        {"a menu entry rebuilding the tab", [&] { ClickMenu("Hello"); }},
        {"closing the main window", [&] { FMain->close(); }},
    };
    for (const auto &[what, action] : actions) {
        SCOPED_TRACE(what);
        const int asked = questions.Asked.size();
        action();
        WaitFor([] { return false; }, 200); // a close would come 100 ms later
        ASSERT_EQ(questions.Asked.size(), asked + 1);
        EXPECT_EQ(questions.Asked.last(), question);
        ASSERT_TRUE(tab);
        EXPECT_TRUE(FMain->isVisible());
        EXPECT_EQ(name.Text(), "Adele");
        EXPECT_TRUE(tab->HasUnsavedChanges());
    }
    EXPECT_FALSE(ShellLogLines(*FMain).join("\n").contains("Hello from the code item"));
    SaveScreenshot("demo_unsaved_kept.png");

    // A script's close never asks.
    const int asked = questions.Asked.size();
    tab->Inter()->Execute(QStringLiteral("#tab_close"), false);
    ASSERT_TRUE(WaitFor([&] { return !tab; }, 2000));
    EXPECT_EQ(questions.Asked.size(), asked);

    // Without a changed page nothing asks; an unsaved code item asks, and
    // "Yes" closes the window. The code editor is made when first opened.
    ASSERT_NE(FMain->ToolWindow(int(TQelToolWindowKind::twCode)), nullptr);
    ASSERT_TRUE(code);
    EXPECT_FALSE(FMain->HasUnsavedWork());
    code->Unsaved = true;
    questions.Answers = {daYes};
    FMain->close();
    EXPECT_EQ(questions.Asked.size(), asked + 1);
    EXPECT_FALSE(FMain->isVisible());
    QelRegisterToolWindow(TQelToolWindowKind::twCode, nullptr);
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

// Choosing another user in the switch runs the active tab's command again:
// a pending edit goes only after the question. "No" keeps the edit, the
// right user and the switch's entry; "Yes" rebuilds the screen under the
// chosen user.
TEST_F(Demo, TheUserSwitchAsksBeforeUnsavedEditsGo)
{
    QelRegisterGridBody();
    TQuestions questions;
    TQelServiceRegistration<IQelDialogService> asking(QelDialogServiceSlot, questions);
    StartAs("admin", "admin");
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *grid = PersonsGrid(*FMain);
    ASSERT_TRUE(grid);
    grid->Grid().DataCells(1, 0)->SetTextChange("Adele", false, false, false);
    QPointer<TQelClientTab> tab = FMain->QelTabList()[0].data();
    ASSERT_TRUE(tab->HasUnsavedChanges());
    const QString admin = dataMain->RightUserId;
    const int adminEntry = FMain->cmbUser->currentIndex();
    const int demoEntry = 1 - adminEntry;

    FMain->cmbUser->setCurrentIndex(demoEntry); // "No"
    ASSERT_EQ(questions.Asked.size(), 1);
    EXPECT_EQ(questions.Asked.last(),
              QStringLiteral("QEL Client|Ungespeicherte Änderungen verwerfen?"));
    EXPECT_TRUE(tab->HasUnsavedChanges());
    EXPECT_EQ(grid->Grid().DataCells(1, 0)->Text(), "Adele");
    EXPECT_EQ(dataMain->RightUserId, admin);
    EXPECT_EQ(tab->RightUserId(), admin);
    EXPECT_EQ(FMain->cmbUser->currentIndex(), adminEntry);

    questions.Answers = {daYes};
    FMain->cmbUser->setCurrentIndex(demoEntry);
    EXPECT_EQ(questions.Asked.size(), 2);
    EXPECT_NE(dataMain->RightUserId, admin);
    EXPECT_EQ(tab->RightUserId(), dataMain->RightUserId);
    EXPECT_FALSE(tab->HasUnsavedChanges());
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

TEST_F(Demo, WithoutADisplayNothingAsksAndTheTabClosesAsBefore)
{
    QelRegisterGridBody();
    StartAs("demo", "demo");
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *grid = PersonsGrid(*FMain);
    ASSERT_TRUE(grid);
    grid->Grid().DataCells(1, 0)->SetTextChange("Adele", false, false, false);
    QPointer<TQelClientTab> tab = FMain->QelTabList()[0].data();
    CloseButtonOf(*tab)->click();
    EXPECT_TRUE(WaitFor([&] { return !tab; }, 2000));
    EXPECT_TRUE(FDriver.Messages().isEmpty()) << FDriver.Messages().join(" | ").toStdString();
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

namespace {

// One value of the demo database, read straight from the file.
QString DemoValue(const QString &ADatabase, const QString &ASql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demo_value");
        db.setDatabaseName(ADatabase);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(ASql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("demo_value");
    return value;
}

} // namespace

// The demo's code items have their history, as the platform schema's
// trigger fills it, and their change columns name the user by the id the
// client writes, so "Last Changes" shows who changed them.
TEST_F(Demo, TheDemosCodeItemsHaveTheirHistoryAndTheirChangingUser)
{
    const QString database = FDir->path() + "/demo.sqlite";
    EXPECT_EQ(DemoValue(database, "select count(*) from sys_commands_hist"),
              DemoValue(database, "select count(*) from sys_commands"));
    EXPECT_EQ(DemoValue(database, "select count(*) from sys_commands c left join user_user u "
                                  "on u.user_user_id = c.usrchg where u.shortname is null"),
              "0");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "demo_store");
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("update sys_commands set code = '#log c=again', "
                           "datechg = '2026-02-01 00:00:00' where name = 'demo_hello'"));
    }
    QSqlDatabase::removeDatabase("demo_store");
    EXPECT_EQ(DemoValue(database, "select count(*) from sys_commands_hist h join sys_commands c "
                                  "on c.sys_commands_id = h.sys_commands_id "
                                  "where c.name = 'demo_hello'"),
              "2");
}

// "Speichern" leaves the page where the user has it: the scroll position,
// the selected cell, the button and the header in view.
TEST_F(Demo, ASaveKeepsTheScrollPositionAndTheSelectedCell)
{
    QelRegisterGridBody();
    StartAs("demo", "demo");
    FMain->resize(1000, 500); // the page scrolls
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *grid = PersonsGrid(*FMain);
    ASSERT_TRUE(grid);
    QPushButton *save = nullptr;
    for (QPushButton *button : FMain->findChildren<QPushButton *>())
        if (button->text() == "Speichern")
            save = button;
    ASSERT_TRUE(save);
    // The scroll positions of the page and every area around the grid.
    const auto positions = [&] {
        QList<int> values;
        for (QWidget *w = grid; w; w = w->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                values << area->verticalScrollBar()->value()
                       << area->horizontalScrollBar()->value();
        return values;
    };
    QApplication::setActiveWindow(FMain.get());
    WaitFor([] { return false; }, 100);
    grid->setFocus();
    grid->SetSelectedCol(2);
    grid->SetSelectedRow(3);
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "with a change" : "with nothing changed");
        if (edited)
            grid->Grid().DataCells(2, 3)->SetTextChange("Bremen", false, false, false);
        const QList<int> before = positions();
        save->setFocus(Qt::MouseFocusReason);
        save->click();
        WaitFor([] { return false; }, 300); // the button's command runs 50 ms later
        EXPECT_EQ(positions(), before);
        EXPECT_EQ(grid->SelectedRow(), 3);
        EXPECT_EQ(grid->SelectedCol(), 2);
        EXPECT_FALSE(grid->Grid().DataCells(2, 3)->HasChanged());
        EXPECT_FALSE(save->visibleRegion().isEmpty()); // still in view
    }
    SaveScreenshot("demo_persons_after_save.png");
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

// The demo's amounts stand at the right, their decimals under each other,
// and a typed amount shows with its two decimals as soon as the editor
// commits it, as a loaded one does.
TEST_F(Demo, TheDemosAmountsStandRightAndATypedOneShowsAsALoadedOne)
{
    QelRegisterGridBody();
    StartAs("demo", "demo");
    ASSERT_TRUE(ClickMenu("Persons"));
    TQelSimpleGridWidget *grid = PersonsGrid(*FMain);
    ASSERT_TRUE(grid);
    const int amount = 3;
    ASSERT_EQ(grid->Grid().Columns().Items(amount)->CellFieldName(), "amount");
    EXPECT_EQ(grid->Grid().Columns().Items(amount)->CellAlignment, taDecimal2);
    QApplication::setActiveWindow(FMain.get());
    grid->setFocus();
    for (const char *typed : {"125", "12,5"}) {
        SCOPED_TRACE(typed);
        grid->SetSelectedCol(amount);
        grid->SetSelectedRow(1);
        grid->Editors().ShowEdit(false);
        TQelEdit *editor = grid->Editors().Edit();
        ASSERT_TRUE(editor && editor->isVisible());
        editor->selectAll();
        TypeInto(*editor, typed);
        // The editor commits on the release of Return, as the grid's keys do.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(editor, &enter);
        }
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(grid->Grid().DataCells(amount, 1)->Text(),
                  QString(typed) == "125" ? "125,00" : "12,50");
        EXPECT_TRUE(grid->Grid().DataCells(amount, 1)->HasChanged());
    }
    SaveScreenshot("demo_amount_typed.png");
    QelSegmentBodies() = TQelSegmentBodyFactories();
}

// The client tab's command strip at 100, 150 and 200 %: the close button
// stands beside the command box, never over its history arrow, and the box
// is not cut.
TEST_F(Demo, TheCommandBoxAndTheCloseButtonNeverOverlapAtAnyScale)
{
    StartAs("admin", "admin");
    ASSERT_TRUE(ClickMenu("Hello"));
    TQelClientTab *tab = FMain->QelTabList()[0].data();
    QComboBox *box = tab->ComboCmd();
    QPushButton *close = CloseButtonOf(*tab);
    ASSERT_TRUE(box && close);
    struct TCase {
        int Percent;
        QSize Window;
    } cases[] = {{100, {1000, 700}}, {150, {1000, 700}}, {200, {1000, 700}}, {200, {1400, 900}}};
    for (const TCase &c : cases) {
        const std::string at =
            std::to_string(c.Percent) + " % in " + std::to_string(c.Window.width());
        FMain->resize(c.Window);
        FMain->tbScale->setValue(c.Percent);
        WaitFor([] { return false; }, 150);
        const QRect boxRect(box->mapTo(tab, QPoint(0, 0)), box->size());
        const QRect closeRect(close->mapTo(tab, QPoint(0, 0)), close->size());
        EXPECT_FALSE(boxRect.intersects(closeRect)) << at;
        EXPECT_TRUE(tab->rect().contains(closeRect)) << at;
        QWidget *strip = box->parentWidget();
        EXPECT_TRUE(strip->rect().contains(QRect(box->pos(), box->size()))) << at;
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << at;
        if (c.Percent == 150)
            SaveScreenshot("main_window_150_command_box.png");
    }
}

// The demo speaks German in the client's own texts too: the words the
// client translates have their German texts, the debug column's buttons
// find their code items and show rows, and the command wizard offers the
// demo's templates.  The question box is saved for a reviewer.
TEST_F(Demo, TheDemoHoldsItsTranslationsTheDebugItemsAndTemplates)
{
    QelRegisterGridBody();
    StartAs("admin", "admin");
    const struct {
        const char *word, *german;
    } words[] = {{"Yes", "Ja"},
                 {"No", "Nein"},
                 {"Abort", "Abbrechen"},
                 {"clear_all", "Alles löschen"},
                 {"confirmation", "Bestätigung"}};
    for (const auto &w : words)
        EXPECT_EQ(QelTranslate(QStringLiteral("$T(%1)").arg(w.word)), QString::fromUtf8(w.german))
            << w.word;

    struct {
        QPushButton *button;
        const char *caption;
        int rows; // grid rows the screen shows (-1: no grid)
    } buttons[] = {{FMain->DebugColumn->btnXlive, "xlive", -1},
                   {FMain->DebugColumn->btnXlookup, "xlookup", 5},
                   {FMain->DebugColumn->test_treegrid, "xspecial", 1},
                   {FMain->DebugColumn->xtranslation, "xtranslation", 8}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.caption);
        const int tabs = int(FMain->QelTabList().size());
        b.button->click();
        ASSERT_TRUE(WaitFor([&] { return int(FMain->QelTabList().size()) == tabs + 1; }, 5000));
        WaitFor([] { return false; }, 200);
        EXPECT_FALSE(ShellLogLines(*FMain).join("\n").contains("Kommando nicht gefunden"))
            << ShellLogLines(*FMain).join("\n").toStdString();
        EXPECT_TRUE(FDriver.Messages().isEmpty()) << FDriver.Messages().join(" | ").toStdString();
        if (b.rows >= 0) {
            TQelSimpleGridWidget *grid = nullptr;
            for (QWidget *child : FMain->QelTabList().back()->findChildren<QWidget *>())
                if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(child))
                    grid = widget;
            ASSERT_TRUE(grid);
            EXPECT_GE(grid->Grid().RowCount(rtData), b.rows);
        }
        SaveScreenshot(QStringLiteral("demo_%1.png").arg(b.caption));
    }

    const QString database = FDir->path() + "/demo.sqlite";
    EXPECT_EQ(DemoValue(database, "select group_concat(name, ',') from (select name from "
                                  "sys_devtext where parent = "
                                  "'DBA8A5C1-3723-446F-A3A0-6A0BB0828048' order by name)"),
              "tpl_grid,tpl_page");

    // The question as the demo shows it: "Ja" and "Nein".
    TQuestionShot shot;
    TQelServiceRegistration<IQelDialogService> showing(QelDialogServiceSlot, shot);
    EXPECT_FALSE(TfrmQelDialog::DialogYesNow("QEL Client", "Ungespeicherte Änderungen verwerfen?"));
    EXPECT_EQ(shot.Buttons, QStringList({"Ja", "Nein"}));
    QelSegmentBodies() = TQelSegmentBodyFactories();
}
