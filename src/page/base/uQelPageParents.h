// This file contains TQelPageParents, the record of back-references that
// every object of a page carries and every page event hands its handler.
//
// Each object copies the record of its owner with CreateFrom and then sets
// its own field: a segment's record has Page to Segment set, a cell's also
// SimpleGrid, Columns, Column, Row and Cell. SegButton is set only in the
// copy handed to OnSegButtonClick; CreateFrom keeps the destination's.
// None of the eighteen pointers owns anything.
#pragma once

class TQelPage;
class TQelPagePrimaryDivs;
class TQelPagePrimaryDiv;
class TQelPageCategories;
class TQelPageCategory;
class TQelPageSegments;
class TQelPageSegment;
class TQelButton;
class TQelSimpleGrid;
class TQelSgColumns;
class TQelSgColumn;
class TQelSgRow;
class TQelSgCell;
class TQelDiagram;
class TQelDiaColumns;
class TQelDiaColumn;
class TQelMap;
class TQelPic;

struct TQelPageParents {
    TQelPage *Page = nullptr; // not owned
    TQelPagePrimaryDivs *PrimaryDivs = nullptr;
    TQelPagePrimaryDiv *PrimaryDiv = nullptr;
    TQelPageCategories *Categories = nullptr;
    TQelPageCategory *Category = nullptr;
    TQelPageSegments *Segments = nullptr;
    TQelPageSegment *Segment = nullptr;
    TQelButton *SegButton = nullptr; // only in a segment-button click's copy
    TQelSimpleGrid *SimpleGrid = nullptr;
    TQelSgColumns *Columns = nullptr;
    TQelSgColumn *Column = nullptr;
    TQelSgRow *Row = nullptr;
    TQelSgCell *Cell = nullptr;
    TQelDiagram *Dia = nullptr;
    TQelDiaColumns *DiaColumns = nullptr;
    TQelDiaColumn *DiaColumn = nullptr;
    TQelMap *Map = nullptr;
    TQelPic *Pic = nullptr;

    // Copies the seventeen references other than SegButton from ASource.
    void CreateFrom(const TQelPageParents &ASource)
    {
        TQelButton *keep = SegButton;
        *this = ASource;
        SegButton = keep;
    }
};
