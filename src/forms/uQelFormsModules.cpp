// This file contains the registration of the forms layer's modules.
#include "uQelFormsModules.h"

#include "foQelFilter.h"
#include "uQelFrmCellEvents.h"
#include "uQelFrmColumnCommands.h"
#include "uQelFrmCrossGridColumns.h"
#include "uQelFrmCrossGridData.h"
#include "uQelFrmDiagramCommands.h"
#include "uQelFrmDialogCommands.h"
#include "uQelFrmFilter.h"
#include "uQelFrmFormCommands.h"
#include "uQelFrmFreeControls.h"
#include "uQelFrmGridCalc.h"
#include "uQelFrmGridData.h"
#include "uQelFrmGridLoops.h"
#include "uQelFrmGridPaste.h"
#include "uQelFrmGridRegex.h"
#include "uQelFrmGridRows.h"
#include "uQelFrmGridValue.h"
#include "uQelFrmLiveLookup.h"
#include "uQelFrmMapCommands.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmPageFill.h"
#include "uQelFrmPageStatus.h"
#include "uQelFrmPageValue.h"
#include "uQelFrmPicSegment.h"
#include "uQelFrmSave.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelFrmStructuredGrid.h"
#include "uQelFrmThreads.h"
#include "uQelFrmTreeCommands.h"
#include "uQelFrmValueFunctions.h"
#include "uQelFrmValueListData.h"
#include "uQelFrmValueListLines.h"
#include "uQelFrmNoticeBox.h"
#include "uQelInterpreterModuleList.h"
#include "uQelSegmentBodies.h"

namespace {

// The module with the words and functions of every command unit.
std::unique_ptr<TQelInterpreterCustomModule> NewFrmModule()
{
    // Each call builds a new module, so no two callers share one. Every unit adds its words to
    // this same object, and a new command unit needs its own RegisterWords line here, or the
    // module will not know its words.
    auto module = std::make_unique<TQelFrmModule>();
    TQelFrmFormCommands::RegisterWords(*module);
    TQelFrmDialogCommands::RegisterWords(*module);
    TQelFrmPageCommands::RegisterWords(*module);
    TQelFrmSegmentCommands::RegisterWords(*module);
    TQelFrmValueListLines::RegisterWords(*module);
    TQelFrmValueListData::RegisterWords(*module);
    TQelFrmPicSegment::RegisterWords(*module);
    TQelFrmColumnCommands::RegisterWords(*module);
    TQelFrmCrossGridColumns::RegisterWords(*module);
    TQelFrmCrossGridData::RegisterWords(*module);
    TQelFrmStructuredGrid::RegisterWords(*module);
    TQelFrmGridData::RegisterWords(*module);
    TQelFrmLiveLookup::RegisterWords(*module);
    TQelFrmDiagramCommands::RegisterWords(*module);
    TQelFrmThreads::RegisterWords(*module);
    TQelFrmPageFill::RegisterWords(*module);
    TQelFrmFilter::RegisterWords(*module);
    TQelFrmFreeControls::RegisterWords(*module);
    TQelFrmPageStatus::RegisterWords(*module);
    TQelFrmSave::RegisterWords(*module);
    TQelFrmGridValue::RegisterWords(*module);
    TQelFrmCellEvents::RegisterWords(*module);
    TQelFrmTreeCommands::RegisterWords(*module);
    TQelFrmMapCommands::RegisterWords(*module);
    TQelFrmGridRows::RegisterWords(*module);
    TQelFrmGridLoops::RegisterWords(*module);
    TQelFrmGridPaste::RegisterWords(*module);
    TQelFrmGridCalc::RegisterWords(*module);
    TQelFrmPageValue::RegisterWords(*module);
    TQelFrmGridRegex::RegisterWords(*module);
    TQelFrmValueFunctions::RegisterWords(*module);
    // Ownership passes to the caller as the base type that the factory signature asks for.
    return module;
}

} // namespace

// Makes three independent registrations, none of which uses the result of another. The module
// factory and the filter hook are set anew on each call, while the notice registration is made on
// the first call and kept.
void QelRegisterFormsModules()
{
    // Hands over the address of the function and builds no module here. The units' RegisterWords
    // calls run when the factory is called.
    QelSetModuleFactory(QStringLiteral("frm"), &NewFrmModule);
    // The segments' header button "F".
    QelSegmentBodies().ShowFilter = [](TQelPageSegment &ASegment) {
        // The lambda captures nothing and receives its segment with each call, so it holds no
        // object that could be gone by then. Being a plain assignment, it replaces a ShowFilter
        // set earlier.
        TFrmQelFilter::ShowSegment(ASegment);
    };
    // The data layer's notices (a loader's error box) take the message box;
    // a test may register one of its own over it.
    static TQelFrmNoticeBox noticeBox;
    // The registration refers to noticeBox, so the box has to be declared first: function statics
    // are destroyed in reverse order of construction, and the registration therefore ends while
    // the box still exists. Both are static because the registration must outlast this call; as
    // locals they would end with the function.
    static TQelServiceRegistration<IQelNoticeService> noticeRegistration(QelNoticeServiceSlot,
                                                                         noticeBox);
}
