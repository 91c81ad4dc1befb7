// This file contains the registration of the forms layer's modules.
#include "uQelFormsModules.h"

#include "foQelFilter.h"
#include "uQelFrmModule.h"
#include "uQelInterpreterModuleList.h"
#include "uQelSegmentBodies.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewFrmModule()
{
    return std::make_unique<TQelFrmModule>();
}

} // namespace

void QelRegisterFormsModules()
{
    QelSetModuleFactory(QStringLiteral("frm"), &NewFrmModule);
    // The segments' header button "F".
    QelSegmentBodies().ShowFilter = [](TQelPageSegment &ASegment) {
        TFrmQelFilter::ShowSegment(ASegment);
    };
}
