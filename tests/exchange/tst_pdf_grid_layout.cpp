// The column layout of the PDF grid export: which columns share a
// horizontal page, a header group moved whole, and the columns left out.
#include "uQelPdfGridLayout.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TLayoutCase {
    const char *Name;
    std::vector<TQelPdfLayoutInput> Columns; // widths in mm and spans
    float WidthUse;                          // the left margin is 25 mm
    const char *Expected;                    // "index:page:left-right ..." and "/pages"
};

std::string shown(const TQelPdfGridLayout &ALayout)
{
    std::ostringstream out;
    for (const TQelPdfGridColumn &column : ALayout.Columns)
        out << column.Index << ':' << column.Page << ':' << column.Left << '-' << column.Right
            << ' ';
    out << '/' << ALayout.Pages;
    return out.str();
}

class PdfGridLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(PdfGridLayout, PlacesTheColumns)
{
    const TLayoutCase &c = GetParam();
    EXPECT_EQ(shown(QelPdfGridLayout(c.Columns, 25, c.WidthUse)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfGridLayout,
    ::testing::Values(
        TLayoutCase{"AllFit", {{60, 1}, {60, 1}}, 170, "0:1:25-85 1:1:85-145 /1"},
        TLayoutCase{"NextPageWhenFull",
                    {{60, 1}, {60, 1}, {60, 1}},
                    170,
                    "0:1:25-85 1:1:85-145 2:2:25-85 /2"},
        // The group of the second column (120 mm) does not fit the 110 mm
        // left but fits a page: it moves whole.
        TLayoutCase{"GroupMovesWhole",
                    {{60, 1}, {60, 2}, {60, 1}},
                    170,
                    "0:1:25-85 1:2:25-85 2:2:85-145 /2"},
        // A group wider than a page stays and breaks where its columns do.
        TLayoutCase{"GroupWiderThanAPage",
                    {{60, 1}, {60, 3}, {60, 1}, {60, 1}},
                    170,
                    "0:1:25-85 1:1:85-145 2:2:25-85 3:2:85-145 /2"},
        // A span past the last column counts the columns there are.
        TLayoutCase{"SpanPastTheEnd", {{100, 1}, {50, 5}}, 170, "0:1:25-125 1:1:125-175 /1"},
        // GUID, link and button columns and columns without right come
        // with width 0; a column of 1 mm or less is left out too.
        TLayoutCase{"NarrowColumnsLeftOut",
                    {{0, 1}, {6, 1}, {1, 1}, {6, 1}},
                    170,
                    "1:1:25-31 3:1:31-37 /1"},
        // A column wider than a page takes the empty first page, and the
        // next starts a page of its own.
        TLayoutCase{"WiderThanAPage", {{200, 1}, {10, 1}}, 170, "0:1:25-225 1:2:25-35 /2"},
        TLayoutCase{"NoColumns", {}, 170, "/1"},
        // Landscape: 15 mm left margin, 267 mm usable; here shifted to 25.
        TLayoutCase{
            "Landscape", {{93, 1}, {93, 1}, {93, 1}}, 267, "0:1:25-118 1:1:118-211 2:2:25-118 /2"}),
    [](const ::testing::TestParamInfo<TLayoutCase> &AInfo) { return AInfo.param.Name; });

} // namespace
