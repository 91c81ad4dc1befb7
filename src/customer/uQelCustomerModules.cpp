// This file contains the registration of the customer layer.
#include "uQelCustomerModules.h"

#include "dmWD.h"
#include "uQelInterpreterModuleList.h"
#include "uQelQmModule.h"
#include "uQelQmSeatPlans.h"
#include "uQelQmXlsReports.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewQmModule()
{
    return std::make_unique<TQelQmModule>();
}

} // namespace

void QelRegisterCustomerModules()
{
    QelSetModuleFactory(QStringLiteral("qm"), &NewQmModule);
    // One data module for the process, registered once; later calls keep it.
    static TdataWD dataWD;
    static TQelServiceRegistration<IQelCustomerServices> registration(QelCustomerServicesSlot,
                                                                      dataWD);
    // The seat plans of the "pdf" module.
    static TQelQmSeatPlans seatPlans;
    static TQelServiceRegistration<IQelPdfSeatPlans> plans(QelPdfSeatPlansSlot, seatPlans);
    // The spreadsheet reports of the "xls" module.
    static TQelQmXlsReports xlsReports;
    static TQelServiceRegistration<IQelXlsReports> reports(QelXlsReportsSlot, xlsReports);
}
