/*
 * Brings up and takes down the client's data side for programs without a window, and reads their
 * command line and script text. Member order sets the lifetimes: caches, data layer, the
 * registered shell and, once Start runs, the data module, with teardown in reverse. Start makes
 * the settings path absolute, puts the login values into FShell and then starts with or without a
 * login; a reported failure drops the data module again, so Started() is false. The two readers
 * share no state with the session and return false for a usage or open error.
 */
#include "uRunnerSession.h"

#include "dmMain.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uStringIniFile.h"
#include "uQelStartup.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The database number the login dialog would preselect: [DB] "default".
int DefaultDbNumber(const QString &AIni)
{
    // A missing, zero or negative entry selects database 1: 4 stays 4, while 0 and -3 both become
    // 1.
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

// The caches are a member of their own because members are built before the constructor's body
// runs; as the first member they exist before the data layer and outlive it.
TRunnerSession::TCaches::TCaches()
{
    QelCreateCaches();
}
TRunnerSession::TCaches::~TCaches()
{
    QelFreeCaches();
}

// The caches come before the data layer, as in the client.
TRunnerSession::TRunnerSession()
    : FDataLayer(std::make_unique<TQelDataLayer>()),
      FShellRegistration(QelShellServicesSlot, FShell)
{
}

TRunnerSession::~TRunnerSession()
{
    Stop();
}

TRunnerSession::TStart TRunnerSession::Start(const QString &AIni, bool AHasUser,
                                             const QString &AUser, QString &APassword,
                                             QString &AError)
{
    // The folder is derived from this path, so it is made absolute first: "a.ini" run in /work
    // gives the folder /work.
    const QString ini = QFileInfo(AIni).absoluteFilePath();
    FData = std::make_unique<TdataMain>(
        TdataMain::TPlaces{QFileInfo(ini).absolutePath(), ini, QString()});
    try {
        FShell.SetLoginValues(DefaultDbNumber(ini), AUser, PasswordDigest(APassword));
        APassword.fill(u' ');
        if (!AHasUser) {
            FData->InitWithoutLogin();
        } else if (!FData->Init()) {
            AError = QStringLiteral("Login incorrect");
            FData.reset();
            return rsLoginIncorrect;
        }
    } catch (const EQelError &E) {
        AError = StartupFailureText() + QStringLiteral(": ") + E.Message();
        FData.reset();
        return rsFailed;
    }
    return rsStarted;
}

void TRunnerSession::Stop()
{
    FData.reset();
}

bool ReadRunnerOptions(const QStringList &AArgs, const QStringList &AFlags,
                       TRunnerOptions &AOptions, const QStringList &ARepeated)
{
    for (int i = 1; i < AArgs.size(); ++i) {
        const QString &arg = AArgs.at(i);
        // Takes the argument after the option and moves i onto it, so the loop does not see it
        // again. With "--ini a.ini s.qsl", i goes from 1 to 2, and the next round reads s.qsl as
        // the file.
        auto value = [&](QString &ATarget) {
            if (i + 1 >= AArgs.size())
                return false;
            ATarget = AArgs.at(++i);
            return true;
        };
        QString repeated;
        if (AFlags.contains(arg)) {
            AOptions.Flags << arg;
        } else if (ARepeated.contains(arg)) {
            if (!value(repeated))
                return false;
            AOptions.Repeated[arg] << repeated;
        } else if (arg == u"--ini") {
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
        } else if (AOptions.File.isEmpty()) {
            AOptions.File = arg;
        } else {
            return false;
        }
    }
    // The Has flags are compared rather than the texts, so an empty password counts as given.
    if (AOptions.File.isEmpty() || AOptions.HasUser != AOptions.HasPassword)
        return false;
    return AOptions.Ini.isEmpty() ? !AOptions.HasUser : true;
}

bool ReadRunnerFile(const QString &APath, qint64 AMaxBytes, QString &AText)
{
    QFile file;
    const bool open = APath == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(APath), file.open(QIODevice::ReadOnly));
    if (!open)
        return false;
    // Read in chunks: a device such as /dev/zero or a stream has no end.
    QByteArray bytes;
    if (!file.isSequential())
        bytes.reserve(qMin(file.size(), AMaxBytes));
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throw EQelError(QStringLiteral("cannot read ") + APath);
        if (n == 0)
            break;
        // Checked before appending, so the buffer never exceeds the limit; exactly AMaxBytes bytes
        // still pass.
        if (bytes.size() + n > AMaxBytes)
            throw EQelError(QStringLiteral("the script is larger than ") +
                            QString::number(AMaxBytes / (1024 * 1024)) + QStringLiteral(" MB: ") +
                            APath);
        bytes.append(chunk, n);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    AText = decoder.decode(bytes);
    if (AText.startsWith(QChar(0xFEFF)))
        AText.remove(0, 1);
    return true;
}
