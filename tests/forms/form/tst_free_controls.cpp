// Tests of the free controls and the page status on a tree-page form: what
// the status letters, the rights and the page checks enable, the failed
// checks in their memo, icon and text buttons, edit fields' length and
// character case, the hint panel's place at the panel's edges, and "+" and
// link commands that replace the form under their own event.
#include "uFormsTestSupport.h"
#include "uQelButtonDock.h"
#include "uQelEdit.h"
#include "uQelFrmFreeControls.h"
#include "uQelFrmHintPanel.h"
#include "uQelFrmPageEvents.h"
#include "uQelIconFont.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelSplitter.h"

#include "uQStringPrint.h"
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>

using namespace qeltest;

namespace {

// Tests build a form by running script lines and then look the controls up again through the
// module's component list. The fixture keeps no control pointers, because a later "#frm" replaces
// the whole form.
class FreeControls : public FormsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the grid registration has to be in place before a
        // test's first script builds a grid segment.
        FormsTest::SetUp();
        QelRegisterGridBody();
    }
    // A tree-page form for a user with the right ARight on "frm": free
    // buttons "cf", "b", "c" and one without letters, an edit, a label, a
    // check box, the checks and a grid of two rows.
    bool Form(const QStringList &AChecks, const QString &ARight = QStringLiteral("w"))
    {
        // The checks are spliced in between "#page" and "#page_prim", so they belong to the page
        // before its grid exists. The "se" letters name the states in which a button works: "b"
        // unchanged, "c" changed, "f" a failed check. "cf" therefore covers the last two.
        return Run(QStringList{"#rights n=frm r_staff=" + ARight, "#frm y=treepage",
                               "#btn c=CF se=cf", "#btn c=B se=b", "#btn c=C se=c", "#btn c=None",
                               "#edt n=city z=Bonn", "#lbl c=Label", "#chk n=paid c=Paid",
                               "#page"} +
                   AChecks +
                   QStringList{"#page_prim", "#page_cat c=People", "#grd_seg c=List n=list",
                               "#grd_col f=key", "#grd_col f=value", "#text a=1", "#text b=2",
                               "#grd_data q=text", "#page_ready"});
    }
    TQelButton *Button(const QString &ACaption) const
    {
        // The list holds guarded pointers. One whose control was freed yields null, the cast then
        // fails and the entry is passed over. Icon buttons cannot be found here by their "c" word,
        // since their text is a glyph.
        for (const QPointer<QObject> &object : Frm().CompList())
            if (auto *button = dynamic_cast<TQelButton *>(object.data()))
                if (button->text() == ACaption)
                    return button;
        return nullptr;
    }
    template <class T>
    T *Control(const QString &AName = QString()) const
    {
        // An empty name takes the first control of type T. The comparison is case-sensitive: an
        // edit defined as "n=Free" is found as "free", while a check box defined as "n=Box" is
        // found as "Box".
        for (const QPointer<QObject> &object : Frm().CompList())
            if (auto *control = dynamic_cast<T *>(object.data()))
                if (AName.isEmpty() || control->property("qelName").toString() == AName)
                    return control;
        return nullptr;
    }
    TQelPageSegment *Segment() const
    {
        // Takes index 0 on each level without a test for null, so a page with a division, a
        // category and a segment must have been built first.
        return Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(0);
    }
    // The reference belongs to the present form. Fetch it again after a script that builds a new
    // one.
    TQelSimpleGrid &Grid() const { return *Segment()->Grid()->SimpleGrid(); }
    // A user's edit of a cell: the page reports its status.
    void ChangeCell() { Grid().DataCells(1, 0)->SetTextChange("9", false, false, false); }
    QString Memo() const
    {
        // Visibility is asked relative to the parent, so the answer does not depend on whether the
        // test window itself is shown. "(hidden)" keeps a hidden memo apart from a visible one
        // without text.
        auto *memo = static_cast<QPlainTextEdit *>(Frm().CheckMemo());
        return memo->isVisibleTo(memo->parentWidget()) ? memo->toPlainText() : "(hidden)";
    }
    void Spin(int AMs)
    {
        // Keeps the event loop turning for at least AMs milliseconds, so that timers and queued
        // calls come due. A plain sleep would let the time pass without delivering them.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < AMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// One row: the check lines and what the form must show after a cell was changed. The rows fill the
// four adjacent flags by position, so swapping two of them still compiles but tests something
// else.
struct TStatusCase {
    const char *Name;
    QStringList Checks;
    TQelGridStatus Status;
    bool Cf, B, C, Tree;
    QString Memo;
};

TEST_F(FreeControls, StatusLettersChecksAndTheTree)
{
    // A failed error check gives gsCheckFailed, which leaves "cf" on and turns "c" off. A failed
    // warning stays at gsChanged, so "c" keeps working although the memo shows its text. A
    // condition that is N or empty takes the check out altogether. In the last row "Z" comes
    // before "A" in the memo: the order is that of definition, not of the names.
    const TStatusCase cases[] = {
        {"error check",
         {"#page_check n=E chk=N c=\"Amount missing\""},
         gsCheckFailed,
         true,
         false,
         false,
         false,
         "- Amount missing"},
        {"warning",
         {"#page_check n=W y=warning chk=no c=\"Check the city\""},
         gsChanged,
         true,
         false,
         true,
         false,
         "- Check the city"},
        {"false condition",
         {"#page_check n=E cnd=N chk=N c=never"},
         gsChanged,
         true,
         false,
         true,
         false,
         "(hidden)"},
        {"empty condition",
         {"#page_check n=E cnd=$VAR(unset) chk=N c=never"},
         gsChanged,
         true,
         false,
         true,
         false,
         "(hidden)"},
        {"type n",
         {"#page_check n=S y=n chk=N c=silent"},
         gsChanged,
         true,
         false,
         true,
         false,
         "(hidden)"},
        {"two failed in order",
         {"#page_check n=Z chk=N c=First", "#page_check n=ok chk=J c=fine",
          "#grd_check n=A chk=0 c=Second"},
         gsCheckFailed,
         true,
         false,
         false,
         false,
         "- First\n- Second"},
    };
    for (const TStatusCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The form is built anew for each row, so no status or failed check carries over. A
        // failure here ends the whole test, not just the row.
        ASSERT_TRUE(Form(c.Checks)) << Error.toStdString();
        // Until the first report every free control works.
        EXPECT_TRUE(Button("None")->isEnabled());
        ChangeCell();
        EXPECT_EQ(Frm().Page()->GridStatus, c.Status);
        EXPECT_EQ(Button("CF")->isEnabled(), c.Cf);
        EXPECT_EQ(Button("B")->isEnabled(), c.B);
        EXPECT_EQ(Button("C")->isEnabled(), c.C);
        EXPECT_FALSE(Button("None")->isEnabled());
        EXPECT_EQ(Frm().Tree()->TreeEnabled(), c.Tree);
        EXPECT_FALSE(Control<TQelEdit>("city")->isEnabled());
        EXPECT_TRUE(Control<TQelCheckBox>()->isEnabled()); // check boxes untouched
        EXPECT_EQ(Memo(), c.Memo);
        EXPECT_EQ(Frm().ExecInter(), nullptr); // the borrowed root is given back
    }
}

TEST_F(FreeControls, FailedTypeNCheckOnlySetsItsFlag)
{
    // The caption would write a log line if it were evaluated. Its absence from the log shows that
    // a failed check of type "n" leaves its caption unexpanded.
    ASSERT_TRUE(Form({"#page_check n=Silent y=n chk=N c=\"$EXEC(#logi caption replaced)\""}));
    ChangeCell();
    EXPECT_TRUE(Frm().Page()->CheckList.at(0).second->Failed);
    // The list pairs a name with its check, and the name is kept in lower case: "Silent" becomes
    // "silent".
    EXPECT_EQ(Frm().Page()->CheckList.at(0).first, "silent");
    EXPECT_FALSE(Log.join('\n').contains("caption replaced"));
}

TEST_F(FreeControls, BrowseEnablesEditsAndTheTreeAgain)
{
    ASSERT_TRUE(Form({}));
    ChangeCell();
    EXPECT_FALSE(Control<TQelEdit>("city")->isEnabled());
    Frm().Page()->SetStatus(); // still changed
    // Clearing the flag is followed by another SetStatus, which works out the status from the
    // segments and passes it on to the controls. That brings back the "b" button, the tree and the
    // edit that the change had switched off.
    Segment()->SetHasChanged(false);
    Frm().Page()->SetStatus();
    EXPECT_TRUE(Button("B")->isEnabled());
    EXPECT_TRUE(Frm().Tree()->TreeEnabled());
    EXPECT_TRUE(Control<TQelEdit>("city")->isEnabled());
}

TEST_F(FreeControls, ReadRightNeverEnablesAFreeButton)
{
    ASSERT_TRUE(Form({}, "r"));
    // With the right "w" a button works until the first status report. With "r" it is off from the
    // start, and the report of an unchanged page, which would enable "b" for a writer, does not
    // turn it on.
    EXPECT_FALSE(Button("B")->isEnabled());
    Frm().Page()->SetStatus();
    EXPECT_FALSE(Button("B")->isEnabled());
    EXPECT_FALSE(Button("CF")->isEnabled());
}

TEST_F(FreeControls, ButtonWithoutLettersWorksOnAFormWithoutStatusReports)
{
    // A button without letters is switched off by a status report, as "None" is in the status
    // test. This form has no page definition that reports one, so the button stays usable. click()
    // does nothing on a disabled button, so the log entry confirms it too.
    ASSERT_TRUE(Run({"#rights n=frm r_staff=w", "#frm y=page", "#btn c=Go s=\"#logi went\""}));
    TQelButton *button = Button("Go");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_TRUE(Log.contains("I\twent")) << Log.join('\n').toStdString();
}

TEST_F(FreeControls, IconAndTextButtons)
{
    ASSERT_TRUE(
        Run({"#frm y=treepage", "#btn y=SAVE c=ignored w=500", "#btn y=export", "#btn w=120",
             "#btn c=Next nl=Y s=\"#logi s\" cmd=\"#logi cmd\"", "#btn cmd=\"#logi c2\""}));
    QList<TQelButton *> buttons;
    // The list is in script order, and the indexes below rely on that: 0 and 1 are icon buttons, 2
    // has just a width, 3 and 4 carry commands.
    for (const QPointer<QObject> &object : Frm().CompList())
        if (auto *button = dynamic_cast<TQelButton *>(object.data()))
            buttons << button;
    ASSERT_EQ(buttons.size(), 5);
    for (TQelButton *button : buttons)
        EXPECT_EQ(QelDesignHeight(button), 30);
    // An icon type overrides both caption and width: "w=500" still gives 30. The type word is read
    // without regard to case.
    EXPECT_EQ(QelDesignWidth(buttons[0]), 30);
    EXPECT_EQ(QelDesignWidth(buttons[1]), 30);
    // The glyph checks run where the icon fonts can be loaded. Elsewhere they are skipped and the
    // rest of the test still counts.
    if (QelLoadIconFonts()) {
        EXPECT_EQ(buttons[0]->text(), QString(QChar(0xF0C7)));
        EXPECT_EQ(buttons[0]->font().pixelSize(), 15);
        EXPECT_EQ(buttons[0]->font().family(), QelIconFontFamily());
        EXPECT_NE(buttons[0]->font().weight(), QFont::Black); // regular face
        EXPECT_EQ(buttons[1]->text(), QString(QChar(0xF56E)));
        EXPECT_EQ(buttons[1]->font().weight(), QFont::Black); // solid: no regular glyph
    }
    // Without a type or a caption the button shows a placeholder text, and "w" is honoured because
    // it is not an icon button.
    EXPECT_EQ(buttons[2]->text(), "(Caption fehlt)");
    EXPECT_EQ(QelDesignWidth(buttons[2]), 120);
    // "s" wins when both command words are given. "cmd" is used when "s" is absent, as in the last
    // button.
    EXPECT_EQ(buttons[3]->Command, "#logi s");
    EXPECT_EQ(TQelButtonDock::Tag(buttons[3]), TQelButtonDock::CNewLineTag);
    EXPECT_EQ(buttons[4]->Command, "#logi c2");
    EXPECT_NE(buttons[0]->parentWidget(), Frm().QelSplitter()->Dock1()); // "b" by default
}

TEST_F(FreeControls, EditLengthCaseTypeAndLabel)
{
    ASSERT_TRUE(Run({"#frm y=treepage", "#edt n=Free", "#edt n=short l=3", "#edt n=up cy=upper",
                     "#edt n=low cy=L", "#edt n=day y=date", "#edt n=ro lbl=Y z=fixed",
                     "#lbl c=Label", "#chk n=Box z=J"}));
    auto *free = Control<TQelEdit>("free");
    ASSERT_TRUE(free);
    // Typing key by key sends the text through the edit's own input handling, where the length
    // limit and the case conversion apply. Setting the text from code would not show that.
    QTest::keyClicks(free, "abcdef");
    EXPECT_EQ(free->text(), "abcdef"); // "l" 0: no limit
    auto *shortEdit = Control<TQelEdit>("short");
    QTest::keyClicks(shortEdit, "abcdef");
    EXPECT_EQ(shortEdit->text(), "abc");
    auto *up = Control<TQelEdit>("up");
    QTest::keyClicks(up, "abC");
    EXPECT_EQ(up->text(), "ABC");
    // insert() bypasses the key events, so this shows that the conversion also covers text
    // arriving in one piece. The cursor stands at the end after typing, hence "ABC" plus "PASTE".
    up->insert("paste");
    EXPECT_EQ(up->text(), "ABCPASTE");
    auto *low = Control<TQelEdit>("low");
    QTest::keyClicks(low, "AbC");
    EXPECT_EQ(low->text(), "abc");
    EXPECT_EQ(Control<TQelEdit>("day")->DataType, ctDate);
    auto *ro = Control<TQelEdit>("ro");
    // "lbl=Y" makes the edit read-only and gives it another style name, so that it looks like a
    // label.
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_EQ(ro->objectName(), "transparentedit");
    EXPECT_EQ(free->objectName(), "editstyle");
    EXPECT_EQ(free->parentWidget(), Frm().QelSplitter()->Dock1()); // "f" by default
    auto *box = Control<TQelCheckBox>("Box");
    EXPECT_EQ(box->objectName(), "checkboxstyle");
    EXPECT_EQ(QelDesignHeight(box), 23);
    // "J" is accepted as yes on input but reported as "Y".
    EXPECT_EQ(box->Value(), "Y");
}

// The box for a control at the corner, against the text size the panel's
// font gives.
TEST_F(FreeControls, HintPanelStaysInsideTheParentPanel)
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString text = "A hint text";
    const QSize size = metrics.size(Qt::TextSingleLine, text) + QSize(4, 4);
    // The box starts 5 pixels left of and above the control's lower right corner: (100, 50) gives
    // (95, 45). If it would cross the right edge it moves to the control's other side: 1190 - 5 -
    // 80 + 10 = 1115, less the box width. The bottom edge works alike: 795 - 5 - 30 + 10 = 770,
    // less the box height.
    struct TCase {
        const char *Name;
        QPoint Corner;
        QPoint Expected;
    } cases[] = {
        {"inside", {100, 50}, {95, 45}},
        {"right edge", {1190, 50}, {1185 - 80 + 10 - size.width(), 45}},
        {"bottom edge", {100, 795}, {95, 790 - 30 + 10 - size.height()}},
        {"left clamp", {30, 795}, {25, 790 - 30 + 10 - size.height()}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect box = QelHintPanelRect(c.Corner, 80, 30, QSize(1200, 800), text, metrics);
        EXPECT_EQ(box.size(), size);
        EXPECT_EQ(box.topLeft(), QPoint(std::max(0, c.Expected.x()), std::max(0, c.Expected.y())));
    }
    // The parent is narrower than the control, so moving the box left gives 15 - 200 + 10 = -175
    // less its width. The result is held at 0.
    EXPECT_EQ(QelHintPanelRect({20, 20}, 200, 30, QSize(40, 100), text, metrics).left(), 0);
}

TEST_F(FreeControls, HintPanelFollowsFreeControlsAndGrids)
{
    ASSERT_TRUE(Form({}));
    TQelButton *button = Button("B");
    button->setToolTip("Runs B");
    QWidget *panel = Frm().PanelHint();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    ASSERT_TRUE(panel->isVisible());
    // The button lies inside nested docks, so its lower right corner is taken through global
    // coordinates into those of the form's panel, where the hint panel is placed.
    const QPoint corner =
        FPanel->mapFromGlobal(button->mapToGlobal(QPoint(button->width(), button->height())));
    EXPECT_EQ(panel->geometry(),
              QelHintPanelRect(corner, button->width(), button->height(), FPanel->size(), "Runs B",
                               QFontMetrics(panel->font())));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(panel->isVisible());
    // A grid without a hovered cell hides the panel.
    QApplication::sendEvent(button, &enter);
    // The second enter event has shown the panel again. Without it the panel would already be
    // hidden and the last expectation would prove nothing.
    auto *grid = dynamic_cast<TQelSimpleGridWidget *>(Segment()->Grid()->Widget());
    grid->setToolTip("cell hint");
    Frm().Page()->OnHintMouseEnter(grid);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(FreeControls, PlusAndLinkCommandsMayReplaceTheForm)
{
    ASSERT_TRUE(Run({"#frm y=treepage", "#page", "#page_prim", "#page_cat",
                     "#grd_seg b=+ acmd=\"#frm y=page\"", "#grd_col f=key", "#text a",
                     "#grd_data q=text"}));
    Segment()->HeaderButtonClick(u'+');
    // The command need not have run when the click returns, so events are processed before the
    // result is read. A single splitter exists on a "y=page" form but not on the tree page, so
    // finding one proves the replacement.
    Spin(300);
    EXPECT_NE(Frm().QelSingleSplitter(), nullptr);
    ASSERT_TRUE(Run({"#frm y=treepage", "#page", "#page_prim", "#page_cat", "#grd_seg",
                     "#grd_col f=key", "#text a", "#text b", "#grd_data q=text"}));
    // A copy of the grid's parents, pointed at the second data row (rows count from 0), stands for
    // the place where the link was clicked.
    TQelPageParents parents = Grid().Parents;
    parents.Row = Grid().Rows(rtData, 1);
    Frm().Page()->LinkClick(parents, "#logi row $PAGE(link)\n#frm y=page", "b");
    Spin(200);
    // The expected entry has "b" in place of $PAGE(link) and the command's line break turned into
    // a space.
    EXPECT_TRUE(Log.contains("I\trow b #frm y=page")) << Log.join('\n').toStdString();
}

TEST_F(FreeControls, Screenshot)
{
    ASSERT_TRUE(Form({"#page_check n=a chk=N c=\"Amount is missing\"",
                      "#page_check n=b chk=N c=\"City is not known\""}));
    // No "#frm" here, so these controls are added to the form that the first run built.
    ASSERT_TRUE(Run({"#btn y=save p=f h=Save", "#btn y=pdf p=f", "#edt n=f1 p=f z=filter",
                     "#chk n=c1 p=f c=\"Only open\" nl=Y", "#lbl p=f c=\"free label\"",
                     "#btn c=Next p=b nl=Y", "#btn y=xls p=b"}));
    ChangeCell();
    FPanel->resize(1000, 500);
    Spin(100);
    auto *grid = dynamic_cast<TQelSimpleGridWidget *>(Segment()->Grid()->Widget());
    Grid().DataCells(0, 0)->SetHint("Key of the first row");
    // The cell's rectangle is in the grid widget's coordinates while the event goes to the desk
    // inside it, so the desk's position is taken off. The resize and Spin come first, because the
    // layout has to settle before the rectangle is read.
    QTest::mouseMove(grid->Desk(),
                     grid->CellWidgetRect(Grid().DataCells(0, 0)).center() - grid->Desk()->pos());
    Spin(100);
    // Grabbed after another Spin, so that the hover can take effect. The test checks that the
    // picture is saved, not what it shows.
    const QPixmap shot = FPanel->grab();
    ASSERT_TRUE(shot.save(ArtifactPath("frm_free_controls.png")));
}

} // namespace
