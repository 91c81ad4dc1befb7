// This file contains "#qm_busrouten_print", the bus-route table of the
// tour operator: the departure days of each trip month per postcode region
// (0 to 9) with the pick-up places and the season surcharge, as the sheet
// "Tabelle" of the "xls" module's report workbook.
//
//     #sql select jahr, monat, sz, tag, plz, cnt, hoz from ...
//     #qm_busrouten_print z=5 min=0
//
// A day with fewer than min bookings gets no column (it is still listed
// at the foot); a shown day with at most z bookings gets "*".  The places
// of "hoz" (separated by commas or blanks, double quotes keep blanks) join
// their region's text unless it already contains them.  Rows with plz
// outside 0 to 9 are left out with one "W" line; a monat outside 1 to 12
// is shown as written; a month without a shown day gets no column.
#pragma once

class TQelCustomInterpreter;
class IQelXlsReportView;

void QelQmBusroutenPrint(TQelCustomInterpreter &AExecInter, IQelXlsReportView &AView);
