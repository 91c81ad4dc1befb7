// This file contains the page lines of the "frm" module: "#page" (the page
// options), "#page_prim" (a primary division), "#page_cat" (a category),
// "#page_ready" (the final layout), "#page_pdf" / "#page_xls" (the exports)
// and the function "$PAGE".  The segment lines are in uQelFrmSegmentCommands.
//
// A definition runs top down and each line works on the objects the lines
// before it made (the module's cursor FLastPrim, FLastCat, FLastSeg):
//
//     #page n=customer             clears the page, forgets the cursor
//     #page_prim                   FLastPrim
//     #page_cat c=Address          FLastCat (needs FLastPrim)
//     #grd_seg n=orders            FLastSeg (needs FLastCat)
//     #grd_col f=name c=Name       a column of FLastSeg (needs a grid)
//     #page_ready
//
// A line whose object is missing logs "E" "<word>: <what is missing>"
// (which ends the command) and creates nothing; <word> is the command word
// as the interpreter delivers it.
#pragma once

#include <QString>
#include <QStringList>

// The error of a data word whose statement is empty.
inline const QString KQelFrmEmptySql = QStringLiteral("empty SQL statement");

class TQelCustomInterpreter;
class TQelFrmModule;
class TQelPage;

class TQelFrmPageCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void DefinePage(TQelFrmModule &AModule);
    static void AddPrimaryDiv(TQelFrmModule &AModule);
    static void AddCategory(TQelFrmModule &AModule);
    static void PageReady(TQelFrmModule &AModule);
    // "#page_ready" without "rs": lays the page out, runs the pending
    // events once and sizes the page.
    static void FinishPage(TQelFrmModule &AModule);
    static void PagePdf(TQelFrmModule &AModule);
    static void PageXls(TQelFrmModule &AModule);
    // "$PAGE(what, [offset])"; never fails.
    static QString PageFunction(TQelFrmModule &AModule, const QStringList &AParams);

    // The form's page; without one logs "E" "<word>: the form has no page".
    static TQelPage &RequirePage(TQelFrmModule &AModule);
    // The interpreter whose line runs; the root when none does (a C++
    // caller outside a run).
    static TQelCustomInterpreter &Exec(TQelFrmModule &AModule);
    // Logs "E" "<word>: <AWhat>" for the executing line; never returns.
    [[noreturn]] static void DefinitionError(TQelFrmModule &AModule, const QString &AWhat);
    // Logs "W" "<word>: <AWhat> without a date left out: <ACount>" for the
    // executing line, once for a whole load; nothing when ACount is 0.
    static void WarnWithoutDate(TQelFrmModule &AModule, const QString &AWhat, int ACount);

    // The section of the user settings file that holds the categories'
    // open states, one key ("oci") per category, "O" or "C".
    static inline const QString COpenCloseSection =
        QStringLiteral("{E50F2D61-DDF4-4202-A08C-18057315B80D}");

private:
    // Sizes, open states and computed cells of the page.
    static void LayOutPage(TQelPage &APage);
};
