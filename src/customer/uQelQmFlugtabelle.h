// This file contains "#qm_flugtabelle", the flight table of the tour
// operator: the flight dates of a catalogue year per departure airport and
// week, with the airport and season surcharges and the special offers, as
// the sheet "Tabelle" of the "xls" module's report workbook.
//
//     #sql select name, flh_zuschlag, ft, saison_zuschlag, soz_wert, soz_text ... :kid
//     #qm_flugtabelle kid=KEY kid_kg=KEY vt=67 vtc=* z1=TEXT z2=TEXT z3=TEXT
//
// Two passes, "A" for kid and "K" for kid_kg (yellow week cells); a key of
// 30 characters or fewer skips its pass.  A week column is keyed
// "yy-mm-" + the week of the month + the pass letter + the surcharge
// index, which grows each time the season surcharge changes within the
// pass.  Weeks are ordered by month and week, within one week by their
// plain-number days, then pass A before K; airports by the smallest
// surcharge of their name (10000 when none), then by name and surcharge.
// Days whose weekday digit (1 Monday .. 7 Sunday) is in vt get vtc.
// No week at all fails with "Keine Wochen... sind denn die Flugkontingente
// korrekt angelegt?".  A flight date text that is no date stays out of the
// weeks and is listed at the foot as it was read.
#pragma once

class TQelCustomInterpreter;
class IQelXlsReportView;

void QelQmFlugtabelle(TQelCustomInterpreter &AExecInter, IQelXlsReportView &AView);
