// This file contains the seat plans of the customer module as the "pdf"
// module reaches them (IQelPdfSeatPlans, uQelExchangeServices.h): each word
// reads its line (uQelQmPlanLine.h) and draws through the module's view.
//
//   | word               | plan                | unit                  |
//   |--------------------|---------------------|-----------------------|
//   | "#pdf_bus"         | horizontal, prices  | uQelQmBusPlan.h       |
//   | "#pdf_vbus"        | vertical, icons     | uQelQmVBusPlan.h      |
//   | "#pdf_vbus_namen"  | vertical, names     | uQelQmVBusNamesPlan.h |
//
// QelRegisterCustomerModules registers one object for the process.
#pragma once

#include "uQelExchangeServices.h"

class TQelQmSeatPlans : public IQelPdfSeatPlans {
public:
    void DrawSeatPlan(TQelPdfSeatPlan APlan, TQelCustomInterpreter &AExecInter,
                      IQelPdfPlanView &AView) override;
};
