// This file contains "#page_fill" (aliases "#grid_fill", "#fillgrid"): it
// rebuilds the form's page by running a page program.
//
//     #page_fill cmd=customer_page      the code item builds the page anew
//
// In order: the program text (cmd, else d) is replaced once more; the
// grids' rows are kept in the grid cache; the loader threads are stopped
// and joined; the page is cleared and the page state reset; the program
// runs in a new level; the page is finished as "#page_ready" does; the two
// times go to the performance log.  Without cmd and d nothing happens.  An
// error of the program ends the command there.
#pragma once

class TQelFrmModule;

class TQelFrmPageFill {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void PageFill(TQelFrmModule &AModule);
};
