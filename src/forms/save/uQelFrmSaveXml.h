// This file contains the save of an XML-fed grid: the data line's save
// command "sc" runs in a new level once per changed row, with the row in
// the grid's LoopRow and in "saverow", and writes it wherever the document
// lives.
//
//     #grd_data q=xml path=items pfx=item sc=xml_save_row
//
// Without "sc" the save stops with "#save, XML, sc not set"; while a row
// loop of the grid runs, with "#save, XML, LoopRow is not -1".  A command
// that ran is final: the row's flags go at once.  LoopRow is -1 again and
// the selected row back however the save ends.
#pragma once

class TQelFrmModule;
class TQelPageSegment;

class TQelFrmSaveXml {
public:
    // The two refusals, before anything is written.
    static void Check(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void SaveGridXml(TQelFrmModule &AModule, TQelPageSegment &ASegment);
};
