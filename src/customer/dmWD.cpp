// This file contains the customer module's data module (see dmWD.h).
#include "dmWD.h"

#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelIdleStep.h"
#include "uQelInterpreter.h"
#include "uQelError.h"
#include "uStringIniFile.h"

namespace {

// Turns the main settings file into two connections: HTTP posts to the document server and a bound
// directory client. InitWD fills the fields that Post and Directory read, so it has to run before
// them. Both connection objects are made at first use and kept, and the directory client is
// replaced when it no longer fits the settings asked for.
const QString CSectionWd = QStringLiteral("qm_wd");
const QString CSectionLdap = QStringLiteral("qm_ldap");
const QString CAccept =
    QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");

// An empty stored value means that no password is set and skips QelDecrypt.
QString Deciphered(const QString &AStored)
{
    return AStored.isEmpty() ? QString() : QelDecrypt(AStored);
}

} // namespace

TdataWD::TdataWD() = default;
TdataWD::~TdataWD() = default;

void TdataWD::InitWD()
{
    TStringIniFile *ini = QelRequireDataMain().Ini();
    if (!ini)
        return;
    auto wd = [&](const char *AKey) {
        return ini->ReadString(CSectionWd, QString::fromLatin1(AKey), QString());
    };
    auto ldap = [&](const char *AKey) {
        return ini->ReadString(CSectionLdap, QString::fromLatin1(AKey), QString());
    };
    FPassword = Deciphered(wd("Password"));
    FBaseUrl = wd("BaseUrl");
    FUser = wd("User");
    FDocumentRoot = wd("DocumentRoot");
    FAllowPlainHttp = ini->ReadBoolJN(CSectionWd, QStringLiteral("AllowPlainHttp"), false);
    FPlainWarned = false;
    FLdap.Uri = ldap("Uri");
    FLdapBase = ldap("Base");
    // TQelLdapClient::Connect compares the bind name exactly with lower-case words, so "Simple"
    // has to become "simple" here.
    FLdap.Bind = ldap("Bind").toLower();
    if (FLdap.Bind.isEmpty())
        FLdap.Bind = QStringLiteral("gssapi");
    FLdap.User = ldap("User");
    FLdap.Password = Deciphered(ldap("Password"));
    FLdap.CaFile = ldap("CaFile");
    FLdap.TimeLimitSeconds = ini->ReadInteger(CSectionLdap, QStringLiteral("TimeLimit"), 30);
    // Zero or a negative number falls back to 30 seconds as well, not just a missing entry.
    if (FLdap.TimeLimitSeconds <= 0)
        FLdap.TimeLimitSeconds = 30;
    // ServesFor compares neither password nor CaFile, so a client opened with the old settings has
    // to go here for changed ones to take effect.
    FDirectory.reset();
}

QString TdataWD::JoinUrl(const QString &ABase, const QString &AResource)
{
    QString base = ABase;
    while (base.endsWith(u'/'))
        base.chop(1);
    QString resource = AResource;
    while (resource.startsWith(u'/'))
        resource.remove(0, 1);
    return base + u'/' + resource;
}

TQelHttpAnswer TdataWD::Post(const QString &AResource, const QByteArray &ABody,
                             TQelInterpreter &AWarn)
{
    if (FBaseUrl.isEmpty())
        throw EQelError(QStringLiteral("qm_wd: no BaseUrl in [qm_wd]"));
    const bool https = FBaseUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const bool http = FBaseUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    // Checked before the Authorization header is built; any scheme but these two is refused,
    // whatever AllowPlainHttp says.
    if (!https && !(http && FAllowPlainHttp))
        throw EQelError(QStringLiteral("qm_wd: the document server needs an https:// address: ") +
                        QelHttpMaskedUrl(FBaseUrl));
    if (http && !FPlainWarned) {
        FPlainWarned = true;
        AWarn.DoLog(QStringLiteral("W"), QStringLiteral("qm_wd: password sent over plain HTTP"));
    }
    TQelHttpRequest request;
    request.Url = JoinUrl(FBaseUrl, AResource);
    request.Method = TQelHttpMethod::hmPost;
    request.TimeOutSeconds = 5;
    request.Accept = CAccept;
    request.ContentType = QStringLiteral("application/json");
    request.HasBody = true;
    request.Body = ABody;
    const QByteArray pair = (FUser + u':' + FPassword).toUtf8();
    request.Headers.append({QStringLiteral("Authorization"),
                            QStringLiteral("Basic ") + QString::fromLatin1(pair.toBase64())});
    request.Idle = [&AWarn] { return QelIdleStep(AWarn); };
    if (!FHttp)
        FHttp = std::make_unique<TQelHttpClient>();
    // Only Ok is looked at here; whatever else the answer reports is for the caller to judge.
    TQelHttpAnswer answer = FHttp->Perform(request);
    if (!answer.Ok)
        throw EQelError(answer.Error);
    return answer;
}

TQelLdapClient &TdataWD::Directory(const QString &AHost, TQelInterpreter &ARoot)
{
    TQelLdapSettings settings = FLdap;
    if (settings.Uri.isEmpty())
        settings.Uri = QStringLiteral("ldap://") + AHost;
    // With Uri empty, "host" and "host:389" reach the same client, since ServesFor fills in the
    // default port.
    if (!FDirectory || !FDirectory->ServesFor(settings)) {
        FDirectory.reset();
        auto client = std::make_unique<TQelLdapClient>();
        // Connect already waits for the server, so the idle step has to be set before it.
        // FDirectory takes the client only after the bind, so a failed one is not kept.
        client->SetIdle([&ARoot] { return QelIdleStep(ARoot); });
        client->Connect(settings);
        FDirectory = std::move(client);
    }
    // A kept client still holds the step of an earlier caller's interpreter; it must run the one
    // of the present caller.
    FDirectory->SetIdle([&ARoot] { return QelIdleStep(ARoot); });
    return *FDirectory;
}

TdataWD &QelRequireDataWD()
{
    // The cast gives null both for an empty slot and for a service of another class, so one test
    // covers the two.
    IQelCustomerServices *service = QelCustomerServicesSlot.Get();
    auto *wd = dynamic_cast<TdataWD *>(service);
    if (!wd)
        throw EQelError(QStringLiteral("qm: customer data module not linked"));
    return *wd;
}
