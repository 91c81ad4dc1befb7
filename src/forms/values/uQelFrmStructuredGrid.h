// This file contains the lines of structured grids, a grouped listing of
// one statement's records with rows of different kinds: "#sgrd_node"
// (alias "#sgrdnode") defines a kind, "#sgrd_data" (alias "#sgrddata")
// emits the rows, "#sgrd_hf" (alias "#sgrdhf") fills header and footer.
//
//     #sgrd_seg n=orders cc=3 w1=80 w2=200 w3=90
//     #sgrd_node k=customer_id nc=Y c1=Customer f2=name
//     #sgrd_node k=order_id c1=Order f2=order_id f3=amount y3=curr
//     #sql select * from orders order by customer_id, order_id
//     #sgrd_data clfn=city cln=cities
//
// Each record is offered to the nodes in list order.  A node emits a row
// (uQelFrmStructuredGridRow) when the record's key value differs from the
// key of the node's last row and the node's condition holds:
//
//   | records       | rows                  | with nc=Y on the customer node |
//   |---------------|-----------------------|--------------------------------|
//   | (C1, O1)      | C1, O1                | C1, O1                         |
//   | (C1, O2)      | O2                    | O2                             |
//   | (C2, O1)      | C2                    | C2, O1                         |
//
// A node's "cnd" is read twice: as a plain boolean when "#sgrd_node" runs
// (false: no node), and for every record with its functions replaced anew
// and evaluated as a condition (empty: always).  A failing condition keeps
// the node's last key, so the next record is tested again.  A record without
// the key field gives the node line's "c" as the key (with a "W" line when
// the node names a key field).  The values of the field "clfn" are collected
// in German order without regard to case, each once (the first spelling
// stays), and stored comma-separated in the target "cln" names; a value
// with a blank, a comma or a double quote is quoted, inner quotes doubled.
// The statement is the script's, in the script's order (nothing is sorted
// for it).  "#sgrd_data" empties the node list however it ends.
//
// "#sgrd_hf" names join the row and the column number without a separator:
// c<row><column>, h.., a.., cs.. for the header rows, fc<row><column>,
// fa.., fcs.., fy.. for the footer rows; so "c111" is read both for row 1
// of column 11 and for row 11 of column 1.
#pragma once

class TQelFrmModule;
class TQelPageSegment;
class TQelStringList;
class QString;

class TQelFrmStructuredGrid {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void SGrdNode(TQelFrmModule &AModule);
    static void SGrdData(TQelFrmModule &AModule);
    static void SGrdHf(TQelFrmModule &AModule);

    // The values joined as "#sgrd_data" stores them (see the file comment).
    static QString JoinCollected(const TQelStringList &AValues);

private:
    struct TLoad;
    class TNode;
    // The current segment when it is a structured grid with a grid model;
    // otherwise logs "E" "<word>: no structured-grid segment" (which raises).
    static TQelPageSegment &RequireStructuredGrid(TQelFrmModule &AModule);
    static void LoadSql(TQelFrmModule &AModule, TLoad &ALoad);
};
