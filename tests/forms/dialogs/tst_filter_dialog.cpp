// Tests of the filter dialog offscreen, opened by the segments' header
// button "F": which columns it lists and how it fills them, the rules of
// "Ok", "Abort" after "Clear all", Esc, a value list, the unattended answer,
// the translations, the scale of 150 % and two screenshots.
#include "foQelFilter.h"
#include "uFormsTestSupport.h"
#include "uQelComboBox.h"
#include "uQelGridEditors.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTranslation.h"
#include "uScratchDbTest.h"

#include "uQStringPrint.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace qeltest;

namespace {

// A grid segment "g" with the button "F" and six columns: two listed by
// caption, one hidden, one of width 1, one without a name and one named by
// its header text; and a value list "v" with the button "F".
class FilterDialog : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        QelRegisterGridBody();
        Rights.Admin = true;
        ASSERT_TRUE(Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Kunden",
                         "#grd_seg n=g b=F", "#grd_col f=name c=Name w=120",
                         "#grd_col f=betrag c=Betrag y=curr w=80", "#grd_col f=geheim c=Geheim w=0",
                         "#grd_col f=schmal c=Schmal w=1", "#grd_col f=ohne w=80",
                         "#grd_col f=ort c1=Ort w=80", "#vl_seg n=v b=F", "#page_ready"}))
            << Error.toStdString();
        const QStringList rows[] = {{"Anna", "5", "", "", "", "Berlin"},
                                    {"Bert", "20", "", "", "", "Bonn"},
                                    {"Hanna", "30", "x", "", "", "Berlin"},
                                    {"Jan", "1", "", "", "", "Köln"}};
        int r = 0;
        for (const QStringList &row : rows) {
            for (int c = 0; c < row.size(); ++c)
                Grid().DataCells(c, r)->SetText(row[c]);
            ++r;
        }
        Grid().SetFilterStatement(
            "[Name]\r\nfilter=PartCi\r\nwert_1=an\r\n[Betrag]\r\nfilter=>\r\nwert_1=2\r\n"
            "wert_2=9\r\n[Geheim]\r\nfilter=Equal\r\nwert_1=x\r\n");
    }
    TQelPageSegment &Segment(const QString &AName) const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
    }
    TQelSimpleGrid &Grid() const { return *Segment("g").Grid()->SimpleGrid(); }
    // Clicks the segment's "F" button; AInside runs on the shown dialog,
    // which then ends with AAnswer.
    void ClickF(const QString &ASegment, TQelDialogAnswer AAnswer,
                const std::function<void(TFrmQelFilter &)> &AInside)
    {
        Dialogs.Answers.push_back(AAnswer);
        Dialogs.Hook = [&](QDialog &AWindow, TQelDialogKind AKind) {
            EXPECT_EQ(AKind, dkFilter);
            auto *form = dynamic_cast<TFrmQelFilter *>(&AWindow);
            ASSERT_NE(form, nullptr);
            form->show();
            QApplication::processEvents();
            AInside(*form);
        };
        const std::vector<QPushButton *> &buttons = Segment(ASegment).HeaderButtons();
        ASSERT_EQ(buttons.size(), 1u);
        buttons[0]->click();
        Dialogs.Hook = nullptr;
    }
    static QStringList Rows(TFrmQelFilter &AForm)
    {
        TQelSimpleGrid &grid = *AForm.FilterGrid();
        QStringList rows;
        for (int r = 0; r < grid.RowCount(rtData); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << grid.DataCells(c, r)->Text();
            rows << cells.join(u'|');
        }
        return rows;
    }
    static void SetCell(TFrmQelFilter &AForm, int ARow, int ACol, const QString &AText)
    {
        AForm.FilterGrid()->DataCells(ACol, ARow)->SetText(AText);
    }
    QString Shown() const
    {
        QStringList names;
        for (int r = 0; r < Grid().RowCount(rtDisplayData); ++r)
            names << Grid().Cells(rtDisplayData, 0, r)->Text();
        return names.join(u'|');
    }
};

} // namespace

TEST_F(FilterDialog, ListsNamedWideColumnsAndFillsThemFromTheStatement)
{
    ASSERT_EQ(Shown(), "Hanna");
    const QString before = Grid().FilterStatement();
    ClickF("g", daClosed, [](TFrmQelFilter &AForm) {
        EXPECT_EQ(AForm.windowTitle(), "Filter");
        EXPECT_EQ(AForm.size(), QSize(640, 480));
        EXPECT_EQ(AForm.pnlGrid->geometry(), QRect(8, 8, 624, 422));
        EXPECT_EQ(AForm.btnOk->geometry(), QRect(370, 442, 126, 30));
        EXPECT_EQ(AForm.btnAbort->geometry(), QRect(504, 441, 126, 30));
        EXPECT_EQ(AForm.btnClearAll->geometry(), QRect(14, 441, 123, 30));
        EXPECT_EQ(AForm.btnOk->text(), "Ok");
        EXPECT_EQ(AForm.btnAbort->text(), "Abort");
        EXPECT_EQ(AForm.btnClearAll->text(), "clear_all"); // the bare word: no translation
        EXPECT_EQ(Rows(AForm), QStringList({"0|Name|PartCi|an|", "1|Betrag|>|2|9", "5|Ort|||"}));
        EXPECT_TRUE(AForm.FilterGrid()->DataCells(1, 0)->ReadOnly());
        EXPECT_FALSE(AForm.FilterGrid()->DataCells(3, 0)->ReadOnly());
        // The operator list: the empty entry, then the operators in order.
        const QStringList captions = AForm.Operators().Captions();
        ASSERT_EQ(captions.size(), 17);
        EXPECT_EQ(captions.first(), "");
        EXPECT_EQ(AForm.Operators().GetGuidFromIndex(0), "");
        EXPECT_EQ(captions[2], "= CI (CaseInsensitive)");
        EXPECT_EQ(AForm.Operators().GetGuidFromIndex(8), "PartCi");
        EXPECT_EQ(captions.last(), "Wert 1 oder Wert 2");
        // The operator cells show their captions.
        EXPECT_EQ(AForm.FilterGrid()->DataCells(2, 1)->GetDisplayText(false), ">");
        EXPECT_EQ(AForm.FilterGrid()->DataCells(2, 0)->GetDisplayText(false), "Teilstring CI");
    });
    EXPECT_EQ(Grid().FilterStatement(), before);
}

// "Ok": a row without operator, or without value 1 unless its operator
// needs none, is not written; a column the dialog does not list loses its
// filter.
TEST_F(FilterDialog, OkWritesTheRowsThatHaveWhatTheirOperatorNeeds)
{
    ClickF("g", daOk, [](TFrmQelFilter &AForm) {
        SetCell(AForm, 0, 2, "Equal");
        SetCell(AForm, 0, 3, "");
        SetCell(AForm, 1, 2, "");
        SetCell(AForm, 2, 2, "notempty");
        AForm.btnOk->click();
    });
    EXPECT_EQ(Grid().FilterStatement(), "[Ort]\r\nfilter=notempty\r\nwert_1=\r\nwert_2=\r\n\r\n");
    EXPECT_EQ(Shown(), "Anna|Bert|Hanna|Jan");
    ClickF("g", daOk, [](TFrmQelFilter &AForm) {
        SetCell(AForm, 2, 2, "Equal");
        SetCell(AForm, 2, 3, "Berlin");
        SetCell(AForm, 1, 2, "<");
        SetCell(AForm, 1, 3, "10");
    });
    EXPECT_EQ(Shown(), "Anna");
    ClickF("g", daOk, [](TFrmQelFilter &AForm) {
        SetCell(AForm, 2, 2, "empty");
        SetCell(AForm, 2, 3, "");
    });
    EXPECT_EQ(Shown(), "");
}

TEST_F(FilterDialog, AbortAfterClearAllKeepsTheStatement)
{
    const QString before = Grid().FilterStatement();
    ClickF("g", daClosed, [](TFrmQelFilter &AForm) {
        AForm.btnClearAll->click();
        EXPECT_EQ(Rows(AForm), QStringList({"0|Name|||", "1|Betrag|||", "5|Ort|||"}));
        AForm.btnAbort->click();
        EXPECT_EQ(AForm.result(), QDialog::Rejected);
    });
    EXPECT_EQ(Grid().FilterStatement(), before);
    EXPECT_EQ(Shown(), "Hanna");
    // "Clear all", then "Ok": nothing is filtered any more.
    ClickF("g", daOk, [](TFrmQelFilter &AForm) { AForm.btnClearAll->click(); });
    EXPECT_EQ(Grid().FilterStatement(), "");
    EXPECT_EQ(Shown(), "Anna|Bert|Hanna|Jan");
}

TEST_F(FilterDialog, EscClosesLikeAbort)
{
    ClickF("g", daClosed, [](TFrmQelFilter &AForm) {
        QTest::keyClick(&AForm, Qt::Key_Escape);
        EXPECT_EQ(AForm.result(), QDialog::Rejected);
        EXPECT_FALSE(AForm.isVisible());
    });
}

TEST_F(FilterDialog, AValueListAndARunWithoutAUserGetNothing)
{
    Segment("v").HeaderButtons()[0]->click();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(u'\n').toStdString();
    // The answer of a run without a user (qslrun) is "Abort".
    TQelUnattendedDialogs unattended;
    TQelServiceRegistration<IQelDialogService> registration(QelDialogServiceSlot, unattended);
    const QString before = Grid().FilterStatement();
    Segment("g").HeaderButtons()[0]->click();
    EXPECT_EQ(Grid().FilterStatement(), before);
}

// The segment's page is filled anew while the dialog is up: "Ok" then has
// nothing to apply to.
TEST_F(FilterDialog, OkAfterTheSegmentWentChangesNothing)
{
    ClickF("g", daOk, [this](TFrmQelFilter &) {
        ASSERT_TRUE(Run({"#page", "#page_prim"})) << Error.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 1);
}

TEST_F(FilterDialog, AtScale150TheDeskAndTheWindowGrow)
{
    MainWindow.Scale = 150;
    ClickF("g", daClosed, [](TFrmQelFilter &AForm) {
        // 640 x 480 times 1.5, within the screen.
        const QSize screen = AForm.screen()->availableGeometry().size();
        const QSize size = AForm.size();
        EXPECT_EQ(size, QSize(960, 720).boundedTo(screen));
        // Margins and the buttons' distances to the edges grow with the desk.
        const QRect grid = AForm.pnlGrid->geometry();
        EXPECT_EQ(grid.topLeft(), QPoint(12, 12));
        EXPECT_EQ(size.height() - grid.bottom() - 1, 75);
        const QRect ok = AForm.btnOk->geometry();
        EXPECT_EQ(ok.size(), QSize(189, 45));
        EXPECT_NEAR(size.width() - ok.left(), 270 * 1.5, 1);
        EXPECT_NEAR(size.height() - ok.top(), 38 * 1.5, 1);
        const QRect clear = AForm.btnClearAll->geometry();
        EXPECT_EQ(clear.left(), 21);
        EXPECT_NEAR(size.height() - clear.top(), 39 * 1.5, 1);
        EXPECT_GT(AForm.btnOk->font().pointSizeF(), QApplication::font().pointSizeF() * 1.4);
        EXPECT_TRUE(AForm.grab().save(ArtifactPath("filter_dialog_150.png")));
    });
}

// The dialog with the operator list of the first row dropped down.
TEST_F(FilterDialog, ScreenshotWithTheOperatorListOpen)
{
    ClickF("g", daClosed, [](TFrmQelFilter &AForm) {
        auto *grid = dynamic_cast<TQelSimpleGridWidget *>(AForm.FilterSegment()->Grid());
        ASSERT_NE(grid, nullptr);
        grid->SetSelectedRow(0);
        grid->SetSelectedCol(2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_EQ(grid->VisibleEditComp(), ecCombo);
        QApplication::processEvents();
        // The list may reach beyond the dialog: the picture holds both.
        QWidget *combo = grid->Editors().Combo();
        QWidget *popup = grid->Editors().Combo()->view()->window();
        ASSERT_TRUE(popup->isVisible());
        const QPoint popupAt = AForm.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        const QRect area = AForm.rect().united(QRect(popupAt, popup->size()));
        QImage shot(area.size(), QImage::Format_ARGB32);
        shot.fill(Qt::white);
        {
            QPainter painter(&shot);
            painter.translate(-area.topLeft());
            painter.drawPixmap(QPoint(0, 0), AForm.grab());
            painter.drawPixmap(combo->mapTo(&AForm, QPoint(0, 0)), combo->grab());
            painter.drawPixmap(popupAt, popup->grab());
        }
        EXPECT_TRUE(shot.save(ArtifactPath("filter_dialog.png")));
        grid->HideEdit(false);
    });
}

namespace {

// The two button texts from the translation tables of a scratch database.
class FilterDialogTranslations : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        QelRegisterGridBody();
        StartPlatform(Generation::qg303);
        Exec(platformLanguageSql(FGen, "L-DE", "deutsch"));
        Exec(platformWordSql(FGen, "W1", "Abort", "L-DE", "Abbrechen"));
        Exec(platformWordSql(FGen, "W2", "clear_all", "L-DE", "Alles leeren"));
    }
    void TearDown() override
    {
        TranslationFinalise();
        ScratchDbTest::TearDown();
    }
};
QEL_ON_BACKENDS(FilterDialogTranslations, ::qeltest::Backend::Sqlite);

} // namespace

TEST_P(FilterDialogTranslations, AbortAndClearAllAreTranslated)
{
    ClassSetLanguage("deutsch");
    QWidget host;
    TQelPage *page = TQelPage::Place(&host, &host);
    TQelPageCategory *category = page->PrimaryDivs()->Add()->Categories()->Add();
    TQelPageSegment *segment = category->Segments()->Add();
    segment->SetSegmentType(stGrid);
    TFrmQelFilter form(*segment);
    EXPECT_EQ(form.btnAbort->text(), "Abbrechen");
    EXPECT_EQ(form.btnClearAll->text(), "Alles leeren");
    EXPECT_EQ(form.btnOk->text(), "Ok");
}
