// This file contains the seat plans' service (see uQelQmSeatPlans.h).
#include "uQelQmSeatPlans.h"

#include "uQelQmBusPlan.h"
#include "uQelQmPlanLine.h"
#include "uQelQmVBusNamesPlan.h"
#include "uQelQmVBusPlan.h"

// Turns the requested plan kind into one of three drawing calls, each given a line reader built
// from the interpreter and that plan's word; the reader is a temporary that lives until Draw
// returns, and any other kind draws nothing.
void TQelQmSeatPlans::DrawSeatPlan(TQelPdfSeatPlan APlan, TQelCustomInterpreter &AExecInter,
                                   IQelPdfPlanView &AView)
{
    switch (APlan) {
    case spBus:
        TQelQmBusPlan::Draw(TQelQmPlanLine(AExecInter, QStringLiteral("#pdf_bus")), AView);
        break;
    case spVBus:
        TQelQmVBusPlan::Draw(TQelQmPlanLine(AExecInter, QStringLiteral("#pdf_vbus")), AView);
        break;
    case spVBusNames:
        TQelQmVBusNamesPlan::Draw(TQelQmPlanLine(AExecInter, QStringLiteral("#pdf_vbus_namen")),
                                  AView);
        break;
    }
}
