// toolsrun: drives the developer tools' models and frames without a window,
// one step per line, and prints only what the steps print.  A developer
// tool built with the tests; not part of the client.
//
//   toolsrun [--ini SETTINGS [--user NAME --password PW]] STEPS
//
// STEPS is a file, or "-" for standard input.  Words are separated by
// blanks; a double-quoted word may hold blanks and \n, \t, \", \\.  Empty
// lines and lines beginning with "//" are skipped.  Printed texts are UTF-8
// with CR, LF, tab and backslash as \r, \n, \t, \\.  A message box prints
// "MSG", tab, its text; a yes/no question "ASK", tab, its text, answered by
// the last "answer yes|no" step (no before any).  A failing step prints
// "ERROR", tab, its message; the later steps still run and the exit code is
// 1.  A usage error exits with 2, as does a refused login.
//
// --ini starts the data module from that settings file as qslrun does; the
// runner acts as an administrator (the tools are theirs) unless --user
// names a user, whose rights then apply.
#include "uQelAtomicFile.h"
#include "uQelDataModules.h"
#include "uQelError.h"
#include "uQelCustomerModules.h"
#include "uQelExchangeModules.h"
#include "uQelFormsModules.h"
#include "uQelFormsServices.h"
#include "uQelHeap.h"
#include "uQelInterpreterModules.h"
#include "uQelSimpleGridWidget.h"
#include "uQelToolsRegistration.h"
#include "uRunnerSession.h"
#include "uToolsRunSteps.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <optional>

namespace {

// The step lines of APath ("-": standard input).
bool ReadSteps(const QString &APath, QStringList &ALines)
{
    QString text;
    if (!ReadRunnerFile(APath, 256 * 1024 * 1024, text))
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ALines = text.split(u'\n');
    return true;
}

// Message boxes and yes/no questions print; nothing waits for a user.
class TPrintedDialogs : public IQelDialogService {
public:
    TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind AKind, const QString &,
                               const QString &AText) override
    {
        switch (AKind) {
        case dkMessage:
            ToolsRunPrintLine({QStringLiteral("MSG"), AText});
            return daOk;
        case dkYesNo:
            ToolsRunPrintLine({QStringLiteral("ASK"), AText});
            return ToolsRunAnswerYes() ? daYes : daNo;
        case dkScript:
            return ToolsRunTakeDialogAnswer(AWindow);
        case dkFilter: // "Abort"
            break;
        }
        return daClosed;
    }
    void ShowProgress(QDialog &) override {}
};

class TNoMainWindow : public IQelMainWindow {
public:
    int ScalePercent() const override { return 100; }
    QWidget *Window() const override { return nullptr; }
    void Log(const QString &, const QString &) override {}
};

// Runs one line; false when the step failed.
bool RunLine(const QString &ALine)
{
    const QString trimmed = ALine.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("//")))
        return true;
    try {
        QStringList words = ToolsRunSplitWords(trimmed);
        const QString name = words.takeFirst();
        const TToolsRunStep *step = ToolsRunFindStep(name);
        if (!step)
            throw EQelError(QStringLiteral("unknown step: ") + name);
        (*step)(words);
        return true;
    } catch (const EQelError &E) {
        ToolsRunPrintLine({QStringLiteral("ERROR"), E.Message()});
    } catch (const std::exception &E) {
        ToolsRunPrintLine({QStringLiteral("ERROR"), QString::fromUtf8(E.what())});
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QelIgnoreFileSizeSignal();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    QelRegisterInterpreterModules();
    QelRegisterDataModules();
    QelRegisterFormsModules();
    QelRegisterExchangeModules();
    QelRegisterCustomerModules();
    QelRegisterGridBody();
    QelRegisterTools();
    ToolsRunRegisterCommonSteps();
    ToolsRunRegisterCodeSteps();
    ToolsRunRegisterSqlSteps();
    ToolsRunRegisterListSteps();
    ToolsRunRegisterSearchSteps();
    ToolsRunRegisterMigrationSteps();
    ToolsRunRegisterWizardSteps();
    ToolsRunRegisterVlWizardSteps();

    TRunnerOptions options;
    if (!ReadRunnerOptions(QCoreApplication::arguments(), {}, options)) {
        std::fprintf(stderr, "usage: toolsrun [--ini SETTINGS [--user NAME --password PW]] STEPS"
                             "  (or - for standard input)\n");
        return 2;
    }
    QStringList lines;
    try {
        if (!ReadSteps(options.File, lines)) {
            ToolsRunPrintLine(
                {QStringLiteral("ERROR"), QStringLiteral("cannot read ") + options.File});
            return 1;
        }
    } catch (const EQelError &E) {
        ToolsRunPrintLine({QStringLiteral("ERROR"), E.Message()});
        return 1;
    }

    TRunnerSession session;
    if (!options.Ini.isEmpty()) {
        QString error;
        const TRunnerSession::TStart start =
            session.Start(options.Ini, options.HasUser, options.User, options.Password, error);
        if (start != TRunnerSession::rsStarted) {
            ToolsRunPrintLine({QStringLiteral("ERROR"), error});
            return start == TRunnerSession::rsLoginIncorrect ? 2 : 1;
        }
    }
    TRunnerAdminRights adminRights;
    std::optional<TQelServiceRegistration<IQelUserRights>> adminRegistration;
    if (!options.HasUser)
        adminRegistration.emplace(QelUserRightsSlot, adminRights);
    TPrintedDialogs dialogs;
    TQelServiceRegistration<IQelDialogService> dialogRegistration(QelDialogServiceSlot, dialogs);
    TNoMainWindow mainWindow;
    TQelServiceRegistration<IQelMainWindow> mainWindowRegistration(QelMainWindowSlot, mainWindow);

    int result = 0;
    for (const QString &line : lines) {
        if (!RunLine(line))
            result = 1;
    }
    ToolsRunEnd();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session.Stop();
    return result;
}
