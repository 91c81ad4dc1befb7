#include "uRunnerSession.h"

#include "dmMain.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uStringIniFile.h"
#include "uQelStartup.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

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

TRunnerSession::TCaches::TCaches() { QelCreateCaches(); }
TRunnerSession::TCaches::~TCaches() { QelFreeCaches(); }

// The caches come before the data layer, as in the client.
TRunnerSession::TRunnerSession()
    : FDataLayer(std::make_unique<TQelDataLayer>()), FShellRegistration(QelShellServicesSlot, FShell)
{
}

TRunnerSession::~TRunnerSession() { Stop(); }

TRunnerSession::TStart TRunnerSession::Start(const QString &AIni, bool AHasUser,
                                             const QString &AUser, QString &APassword,
                                             QString &AError)
{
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

void TRunnerSession::Stop() { FData.reset(); }
