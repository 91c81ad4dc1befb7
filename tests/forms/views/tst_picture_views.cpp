// Tests of the hand-over of pictures' views by the form builder: "#page",
// "#frm" and the form builder's end give each picture's view to its
// OnSaveRect once, while the page and the segment still exist, although
// the page itself is freed later.
#include "uFormsTestSupport.h"

#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPic.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QPointer>
#include <QRegularExpression>

using namespace qeltest;

namespace {

struct THanded {
    QString Definition;
    double Left;
    bool PageAlive;    // the page, not yet freed
    bool SegmentAlive; // the segment, still the picture's
};

class PictureViews : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        QelRegisterGridBody();
        QelRegisterPicBody();
    }
    void TearDown() override
    {
        FormsTest::TearDown();
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // A page form with one category and a picture segment whose view is
    // stored under ADefinition.
    void BuildPage(const QString &ADefinition, double ALeft)
    {
        ASSERT_TRUE(Run({"#rights n=frm r_staff=w", "#frm y=page", "#page n=pictures", "#page_prim",
                         "#page_cat c=Photos"}))
            << Error.toStdString();
        TQelPage *page = Frm().Page();
        ASSERT_NE(page, nullptr);
        TQelPageSegment *seg =
            page->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Add();
        seg->SetSegmentType(stPic);
        IQelSegmentPic *pic = seg->Pic();
        ASSERT_NE(dynamic_cast<TQelPic *>(pic), nullptr);
        pic->SetDefinition(ADefinition);
        QPointer<TQelPage> alive(page);
        pic->SetOnSaveRect([this, alive, pic](const TQelPageParents &ASender,
                                              const TQelStoredView &AView, const QString &ADef) {
            Handed.push_back({ADef, AView.DestRect.Left, !alive.isNull(),
                              ASender.Segment && ASender.Segment->Pic() == pic});
        });
        pic->SetDestRect(ALeft, 0, 100, 100, 0, 10, 0, 10, 1);
    }
    std::vector<THanded> Handed;
};

TEST_F(PictureViews, HandedOverByPageFrmAndTheEnd)
{
    BuildPage(QStringLiteral("first"), 1.5);
    ASSERT_TRUE(Run({"#page n=again"}));
    ASSERT_EQ(Handed.size(), 1u);
    EXPECT_EQ(Handed[0].Definition, "first");
    EXPECT_EQ(Handed[0].Left, 1.5);
    EXPECT_TRUE(Handed[0].PageAlive);
    EXPECT_TRUE(Handed[0].SegmentAlive);

    BuildPage(QStringLiteral("second"), 2.5);
    QPointer<TQelPage> before(Frm().Page());
    ASSERT_TRUE(Run({"#frm y=page"}));
    ASSERT_EQ(Handed.size(), 2u);
    EXPECT_EQ(Handed[1].Definition, "second");
    EXPECT_TRUE(Handed[1].PageAlive);
    EXPECT_TRUE(Handed[1].SegmentAlive);
    // The old page goes later, and hands nothing over again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(Handed.size(), 2u);

    BuildPage(QStringLiteral("third"), 3.5);
    FRoot.reset();
    ASSERT_EQ(Handed.size(), 3u);
    EXPECT_EQ(Handed[2].Definition, "third");
    EXPECT_EQ(Handed[2].Left, 3.5);
    EXPECT_TRUE(Handed[2].PageAlive);
    EXPECT_TRUE(Handed[2].SegmentAlive);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Handed.size(), 3u);
}

// "#pic_seg" options: only "fn" gives a segment 200 high open and 0 closed
// with both bars and the picture fitted; the options replace each default;
// a source other than file, URL or link stores the source and loads
// nothing; without the "web" module the URL source warns.
TEST_F(PictureViews, OptionsAndDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(file));
    struct TCase {
        QString Line;
        double Opened, Closed;
        bool Vertical, Horizontal;
        TQelDataQuelle Quelle;
        const char *Definition;
        QSize Picture;
        const char *Warning; // "" for none
    } cases[] = {
        {"#pic_seg fn=" + file, 200, 0, true, true, dqFile, "", QSize(400, 300), ""},
        {"#pic_seg q=FILE sv=N sh=n ho=120 hc=30 d=Key fn=" + file, 120, 30, false, false, dqFile,
         "Key", QSize(400, 300), ""},
        {"#pic_seg q=sql fn=" + file, 200, 0, true, true, dqSQL, "", QSize(), ""},
        {"#pic_seg q=https url=https://127.0.0.1:1/p.png fn=" + file, 200, 0, true, true, dqHttp,
         "", QSize(), "W\t#pic_seg, source not available: https"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        Log.clear();
        ASSERT_TRUE(Run({"#rights n=frm r_staff=w", "#frm y=page", "#page n=pictures", "#page_prim",
                         "#page_cat c=Open", c.Line, "#page_cat c=Closed o=N", c.Line + " oc=oc",
                         "#page_ready"}))
            << Error.toStdString();
        TQelPageCategories *categories = Frm().Page()->PrimaryDivs()->Items(0)->Categories();
        TQelPageSegment *open = categories->Items(0)->Segments()->Items(0);
        TQelPageSegment *closed = categories->Items(1)->Segments()->Items(0);
        EXPECT_EQ(open->HeightOpened, c.Opened);
        EXPECT_EQ(open->HeightClosed, c.Closed);
        EXPECT_EQ(open->PanelHeight(), c.Opened);
        EXPECT_EQ(closed->PanelHeight(), c.Closed);
        auto *pic = dynamic_cast<TQelPic *>(open->Pic());
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->ScrollVertVisible(), c.Vertical);
        EXPECT_EQ(pic->ScrollHorzVisible(), c.Horizontal);
        EXPECT_EQ(pic->DataQuelle(), c.Quelle);
        EXPECT_EQ(pic->Definition(), QString::fromUtf8(c.Definition));
        EXPECT_EQ(pic->Picture().size(), c.Picture.isValid() ? c.Picture : QSize(0, 0));
        if (c.Picture.isValid()) {
            // Fitted: the whole picture in view, centred, no stored view.
            const TQelZoomView &view = pic->ZoomView();
            EXPECT_FALSE(view.RectLoaded());
            EXPECT_EQ(view.HorzBar().Viewport, 400);
            EXPECT_EQ(view.VertBar().Viewport, 300);
            EXPECT_GT(view.Stretch(), 0);
            EXPECT_NEAR(view.DestRect().Left + view.DestRect().Right, view.DeskWidth(), 1e-6);
            EXPECT_NEAR(view.DestRect().Top + view.DestRect().Bottom, view.DeskHeight(), 1e-6);
        }
        const QStringList warnings = Log.filter(QRegularExpression(QStringLiteral("^W\t")));
        if (*c.Warning)
            EXPECT_EQ(warnings, (QStringList{c.Warning, c.Warning}));
        else
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    }
}

// A grid whose selection names the picture of a "#pic_seg q=l" segment:
// each move shows the row's file; the picture's own "fn" is never used.
TEST_F(PictureViews, GridSelectionDrivesThePicture)
{
    QTemporaryDir dir;
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 120, 200), QColor(60, 170, 80)};
    QStringList lines{"#rights n=frm r_staff=w",
                      "#frm y=page",
                      "#page n=photos",
                      "#page_prim",
                      "#page_cat c=Photos sz=1100",
                      "#grd_seg n=list c=Files",
                      "#grd_col f=key w=300 c1=File",
                      "#grd_col f=value w=200 c1=Caption",
                      "#text_clear"};
    for (int i = 0; i < 3; ++i) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colours[i]);
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QString(), 48));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Photo %1").arg(i + 1));
        painter.end();
        const QString file = dir.filePath(QStringLiteral("photo%1.png").arg(i + 1));
        ASSERT_TRUE(image.save(file));
        lines << QStringLiteral("#text %1=Photo %2").arg(file).arg(i + 1);
    }
    lines << "#grd_data q=text"
          << "#pic_seg n=shown c=Picture q=l i=list f=key fn=unused.png ho=320"
          << "#page_ready";
    ASSERT_TRUE(Run(lines)) << Error.toStdString();
    TQelPageSegments *segments =
        Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments();
    ASSERT_EQ(segments->Count(), 2);
    IQelSegmentGrid *grid = segments->Items(0)->Grid();
    auto *pic = dynamic_cast<TQelPic *>(segments->Items(1)->Pic());
    ASSERT_NE(pic, nullptr);
    EXPECT_TRUE(pic->PictureFileName().isEmpty());
    for (int row : {2, 0, 1}) {
        grid->SetSelectedRow(row);
        EXPECT_EQ(pic->PictureFileName(), dir.filePath(QStringLiteral("photo%1.png").arg(row + 1)));
        EXPECT_EQ(pic->Picture().pixelColor(5, 5), colours[row]);
    }
    // The grid has the focus, as after the user's click: its selected cell shows.
    grid->SetSelectedCol(0);
    FPanel->activateWindow();
    grid->Widget()->setFocus();
    segments->Items(0)->GridCalcHeight();
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("pic_seg.png")));
}

} // namespace
