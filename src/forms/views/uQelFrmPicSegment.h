// This file contains "#pic_seg", the picture segment line of the "frm"
// module, and the module's view store handler bound to its pictures.
//
//   | parameter | read              | default | meaning                     |
//   |-----------|-------------------|---------|-----------------------------|
//   | sv, sh    | boolean, replaced | Y       | vertical, horizontal bar    |
//   | ho, hc    | number, replaced  | 200, 0  | height opened, closed       |
//   | q         | raw, lower-cased  | file    | file, http(s), link; any    |
//   |           |                   |         | other source loads nothing  |
//   | d         | replaced          | empty   | the key of the stored view  |
//   | fn        | replaced          |         | file: the picture's file    |
//   | url, isc  | replaced          |         | URL: the address; Y: the    |
//   |           |                   |         | certificate is not checked  |
//   | i, f      | raw / replaced,   |         | link: the segment and its   |
//   |           | lower-cased       |         | field naming the file       |
//
// A link to a segment that does not exist logs "W" "#pic_seg: segment <i>
// not found" and links nothing. The URL source is the "web" module's;
// without it "W" "#pic_seg, source not available: <q>". With "d" set the
// user's stored view is read and restored; a failing read is an error of
// the line, after the segment was made.
#pragma once

#include "uQelZoomView.h"

#include <QString>
#include <optional>

class TQelFrmModule;
class TQelPageSegment;

class TQelFrmPicSegment {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void PicSeg(TQelFrmModule &AModule);
    // The view of a picture or map that goes, stored under the user's id
    // (the root interpreter's "usrid").
    static void SaveMapRect(TQelFrmModule &AModule, const TQelStoredView &AView,
                            const QString &ADefinition);
    // The user's stored view under ADefinition, when there is a usable one;
    // a failing read raises.
    static std::optional<TQelStoredView> StoredView(TQelFrmModule &AModule,
                                                    const QString &ADefinition);

private:
    static void LoadFromUrl(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                            const QString &AKeyword);
    static void LinkToSegment(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void RestoreView(TQelFrmModule &AModule, TQelPageSegment &ASegment);
};
