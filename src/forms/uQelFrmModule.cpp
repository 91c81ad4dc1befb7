// This file contains the "frm" module's life, its tables and the module
// operations other units call (see uQelFrmModule.h).
#include "uQelFrmModule.h"

#include "foQelDialog.h"
#include "uQelConsoleMemo.h"
#include "uQelButtonDock.h"
#include "uQelFrmCellEvents.h"
#include "uQelFrmDialogCommands.h"
#include "uQelFrmColumnCommands.h"
#include "uQelFrmCrossGridColumns.h"
#include "uQelFrmCrossGridData.h"
#include "uQelFrmDiagramCommands.h"
#include "uQelFrmFilter.h"
#include "uQelFrmFreeControls.h"
#include "uQelFrmPageStatus.h"
#include "uQelFrmFormCommands.h"
#include "uQelFrmGridData.h"
#include "uQelFrmGridValue.h"
#include "uQelFrmLiveLookup.h"
#include "uQelFrmMapCommands.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmPageEvents.h"
#include "uQelFrmPageFill.h"
#include "uQelFrmPicSegment.h"
#include "uQelFrmSave.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelFrmStructuredGrid.h"
#include "uQelFrmThreads.h"
#include "uQelFrmValueListData.h"
#include "uQelFrmValueListLines.h"
#include "uQelFrmLoader.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelSplitter.h"
#include "uQelError.h"
#include "uQelTextRules.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

using T = TQelFrmModule;
using F = TQelFrmFormCommands;
using D = TQelFrmDialogCommands;
using P = TQelFrmPageCommands;
using S = TQelFrmSegmentCommands;
using C = TQelFrmColumnCommands;
using V = TQelFrmValueListLines;
using XC = TQelFrmCrossGridColumns;
using XD = TQelFrmCrossGridData;
using SG = TQelFrmStructuredGrid;

// Connects the form commands and functions to their handlers and keeps the state these share:
// page, tree, splitters, named objects and loaders. The constructor registers the tables, whose
// lambdas hand the module itself to the handler. Events of the module's own interpreter frame a
// run: before it the tree node to select is forgotten, after it the docks are refreshed and the
// node is selected. Loaders are listed until they end; those the module owns are freed on a later
// turn of the event loop. The destructor stops all listed loaders before it takes the rest apart.
#define QEL_SEGMENT_SYNOPSIS                                                                       \
    "[n=NAME] [c=HEADER] [b=BUTTONS] [oc=o|c|oc] [mho=H] [mhc=H] [aso=Y|N] [asc=Y|N] "             \
    "[pc=CMD] [xc=CMD] [r=RIGHTS] [ro=Y|N]"
// Rows that use this text put a " " literal between it and the segment text, because neither macro
// has a blank at its edge.
#define QEL_GRID_SYNOPSIS "[hrc=N] [frc=N] [fcc=N] [clt=sf|ss|mf|ms] [sc=COL] [whs=Y|N] [acmd=CMD]"
// Shared by #grd_col, #xgrd_col and #xxgrd_col, which also share the handler GrdCol; a parameter
// added here is announced for all three.
#define QEL_COLUMN_SYNOPSIS                                                                        \
    "f=FIELD [c=CAPTION] [w=WIDTH] [wst=N] [y=TYPE] [q=SOURCE] [ld=|ls=|llc=LOOKUP] [r=RIGHTS] "   \
    "[ro=Y|N] [a=l|r|c|d2|d4] [cmd=CMD] [nv|nvi|nvc|nvic=VALUE] [c1=HEADER] [fc1=FOOTER] "         \
    "[cnd=CONDITION]"

// The words of the built commands, in the order of the command table; the
// words of commands not built yet stay unknown procedures.
const TQelWordRow<T> KWords[] = {
    {"#frm", wkExact,
     "#frm [c=CAPTION] [y=treepage|treeoverpage|page|console|live] [w=SIZE] [r=RIGHTS] [prc=CMD] "
     "[ncd=Y|N] [flt=FILTER] [lhc=Y|N] [dbg=Y|N]",
     [](T &M, int) { F::Frm(M); }},
    {"#form", wkExact, "#form (as #frm)", [](T &M, int) { F::Frm(M); }},
    {"#cout", wkExact,
     "#cout cn=TEXT|c=TEXT [m=MAXLINES] [md=LINE] [clr=Y|N] [wts=Y|N] [y=TYPE] [cnd=CONDITION]",
     [](T &M, int) { F::Cout(M); }},
    {"#coutl", wkExact, "#coutl TEXT", [](T &M, int) { F::Coutl(M); }},
    {"#csave", wkExact, "#csave fn=FILE [cnd=CONDITION]", [](T &M, int) { F::Csave(M); }},
    {"#srv_ops", wkExact, "#srv_ops [z=COUNT] [cnd=CONDITION]", [](T &M, int) { F::SrvOps(M); }},
    {"#xlive_F9", wkExact, "#xlive_F9", [](T &M, int) { F::XliveF9(M); }},
    {"#msg", wkExact, "#msg c=TEXT [cnd=CONDITION]", [](T &M, int) { D::Msg(M); }},
    {"#message", wkExact, "#message (as #msg)", [](T &M, int) { D::Msg(M); }},
    {"#progress", wkExact, "#progress c=TEXT [cnd=CONDITION]", [](T &M, int) { D::Progress(M); }},
    {"#progress_dlg", wkExact,
     "#progress_dlg cmd=CMD [title=TITLE] [c=TEXT] [max=STEPS] [acmd=CMD] [cnd=CONDITION]",
     [](T &M, int) { D::ProgressDlg(M); }},
    {"#dlg", wkExact, "#dlg cmd=CMD [title=TITLE] [d=KEY] [ini=LIST] [n=TARGET] [cnd=CONDITION]",
     [](T &M, int) { D::Dlg(M); }},
    {"#dlg_close", wkExact, "#dlg_close [z=RESULT] [cnd=CONDITION]",
     [](T &M, int) { D::DlgClose(M); }},
    {"#page", wkExact,
     "#page [n=NAME] [y=page|dashhor|dashvert] [ras=Y|N] [rar=Y|N] [bsc=CMD] [asc=CMD] "
     "[tac=CAPTION]",
     [](T &M, int) { P::DefinePage(M); }},
    {"#grid", wkExact, "#grid (as #page)", [](T &M, int) { P::DefinePage(M); }},
    {"#page_prim", wkExact, "#page_prim [as=Y|N] [sz=SIZE]",
     [](T &M, int) { P::AddPrimaryDiv(M); }},
    {"#prim", wkExact, "#prim (as #page_prim)", [](T &M, int) { P::AddPrimaryDiv(M); }},
    {"#page_cat", wkExact, "#page_cat [c=CAPTION] [as=Y|N] [sz=SIZE] [oci=KEY] [o=Y|N]",
     [](T &M, int) { P::AddCategory(M); }},
    {"#cat", wkExact, "#cat (as #page_cat)", [](T &M, int) { P::AddCategory(M); }},
    {"#text_seg", wkExact, "#text_seg " QEL_SEGMENT_SYNOPSIS, [](T &M, int) { S::TextSeg(M); }},
    {"#segtext", wkExact, "#segtext (as #text_seg)", [](T &M, int) { S::TextSeg(M); }},
    {"#text_line", wkExact, "#text_line TEXT", [](T &M, int) { S::TextLine(M); }},
    {"#textline", wkExact, "#textline (as #text_line)", [](T &M, int) { S::TextLine(M); }},
    {"#memo_seg", wkExact,
     "#memo_seg " QEL_SEGMENT_SYNOPSIS
     " [z=TEXT] [ww=Y|N] [q=data|link|file] [i=ITEM|SEGMENT] [k=REF] [f=FIELD] [fn=FILE]",
     [](T &M, int) { S::MemoSeg(M); }},
    {"#segmemo", wkExact, "#segmemo (as #memo_seg)", [](T &M, int) { S::MemoSeg(M); }},
    {"#vl_seg", wkExact,
     "#vl_seg " QEL_SEGMENT_SYNOPSIS " [fcc=N] [clt=sf|ss|mf|ms] [whs=Y|N] [cc=N] [w1=W] [wst1=N]",
     [](T &M, int) { S::VlSeg(M); }},
    {"#segvl", wkExact, "#segvl (as #vl_seg)", [](T &M, int) { S::VlSeg(M); }},
    {"#vl_line", wkExact,
     "#vl_line [c1=CAPTION] [f1=FIELD] [y1=TYPE] [z1=TEXT] [ld1=|ls1=|llc1=LOOKUP] [r1=RIGHTS] "
     "[ro1=Y|N] [pw1=Y|N] [cs1=SPAN] [h1=FIELD] [rof1=FIELD] [nv1|nvi1|nvc1|nvic1=VALUE] ... "
     "[r=RIGHTS] [ro=Y|N] [cnd=CONDITION]",
     [](T &M, int) { V::VlLine(M); }},
    {"#vlline", wkExact, "#vlline (as #vl_line)", [](T &M, int) { V::VlLine(M); }},
    {"#vl_data", wkExact,
     "#vl_data [q=table|sql|json] [db=CON] [t=TABLE] [k=KEY] [kid=VALUE] [t1..t9=TABLE] "
     "[chg=Y|N] [path=PATH] [sep=SEP] [PARAM=VALUE]",
     [](T &M, int) { TQelFrmValueListData::VlData(M); }},
    {"#vldata", wkExact, "#vldata (as #vl_data)",
     [](T &M, int) { TQelFrmValueListData::VlData(M); }},
    {"#vl_hist", wkExact, "#vl_hist f=FIELD [r=RIGHTS] [ro=Y|N]", [](T &M, int) { V::VlHist(M); }},
    {"#vlhist", wkExact, "#vlhist (as #vl_hist)", [](T &M, int) { V::VlHist(M); }},
    {"#grd_seg", wkExact, "#grd_seg " QEL_SEGMENT_SYNOPSIS " " QEL_GRID_SYNOPSIS,
     [](T &M, int) { S::GrdSeg(M); }},
    {"#seggrd", wkExact, "#seggrd (as #grd_seg)", [](T &M, int) { S::GrdSeg(M); }},
    {"#xgrd_seg", wkExact, "#xgrd_seg " QEL_SEGMENT_SYNOPSIS " " QEL_GRID_SYNOPSIS,
     [](T &M, int) { S::XGrdSeg(M); }},
    {"#segxgrd", wkExact, "#segxgrd (as #xgrd_seg)", [](T &M, int) { S::XGrdSeg(M); }},
    {"#xxgrd_seg", wkExact,
     "#xxgrd_seg " QEL_SEGMENT_SYNOPSIS " [hrc=N] [frc=N] [fcc=N] [clt=sf|ss|mf|ms] [sc=COL]",
     [](T &M, int) { S::XXGrdSeg(M); }},
    {"#segxxgrd", wkExact, "#segxxgrd (as #xxgrd_seg)", [](T &M, int) { S::XXGrdSeg(M); }},
    {"#sgrd_seg", wkExact,
     "#sgrd_seg " QEL_SEGMENT_SYNOPSIS
     " [fcc=N] [hrc=N] [frc=N] [clt=sf|ss|mf|ms] [whs=Y|N] [cc=N] [w1=W] [wst1=N]",
     [](T &M, int) { S::SGrdSeg(M); }},
    {"#sgrdseg", wkExact, "#sgrdseg (as #sgrd_seg)", [](T &M, int) { S::SGrdSeg(M); }},
    {"#pic_seg", wkExact,
     "#pic_seg " QEL_SEGMENT_SYNOPSIS
     " [sv=Y|N] [sh=Y|N] [ho=H] [hc=H] [q=file|http|link] [d=KEY] [fn=FILE] [url=URL] [isc=Y|N] "
     "[i=SEGMENT] [f=FIELD]",
     [](T &M, int) { TQelFrmPicSegment::PicSeg(M); }},
    {"#btns_seg", wkExact, "#btns_seg " QEL_SEGMENT_SYNOPSIS " [cnd=CONDITION]",
     [](T &M, int) { S::BtnsSeg(M); }},
    {"#segbtns", wkExact, "#segbtns (as #btns_seg)", [](T &M, int) { S::BtnsSeg(M); }},
    {"#segbuttons", wkExact, "#segbuttons (as #btns_seg)", [](T &M, int) { S::BtnsSeg(M); }},
    {"#btns_btn", wkExact,
     "#btns_btn c=CAPTION cmd=CMD [cnf=QUESTION] [h=HINT] [w=WIDTH] [se=bcepf] [nl=Y|N] "
     "[r=RIGHTS] [ro=Y|N] [cnd=CONDITION]",
     [](T &M, int) { S::BtnsBtn(M); }},
    {"#segbtn", wkExact, "#segbtn (as #btns_btn)", [](T &M, int) { S::BtnsBtn(M); }},
    {"#segbutton", wkExact, "#segbutton (as #btns_btn)", [](T &M, int) { S::BtnsBtn(M); }},
    {"#grd_col", wkExact, "#grd_col " QEL_COLUMN_SYNOPSIS, [](T &M, int) { C::GrdCol(M); }},
    {"#grdcol", wkExact, "#grdcol (as #grd_col)", [](T &M, int) { C::GrdCol(M); }},
    {"#xgrd_col", wkExact, "#xgrd_col " QEL_COLUMN_SYNOPSIS, [](T &M, int) { C::GrdCol(M); }},
    {"#xgrdcol", wkExact, "#xgrdcol (as #xgrd_col)", [](T &M, int) { C::GrdCol(M); }},
    {"#xxgrd_col", wkExact, "#xxgrd_col " QEL_COLUMN_SYNOPSIS, [](T &M, int) { C::GrdCol(M); }},
    {"#xxgrdcol", wkExact, "#xxgrdcol (as #xxgrd_col)", [](T &M, int) { C::GrdCol(M); }},
    {"#xgrd_xcol", wkExact,
     "#xgrd_xcol COLUMN TEMPLATE (as #xgrd_col; f1=FIELD adds the record's value to header row 1)",
     [](T &M, int) { XC::XCol(M); }},
    {"#xgrdxcol", wkExact, "#xgrdxcol (as #xgrd_xcol)", [](T &M, int) { XC::XCol(M); }},
    {"#xxgrd_xcol", wkExact, "#xxgrd_xcol GROUP COLUMN TEMPLATE (as #xgrd_xcol)",
     [](T &M, int) { XC::XCol(M); }},
    {"#xxgrdxcol", wkExact, "#xxgrdxcol (as #xxgrd_xcol)", [](T &M, int) { XC::XCol(M); }},
    {"#xxgrd_xxcol", wkExact, "#xxgrd_xxcol POSITION COLUMN TEMPLATE (as #xgrd_xcol)",
     [](T &M, int) { XC::XXCol(M); }},
    {"#xxgrdxxcol", wkExact, "#xxgrdxxcol (as #xxgrd_xxcol)", [](T &M, int) { XC::XXCol(M); }},
    {"#xgrd_xdata", wkExact,
     "#xgrd_xdata [db=CON] [PARAM=VALUE] [cnd=CONDITION] [c=CAPTION] [oc=o|c|oc] [cy=l|u|n] "
     "[nv|nvi|nvc|nvic=VALUE] [jy=sum] (one column per record of SQL buffer 1 and template)",
     [](T &M, int) { XC::XData(M); }},
    {"#xgrdxdata", wkExact, "#xgrdxdata (as #xgrd_xdata)", [](T &M, int) { XC::XData(M); }},
    {"#xxgrd_xdata", wkExact,
     "#xxgrd_xdata k=FIELD [db=CON] [PARAM=VALUE] (as #xgrd_xdata; a group whenever k changes "
     "from one record to the next, in the statement's own order)",
     [](T &M, int) { XC::XXData(M); }},
    {"#xxgrdxdata", wkExact, "#xxgrdxdata (as #xxgrd_xdata)", [](T &M, int) { XC::XXData(M); }},
    {"#xgrd_data", wkExact,
     "#xgrd_data fcol=FIELD frow=FIELD [db=CON] [t..t9=TABLE] [k..k9=KEY] [m=MAXROWS] [ocd=Y|N] "
     "[PARAM=VALUE] (a row whenever frow changes from one record to the next, in the "
     "statement's own order)",
     [](T &M, int) { XD::XGrdData(M); }},
    {"#xgrddata", wkExact, "#xgrddata (as #xgrd_data)", [](T &M, int) { XD::XGrdData(M); }},
    {"#xxgrd_data", wkExact,
     "#xxgrd_data fcol=FIELD fxxcol=FIELD frow=FIELD [db=CON] [t..t9=TABLE] [k..k9=KEY] "
     "[m=MAXROWS] [ocd=Y|N] [PARAM=VALUE] (as #xgrd_data)",
     [](T &M, int) { XD::XXGrdData(M); }},
    {"#xxgrddata", wkExact, "#xxgrddata (as #xxgrd_data)", [](T &M, int) { XD::XXGrdData(M); }},
    {"#sgrd_node", wkExact,
     "#sgrd_node k=FIELD|t=TABLE [c=KEY] [cnd=CONDITION] [nc=Y|N] [u=a|w] [ro=Y|N] [ccc=CMD] "
     "[c1=CAPTION] [f1=FIELD] [y1=TYPE] [h1=FIELD] [ccc1=CMD] ... (cells as #vl_line)",
     [](T &M, int) { SG::SGrdNode(M); }},
    {"#sgrdnode", wkExact, "#sgrdnode (as #sgrd_node)", [](T &M, int) { SG::SGrdNode(M); }},
    {"#sgrd_data", wkExact,
     "#sgrd_data [db=CON] [q=sql] [clfn=FIELD cln=TARGET] [chg=Y|N] [r=RIGHTS] [ro=Y|N] "
     "[cnd=CONDITION] [PARAM=VALUE] (the records in the statement's own order)",
     [](T &M, int) { SG::SGrdData(M); }},
    {"#sgrddata", wkExact, "#sgrddata (as #sgrd_data)", [](T &M, int) { SG::SGrdData(M); }},
    {"#sgrd_hf", wkExact,
     "#sgrd_hf [c<ROW><COL>=TEXT] [h<ROW><COL>=HINT] [a<ROW><COL>=ALIGN] [cs<ROW><COL>=SPAN] "
     "[fc<ROW><COL>=TEXT] [fa..] [fcs..] [fy..] [cnd=CONDITION] (c111 is both row 1 of column "
     "11 and row 11 of column 1)",
     [](T &M, int) { SG::SGrdHf(M); }},
    {"#sgrdhf", wkExact, "#sgrdhf (as #sgrd_hf)", [](T &M, int) { SG::SGrdHf(M); }},
    {"#grd_data", wkExact,
     "#grd_data [q=table|sql|add|merge|join|text|xml|json|thread|xmlthread] [db=CON] [t=TABLE] "
     "[k=KEY] [m=MAXROWS] [ior=Y|N] [gc=CACHEKEY] [ocd=Y|N] [mk=FIELD] [jk=FIELD] [n=LIST] "
     "[path=PATH] [pfx=NAME] [sep=SEP] [c=READYCAPTION] [rc=READYCOMMAND] [request=BODY] "
     "[url=URL] [y=METHOD] [PARAM=VALUE]",
     [](T &M, int) { TQelFrmGridData::GrdData(M); }},
    {"#grddata", wkExact, "#grddata (as #grd_data)",
     [](T &M, int) { TQelFrmGridData::GrdData(M); }},
    {"#grd_lookuplivefill", wkExact,
     "#grd_lookuplivefill [y=sql|kat] [n=N] [db=CON] [k=ENTRY] [cnt=TARGET] [cnd=CONDITION] "
     "[PARAM=VALUE]",
     [](T &M, int) { TQelFrmLiveLookup::LookupLiveFill(M); }},
    {"#grd_lookupliveclear", wkExact, "#grd_lookupliveclear [cnd=CONDITION]",
     [](T &M, int) { TQelFrmLiveLookup::LookupLiveClear(M); }},
    {"#dia_seg", wkExact,
     "#dia_seg " QEL_SEGMENT_SYNOPSIS
     " [pos=none|left|bottom|right|top] [y=line|bar|sbs|stack|cake] [sv=Y|N] [sh=Y|N] [ho=H] "
     "[hc=H]",
     [](T &M, int) { TQelFrmDiagramCommands::DiaSeg(M); }},
    {"#dia_col", wkExact, "#dia_col f=FIELD|COLUMN [c=CAPTION] [cl=COLOR] [y=date] [al=OPACITY]",
     [](T &M, int) { TQelFrmDiagramCommands::DiaCol(M); }},
    {"#dia_data", wkExact,
     "#dia_data [i=SEGMENT] [q=grid|sql] [j=GRIDSEGMENT] [db=CON] [ld=SEGMENT] [PARAM=VALUE]",
     [](T &M, int) { TQelFrmDiagramCommands::DiaData(M); }},
    {"#grd_thread", wkExact,
     "#grd_thread [i=SEGMENT] k=KEY [fp=PREFIX] [y=grid|gridlist|gridbulk|gridcache|gridxml|"
     "gridjson] [db=CON] [sep=SEP] [cc=COUNT] [cnd1=FILTER] [url=URL] [request=BODY] [to=SECONDS] "
     "[method=METHOD] [cy=TYPE] [acc=TYPE] [isc=Y|N] [e_req=ENC] [e_res=ENC] [wait=MS] [cu8=Y|N] "
     "[path=PATH] [pfx=NAME] [f_NAME=HEADER] [ready=COMMAND] [rni=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmThreads::GrdThread(M); }},
    {"#grdthread", wkExact, "#grdthread (as #grd_thread)",
     [](T &M, int) { TQelFrmThreads::GrdThread(M); }},
    {"#vl_thread", wkExact,
     "#vl_thread [i=SEGMENT] k=FIELD [chg=Y|N] [chgine=Y|N] [y=vl] [db=CON] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmThreads::VlThread(M); }},
    {"#vlthread", wkExact, "#vlthread (as #vl_thread)",
     [](T &M, int) { TQelFrmThreads::VlThread(M); }},
    {"#page_fill", wkExact, "#page_fill cmd=PROGRAM|d=PROGRAM",
     [](T &M, int) { TQelFrmPageFill::PageFill(M); }},
    {"#grid_fill", wkExact, "#grid_fill (as #page_fill)",
     [](T &M, int) { TQelFrmPageFill::PageFill(M); }},
    {"#fillgrid", wkExact, "#fillgrid (as #page_fill)",
     [](T &M, int) { TQelFrmPageFill::PageFill(M); }},
    {"#page_ready", wkExact, "#page_ready [rs=Y|N]", [](T &M, int) { P::PageReady(M); }},
    {"#page_pdf", wkExact, "#page_pdf", [](T &M, int) { P::PagePdf(M); }},
    {"#page_xls", wkExact, "#page_xls", [](T &M, int) { P::PageXls(M); }},
    {"#filter", wkExact, "#filter [f=KEY] [o=Y|N]", [](T &M, int) { TQelFrmFilter::Filter(M); }},
    {"#btn", wkExact,
     "#btn [p=b|f] [y=pdf|xls|back|backback|save|cancel|export|import] [c=CAPTION] [w=WIDTH] "
     "[s=CMD] [cmd=CMD] [h=HINT] [se=bcepf] [r=RIGHTS] [ro=Y|N] [nl=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmFreeControls::AddButton(M); }},
    {"#button", wkExact, "#button (as #btn)", [](T &M, int) { TQelFrmFreeControls::AddButton(M); }},
    {"#edt", wkExact,
     "#edt n=NAME [p=b|f] [w=WIDTH] [l=MAXLENGTH] [cy=l|u|n] [y=TYPE] [nl=Y|N] [h=HINT] [z=TEXT] "
     "[sf=Y|N] [lbl=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmFreeControls::AddEdit(M); }},
    {"#edit", wkExact, "#edit (as #edt)", [](T &M, int) { TQelFrmFreeControls::AddEdit(M); }},
    {"#chk", wkExact,
     "#chk n=NAME [p=b|f] [w=WIDTH] [nl=Y|N] [h=HINT] [c=CAPTION] [z=Y|N] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
    {"#check", wkExact, "#check (as #chk)", [](T &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
    {"#checkbox", wkExact, "#checkbox (as #chk)",
     [](T &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
    {"#lbl", wkExact, "#lbl [p=b|f] [w=WIDTH] [nl=Y|N] [h=HINT] [c=TEXT] [cnd=CONDITION]",
     [](T &M, int) { TQelFrmFreeControls::AddLabel(M); }},
    {"#label", wkExact, "#label (as #lbl)", [](T &M, int) { TQelFrmFreeControls::AddLabel(M); }},
    {"#page_check", wkExact,
     "#page_check [y=e|w|n] [cnd=CONDITION] [chk=CHECK] [c=CAPTION] [n=NAME]",
     [](T &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
    {"#grid_check", wkExact, "#grid_check (as #page_check)",
     [](T &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
    {"#grd_check", wkExact, "#grd_check (as #page_check)",
     [](T &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
    {"#save", wkExact, "#save", [](T &M, int) { TQelFrmSave::SaveOrCancel(M, true); }},
    {"#cancel", wkExact, "#cancel", [](T &M, int) { TQelFrmSave::SaveOrCancel(M, false); }},
};

// Unlike a command, a function receives its parameters as a list and returns a result to the text
// that called it. $COUT ignores the list, and $PVAL is a second name for $GVAL with the same
// handler.
const TQelFunctionRow<T> KFunctions[] = {
    {"$COUT", qffNone, "$COUT()",
     [](T &M, const QString &, const QStringList &) { return F::CoutText(M); }},
    {"$GVAL", qffNone, "$GVAL(SEGMENT, [COLUMN], [ROW], [SEP], [GROUP], [KIND], [display])",
     [](T &M, const QString &, const QStringList &AParams) {
         return TQelFrmGridValue::GetGridValue(M, AParams);
     }},
    {"$PVAL", qffNone, "$PVAL (as $GVAL)",
     [](T &M, const QString &, const QStringList &AParams) {
         // Must stay the same call as in the $GVAL row, since the synopsis promises equal
         // behaviour.
         return TQelFrmGridValue::GetGridValue(M, AParams);
     }},
    {"$GRD_CHECK", qffNone, "$GRD_CHECK(SEGMENT, COLUMN, a|cc|rc|rs, CONDITION)",
     [](T &M, const QString &, const QStringList &AParams) {
         return TQelFrmCellEvents::GrdCheck(M, AParams);
     }},
    {"$DLG_YESNO", qffNone, "$DLG_YESNO(TITLE, TEXT)",
     [](T &M, const QString &, const QStringList &AParams) { return D::DlgYesNo(M, AParams); }},
    {"$EDT", qffNone, "$EDT(NAME)",
     [](T &M, const QString &, const QStringList &AParams) {
         return TQelFrmFreeControls::EdtFunction(M, AParams);
     }},
    {"$PAGE", qffNone, "$PAGE(link|debuginfos|changecol|changerow|NAME, [OFFSET])",
     [](T &M, const QString &, const QStringList &AParams) { return P::PageFunction(M, AParams); }},
};

} // namespace

TQelFrmModule::TQelFrmModule()
{
    RegisterWords(KWords);
    RegisterWords(QelFrmMapWords);
    RegisterFunctions(KFunctions);
}

// The order matters: loaders first, as their completions may still use the page and the lists,
// then the page's ties to the module, and the objects the module owns last.
TQelFrmModule::~TQelFrmModule()
{
    // Nothing of a loader may reach the module once it is gone.
    StopLoaders(true);
    // StopLoaders has emptied the list of plain pointers by now, so no entry there is left
    // dangling when the owned loaders die.
    FOwnedLoaders.clear();
    // Loaders waiting for FreeEndedLoaders are freed here directly, because the destructor does
    // not return to the event loop for that queued call.
    FEndedLoaders.clear();
    // The page may wait for its deferred deletion: it must not call back,
    // and its pictures' views go to their store while the module exists.
    if (FPage) {
        // Has to come before Unbind and while the members are intact, since storing a picture's
        // view leads back into the module.
        FPage->HandOverViews();
        TQelFrmPageEvents::Unbind(*FPage);
    }
    FPageFailed.clear();
    FTreeNodeList.clear();
    // Deletes at once and not by deleteLater, so that these objects are gone before the module's
    // members are.
    FreeNamedObjects(FXGridCols);
    FreeNamedObjects(FXXGridCols);
    ClearGridObjectList();
    FreeNamedObjects(FDefNodes);
    FreeNamedObjects(FEditList);
    FCompList.clear();
}

// Deletes the objects of a list immediately. Use it only where none of them can still be running
// code further up the stack; FreeNamedObjectsLater is the form for that case.
void TQelFrmModule::FreeNamedObjects(TQelNamedObjects &AList)
{
    // The entries move to a local list first, so a destructor that reaches back to AList finds it
    // empty and not half deleted.
    TQelNamedObjects list = std::move(AList);
    AList.clear();
    for (auto &entry : list)
        delete entry.second.data();
}

// Empties the list at once but leaves the deletion to the event loop, so an object whose own event
// started the command survives until that event has returned.
void TQelFrmModule::FreeNamedObjectsLater(TQelNamedObjects &AList)
{
    // From here on a new object may be stored under an old name, although the old object still
    // exists for a while.
    TQelNamedObjects list = std::move(AList);
    AList.clear();
    for (auto &entry : list) {
        QObject *object = entry.second.data();
        // An entry may hold no object; the calls below need one.
        if (!object)
            continue;
        // Deferred deletion leaves a widget on the screen until the event loop runs again, so it
        // is hidden now to keep it from showing beside its successor.
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->hide();
        // The local list holds no ownership, so its end does not delete the object a second time.
        object->deleteLater();
    }
}

// Passes the stored view and the definition on to the picture segment's code; the page parents are
// not needed for this and stay unnamed.
void TQelFrmModule::SaveMapRect(const TQelPageParents &, const TQelStoredView &AView,
                                const QString &ADefinition)
{
    TQelFrmPicSegment::SaveMapRect(*this, AView, ADefinition);
}

void TQelFrmModule::RunFilter()
{
    TQelFrmFilter::RunFilter(*this, false);
}

// The pointer is lent, not given, and is null while there is no page. Callers test it before use,
// as ClearPage and FindSegment do with the member.
TQelPage *TQelFrmModule::Page() const
{
    return FPage.data();
}
TQelTree *TQelFrmModule::Tree() const
{
    return FTree.data();
}
// Null when the form has no such splitter. DoModuleEvent and FindParentDock look at this one first
// and turn to the single splitter only in its absence.
TQelSplitter *TQelFrmModule::QelSplitter() const
{
    return FQelSplitter.data();
}
TQelSingleSplitter *TQelFrmModule::QelSingleSplitter() const
{
    return FQelSingleSplitter.data();
}
TQelConsoleMemo *TQelFrmModule::ConsoleMemo() const
{
    return FConsoleMemo.data();
}
QPlainTextEdit *TQelFrmModule::CommandMemo() const
{
    return FCommandMemo.data();
}
QPushButton *TQelFrmModule::CommandButton() const
{
    return FCommandButton.data();
}
QPushButton *TQelFrmModule::ClearButton() const
{
    return FClearButton.data();
}
// Handed out as a plain QWidget, so a caller that needs more than the widget interface has to
// cast.
QWidget *TQelFrmModule::CheckMemo() const
{
    return FCheckMemo.data();
}
QWidget *TQelFrmModule::PanelHint() const
{
    return FPanelHint.data();
}

// Looks a form object up by its enum value; GetFrmComponent does the same by a type text.
QObject *TQelFrmModule::GetFormObject(TQelFrmObject AFormObject)
{
    switch (AFormObject) {
    case foTree:
        return FTree.data();
    case foPage:
        return FPage.data();
    // A null result has two meanings for the caller: a kind not handled here, or a handled kind
    // that does not exist at the moment.
    default:
        return nullptr;
    }
}

// Takes ownership of the object, which then lives until ClearGridObjectList or the end of the
// module. Hand an object in only once and do not delete it elsewhere, because each entry deletes
// what it holds.
void TQelFrmModule::AddGridObjectList(QObject *AObject)
{
    // A null pointer is dropped here, so ClearGridObjectList can call deleteLater on the entries
    // without a test.
    if (AObject)
        FGridObjectList.emplace_back(AObject);
}

// Frees the collected objects, either at once or, with ALater, on a later turn of the event loop.
// The deferred way is needed when one of them may still be handling an event.
void TQelFrmModule::ClearGridObjectList(bool ALater)
{
    // The member is emptied before anything is deleted, so an object added meanwhile goes to the
    // fresh list and is not swept away with the old ones.
    std::vector<std::unique_ptr<QObject>> list = std::move(FGridObjectList);
    FGridObjectList.clear();
    // release gives up the ownership, otherwise the unique_ptr would delete the object as well.
    // Without ALater the loop is skipped and the local list deletes the objects when it goes out
    // of scope.
    if (ALater)
        for (std::unique_ptr<QObject> &object : list)
            object.release()->deleteLater();
}

// Runs the base registration and then hooks the module to the interpreter's return to the tab.
void TQelFrmModule::RegisterModule(TQelInterpreter *AInter)
{
    TQelInterpreterCustomModule::RegisterModule(AInter);
    // The callback captures the bare module pointer, so it must not be called once the module is
    // gone. It is assigned, so it takes the place of an earlier one on the same interpreter.
    AInter->OnReturn2Tab = [this](TQelCustomInterpreter *ASender) { InterReturn2Tab(ASender); };
}

// Carries out what commands have put off until the end of a run: the refresh of the docks and the
// selection of a tree node.
void TQelFrmModule::DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                                  const QString &)
{
    // Runs of other interpreters are passed over; otherwise the end of a nested run could trigger
    // the deferred work too early.
    if (AInter != FInter)
        return;
    if (AEvent == ieBeforeExec) {
        // A node left over from before must not be selected at the end of this run.
        FTreeSelectNode = TQelTreeNodeHandle();
        return;
    }
    if (AEvent != ieAfterExec)
        return;
    // However often the flag was set during the run, the docks are refreshed once. It is cleared
    // even if there is no splitter, so the request does not carry over to a form built later.
    if (FRefreshDocks) {
        if (FQelSplitter)
            FQelSplitter->RefreshDocks();
        else if (FQelSingleSplitter)
            FQelSingleSplitter->RefreshDocks();
        FRefreshDocks = false;
    }
    TQelTreeNode *node = FTreeSelectNode.Get();
    // Cleared before SetSelected, so that a run started by the selection begins without a pending
    // node; the local pointer is enough for the rest.
    FTreeSelectNode = TQelTreeNodeHandle();
    // The run may have removed the node or replaced the tree. Only a node that belongs to the
    // present tree is selected.
    if (node && FTree && node->Tree() == FTree.data())
        FTree->SetSelected(node);
}

// Finds a component by its type text in any letter case: "Page" and "page" both give the page. An
// unknown type gives null, as does a component that does not exist.
QObject *TQelFrmModule::GetFrmComponent(const QString &AType)
{
    const QString type = QelLower(AType);
    if (type == u"page")
        return FPage.data();
    if (type == u"tree")
        return FTree.data();
    return nullptr;
}

// Repeats the command that filled the form when its tab is shown again, provided the form asked
// for that.
void TQelFrmModule::InterReturn2Tab(TQelCustomInterpreter *)
{
    if (!FGridRefreshAfterReturn)
        return;
    QString command;
    // A tree takes precedence. If it has no selected node, the command stays empty and nothing
    // runs, even if a page refresh command is set.
    if (FTree) {
        if (const TQelTreeNode *selected = FTree->Selected())
            command = selected->GetSelectionCommand();
    } else if (FPage) {
        // Used only by forms without a tree, where no node could supply the command.
        command = FPageRefreshCommand;
    }
    if (command.isEmpty())
        return;
    // An event of the main window: an error ends the command and is reported.
    try {
        // Runs in a level of its own, because this call comes from a window event and not from a
        // line being executed.
        TQelInterpreterLevel::ExecInNewLevel(command, FExecInter, FInter);
    } catch (...) {
        // The handler takes every kind of exception, since none may travel on into Qt's event
        // handling.
        FInter->ReportEventError(QelCurrentErrorMessage());
    }
}

// Tells a handler that serves several words which of them is running. The comparison is exact, so
// the candidates must be written as the interpreter keeps the line's word.
bool TQelFrmModule::CommandIs(const QString &AWord1, const QString &AWord2,
                              const QString &AWord3) const
{
    // No line is being executed, so there is no word to compare with.
    if (!FExecInter)
        return false;
    const QString &word = FExecInter->LineF();
    // Walks over pointers to avoid copying the texts. Empty candidates are passed over, so an
    // unused argument cannot match an empty word.
    for (const QString *candidate : {&AWord1, &AWord2, &AWord3})
        if (!candidate->isEmpty() && *candidate == word)
            return true;
    return false;
}

// Chooses the dock that takes a free control. The caller must be ready for null, which is returned
// after an error has been logged.
TQelButtonDock *TQelFrmModule::FindParentDock(const QString &ADefault, const QString &ACaller)
{
    QString place;
    TQelButtonDock *dock = nullptr;
    if (FQelSplitter) {
        // With two docks the line decides: p=f gives Dock1, p=b gives Dock2, and ADefault stands
        // in when p is absent. Any other value leaves the dock null and appears in the error text.
        place = FindParamStringLower(QStringLiteral("p"), ADefault);
        if (place == u"f")
            dock = FQelSplitter->Dock1();
        else if (place == u"b")
            dock = FQelSplitter->Dock2();
    } else if (FQelSingleSplitter) {
        // There is just one dock to choose from, so p is not read at all.
        dock = FQelSingleSplitter->Dock1();
    }
    // Also reached when the form has no splitter; the place in the message is then empty.
    if (!dock)
        FInter->LogError(ACaller + QStringLiteral(", Parent not found: ") + place);
    return dock;
}

// Empties the page but keeps the page object itself, so that it can be filled again.
void TQelFrmModule::ClearPage()
{
    // These pointers are reset before the page is cleared, so code that runs during the clearing
    // cannot follow one of them to a part that is being removed. A new pointer of this kind
    // belongs here too.
    FLastPrim = nullptr;
    FLastCat = nullptr;
    FLastSeg = nullptr;
    FCellCalcGrid = nullptr;
    FLiveCell = nullptr;
    FLiveLookupHelper = nullptr;
    if (FPage)
        FPage->Clear();
}

// Finds the segment named by parameter i of the current line, with functions in the value replaced
// first. ACaller appears only in the error text.
TQelPageSegment *TQelFrmModule::FindSegment(const QString &ACaller)
{
    const QString name = FindParamStringReplaced(QStringLiteral("i"), QString());
    if (name.isEmpty())
        FInter->LogError(QStringLiteral("FindSegment (%1) - Parameter i not set").arg(ACaller));
    // Without a page the result is null rather than an error, so callers have to test it before
    // they use the segment.
    return FPage ? FPage->PrimaryDivs()->FindSegmentByName(name) : nullptr;
}

// Lists a loader that belongs to somebody else: the module can stop it but will not free it. Its
// owner must keep it alive until it has called LoaderEnded or StopLoaders has run.
void TQelFrmModule::AddLoader(IQelFrmLoader *ALoader)
{
    FThreadList.push_back(ALoader);
}

// Lists a loader and takes ownership as well; LoaderEnded tells the two kinds apart by searching
// FOwnedLoaders.
void TQelFrmModule::AdoptLoader(std::unique_ptr<IQelFrmLoader> ALoader)
{
    // The plain pointer must be taken before the move below, which leaves ALoader empty.
    FThreadList.push_back(ALoader.get());
    FOwnedLoaders.push_back(std::move(ALoader));
}

// Takes an ended loader off the list, so that StopLoaders no longer touches it, and arranges for
// an owned one to be freed.
void TQelFrmModule::LoaderEnded(IQelFrmLoader *ALoader)
{
    // Removes every entry of this loader and does nothing if it is not listed, so a repeated call
    // does no harm here.
    FThreadList.erase(std::remove(FThreadList.begin(), FThreadList.end(), ALoader),
                      FThreadList.end());
    const auto owned =
        std::find_if(FOwnedLoaders.begin(), FOwnedLoaders.end(),
                     [ALoader](const auto &AOwned) { return AOwned.get() == ALoader; });
    // A loader listed by AddLoader ends its path here, since freeing it is its owner's business.
    if (owned == FOwnedLoaders.end())
        return;
    // Its completion is still on the stack: it is freed on a later turn.
    FEndedLoaders.push_back(std::move(*owned));
    // The move above left an empty pointer in this place; erasing it now deletes nothing.
    FOwnedLoaders.erase(owned);
    // One queued call frees all loaders that have ended by the time it runs: if three end in the
    // same turn, only the first posts it.
    if (FLoaderFreePosted)
        return;
    // The queued call is bound to this object. Qt drops such calls when their context object is
    // destroyed, so none can reach a module that no longer exists.
    if (!FLoaderContext)
        FLoaderContext = std::make_unique<QObject>();
    FLoaderFreePosted = true;
    // A queued connection runs the lambda from the event loop, after the present call stack has
    // unwound, and not inside this call.
    QMetaObject::invokeMethod(
        FLoaderContext.get(), [this] { FreeEndedLoaders(); }, Qt::QueuedConnection);
}

// Frees the loaders that have ended, except those whose completion is still running, and posts
// itself again while any are left.
void TQelFrmModule::FreeEndedLoaders()
{
    // Reset first, so that a loader ending during the work below can post a new call.
    FLoaderFreePosted = false;
    // One whose completion runs further down the stack (a ready command
    // that processes events) stays for the next turn.
    std::vector<std::unique_ptr<IQelFrmLoader>> ended;
    // The swap leaves the member empty, so it can take back the busy loaders while the loop walks
    // the local list. Of three loaders with one still in completion, two are freed below and one
    // goes back.
    ended.swap(FEndedLoaders);
    for (auto &loader : ended) {
        if (loader->InCompletion())
            FEndedLoaders.push_back(std::move(loader));
    }
    // Deletes the loaders now, before the test below, so that the test also sees whatever their
    // destructors add. The entries moved back are empty by now.
    ended.clear();
    // The flag is tested again because LoaderEnded may have posted a call in the meantime; a
    // second one would be superfluous.
    if (!FEndedLoaders.empty() && !FLoaderFreePosted) {
        FLoaderFreePosted = true;
        QMetaObject::invokeMethod(
            FLoaderContext.get(), [this] { FreeEndedLoaders(); }, Qt::QueuedConnection);
    }
}

// Ends all listed loaders and returns only when they have stopped and their completions have run.
// It blocks the calling thread for that time. ADestroying is passed on to each completion, so that
// it can tell the end of the module from an ordinary stop.
void TQelFrmModule::StopLoaders(bool ADestroying)
{
    // Works on a copy, since a completion that calls LoaderEnded changes FThreadList and would
    // invalidate a walk over it.
    const std::vector<IQelFrmLoader *> loaders = FThreadList;
    // All loaders are asked to stop before the first wait, so they wind down side by side: with 2,
    // 3 and 5 seconds the wait is about 5 seconds, not 10.
    for (IQelFrmLoader *loader : loaders)
        loader->RequestStop();
    // No completion runs until every loader has ended, so a completion does not meet another
    // loader still at work.
    for (IQelFrmLoader *loader : loaders)
        loader->WaitEnded();
    // The queued completions cannot arrive while this thread waits: run them.
    for (IQelFrmLoader *loader : loaders)
        if (std::find(FThreadList.begin(), FThreadList.end(), loader) != FThreadList.end())
            loader->RunCompletion(ADestroying);
    // Drops entries whose completion did not remove them. This frees nothing: owned loaders stay
    // in FOwnedLoaders, which the destructor clears next.
    FThreadList.clear();
}
