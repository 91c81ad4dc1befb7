// This file contains "#qm_restplaetze" and "#qm_restplaetze_pg", which give
// the customers of a bus trip their remaining seats on one bus:
//
//     #sql1 select reihe, spalte, res_bus_sitz_id, status, aktiv, id, res_bus_id ...
//     #sql2 select adrnr, anrede, anztn, anzres ...   (pnr_number, res_kunde_id, ...)
//     #qm_restplaetze db=CON y=soweit dbg=Y :PARAMS
//
// Parameters (replaced): "dbg" writes the trace lines ("O"), "y" (lower-
// cased) "soweit" places as far as possible, "db" (lower-cased, "default")
// is the connection of every query and write.  Both buffers are taken (and
// cleared) first and run as the named query "restplaetze" on "db", their
// parameters bound from the line.
//
// The seat map (buffer 1) is read before the transaction: a row outside 0
// to 17 or an empty "spalte" fails the command with a range error; a later
// row for a cell overwrites an earlier one; the last row's bus id is used.
// In one transaction of "db" the customer list (buffer 2) is read (at most
// 60 customers, form of address and seats still to give 0 to 255, else a
// range error) and the seats are given (uQelQmSeatAllocation.h).  Each seat
// is one upsert of its link row, updated through the link the seat has or
// inserted with a new GUID; before it the reservation:
//
//   | command                 | link table           | reservation row                  |
//   |-------------------------|----------------------|----------------------------------|
//   | #qm_restplaetze         | tessmar.res_sitz2res | tessmar.res_reservierung, a new  |
//   |                         | (res_reservierung_id)| GUID per customer, status 8      |
//   | #qm_restplaetze_pg      | res_sitz2res         | the customer's res_kunde row     |
//   |                         | (res_kunde_id)       | updated on every seat, status 42 |
//
// written with the program tag "QS3 - restplaetze".  A customer with seats
// left when no seat is free fails the command with "Zu wenig reservierbare
// Plätze"; with "soweit" the "O" line "Kunde konnte nicht einem Sitzplatz
// zugewiesen werden" is logged once for the customer and the run goes on,
// and the same text is shown in a message box once the transaction is
// committed.  Any error rolls back every write of the run.  Seat and link
// ids are used whole, whatever their length.
#pragma once

class TQelQmModule;

class TQelQmRestplaetze {
public:
    static void CmdRestplaetze(TQelQmModule &AModule, int AIndex);
    static void CmdRestplaetzePg(TQelQmModule &AModule, int AIndex);
};
