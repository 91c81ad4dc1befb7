// qslrun: runs the QSL code of a file (or of standard input, "-") in a root
// interpreter of kind itClient named "I1" and prints every log message as
// one line "type<TAB>text".  When an error ends the run it prints
// "ERROR<TAB>message" and exits with 1; otherwise it exits with 0.
// A developer tool built with the tests; not part of the client.
//
//   qslrun [--ini FILE [--user NAME --password PW]] FILE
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
// module as in the client, so --user applies that user's rights.
#include "dmMain.h"
#include "uQelAtomicFile.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelDataModules.h"
#include "uQelExchangeModules.h"
#include "uQelSimpleGridWidget.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterModules.h"
#include "uQelDataServices.h"
#include "uQelStartup.h"
#include "uQelStringList.h"

#include <QApplication>
#include <QWidget>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <memory>

namespace {

void PrintLine(const QString &AType, const QString &AText)
{
    const QByteArray LLine = (AType + u'\t' + AText + u'\n').toUtf8();
    std::fwrite(LLine.constData(), 1, size_t(LLine.size()), stdout);
    std::fflush(stdout);
}

constexpr qint64 KMaxSourceBytes = 256 * 1024 * 1024;

// Reads the script; raises EQelError when it is larger than KMaxSourceBytes
// (a device such as /dev/zero, a stream without end).
QByteArray ReadLimited(QFile &AFile, const QString &APath)
{
    QByteArray bytes;
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = AFile.read(chunk, sizeof chunk);
        if (n < 0)
            throw EQelError(QStringLiteral("cannot read ") + APath);
        if (n == 0)
            return bytes;
        if (bytes.size() + n > KMaxSourceBytes)
            throw EQelError(QStringLiteral("the script is larger than 256 MB: ") + APath);
        bytes.append(chunk, n);
    }
}

bool ReadSource(const QString &APath, QString &AText)
{
    QFile LFile;
    const bool LOpen = APath == u"-" ? LFile.open(stdin, QIODevice::ReadOnly)
                                     : (LFile.setFileName(APath), LFile.open(QIODevice::ReadOnly));
    if (!LOpen)
        return false;
    QStringDecoder LDecoder(QStringDecoder::Utf8);
    AText = LDecoder.decode(ReadLimited(LFile, APath));
    if (AText.startsWith(QChar(0xFEFF)))
        AText.remove(0, 1);
    return true;
}

// Lets queued commands (the command timer) run until the queue is empty.
void RunQueue(TQelInterpreter &ARoot)
{
    while (ARoot.TimerActive() || !ARoot.TimerCommandList().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct TOptions {
    QString Source;
    QString Ini;
    QString User;
    QString Password;
    bool HasUser = false;
    bool HasPassword = false;
};

// Reads the command line; false on a usage error.
bool ReadOptions(const QStringList &AArgs, TOptions &AOptions)
{
    for (int i = 1; i < AArgs.size(); ++i) {
        const QString &arg = AArgs.at(i);
        auto value = [&](QString &ATarget) {
            if (i + 1 >= AArgs.size())
                return false;
            ATarget = AArgs.at(++i);
            return true;
        };
        if (arg == u"--ini") {
            if (!value(AOptions.Ini))
                return false;
        } else if (arg == u"--user") {
            if (!value(AOptions.User))
                return false;
            AOptions.HasUser = true;
        } else if (arg == u"--password") {
            if (!value(AOptions.Password))
                return false;
            AOptions.HasPassword = true;
        } else if (AOptions.Source.isEmpty()) {
            AOptions.Source = arg;
        } else {
            return false;
        }
    }
    if (AOptions.Source.isEmpty() || AOptions.HasUser != AOptions.HasPassword)
        return false;
    return AOptions.Ini.isEmpty() ? !AOptions.HasUser : true;
}

// The database number the login dialog would preselect: [DB] "default".
int DefaultDbNumber(const QString &AIni)
{
    TStringIniFile ini(AIni);
    const int n = ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("default"), 1);
    return n > 0 ? n : 1;
}

QString PasswordDigest(const QString &APassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(APassword.toUtf8(), QCryptographicHash::Sha512).toHex());
}

} // namespace

int main(int argc, char **argv)
{
    QelIgnoreFileSizeSignal();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication LApp(argc, argv);
    QelRegisterInterpreterModules();
    QelRegisterDataModules();
    QelRegisterExchangeModules();
    // Grid segments show the owner-drawn grid.
    QelRegisterGridBody();
    TOptions LOptions;
    if (!ReadOptions(QCoreApplication::arguments(), LOptions)) {
        std::fprintf(stderr, "usage: qslrun [--ini FILE [--user NAME --password PW]] FILE"
                             "  (or - for standard input)\n");
        return 2;
    }
    QString LSource;
    try {
        if (!ReadSource(LOptions.Source, LSource)) {
            PrintLine(QStringLiteral("ERROR"), QStringLiteral("cannot read ") + LOptions.Source);
            return 1;
        }
    } catch (const EQelError &E) {
        PrintLine(QStringLiteral("ERROR"), E.Message());
        return 1;
    }

    // The process-wide caches before the data module, as in the client.
    struct TCaches {
        TCaches() { QelCreateCaches(); }
        ~TCaches() { QelFreeCaches(); }
    } caches;
    TQelDataLayer LDataLayer;
    // The data module's view of a shell without a window: no main window, no
    // login dialog to retry; error messages go to standard error.
    IQelShellServices LShell;
    TQelServiceRegistration<IQelShellServices> LShellRegistration(QelShellServicesSlot, LShell);
    std::unique_ptr<TdataMain> LData;
    if (!LOptions.Ini.isEmpty()) {
        const QString LIni = QFileInfo(LOptions.Ini).absoluteFilePath();
        // The settings file's folder stands for the program folder: the key
        // file and bare database file names are found beside it.
        LData = std::make_unique<TdataMain>(
            TdataMain::TPlaces{QFileInfo(LIni).absolutePath(), LIni, QString()});
        try {
            LShell.SetLoginValues(DefaultDbNumber(LIni), LOptions.User,
                                  PasswordDigest(LOptions.Password));
            LOptions.Password.fill(u' ');
            if (!LOptions.HasUser) {
                LData->InitWithoutLogin();
            } else if (!LData->Init()) {
                PrintLine(QStringLiteral("ERROR"), QStringLiteral("Login incorrect"));
                LData.reset();
                return 2;
            }
        } catch (const EQelError &E) {
            PrintLine(QStringLiteral("ERROR"),
                      StartupFailureText() + QStringLiteral(": ") + E.Message());
            LData.reset();
            return 1;
        }
    }

    int LResult = 0;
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
                ARoot.SetParentPanel(&panel);
            };
            root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), setup);
            root->ExecuteCode(QelSplitLines(LSource));
            RunQueue(*root);
        } catch (const EQelError &E) {
            PrintLine(QStringLiteral("ERROR"), E.Message());
            LResult = 1;
        } catch (const std::exception &E) {
            PrintLine(QStringLiteral("ERROR"), QString::fromUtf8(E.what()));
            LResult = 1;
        }
    }
    LData.reset();
    return LResult;
}
