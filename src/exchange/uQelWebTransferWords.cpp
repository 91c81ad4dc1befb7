// This file contains the "web" module's mail, FTP and SFTP words and
// functions with their rows of the module's table (see uQelWebModule.h);
// the protocols are done by uQelMailClient, uQelFtpClient and
// uQelSftpClient.
//
// The FTP and SFTP words that do the same on either connection are one
// handler each, a template over the family the row names:
//
//     {"#ftp_delete", ..., &CmdTransferDelete<Ftp>}    on FFtpClient
//     {"#sftp_delete", ..., &CmdTransferDelete<Sftp>}  on FSFtpClient
//
// The family gives the client and the names ("#ftp_" + "delete"); the
// connect words and the folder change are the family's own.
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
    // The text is kept outside the try block, so the reporting below runs after the caught
    // exception is finished, and the error that LogError raises starts on its own.
    QString message;
    try {
        AStep();
        return;
    } catch (const EQelError &E) {
        // The prefix "Error: " marks an error that an "E" line has already raised, for instance by
        // a LogError inside AStep. It is rethrown unchanged, otherwise the same failure would be
        // logged twice.
        if (E.Message().startsWith(QLatin1String("Error: ")))
            throw;
        message = E.Message();
    }
    // An aborted transfer is recognised by the end of its message alone. The abort flag of the
    // interpreter is cleared before LogError, because LogError ends the line and nothing after it
    // would run.
    if (message.endsWith(QLatin1String(", transfer aborted")))
        ARoot.SetProgressAborted(false);
    ARoot.LogError(message);
}

// Folder of the private keys, with a trailing slash so that a file name can be appended directly.
// A root of "/srv/app/" is cleaned to "/srv/app" and gives "/srv/app/key/"; an empty root falls
// back to the current folder.
QString KeyFolder()
{
    return QDir::cleanPath(RootFolder().isEmpty() ? QDir::currentPath() : RootFolder()) +
           QStringLiteral("/key/");
}

// The comparison is case-sensitive. "DET" therefore counts only where the caller has lower-cased
// the parameter first, which FnTransferList does for the FTP family.
bool IsDetails(const QString &AMode)
{
    return AMode == QLatin1String("det") || AMode == QLatin1String("details");
}

// Each line gets its own CR LF, the last one included: "a" and "b" give "a\r\nb\r\n", and an empty
// list gives an empty text.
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

// Defined here because the header only forward-declares the client classes, and deleting through
// the unique_ptr members needs the complete types. The explicit resets end the clients in the
// order mail, FTP, SFTP; without them the members would go in reverse order of declaration.
TQelWebModule::~TQelWebModule()
{
    FMailClient.reset();
    FFtpClient.reset();
    FSFtpClient.reset();
}

// The check looks at the value after replacement, so a line break that comes in through a replaced
// part is caught too. Callers run this inside Guarded, which turns an EQelError into the "E" line
// of the word.
QString TQelWebModule::SingleLineParam(const QString &AWord, const QString &AName)
{
    const QString value = FindParamStringReplaced(AName, QString());
    QelRefuseLineBreaks(AWord, AName, value);
    return value;
}

// The result is not checked for line breaks. A caller that sends it as part of a line protocol has
// to check the returned text itself, as CmdFtpConnect does.
QString TQelWebModule::LinePassword()
{
    const QString password = FindParamStringReplaced(QStringLiteral("pw"), QString());
    return FindParamBooleanReplaced(QStringLiteral("pwc"), false) ? QelDecrypt(password) : password;
}

// --- Mail. ---------------------------------------------------------------

void TQelWebModule::LogMailEvents()
{
    // The events are taken from the client before FEmailLog is looked at, so they are fetched even
    // when logging is off.
    const QStringList events = FMailClient->TakeEvents();
    if (FEmailLog)
        for (const QString &event : events)
            FInter->DoLog(QStringLiteral("I"), event);
}

// Fills the settings of the mail client and makes no connection itself. The client object is
// reused by later calls, so its Settings carry over from one "#email_init" to the next, and a
// failure halfway leaves the fields read so far already changed.
void TQelWebModule::CmdEmailInit(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#email_init");
    if (AModule.FMailClient) {
        // The former session is closed and its events are logged first, while FEmailLog still
        // holds the choice of the former "#email_init"; the new value is read at the very end.
        AModule.FMailClient->Disconnect();
        AModule.LogMailEvents();
    } else {
        AModule.FMailClient = std::make_unique<TQelMailClient>();
    }
    Guarded(*AModule.FInter, [&] {
        TQelMailSettings &s = AModule.FMailClient->Settings;
        const QString host = AModule.SingleLineParam(word, QStringLiteral("host"));
        // Three sources in rising priority: 25, then whatever QelSplitMailHost leaves in port,
        // then a port= on the line.
        int port = 25;
        QelSplitMailHost(host, s.Host, port);
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("port"), port);
        // A missing tls counts as "itls" and gives mtImplicit. A word outside the four known ones
        // changes nothing, so s.Tls keeps the value of the previous "#email_init", or the initial
        // one of a new client.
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
        s.User = AModule.SingleLineParam(word, QStringLiteral("usr"));
        s.Password = AModule.LinePassword();
        s.Sasl = AModule.FindParamBooleanReplaced(QStringLiteral("sasl"), false);
        s.IgnoreServerCertificate = AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        AModule.FEmailLog = AModule.FindParamBooleanReplaced(QStringLiteral("log"), false);
    });
}

// Collects the fields, composes the message and sends it. Guarded is not used here because a
// failure has to wait until the events of the client and the TLS warning are logged.
void TQelWebModule::CmdEmailSend(TQelWebModule &AModule, int)
{
    // LogError ends the line, and the code below relies on that: it uses FMailClient without
    // another test.
    if (!AModule.FMailClient)
        AModule.FInter->LogError(QStringLiteral("#email_send, no #email_init"));
    // Reads one replaced parameter. For cy, ccs and cte the default passed in is the initial value
    // of the field itself, so leaving the parameter out keeps what TQelMailFields starts with.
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
    // A positive fn_list wins, and cnt and the fn parameters are then not read at all. The names
    // are trimmed and blank entries are dropped; a list number without a list gives no
    // attachments.
    const int list = AModule.FindParamIntegerReplaced(QStringLiteral("fn_list"), 0);
    if (list > 0) {
        const TQelStringList *names = AModule.FInter->GetTextStringList(list);
        for (int i = 0; names && i < names->Count(); ++i)
            if (!names->Get(i).trimmed().isEmpty())
                fields.Attachments << names->Get(i).trimmed();
    } else {
        // With cnt=2 the parameters fn1 and fn2 are read, counting from 1. Unlike the list above,
        // the names are added as they are, without trimming and without dropping empty ones. A
        // count of 0 or less adds nothing.
        const int count = AModule.FindParamIntegerReplaced(QStringLiteral("cnt"), 0);
        for (int i = 1; i <= count; ++i)
            fields.Attachments << text(QStringLiteral("fn%1").arg(i).toLatin1().constData());
    }
    const bool toClipboard =
        AModule.FindParamBooleanReplaced(QStringLiteral("headers2clipboard"), false);
    // Holds the error text until the logging below is done, since LogError would end the line
    // before it.
    QString failure;
    try {
        // Composing stands inside the try as well, so its errors take the same way as those of
        // Send. The headers go to the clipboard before sending and are there even when the sending
        // fails.
        const TQelMimeMessage message = QelComposeMail(fields);
        if (toClipboard)
            QelClipboard().SetAsText(QString::fromUtf8(message.Headers));
        AModule.FMailClient->Send(message);
    } catch (const EQelError &E) {
        failure = E.Message();
    }
    AModule.LogMailEvents();
    // Logged whether or not the message went out, because the login may have taken place before
    // the failure.
    if (AModule.FMailClient->LoginWithoutTls())
        AModule.FInter->DoLog(QStringLiteral("W"),
                              QStringLiteral("#email_send, login without TLS to ") +
                                  AModule.FMailClient->Settings.Host);
    // Has to stay the last step, as LogError does not return here.
    if (!failure.isEmpty())
        AModule.FInter->LogError(failure);
}

// Without an earlier "#email_init" this does nothing and reports nothing. The client object stays,
// together with its settings, so a later "#email_send" still passes its test for a client.
void TQelWebModule::CmdEmailDisconnect(TQelWebModule &AModule, int)
{
    if (!AModule.FMailClient)
        return;
    AModule.FMailClient->Disconnect();
    AModule.LogMailEvents();
}

// --- The words both transfer families share. -------------------------------

// What the shared handlers know of a family besides its client's class: the
// member that holds the client, the names of its words and functions, and
// the two places where the words of the families read their lines apart.
struct TQelWebModule::TFtpFamily {
    using TClient = TQelFtpClient;
    // A pointer to the member, not to a client: the handlers apply it to the module they are
    // given, so the right client is chosen at compile time and a client created later is still
    // found.
    static constexpr auto KClient = &TQelWebModule::FFtpClient;
    static constexpr char KWordPrefix[] = "#ftp_";
    static constexpr char KFunctionPrefix[] = "$FTP_";
    // "#ftp_upload" has no ie: STOR writes the server file anew.
    static constexpr bool KUploadReadsIe = false;
    // "$FTP_LIST" lower-cases its path and its mode.
    static constexpr bool KListLowerCase = true;
};

// Must offer the same names as TFtpFamily, since the handler templates are compiled against both.
// The two bool constants select the code that differs.
struct TQelWebModule::TSftpFamily {
    using TClient = TQelSftpClient;
    static constexpr auto KClient = &TQelWebModule::FSFtpClient;
    static constexpr char KWordPrefix[] = "#sftp_";
    static constexpr char KFunctionPrefix[] = "$SFTP_";
    static constexpr bool KUploadReadsIe = true;
    static constexpr bool KListLowerCase = false;
};

namespace {

// "#ftp_" + "upload".
template <class TFamily>
QString FamilyWord(const char *AName)
{
    // The result is used in messages and passed to the client. The table spells its names out in
    // full, so prefix and name must add up to the name in the row.
    return QLatin1String(TFamily::KWordPrefix) + QLatin1String(AName);
}

// "$FTP_" + "SIZE".
template <class TFamily>
QString FamilyFunction(const char *AName)
{
    return QLatin1String(TFamily::KFunctionPrefix) + QLatin1String(AName);
}

} // namespace

// A client that was never created and one that is no longer connected give the same message. The
// dereference at the end depends on LogError not returning, so the handlers may use the reference
// without a test of their own.
template <class TFamily>
typename TFamily::TClient &TQelWebModule::Connection(const QString &AWord)
{
    const std::unique_ptr<typename TFamily::TClient> &client = this->*TFamily::KClient;
    if (!client || !client->Connected())
        FInter->LogError(AWord + QStringLiteral(", not connected"));
    return *client;
}

// Does not go through Connection, so disconnecting before any connect is no error. The client
// object is kept for the next connect word.
template <class TFamily>
void TQelWebModule::CmdTransferDisconnect(TQelWebModule &AModule, int)
{
    if (const auto &client = AModule.*TFamily::KClient)
        client->Disconnect();
}

// Only dst is held to a single line, because it names the file on the server; src is a local path.
// For the download the two roles are swapped.
template <class TFamily>
void TQelWebModule::CmdTransferUpload(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("upload");
    auto &client = AModule.Connection<TFamily>(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.FindParamStringReplaced(QStringLiteral("src"), QString());
        const QString dst = AModule.SingleLineParam(word, QStringLiteral("dst"));
        // The Upload methods of the two clients take different arguments. With if constexpr only
        // the branch that fits the family is compiled; a plain if would need both calls to be
        // valid for either client.
        if constexpr (TFamily::KUploadReadsIe) {
            const bool noReplace = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
            client.Upload(word, src, dst, noReplace, QelTransferMeter(*AModule.FInter, word));
        } else {
            client.Upload(word, src, dst, QelTransferMeter(*AModule.FInter, word));
        }
    });
}

// Here src is the server file and gets the single-line check, while dst is local. Both families
// read ie, which is off unless the line names it.
template <class TFamily>
void TQelWebModule::CmdTransferDownload(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("download");
    auto &client = AModule.Connection<TFamily>(word);
    Guarded(*AModule.FInter, [&] {
        const QString src = AModule.SingleLineParam(word, QStringLiteral("src"));
        const QString dst = AModule.FindParamStringReplaced(QStringLiteral("dst"), QString());
        const bool noReplace = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
        client.Download(word, src, dst, noReplace, QelTransferMeter(*AModule.FInter, word));
    });
}

template <class TFamily>
void TQelWebModule::CmdTransferRename(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("rename");
    auto &client = AModule.Connection<TFamily>(word);
    Guarded(*AModule.FInter, [&] {
        // Read into a variable before the call, since C++ leaves the order in which arguments are
        // evaluated open. This way a bad src is reported before a bad dst.
        const QString src = AModule.SingleLineParam(word, QStringLiteral("src"));
        client.Rename(word, src, AModule.SingleLineParam(word, QStringLiteral("dst")));
    });
}

template <class TFamily>
void TQelWebModule::CmdTransferDelete(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("delete");
    auto &client = AModule.Connection<TFamily>(word);
    // The parameter is read inside the guarded step, so a refused name and a failure of the client
    // end in the same kind of "E" line.
    Guarded(*AModule.FInter,
            [&] { client.Delete(word, AModule.SingleLineParam(word, QStringLiteral("fn"))); });
}

// The folder name is in n, as for the remdir word, whereas the delete word takes its file from fn.
template <class TFamily>
void TQelWebModule::CmdTransferMkdir(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("mkdir");
    auto &client = AModule.Connection<TFamily>(word);
    Guarded(*AModule.FInter,
            [&] { client.MakeDir(word, AModule.SingleLineParam(word, QStringLiteral("n"))); });
}

template <class TFamily>
void TQelWebModule::CmdTransferRemdir(TQelWebModule &AModule, int)
{
    const QString word = FamilyWord<TFamily>("remdir");
    auto &client = AModule.Connection<TFamily>(word);
    Guarded(*AModule.FInter,
            [&] { client.RemoveDir(word, AModule.SingleLineParam(word, QStringLiteral("n"))); });
}

// A missing or empty file name gives "-1" before the connection is looked at, so it is no error
// even when not connected. A failure of the client does not come back as "-1": Guarded ends the
// line with an "E" first.
template <class TFamily>
QString TQelWebModule::FnTransferSize(TQelWebModule &AModule, const QString &,
                                      const QStringList &AParams)
{
    const QString name = FamilyFunction<TFamily>("SIZE");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("-1");
    auto &client = AModule.Connection<TFamily>(name);
    qint64 size = -1;
    Guarded(*AModule.FInter, [&] {
        // Function parameters do not pass through SingleLineParam, so the check is made here by
        // hand, inside Guarded for the same error handling.
        QelRefuseLineBreaks(name, QStringLiteral("file"), AParams.at(0));
        size = client.Size(name, AParams.at(0));
    });
    return QString::number(size);
}

// A missing path is answered with a text instead of an error, and without needing a connection.
// Otherwise the result is one line per entry as CrLfLines joins them, empty for an empty list.
template <class TFamily>
QString TQelWebModule::FnTransferList(TQelWebModule &AModule, const QString &,
                                      const QStringList &AParams)
{
    const QString name = FamilyFunction<TFamily>("LIST");
    if (AParams.isEmpty() || AParams.at(0).isEmpty())
        return QStringLiteral("param 1 missing");
    auto &client = AModule.Connection<TFamily>(name);
    // $FTP_LIST(Pub,DET) asks for "pub" with details. $SFTP_LIST(Pub,DET) asks for "Pub" without
    // them, because "DET" stays in capitals and IsDetails does not match it.
    auto asRead = [](const QString &AParam) {
        return TFamily::KListLowerCase ? AParam.toLower() : AParam;
    };
    QStringList lines;
    Guarded(*AModule.FInter, [&] {
        const QString path = asRead(AParams.at(0));
        QelRefuseLineBreaks(name, QStringLiteral("path"), path);
        lines = client.List(name, path, AParams.size() > 1 && IsDetails(asRead(AParams.at(1))));
    });
    return CrLfLines(lines);
}

// --- FTP and FTPS: the connect and the current folder. ----------------------

void TQelWebModule::CmdFtpConnect(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_connect");
    if (!AModule.FFtpClient)
        AModule.FFtpClient = std::make_unique<TQelFtpClient>();
    // The old connection is closed before the parameters are read, so a line that fails on a
    // parameter leaves the module disconnected, not on the former server.
    AModule.FFtpClient->Disconnect();
    // Starts fresh on each connect, so nothing carries over from an earlier line as it does with
    // the mail settings. It stands outside the lambda because the warning below needs the host.
    TQelFtpSettings s;
    Guarded(*AModule.FInter, [&] {
        s.Host = AModule.SingleLineParam(word, QStringLiteral("host"));
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("prt"), 21);
        // Any other word, and a missing y, gives ftOptional.
        const QString y = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
        s.Tls = y == QLatin1String("disable")    ? TQelFtpTls::ftNone
                : y == QLatin1String("implicit") ? TQelFtpTls::ftImplicit
                : y == QLatin1String("require")  ? TQelFtpTls::ftRequired
                                                 : TQelFtpTls::ftOptional;
        s.ProtectData = AModule.FindParamBooleanReplaced(QStringLiteral("crpt"), true);
        s.User = AModule.SingleLineParam(word, QStringLiteral("usr"));
        // The password goes to the server as a command line of its own.
        s.Password = AModule.LinePassword();
        // Checked after deciphering, because with pwc=Y a line break in the password shows only in
        // the deciphered text.
        QelRefuseLineBreaks(word, QStringLiteral("pw"), s.Password);
        s.Passive = AModule.FindParamBooleanReplaced(QStringLiteral("up"), false);
        s.IgnoreServerCertificate = AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        AModule.FFtpClient->Connect(word, s);
    });
    // Reached only after a successful connect, since a failure has already ended the line in
    // Guarded.
    if (AModule.FFtpClient->LoginWithoutTls())
        AModule.FInter->DoLog(QStringLiteral("W"),
                              word + QStringLiteral(", login without TLS to ") + s.Host);
}

void TQelWebModule::CmdFtpChgdir(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#ftp_chgdir");
    TQelFtpClient &ftp = AModule.Connection<TFtpFamily>(word);
    // With y=up the parameter n is not read at all, and the client gets an empty name.
    const bool up =
        AModule.FindParamStringLower(QStringLiteral("y"), QString()) == QLatin1String("up");
    Guarded(*AModule.FInter, [&] {
        ftp.ChangeDir(word, up,
                      up ? QString() : AModule.SingleLineParam(word, QStringLiteral("n")));
    });
}

// --- SFTP: the connect with its host keys and private keys. ------------------

// The private key named by the line in the key folder; "Private key can not
// be empty" for a missing file or a name with a folder in it.
QString TQelWebModule::PrivateKeyFile(const QString &AKeyFolder)
{
    const QString name = FindParamStringReplaced(QStringLiteral("private"), QString());
    const QString file = AKeyFolder + name;
    // The separators are refused so that the name cannot lead out of the key folder. A name that
    // exists but is a folder fails the isFile test and gets the same message.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name == QLatin1String("..") || !QFileInfo(file).isFile())
        FInter->LogError(QStringLiteral("Private key can not be empty"));
    struct stat info {};
    // The octal mask 077 covers the permission bits of group and others: mode 0640 leaves 040 and
    // is warned about, 0600 leaves 0 and is not. The key is used in either case, and a failing
    // stat just skips the warning.
    if (::stat(QFile::encodeName(file).constData(), &info) == 0 && (info.st_mode & 077))
        FInter->DoLog(QStringLiteral("W"), QStringLiteral("#sftp_connect, private key ") + name +
                                               QStringLiteral(" is readable by others"));
    return file;
}

void TQelWebModule::CmdSftpConnect(TQelWebModule &AModule, int)
{
    const QString word = QStringLiteral("#sftp_connect");
    // Set anew by each connect, so leaving av out turns the option off again even if the previous
    // line had it on.
    AModule.FSFtpConnectAlwaysValidate =
        AModule.FindParamBooleanReplaced(QStringLiteral("av"), false);
    if (!AModule.FSFtpClient)
        AModule.FSFtpClient = std::make_unique<TQelSftpClient>();
    AModule.FSFtpClient->Disconnect();
    TQelSftpSettings s;
    Guarded(*AModule.FInter, [&] {
        s.KeyFolder = KeyFolder();
        s.AcceptAnyKey = AModule.FSFtpConnectAlwaysValidate;
        s.Host = AModule.SingleLineParam(word, QStringLiteral("host"));
        s.Port = AModule.FindParamIntegerReplaced(QStringLiteral("prt"), 22);
        s.User = AModule.SingleLineParam(word, QStringLiteral("usr"));
        // A missing y counts as "pw" and switches back to the password. Only an unknown word keeps
        // the former kind: after y=pk, a line with y=abc still uses the key.
        const QString y = AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("pw"));
        if (y == QLatin1String("pw"))
            AModule.FSFtpPublicKey = false;
        else if (y == QLatin1String("pk"))
            AModule.FSFtpPublicKey = true;
        // The two kinds exclude each other: with a key, pw is not read and s.Password stays as it
        // was initialised; with a password, s.Auth keeps its initial value.
        if (AModule.FSFtpPublicKey) {
            s.Auth = TQelSshAuth::saPublicKey;
            s.PrivateKeyFile = AModule.PrivateKeyFile(s.KeyFolder);
        } else {
            s.Password = AModule.LinePassword();
        }
        s.TimeOutSeconds = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
        s.KeyExchange = QelKeyExchangeList(
            AModule.FindParamStringLower(QStringLiteral("kea"), QStringLiteral("standard")));
        // AskTrust is handed over as a callback, so the question about a host key comes up during
        // the connect and the line waits for the answer.
        AModule.FSFtpClient->Connect(word, s, &AskTrust);
    });
    for (const QString &warning : AModule.FSFtpClient->TakeWarnings())
        AModule.FInter->DoLog(QStringLiteral("W"), warning);
}

// Logs its warning without asking for a connection and without ending the line, so the script goes
// on.
void TQelWebModule::CmdSftpChgdir(TQelWebModule &AModule, int)
{
    AModule.FInter->DoLog(QStringLiteral("W"),
                          QStringLiteral("#sftp_chgdir changes nothing: paths stay relative to "
                                         "the login folder"));
}

// --- The table. ----------------------------------------------------------------

void TQelWebModule::RegisterTransferWords()
{
    using W = TQelWordRow<TQelWebModule>;
    using Ftp = TFtpFamily;
    using Sftp = TSftpFamily;
    // A shared handler learns its word from the family and not from the row, so the row name and
    // the template argument must agree. A row "#sftp_delete" with CmdTransferDelete<Ftp> would
    // delete on FFtpClient and report its errors as "#ftp_delete".
    static const W words[] = {
        {"#email_init", wkExact,
         "#email_init host=H port=P tls=dtls/itls/retls/aetls usr=U pw=PW pwc=Y/N sasl=Y/N "
         "isc=Y/N to=S log=Y/N",
         &CmdEmailInit},
        {"#email_send", wkExact,
         "#email_send from=A reply=A to=A cc=A bcc=A subject=S text=T cy=TYPE ccs=SET cte=ENC "
         "fn_list=N cnt=N fn1=FILE headers2clipboard=Y/N",
         &CmdEmailSend},
        {"#email_disconnect", wkExact, "#email_disconnect", &CmdEmailDisconnect},
        {"#ftp_connect", wkExact,
         "#ftp_connect host=H prt=21 y=disable/implicit/require crpt=Y/N usr=U pw=PW pwc=Y/N "
         "up=Y/N isc=Y/N to=S",
         &CmdFtpConnect},
        {"#ftp_disconnect", wkExact, "#ftp_disconnect", &CmdTransferDisconnect<Ftp>},
        {"#ftp_upload", wkExact, "#ftp_upload src=LOCAL dst=REMOTE", &CmdTransferUpload<Ftp>},
        {"#ftp_download", wkExact, "#ftp_download src=REMOTE dst=LOCAL ie=Y/N",
         &CmdTransferDownload<Ftp>},
        {"#ftp_rename", wkExact, "#ftp_rename src=REMOTE dst=REMOTE", &CmdTransferRename<Ftp>},
        {"#ftp_delete", wkExact, "#ftp_delete fn=REMOTE", &CmdTransferDelete<Ftp>},
        {"#ftp_mkdir", wkExact, "#ftp_mkdir n=REMOTE", &CmdTransferMkdir<Ftp>},
        {"#ftp_remdir", wkExact, "#ftp_remdir n=REMOTE", &CmdTransferRemdir<Ftp>},
        {"#ftp_chgdir", wkExact, "#ftp_chgdir y=up n=REMOTE", &CmdFtpChgdir},
        {"#sftp_connect", wkExact,
         "#sftp_connect av=Y/N host=H prt=22 usr=U y=pw/pk pw=PW pwc=Y/N private=KEY to=S "
         "kea=standard/all/LIST",
         &CmdSftpConnect},
        {"#sftp_disconnect", wkExact, "#sftp_disconnect", &CmdTransferDisconnect<Sftp>},
        {"#sftp_upload", wkExact, "#sftp_upload src=LOCAL dst=REMOTE ie=Y/N",
         &CmdTransferUpload<Sftp>},
        {"#sftp_download", wkExact, "#sftp_download src=REMOTE dst=LOCAL ie=Y/N",
         &CmdTransferDownload<Sftp>},
        {"#sftp_rename", wkExact, "#sftp_rename src=REMOTE dst=REMOTE", &CmdTransferRename<Sftp>},
        {"#sftp_delete", wkExact, "#sftp_delete fn=REMOTE", &CmdTransferDelete<Sftp>},
        {"#sftp_mkdir", wkExact, "#sftp_mkdir n=REMOTE", &CmdTransferMkdir<Sftp>},
        {"#sftp_remdir", wkExact, "#sftp_remdir n=REMOTE", &CmdTransferRemdir<Sftp>},
        {"#sftp_chgdir", wkExact, "#sftp_chgdir", &CmdSftpChgdir},
    };
    using F = TQelFunctionRow<TQelWebModule>;
    // The same rule as for the words: the family in the template argument decides the client and
    // the name in the messages, whatever name the row carries.
    static const F functions[] = {
        {"$FTP_SIZE", qffUnsafe, "$FTP_SIZE(FILE)", &FnTransferSize<Ftp>},
        {"$FTP_LIST", qffUnsafe, "$FTP_LIST(PATH,det)", &FnTransferList<Ftp>},
        {"$SFTP_SIZE", qffUnsafe, "$SFTP_SIZE(FILE)", &FnTransferSize<Sftp>},
        {"$SFTP_LIST", qffUnsafe, "$SFTP_LIST(PATH,det)", &FnTransferList<Sftp>},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}
