// qslrun: runs the QSL code of a file (or of standard input, "-") in a root
// interpreter of kind itClient named "I1" and prints every log message as
// one line "type<TAB>text".  When an error ends the run it prints
// "ERROR<TAB>message" and exits with 1; otherwise it exits with 0.
// A developer tool built with the tests; not part of the client.
//
//   qslrun [--admin] [--save-as FILE]... [--ini FILE [--user NAME --password PW]] FILE
//
// --ini starts the data module from that settings file as the client does,
// without a window: the database of [DB] "default" (1 when not set), its
// connections, the service interpreter; the settings file's folder stands
// for the program folder (key file, bare database file names). With --user and --password the
// login check runs first; a failed login prints "ERROR<TAB>Login incorrect"
// and exits with 2. A failing start-up step prints the start-up stage and
// the connection text with the error and exits with 1. Message boxes of the
// data module go to standard error. A script larger than 256 MB is refused.
//
// The root interpreter's parent panel is a shown offscreen widget of
// 1200 x 800, so screen programs run; the data cache is made before the data
// module as in the client, so --user applies that user's rights.  --admin
// (without --user) runs as an administrator: every rights definition gives
// write, as the screen and console programs of a developer need.
//
// Before it ends, the run waits for queued commands and for the loader
// threads a form started (their ready commands and error boxes included).
//
// Nothing waits for a user: message boxes go to standard error as the
// title, ": " and the text, yes/no questions are answered "No", progress
// boxes are not shown and script dialogs return once their command has
// run.  The log lines of script dialogs are printed like the run's own.
// Save dialogs take the names of --save-as in the order given (relative to
// the working folder); later ones and every open dialog are cancelled as
// the client's without a display are (a "W" where the client logs one).  No
// document is ever opened: opening one prints "OPEN<TAB>" and its file name
// without the folder (an address other than a file: the address).
#include "uRunnerSession.h"
#include "uQelAtomicFile.h"
#include "uQelError.h"
#include "uQelUserInfo.h"
#include "uQelHeap.h"
#include "uQelInterpreter.h"
#include "uQelDataModules.h"
#include "uQelCustomerModules.h"
#include "uQelExchangeModules.h"
#include "uQelFormsModules.h"
#include "uQelFormsServices.h"
#include "uQelFrmModule.h"
#include "uQelDiagramBody.h"
#include "uQelMap.h"
#include "uQelSimpleGridWidget.h"
#include "uQelPic.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterModules.h"
#include "uQelInterpreterServices.h"
#include "uQelDataServices.h"
#include "uQelStringList.h"
#include "uOsStuff.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

#include <QApplication>
#include <QWidget>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

void PrintLine(const QString &AType, const QString &AText)
{
    const QByteArray line = (AType + u'\t' + AText + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

constexpr qint64 KMaxSourceBytes = 256 * 1024 * 1024;

// Lets queued commands (the command timer) and the form's loader threads
// run until the queue is empty and every loader has completed.
void RunQueue(TQelInterpreter &ARoot)
{
    const auto loaders = [&ARoot] {
        auto *frm = dynamic_cast<TQelFrmModule *>(ARoot.GetModule(QStringLiteral("frm")));
        return frm ? frm->LoaderCount() : 0;
    };
    while (ARoot.TimerActive() || !ARoot.TimerCommandList().isEmpty() || loaders() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The main window as the dialogs see it: unscaled, no window; the log
// lines of script dialogs are printed.
class TNoMainWindow : public IQelMainWindow {
public:
    int ScalePercent() const override { return 100; }
    QWidget *Window() const override { return nullptr; }
    void Log(const QString &ALogType, const QString &ALogText) override
    {
        PrintLine(ALogType, ALogText);
    }
};

// Save dialogs answered from the --save-as names, in order; any other
// dialog answers as the client's without a display.
class TSaveAsDialogs : public IQelFileDialogService {
public:
    explicit TSaveAsDialogs(QStringList ANames) : FNames(std::move(ANames)) {}
    TOutcome ChooseFile(bool ASave, const QString &, const QString &, QString &AFileName) override
    {
        if (!ASave || FNames.isEmpty())
            return fdNoDisplay;
        AFileName = QDir::current().absoluteFilePath(FNames.takeFirst());
        return fdChosen;
    }

private:
    QStringList FNames;
};

// Documents are named, never opened; programs start as in the client.
class TNamingDesktop : public IQelDesktopService {
public:
    bool Run(const TShellOpenPlan &APlan) override
    {
        switch (APlan.Kind) {
        case TShellOpenPlan::skNothing:
            return true;
        case TShellOpenPlan::skOpenUrl: {
            const QUrl url(APlan.Url);
            PrintLine(QStringLiteral("OPEN"),
                      url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : APlan.Url);
            return true;
        }
        case TShellOpenPlan::skStartProgram:
            return QProcess::startDetached(APlan.Program, APlan.Arguments, APlan.WorkingFolder);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QelIgnoreFileSizeSignal();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterInterpreterModules();
    QelRegisterDataModules();
    QelRegisterFormsModules();
    QelRegisterExchangeModules();
    QelRegisterCustomerModules();
    // Grid segments show the owner-drawn grid, picture segments the picture;
    // diagram segments hold their diagram's data.
    QelRegisterGridBody();
    QelRegisterPicBody();
    QelRegisterDiagramBody();
    QelRegisterMapBody();
    TRunnerOptions options;
    const QString admin = QStringLiteral("--admin");
    const QString saveAs = QStringLiteral("--save-as");
    if (!ReadRunnerOptions(QCoreApplication::arguments(), {admin}, options, {saveAs}) ||
        (options.Flags.contains(admin) && options.HasUser)) {
        std::fprintf(stderr, "usage: qslrun [--admin] [--save-as FILE]... [--ini FILE [--user NAME "
                             "--password PW]] FILE  (or - for standard input)\n");
        return 2;
    }
    QString source;
    try {
        if (!ReadRunnerFile(options.File, KMaxSourceBytes, source)) {
            PrintLine(QStringLiteral("ERROR"), QStringLiteral("cannot read ") + options.File);
            return 1;
        }
    } catch (const EQelError &E) {
        PrintLine(QStringLiteral("ERROR"), E.Message());
        return 1;
    }

    // The caches, the data layer and, with --ini, the data module.
    TRunnerSession session;
    if (!options.Ini.isEmpty()) {
        QString error;
        switch (
            session.Start(options.Ini, options.HasUser, options.User, options.Password, error)) {
        case TRunnerSession::rsStarted:
            break;
        case TRunnerSession::rsLoginIncorrect:
            PrintLine(QStringLiteral("ERROR"), error);
            return 2;
        case TRunnerSession::rsFailed:
            PrintLine(QStringLiteral("ERROR"), error);
            return 1;
        }
    }

    // The rights of --admin apply over those of the data cache.
    TRunnerAdminRights adminRights;
    std::optional<TQelServiceRegistration<IQelUserRights>> adminRegistration;
    if (options.Flags.contains(admin))
        adminRegistration.emplace(QelUserRightsSlot, adminRights);
    TQelUnattendedDialogs dialogs;
    TQelServiceRegistration<IQelDialogService> dialogRegistration(QelDialogServiceSlot, dialogs);
    TNoMainWindow mainWindow;
    TQelServiceRegistration<IQelMainWindow> mainWindowRegistration(QelMainWindowSlot, mainWindow);
    TSaveAsDialogs fileDialogs(options.Repeated.value(saveAs));
    TQelServiceRegistration<IQelFileDialogService> fileDialogRegistration(QelFileDialogServiceSlot,
                                                                          fileDialogs);
    TNamingDesktop desktop;
    TQelServiceRegistration<IQelDesktopService> desktopRegistration(QelDesktopServiceSlot, desktop);

    int result = 0;
    QWidget panel;
    panel.resize(1200, 800);
    panel.show();
    {
        std::unique_ptr<TQelInterpreter> root;
        try {
            auto setup = [&panel](TQelInterpreter &ARoot) {
                ARoot.OnLog = [](TQelInterpreter *, const QString &AType, const QString &AText) {
                    PrintLine(AType, AText);
                };
                // Asked as a client tab answers: the user's ids and folders.
                ARoot.OnNeedInfo = [](TQelInterpreter *, const QString &AName,
                                      const QString &AParam, QString &AInfo) {
                    QelAnswerUserInfo(AName.toLower(), AParam, AInfo);
                };
                ARoot.SetParentPanel(&panel);
            };
            root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), setup);
            root->ExecuteCode(QelSplitLines(source));
            RunQueue(*root);
        } catch (const EQelError &E) {
            PrintLine(QStringLiteral("ERROR"), E.Message());
            result = 1;
        } catch (const std::exception &E) {
            PrintLine(QStringLiteral("ERROR"), QString::fromUtf8(E.what()));
            result = 1;
        }
    }
    // The controls a form freed are deleted later: before the program ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session.Stop();
    return result;
}
