// This file contains the registration of the forms layer's modules.
#include "uQelFormsModules.h"

#include "foQelFilter.h"
#include "uQelFrmModule.h"
#include "uQelFrmNoticeBox.h"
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
    // The data layer's notices (a loader's error box) take the message box;
    // a test may register one of its own over it.
    static TQelFrmNoticeBox noticeBox;
    static TQelServiceRegistration<IQelNoticeService> noticeRegistration(QelNoticeServiceSlot,
                                                                         noticeBox);
}
