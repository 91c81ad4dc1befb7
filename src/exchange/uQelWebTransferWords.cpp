// This file contains the "web" module's mail, FTP and SFTP words and
// functions (see uQelWebModule.h); the protocols are done by
// uQelMailClient, uQelFtpClient and uQelSftpClient.
//
// Every word reports a failure of its client as an "E" line with the
// word's own text ("#ftp_upload, not connected"), which ends the line.
#include "uQelWebModule.h"

#include "foQelDialog.h"
#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelCrypt.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelFormsServices.h"
#include "uQelFtpClient.h"
#include "uQelInterpreter.h"
#include "uQelMailClient.h"
#include "uQelMimeMessage.h"
#include "uQelSftpClient.h"
#include "uQelStringList.h"
#include "uQelTransferFiles.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Runs AStep; an EQelError of the clients becomes the root's "E" line (an
// error that an "E" line raised already passes on as it is).
template <class TStep>
void Guarded(TQelInterpreter &ARoot, TStep AStep)
{
    QString message;
    try {
        AStep();
        return;
    } catch (const EQelError &E) {
        if (E.Message().startsWith(QLatin1String("Error: ")))
            throw;
        message = E.Message();
    }
    if (message.endsWith(QLatin1String(", transfer aborted")))
        ARoot.SetProgressAborted(false);
    ARoot.LogError(message);
}

QString KeyFolder()
{
    return QDir::cleanPath(RootFolder().isEmpty() ? QDir::currentPath() : RootFolder()) +
           QStringLiteral("/key/");
}

bool IsDetails(const QString &AMode)
{
    return AMode == QLatin1String("det") || AMode == QLatin1String("details");
}

QString CrLfLines(const QStringList &ALines)
{
    QString text;
    for (const QString &line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The box about an unknown host key, through the dialog service.
bool AskTrust(const TQelHostKeyInfo &AInfo)
{
    const QString text = QStringLiteral("Server is not autheticated yet.\r\n"
                                        "Fingerprint for the server: ") +
                         AInfo.Md5Fingerprint + QStringLiteral(".\r\nkey length: ") +
                         QString::number(AInfo.Bits) +
                         QStringLiteral(" bits.\r\nDo you trust the connection?");
    return TfrmQelDialog::DialogYesNow(QStringLiteral("Confirmation"), text, QelMainWindow());
}

} // namespace

TQelWebModule::~TQelWebModule()
{
    FMailClient.reset();
    FFtpClient.reset();
    FSFtpClient.reset();
}

QString TQelWebModule::RemotePath(const QString &AWord, const QString &AName)
{
    const QString value = FindParamStringReplaced(AName, QString());
    QelRefuseLineBreaks(AWord, AName, value);
    return value;
}

QString TQelWebModule::LinePassword()
{
    const QString password = FindParamStringReplaced(QStringLiteral("pw"), QString());
    return FindParamBooleanReplaced(QStringLiteral("pwc"), false) ? QelDecrypt(password) : password;
}

// --- Mail. ---------------------------------------------------------------

void TQelWebModule::LogMailEvents()
{
    const QStringList events = FMailClient->TakeEvents();
    if (FEmailLog)
        for (const QString &event : events)
            FInter->DoLog(QStringLiteral("I"), event);
}

void TQelWebModule::CmdEmailInit(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#email_init");
    if (AModule.FMailClient) {
        AModule.FMailClient->Disconnect();
        AModule.LogMailEvents();
    } else {
        AModule.FMailClient = std::make_unique<TQelMailClient>();
    }
    Guarded(*AModule.FInter, [&] {
        TQelMailSettings &s = AModule.FMailClient->Settings;
        const QString host = AModule.FindParamStringReplaced(QStringLiteral("host"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("host"), host);
        int port = 25;
        QelSplitMailHost(host, s.Host, port);
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("port"), port);
        const QString tls =
            AModule.FindParamStringLower(QStringLiteral("tls"), QStringLiteral("itls"));
        if (tls == QLatin1String("dtls"))
            s.Tls = TQelMailTls::mtNone;
        else if (tls == QLatin1String("itls"))
            s.Tls = TQelMailTls::mtImplicit;
        else if (tls == QLatin1String("retls"))
            s.Tls = TQelMailTls::mtRequired;
        else if (tls == QLatin1String("aetls"))
            s.Tls = TQelMailTls::mtOptional;
        s.User = AModule.FindParamStringReplaced(QStringLiteral("usr"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("usr"), s.User);
        s.Password = AModule.LinePassword();
        s.Sasl = AModule.FindParamBooleanReplaced(QStringLiteral("sasl"), false);
        s.IgnoreServerCertificate = AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        AModule.FEmailLog = AModule.FindParamBooleanReplaced(QStringLiteral("log"), false);
    });
}

void TQelWebModule::CmdEmailSend(TQelWebModule &AModule, int)
{
    if (!AModule.FMailClient)
        AModule.FInter->LogError(QStringLiteral("#email_send, no #email_init"));
    auto text = [&AModule](const char *AName, const QString &ADefault = QString()) {
        return AModule.FindParamStringReplaced(QLatin1String(AName), ADefault);
    };
    TQelMailFields fields;
    fields.From = text("from");
    fields.ReplyTo = text("reply");
    fields.To = text("to");
    fields.Cc = text("cc");
    fields.Bcc = text("bcc");
    fields.Subject = text("subject");
    fields.Text = text("text");
    fields.ContentType = text("cy", fields.ContentType);
    fields.Charset = text("ccs", fields.Charset);
    fields.TransferEncoding = text("cte", fields.TransferEncoding);
    const int list = AModule.FindParamIntegerReplaced(QStringLiteral("fn_list"), 0);
    if (list > 0) {
        const TQelStringList *names = AModule.FInter->GetTextStringList(list);
        for (int i = 0; names && i < names->Count(); ++i)
            if (!names->Get(i).trimmed().isEmpty())
                fields.Attachments << names->Get(i).trimmed();
    } else {
        const int count = AModule.FindParamIntegerReplaced(QStringLiteral("cnt"), 0);
        for (int i = 1; i <= count; ++i)
            fields.Attachments << text(QStringLiteral("fn%1").arg(i).toLatin1().constData());
    }
    const bool toClipboard =
        AModule.FindParamBooleanReplaced(QStringLiteral("headers2clipboard"), false);
    QString failure;
    try {
        const TQelMimeMessage message = QelComposeMail(fields);
        if (toClipboard)
            QelClipboard().SetAsText(QString::fromUtf8(message.Headers));
        AModule.FMailClient->Send(message);
    } catch (const EQelError &E) {
        failure = E.Message();
    }
    AModule.LogMailEvents();
    if (AModule.FMailClient->LoginWithoutTls())
        AModule.FInter->DoLog(QStringLiteral("W"),
                              QStringLiteral("#email_send, login without TLS to ") +
                                  AModule.FMailClient->Settings.Host);
    if (!failure.isEmpty())
        AModule.FInter->LogError(failure);
}

void TQelWebModule::CmdEmailDisconnect(TQelWebModule &AModule, int)
{
    if (!AModule.FMailClient)
        return;
    AModule.FMailClient->Disconnect();
    AModule.LogMailEvents();
}

// --- FTP and FTPS. -------------------------------------------------------

TQelFtpClient &TQelWebModule::Ftp(const QString &AWord)
{
    if (!FFtpClient || !FFtpClient->Connected())
        FInter->LogError(AWord + QStringLiteral(", not connected"));
    return *FFtpClient;
}

void TQelWebModule::CmdFtpConnect(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_connect");
    if (!AModule.FFtpClient)
        AModule.FFtpClient = std::make_unique<TQelFtpClient>();
    AModule.FFtpClient->Disconnect();
    TQelFtpSettings s;
    Guarded(*AModule.FInter, [&] {
        s.Host = AModule.FindParamStringReplaced(QStringLiteral("host"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("host"), s.Host);
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("prt"), 21);
        const QString y = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
        s.Tls = y == QLatin1String("disable")    ? TQelFtpTls::ftNone
                : y == QLatin1String("implicit") ? TQelFtpTls::ftImplicit
                : y == QLatin1String("require")  ? TQelFtpTls::ftRequired
                                                 : TQelFtpTls::ftOptional;
        s.ProtectData = AModule.FindParamBooleanReplaced(QStringLiteral("crpt"), true);
        s.User = AModule.FindParamStringReplaced(QStringLiteral("usr"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("usr"), s.User);
        s.Password = AModule.LinePassword();
        QelRefuseLineBreaks(word, QStringLiteral("pw"), s.Password);
        s.Passive = AModule.FindParamBooleanReplaced(QStringLiteral("up"), false);
        s.IgnoreServerCertificate = AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        AModule.FFtpClient->Connect(word, s);
    });
    if (AModule.FFtpClient->LoginWithoutTls())
        AModule.FInter->DoLog(QStringLiteral("W"),
                              word + QStringLiteral(", login without TLS to ") + s.Host);
}

void TQelWebModule::CmdFtpDisconnect(TQelWebModule &AModule, int)
{
    if (AModule.FFtpClient)
        AModule.FFtpClient->Disconnect();
}

void TQelWebModule::CmdFtpUpload(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_upload");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.FindParamStringReplaced(QStringLiteral("src"), QString());
        const QString dst = AModule.RemotePath(word, QStringLiteral("dst"));
        ftp.Upload(word, src, dst, QelTransferMeter(*AModule.FInter, word));
    });
}

void TQelWebModule::CmdFtpDownload(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_download");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.RemotePath(word, QStringLiteral("src"));
        const QString dst = AModule.FindParamStringReplaced(QStringLiteral("dst"), QString());
        const bool noReplace = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
        ftp.Download(word, src, dst, noReplace, QelTransferMeter(*AModule.FInter, word));
    });
}

void TQelWebModule::CmdFtpRename(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_rename");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.RemotePath(word, QStringLiteral("src"));
        ftp.Rename(word, src, AModule.RemotePath(word, QStringLiteral("dst")));
    });
}

void TQelWebModule::CmdFtpDelete(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_delete");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter,
            [&] { ftp.Delete(word, AModule.RemotePath(word, QStringLiteral("fn"))); });
}

void TQelWebModule::CmdFtpMkdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_mkdir");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter,
            [&] { ftp.MakeDir(word, AModule.RemotePath(word, QStringLiteral("n"))); });
}

void TQelWebModule::CmdFtpRemdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_remdir");
    TQelFtpClient &ftp = AModule.Ftp(word);
    Guarded(*AModule.FInter,
            [&] { ftp.RemoveDir(word, AModule.RemotePath(word, QStringLiteral("n"))); });
}

void TQelWebModule::CmdFtpChgdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_chgdir");
    TQelFtpClient &ftp = AModule.Ftp(word);
    const bool up =
        AModule.FindParamStringLower(QStringLiteral("y"), QString()) == QLatin1String("up");
    Guarded(*AModule.FInter, [&] {
        ftp.ChangeDir(word, up, up ? QString() : AModule.RemotePath(word, QStringLiteral("n")));
    });
}

QString TQelWebModule::FnFtpSize(TQelWebModule &AModule, const QString &,
                                 const QStringList &AParams)
{
    const QString name = QStringLiteral("$FTP_SIZE");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("-1");
    TQelFtpClient &ftp = AModule.Ftp(name);
    qint64 size = -1;
    Guarded(*AModule.FInter, [&] {
        QelRefuseLineBreaks(name, QStringLiteral("file"), AParams.at(0));
        size = ftp.Size(name, AParams.at(0));
    });
    return QString::number(size);
}

QString TQelWebModule::FnFtpList(TQelWebModule &AModule, const QString &,
                                 const QStringList &AParams)
{
    const QString name = QStringLiteral("$FTP_LIST");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("param 1 missing");
    TQelFtpClient &ftp = AModule.Ftp(name);
    QStringList lines;
    Guarded(*AModule.FInter, [&] {
        const QString path = AParams.at(0).toLower();
        QelRefuseLineBreaks(name, QStringLiteral("path"), path);
        lines = ftp.List(name, path, AParams.size() > 1 && IsDetails(AParams.at(1).toLower()));
    });
    return CrLfLines(lines);
}

// --- SFTP. ---------------------------------------------------------------

TQelSftpClient &TQelWebModule::Sftp(const QString &AWord)
{
    if (!FSFtpClient || !FSFtpClient->Connected())
        FInter->LogError(AWord + QStringLiteral(", not connected"));
    return *FSFtpClient;
}

// The private key named by the line in the key folder; "Private key can not
// be empty" for a missing file or a name with a folder in it.
QString TQelWebModule::PrivateKeyFile(const QString &AKeyFolder)
{
    const QString name = FindParamStringReplaced(QStringLiteral("private"), QString());
    const QString file = AKeyFolder + name;
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name == QLatin1String("..") || !QFileInfo(file).isFile())
        FInter->LogError(QStringLiteral("Private key can not be empty"));
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) == 0 && (info.st_mode & 077))
        FInter->DoLog(QStringLiteral("W"), QStringLiteral("#sftp_connect, private key ") + name +
                                               QStringLiteral(" is readable by others"));
    return file;
}

void TQelWebModule::CmdSftpConnect(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_connect");
    AModule.FSFtpConnectAlwaysValidate =
        AModule.FindParamBooleanReplaced(QStringLiteral("av"), false);
    if (!AModule.FSFtpClient)
        AModule.FSFtpClient = std::make_unique<TQelSftpClient>();
    AModule.FSFtpClient->Disconnect();
    TQelSftpSettings s;
    Guarded(*AModule.FInter, [&] {
        s.KeyFolder = KeyFolder();
        s.AcceptAnyKey = AModule.FSFtpConnectAlwaysValidate;
        s.Host = AModule.FindParamStringReplaced(QStringLiteral("host"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("host"), s.Host);
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("prt"), 22);
        s.User = AModule.FindParamStringReplaced(QStringLiteral("usr"), QString());
        QelRefuseLineBreaks(word, QStringLiteral("usr"), s.User);
        const QString y = AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("pw"));
        if (y == QLatin1String("pw"))
            AModule.FSFtpPublicKey = false;
        else if (y == QLatin1String("pk"))
            AModule.FSFtpPublicKey = true;
        if (AModule.FSFtpPublicKey) {
            s.Auth = TQelSshAuth::saPublicKey;
            s.PrivateKeyFile = AModule.PrivateKeyFile(s.KeyFolder);
        } else {
            s.Password = AModule.LinePassword();
        }
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        s.KeyExchange = QelKeyExchangeList(
            AModule.FindParamStringLower(QStringLiteral("kea"), QStringLiteral("standard")));
        AModule.FSFtpClient->Connect(word, s, &AskTrust);
    });
    for (const QString &warning : AModule.FSFtpClient->TakeWarnings())
        AModule.FInter->DoLog(QStringLiteral("W"), warning);
}

void TQelWebModule::CmdSftpDisconnect(TQelWebModule &AModule, int)
{
    if (AModule.FSFtpClient)
        AModule.FSFtpClient->Disconnect();
}

void TQelWebModule::CmdSftpUpload(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_upload");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.FindParamStringReplaced(QStringLiteral("src"), QString());
        const QString dst = AModule.RemotePath(word, QStringLiteral("dst"));
        const bool noReplace = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
        sftp.Upload(word, src, dst, noReplace, QelTransferMeter(*AModule.FInter, word));
    });
}

void TQelWebModule::CmdSftpDownload(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_download");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.RemotePath(word, QStringLiteral("src"));
        const QString dst = AModule.FindParamStringReplaced(QStringLiteral("dst"), QString());
        const bool noReplace = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
        sftp.Download(word, src, dst, noReplace, QelTransferMeter(*AModule.FInter, word));
    });
}

void TQelWebModule::CmdSftpRename(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_rename");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.RemotePath(word, QStringLiteral("src"));
        sftp.Rename(word, src, AModule.RemotePath(word, QStringLiteral("dst")));
    });
}

void TQelWebModule::CmdSftpDelete(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_delete");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter,
            [&] { sftp.Delete(word, AModule.RemotePath(word, QStringLiteral("fn"))); });
}

void TQelWebModule::CmdSftpMkdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_mkdir");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter,
            [&] { sftp.MakeDir(word, AModule.RemotePath(word, QStringLiteral("n"))); });
}

void TQelWebModule::CmdSftpRemdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_remdir");
    TQelSftpClient &sftp = AModule.Sftp(word);
    Guarded(*AModule.FInter,
            [&] { sftp.RemoveDir(word, AModule.RemotePath(word, QStringLiteral("n"))); });
}

void TQelWebModule::CmdSftpChgdir(TQelWebModule &AModule, int)
{
    AModule.FInter->DoLog(QStringLiteral("W"),
                          QStringLiteral("#sftp_chgdir changes nothing: paths stay relative to "
                                         "the login folder"));
}

QString TQelWebModule::FnSftpSize(TQelWebModule &AModule, const QString &,
                                  const QStringList &AParams)
{
    const QString name = QStringLiteral("$SFTP_SIZE");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("-1");
    TQelSftpClient &sftp = AModule.Sftp(name);
    qint64 size = -1;
    Guarded(*AModule.FInter, [&] {
        QelRefuseLineBreaks(name, QStringLiteral("file"), AParams.at(0));
        size = sftp.Size(name, AParams.at(0));
    });
    return QString::number(size);
}

QString TQelWebModule::FnSftpList(TQelWebModule &AModule, const QString &,
                                  const QStringList &AParams)
{
    const QString name = QStringLiteral("$SFTP_LIST");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("param 1 missing");
    TQelSftpClient &sftp = AModule.Sftp(name);
    QStringList lines;
    Guarded(*AModule.FInter, [&] {
        QelRefuseLineBreaks(name, QStringLiteral("path"), AParams.at(0));
        lines = sftp.List(name, AParams.at(0), AParams.size() > 1 && IsDetails(AParams.at(1)));
    });
    return CrLfLines(lines);
}
