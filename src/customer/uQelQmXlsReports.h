// This file contains TQelQmXlsReports, the customer module's side of the
// "xls" module's two report words (QelXlsReportsSlot, uQelExchangeServices.h):
// "#qm_flugtabelle" (uQelQmFlugtabelle.h) and "#qm_busrouten_print"
// (uQelQmBusrouten.h).
#pragma once

#include "uQelExchangeServices.h"

class TQelQmXlsReports : public IQelXlsReports {
public:
    void WriteReport(TQelXlsReport AReport, TQelCustomInterpreter &AExecInter,
                     IQelXlsReportView &AView) override;
};
