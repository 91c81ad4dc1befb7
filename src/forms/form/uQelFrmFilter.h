// This file contains "#filter": the form's filter code ("#frm flt=") runs
// again, and the tree node that was selected before is found again in the
// rebuilt tree.  The same routine serves "#cancel" on forms without a tree
// and the free edit fields (Enter or F12 released).
//
//   #filter [f=KEY] [o=Y|N]
//
//   1. Without an executing interpreter (an edit field's event) the root
//      takes that role until the routine ends, however it ends.
//   2. "f" (replaced) names a key of the nodes' "Data"; with a selected
//      node, v is that node's value of the key (empty when it lacks it).
//   3. The filter code runs in a new level below the executing
//      interpreter ("#..." is the code, any other text a code item).
//   4. The page's status is set again (page and tree are looked up anew:
//      the code may have run "#frm").
//   5. With "f" and v: the first node below the tree's root, depth first
//      and each node before its children, whose "Data" value of "f" equals
//      v without regard to case becomes the selected node (its selection
//      event runs); with "o" (replaced, J/N) it is then opened, when it
//      still exists.
//
// An edit field reads no parameters ("f" empty, "o" false); an error of
// its run is reported as the root's event error.  An error of the filter
// code ends the command; no node is selected then.
#pragma once

class TQelEdit;
class TQelFrmModule;

class TQelFrmFilter {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // The word "#filter".
    static void Filter(TQelFrmModule &AModule);
    // The routine; AReadParams false for a run without a line of its own.
    static void RunFilter(TQelFrmModule &AModule, bool AReadParams);
    // Binds the edit's OnFilter to the routine (an edit field of the form).
    static void BindEdit(TQelFrmModule &AModule, TQelEdit &AEdit);
    // The edit fields' handler: the routine without parameters; an error
    // goes to the root's event error report.
    static void FilterFromEdit(TQelFrmModule &AModule) noexcept;
};
