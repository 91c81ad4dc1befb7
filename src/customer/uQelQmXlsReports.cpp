// This file contains the customer's spreadsheet reports (see
// uQelQmXlsReports.h).
#include "uQelQmXlsReports.h"

#include "uQelQmBusrouten.h"
#include "uQelQmFlugtabelle.h"

// Passes a report request to the function that writes it, chosen by the report kind, and hands on
// the interpreter and the view unchanged.
void TQelQmXlsReports::WriteReport(TQelXlsReport AReport, TQelCustomInterpreter &AExecInter,
                                   IQelXlsReportView &AView)
{
    switch (AReport) {
    case xrFlugtabelle:
        QelQmFlugtabelle(AExecInter, AView);
        break;
    case xrBusroutenPrint:
        QelQmBusroutenPrint(AExecInter, AView);
        break;
    }
}
