// Tests of the users' stored views of pictures through the client on every
// database: a zoomed picture whose tab closes, and one whose client ends,
// leaves its view in sys_map_rect under the tab's user; with the default
// connection already closed nothing is written and nothing breaks.
#include "foMain.h"
#include "uShellDbTest.h"
#include "uShellTestDriver.h"
#include "uQelClientTab.h"
#include "uQelDataCache.h"
#include "uQelDbCon.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPic.h"

#include <QImage>
#include <QPointer>

using namespace qeltest;

namespace {

// Every right: building a form takes the right to it.
class TAdminRights : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }
};

class PictureTabViews : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped())
            return;
        QelRegisterPicBody(); // as the main program does
        QelCreateCaches();
        FRights.emplace(QelUserRightsSlot, FAdmin);
        StartPlatform(Generation::qg303);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = path("photo.png");
        ASSERT_TRUE(picture.save(file));
        Exec(platformCommandSql(FGen, "C1", "photos",
                                "#frm y=page\n#page\n#page_prim\n#page_cat c=Photos\n"
                                "#pic_seg n=photo fn=" +
                                    file + " d=front"));
        FMain = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        FMain.reset();
        FRights.reset();
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
    // A tab showing the picture, zoomed into its middle.
    TQelClientTab *OpenZoomed()
    {
        TQelClientTab *tab = TQelClientTab::NewTab("Neuer Tab", "photos", false);
        auto &frm = dynamic_cast<TQelFrmModule &>(*tab->Inter()->GetModule("frm"));
        EXPECT_NE(frm.Page(), nullptr);
        if (!frm.Page())
            return tab;
        TQelPageSegment *segment =
            frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(0);
        auto *pic = dynamic_cast<TQelPic *>(segment->Pic());
        EXPECT_NE(pic, nullptr);
        if (pic) {
            EXPECT_EQ(pic->Picture().size(), QSize(400, 300));
            pic->SetDestRect(-150.5, -100.25, 650.5, 500.75, 100.5, 199.75, 75.25, 149.5, 0.5);
        }
        return tab;
    }
    // The stored view of "front" for U-ANNA as "left|horzval|stretch", on
    // a connection of its own; empty without a row.
    QString StoredFront() const
    {
        auto con = Connect("check");
        auto q = con->GetQuery("q");
        q->SetSql("select cleft, ahorzval, stretch from sys_map_rect where user_user_id = "
                  "'U-ANNA' and cdefinition = 'front'");
        auto rows = q->Open();
        if (rows->RecordCount() == 0)
            return QString();
        rows->First();
        QStringList values;
        for (const char *field : {"cleft", "ahorzval", "stretch"})
            values << QString::number(rows->Value(rows->FieldByName(field)).toDouble());
        return values.join(u'|');
    }

    TAdminRights FAdmin;
    std::optional<TQelServiceRegistration<IQelUserRights>> FRights;
    std::unique_ptr<TfrmMain> FMain;
};

QEL_ON_EVERY_BACKEND(PictureTabViews);

} // namespace

TEST_P(PictureTabViews, AClosedTabLeavesItsView)
{
    QPointer<TQelClientTab> tab = OpenZoomed();
    EXPECT_EQ(StoredFront(), "");
    FMain->CloseTab(tab, nullptr);
    ASSERT_TRUE(WaitFor([&tab] { return tab.isNull(); }));
    EXPECT_EQ(StoredFront(), "-150.5|100.5|0.5");
}

TEST_P(PictureTabViews, TheEndOfTheClientLeavesTheView)
{
    OpenZoomed();
    FMain.reset();
    EXPECT_EQ(StoredFront(), "-150.5|100.5|0.5");
}

TEST_P(PictureTabViews, WithTheConnectionClosedNothingIsWritten)
{
    OpenZoomed();
    FDm->DefaultCon()->Disconnect();
    FMain.reset();
    EXPECT_EQ(StoredFront(), "");
}
