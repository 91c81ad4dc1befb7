// The header buttons "X" and "Y", clicked on an offscreen page: each
// exports its own segment through the form builder's header-button
// handler; a failing export command shows its error and writes nothing.
#include "uPageExportTest.h"
#include "uPdfTestTools.h"
#include "uQStringPrint.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qeltest;

namespace {

class PageExportButtons : public PageExportTest {
protected:
    void Build(const QStringList &ASegments)
    {
        ASSERT_EQ(Run(QStringList{"#frm y=page", "#page", "#page_prim", "#page_cat"} + ASegments +
                      QStringList{"#page_ready"}),
                  QString())
            << Log->dump().toStdString();
    }
    static QPushButton *Button(const TQelPageSegment &ASegment, const QString &ALetter)
    {
        for (QPushButton *button : ASegment.HeaderButtons())
            if (button->property("qelLetter").toString() == ALetter)
                return button;
        ADD_FAILURE() << "no header button " << ALetter.toStdString();
        return nullptr;
    }
    void Click(const QString &ASegment, const QString &ALetter)
    {
        if (QPushButton *button = Button(Segment(ASegment), ALetter))
            button->click();
    }
};

TEST_F(PageExportButtons, XAndYExportTheirOwnSegment)
{
    Build({"#grd_seg n=First b=XY", "#grd_col f=a c1=FirstHeader", "#grd_seg n=Second b=XY",
           "#grd_col f=a c1=SecondHeader"});
    Fill(Grid("First"), {{"first row"}});
    Fill(Grid("Second"), {{"second row"}});

    const QString workbook = path("second.xlsx");
    Services.SaveAnswers = {workbook};
    Click("Second", "X");
    EXPECT_EQ(Services.Opened, QStringList{workbook});
    ASSERT_EQ(Run({"#xls_load fn=" + workbook, "#logi [$XLS_COUNT(sheets)]", "#xls_sheet n=0",
                   "#xls_looprows ern=\"#logi [$XLS_CELL(0)]\""}),
              QString());
    EXPECT_EQ(Log->texts("I"), (QStringList{"[1]", "[SecondHeader]", "[second row]"}));

    const QString document = path("first.pdf");
    Services.SaveAnswers = {document};
    Click("First", "Y");
    EXPECT_EQ(Services.Opened, (QStringList{workbook, document}));
    const QString text = pdftest::text(document);
    EXPECT_TRUE(text.contains("FirstHeader") && text.contains("first row")) << text.toStdString();
    EXPECT_FALSE(text.contains("Second"));
    EXPECT_TRUE(Services.Boxes.isEmpty()) << Services.Boxes.join(u'\n').toStdString();
}

// The error reaches the page's event entry: a message box and the "E" line
// of the log; no dialog before the failing xls command, and the PDF
// export's chosen file stays untouched.
TEST_F(PageExportButtons, AFailingCommandFromAButtonShowsItsErrorAndWritesNothing)
{
    Build(
        {"#grd_seg n=Broken b=XY xc=\"#xls_cell z=x\" pc=\"#xls_cell z=x\"", "#grd_col f=a c1=A"});
    Services.SaveAnswers = {path("broken.xlsx")};
    Click("Broken", "X");
    EXPECT_EQ(Services.Boxes, QStringList{"Error: #xls_cell, no sheet"});
    EXPECT_TRUE(Log->texts("E").contains("#xls_cell, no sheet"));
    EXPECT_TRUE(Services.Dialogs.isEmpty());
    EXPECT_FALSE(QFile::exists(path("broken.xlsx")));

    const QString kept = writeFile("kept.pdf", "old");
    Services.SaveAnswers = {kept};
    Click("Broken", "Y");
    EXPECT_EQ(Services.Boxes.size(), 2);
    EXPECT_EQ(Services.Boxes.value(1), "Error: #xls_cell, no workbook");
    EXPECT_EQ(readFile("kept.pdf"), "old");
    EXPECT_TRUE(Services.Opened.isEmpty());
    // Both exports are over: the next ones run.
    Services.SaveAnswers = {path("after.pdf")};
    Run({"#pdf_start fn=" + path("script.pdf"), "#pdf_stop"});
    EXPECT_TRUE(QFile::exists(path("script.pdf")));
}

} // namespace
