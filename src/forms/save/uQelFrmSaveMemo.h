// This file contains the save of a memo segment, by its data source:
//
//     #memo_seg q=data i=person k=P1    a data memo (item, reference)
//     #memo_seg q=file fn=notes.txt     a file
//
// A data memo goes through the data module's SaveDataMemo on the default
// connection, inside the save's run; the id a new memo gets becomes the
// segment's DataKeyValue, so the next save updates it (a rolled-back save
// takes the id back).  A file memo replaces the file named as the memo
// line wrote it, atomically: in Windows-1252 when every character has a
// code there, else in UTF-8 with a byte-order mark.  A memo linked to a
// value-list cell is written by the value list.
#pragma once

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;

class TQelFrmSaveMemo {
public:
    static void SaveMemo(TQelFrmModule &AModule, TQelPageSegment &ASegment, TQelFrmSaveRun &ARun);

private:
    static void SaveDataMemo(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                             TQelFrmSaveRun &ARun);
    static void SaveFileMemo(TQelPageSegment &ASegment);
};
