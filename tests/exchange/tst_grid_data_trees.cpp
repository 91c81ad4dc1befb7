// "#grd_data q=xml" and "q=json": the grid data command hands the current
// grid segment to the "xml" or "json" module, which fills it from slot 1;
// the cells are checked on the grid model of a page built by QSL lines.
#include "uQStringPrint.h"
#include "uAdminRights.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that a parsed XML or JSON tree arrives as rows of a grid. A test first runs lines that
// build a page with one grid segment, then #xml_parse or #json_parse reads the text, and #grd_data
// turns the tree into rows. The line runner and the cell readers share FRoot, so the page and its
// columns last from one run to the next within a test.
class GridDataTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelRegisterGridBody();
        FPanel.resize(1000, 700);
        FPanel.show();
        FRoot =
            QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
                ARoot.SetParentPanel(&FPanel);
            });
    }
    void TearDown() override
    {
        FRoot.reset();
        // Without a running event loop, widgets released by deleteLater go only through this call;
        // here FPanel still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The factory table outlives the fixture, so it is emptied for the next test.
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // Returns the error's message, or an empty text when all lines ran.
    QString Run(const QStringList &ALines)
    {
        try {
            FRoot->ExecuteCode(ALines);
        } catch (...) {
            return QelCurrentErrorMessage();
        }
        return QString();
    }
    // Takes the first entry at each level, so the lines of CPage must have run before.
    TQelSimpleGrid &Grid() const
    {
        const auto &frm = static_cast<TQelFrmModule &>(*FRoot->GetModule(QStringLiteral("frm")));
        TQelPageCategory &category = *frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
        return *category.Segments()->Items(0)->Grid()->SimpleGrid();
    }
    QString Cell(int ACol, int ARow) const { return Grid().Cells(rtData, ACol, ARow)->Text(); }

    TAdminRights FAdmin;
    QWidget FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
};

// The segment comes last, so that #grd_col lines appended to the list belong to it.
const QStringList CPage{"#frm y=page", "#page", "#page_prim", "#page_cat", "#grd_seg c=Tree"};

TEST_F(GridDataTrees, XmlElementsBecomeRows)
{
    ASSERT_EQ(Run(CPage +
                  QStringList{
                      "#grd_col f=id q=xml",
                      "#grd_col f=total.net q=xml y=curr",
                      "#grd_col z=fixed",
                      "#xml_parse xml=\"<list><row><id>7</id><total><net>1,5</net></total>"
                      "</row><other/><row><id>8</id></row></list>\"",
                      "#grd_data q=xml path=list pfx=row t=orders",
                  }),
              "");
    ASSERT_EQ(Grid().RowCount(rtData), 2);
    EXPECT_EQ(Cell(0, 0), "7");
    EXPECT_EQ(Cell(1, 0), "1,5");
    EXPECT_EQ(Cell(2, 0), "fixed");
    // The second row element has no total, so its nested column stays empty; the element "other"
    // gives no row.
    EXPECT_EQ(Cell(0, 1), "8");
    EXPECT_EQ(Cell(1, 1), "");
}

TEST_F(GridDataTrees, JsonChildrenBecomeRows)
{
    ASSERT_EQ(Run(CPage +
                  QStringList{
                      "#grd_col f=name q=json",
                      "#grd_col f=sql_field",
                  }),
              "")
        << "the page";
    // The text travels in value 1, so its quotes never stand inside a QSL line.
    FRoot->SetValues(1, QStringLiteral(R"({"items":[{"name":"Ada"},{"name":"Bo"}]})"));
    ASSERT_EQ(Run({"#json_parse json=$VAL(1)", "#grd_data q=json path=items"}), "");
    ASSERT_EQ(Grid().RowCount(rtData), 2);
    EXPECT_EQ(Cell(0, 0), "Ada");
    EXPECT_EQ(Cell(0, 1), "Bo");
    // A column for records shows nothing here; it is no error.
    EXPECT_EQ(Cell(1, 1), "");
}

} // namespace
