// This file contains the main program of QelClientFM: the application
// object, the registration of every layer, the process-wide objects in
// their order, the main window and the event loop. The process-wide objects go in the reverse order after every
// window is gone; the data layer's end writes the user settings file a last
// time.
#include "foMain.h"
#include "uQelApplication.h"
#include "uQelAtomicFile.h"
#include "uQelClipboard.h"
#include "uQelFontWarmUp.h"
#include "uQelCacheUserSwitch.h"
#include "uQelCustomerModules.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelDataModules.h"
#include "uQelExchangeModules.h"
#include "uQelFormsModules.h"
#include "uQelDiagramBody.h"
#include "uQelMapWidget.h"
#include "uQelHeap.h"
#include "uQelSimpleGridWidget.h"
#include "uQelPic.h"
#include "uQelScale.h"
#include "uQelStyleSheet.h"
#include "uQelInterpreterModules.h"
#include "uQelPerformanceLog.h"
#include "uQelShellFolders.h"
#include "uQelShellMessageBox.h"
#include "uQelToolsRegistration.h"

#include <QLocale>

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    // fontconfig starts beside the connection to the display; the login
    // dialog's texts need it.
    TQelFontWarmUp fontWarmUp;
    QelIgnoreFileSizeSignal();
    // The program formats through its value layer; the default locale only
    // shows a slip in the form the users expect.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QelEnsureRuntimeFolder(); // before the platform libraries look for it
    TQelApplication app(argc, argv);
    // The scale's style and the style sheet before the first widget, so
    // that every widget is polished once.
    QelInstallScaleStyle();
    QelLoadProgramStyle();
    // Errors reach the user in the program's message box also before the
    // main window exists and after it is gone.
    TQelShellMessageBox messageBox;
    TQelServiceRegistration<IQelMessageBoxService> messageBoxRegistration(QelMessageBoxServiceSlot,
                                                                          messageBox);
    // The program's random draws come from QRandomGenerator::global(),
    // which seeds itself from the system once, before the first draw.
    // The icon font is loaded by the first icon shown (none before the
    // login), the style's colour table at the first look at it.
    // The modules of every layer the program links, before the first root
    // interpreter (the data cache's) is made.
    QelRegisterInterpreterModules();
    QelRegisterDataModules();
    QelRegisterFormsModules();
    QelRegisterExchangeModules();
    // The "qm" module and the customer's data module, which the start-up
    // initialises.
    QelRegisterCustomerModules();
    // Grid segments show the owner-drawn grid, picture segments the picture;
    // diagram segments hold their diagram's data.
    QelRegisterGridBody();
    QelRegisterPicBody();
    QelRegisterDiagramBody();
    QelRegisterMapWidget();
    // The developer tools' windows, before the main window creates them.
    QelRegisterTools();
    int result = 0;
    fontWarmUp.Wait(); // the first widgets lay out their texts
    {
        // The process-wide objects before any window: the performance-log
        // list and the clipboard wrapper, then the data layer (the table of
        // named queries and, from the start-up on, the user settings file).
        PerformanceLogList();
        QelClipboard();
        struct TCaches {
            TCaches() { QelCreateCaches(); }
            ~TCaches() { QelFreeCaches(); }
        } caches;                       // the data cache and the command cache
        TQelCacheUserSwitch userSwitch; // the user switch's source on the data cache
        TQelServiceRegistration<IQelUserSwitchSource> userSwitchRegistration(
            QelUserSwitchSourceSlot, userSwitch);
        TQelDataLayer dataLayer;
        {
            // The panel area above the bottom bar, hidden until the login,
            // gets its controls when the login shows it.
            TfrmMain main(TfrmMain::TTopPanelBuild::tbAtLogin);
            main.show();
            result = app.exec();
        }
    }
    return result;
}
