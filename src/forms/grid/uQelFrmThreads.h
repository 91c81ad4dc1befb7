// This file contains the loader-thread commands of the "frm" module:
// "#grd_thread" (alias "#grdthread") completes the rows a grid shows in the
// background, "#vl_thread" (alias "#vlthread") fills a value list, and the
// thread sources of "#grd_data" (q=thread, q=xmlthread) create the rows of
// a grid segment in the background.
//
//     #sql select name, city from person where id = :id
//     #grd_thread i=orders k=person_id fp=p_ y=grid ready=#cout c=done
//
// Everything a load needs (statement, parameters, request headers) is read
// on the user-interface thread before the start; a loader whose
// preparation fails is released unstarted and nothing is reported.  Each
// started loader is a TQelFrmLoaderEntry of the module's thread list.
#pragma once

class TQelFrmModule;
class TQelLoadDataThread;
class TQelPageSegment;
class QString;

class TQelFrmThreads {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void GrdThread(TQelFrmModule &AModule);
    static void VlThread(TQelFrmModule &AModule);
    // "#grd_data" q=thread (AXml false) or q=xmlthread on ASegment, whose
    // properties the line has set already.
    static void StartSegmentLoad(TQelFrmModule &AModule, TQelPageSegment &ASegment, bool AXml);

private:
    // The segment named by "i" (the page's first of that name, case
    // ignored), the current one without "i"; nullptr when there is none or
    // it has no grid.
    static TQelPageSegment *TargetSegment(TQelFrmModule &AModule);
    // The statement kinds: SQL buffer 1 (taken and emptied), the connection.
    static void ReadStatement(TQelFrmModule &AModule, TQelLoadDataThread &ALoader);
    // The filter statements cnd1 .. cnd<cc>, lower-cased and trimmed; empty
    // ones are skipped.
    static void ReadCacheFilters(TQelFrmModule &AModule, TQelLoadDataThread &ALoader);
    // The web kinds: the request of the line (the headers are read in Init).
    static void ReadRequest(TQelFrmModule &AModule, TQelLoadDataThread &ALoader);
};
