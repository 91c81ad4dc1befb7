// This file contains the FTP and FTPS client over libcurl (see
// uQelFtpClient.h).
#include "uQelFtpClient.h"

#include "uOsStuff.h"
#include "uQelCurlList.h"
#include "uQelError.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>

namespace {

// libcurl's receive buffer for downloads: fewer, larger writes to the file.
constexpr int KBufferSize = 512 * 1024;

// "/a b/c" -> "%2Fa%20b/c": the leading "%2F" makes the path absolute.
QByteArray EncodedPath(const QString &AAbsolute)
{
    QByteArray path = "%2F";
    // Empty parts are dropped, so leading and doubled slashes leave no segment; "/" alone gives
    // just "%2F". Segments are encoded one by one because the encoder would turn a joining "/"
    // into "%2F" too.
    const QStringList segments = AAbsolute.split(u'/', Qt::SkipEmptyParts);
    QList<QByteArray> encoded;
    for (const QString &segment : segments)
        encoded << QUrl::toPercentEncoding(segment);
    return path + encoded.join('/');
}

// "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0 and gives "/". The root is its
// own parent.
QString ParentOf(const QString &APath)
{
    const qsizetype slash = APath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : APath.left(slash);
}

// What the callbacks of one request work on. Upload sets Source, Download sets Target and List
// sets Listing, and the callbacks tell the cases apart by the pointer that is set. The pointers
// are borrowed from locals of the calling method, so they hold only while its Perform runs.
struct TTransfer {
    QFile *Source = nullptr;
    TQelDownloadFile *Target = nullptr;
    QByteArray *Listing = nullptr;
    const TQelTransferStep *Step = nullptr;
    bool Aborted = false;
};

// Feeds an upload. A return of 0 tells libcurl that the data has ended, so a read error, which Qt
// reports as -1, is passed on as the abort code and fails the transfer.
size_t OnRead(char *ABuffer, size_t ASize, size_t ACount, void *AUser)
{
    auto *transfer = static_cast<TTransfer *>(AUser);
    const qint64 read = transfer->Source->read(ABuffer, qint64(ASize * ACount));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// Takes the received data for List and Download. libcurl treats a count other than the size
// offered as a write error, so a failed write returns 0; Perform then sees CURLE_WRITE_ERROR and
// asks the target for the reason.
size_t OnWrite(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *transfer = static_cast<TTransfer *>(AUser);
    const size_t size = ASize * ACount;
    if (transfer->Listing) {
        transfer->Listing->append(AData, qsizetype(size));
        return size;
    }
    if (!transfer->Target)
        return size;
    return transfer->Target->Write(AData, qint64(size)) ? size : 0;
}

size_t OnDiscard(char *, size_t ASize, size_t ACount, void *)
{
    return ASize * ACount;
}

int OnProgress(void *AUser, curl_off_t ADlTotal, curl_off_t ADlNow, curl_off_t AUlTotal,
               curl_off_t AUlNow)
{
    auto *transfer = static_cast<TTransfer *>(AUser);
    if (!transfer->Step || !*transfer->Step)
        return 0;
    const bool upload = transfer->Source != nullptr;
    const qint64 done = upload ? AUlNow : ADlNow;
    const qint64 total = upload ? AUlTotal : ADlTotal;
    if ((*transfer->Step)(done, total))
        return 0;
    // Set before the non-zero return makes libcurl stop, so Perform can tell a stop asked for by
    // the step function from a transport error.
    transfer->Aborted = true;
    return 1;
}

} // namespace

// Holds the one easy handle and what must outlive a single request. A request is Prepare, then its
// own options, then Perform; options set before Prepare are lost in its reset. The handle exists
// from Connect to Disconnect.
struct TQelFtpClient::TImpl {
    CURL *Curl = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    TQelFtpSettings Settings;
    QByteArray Base;    // "ftp://host:port"
    QByteArray LocalIp; // this side's address of the control connection
    bool Connected = false;
    bool TlsActive = false;
    bool AuthTlsSent = false;
    bool PassWithoutTls = false;

    // A fresh set of options on the kept handle for AUrl.
    void Prepare(const QByteArray &AUrl);
    // Performs; raises with AWord and the library's text.
    void Perform(const QString &AWord, const TTransfer *ATransfer = nullptr);
    QByteArray FileUrl(const QString &AAbsolute) const
    {
        return Base + '/' + EncodedPath(AAbsolute);
    }
    QByteArray DirUrl(const QString &AAbsolute) const
    {
        // "/home/u" ends as "%2Fhome/u/"; the closing slash makes libcurl take the path as a
        // folder and not as a file.
        const QByteArray url = FileUrl(AAbsolute);
        return url.endsWith('/') ? url : url + '/';
    }
};

namespace {

// Follows the control dialogue in libcurl's debug output to learn whether PASS went out before TLS
// was active. It runs inside curl_easy_perform and notes only flags; the line, which may hold the
// password, is not kept.
int OnDebug(CURL *, curl_infotype AType, char *AData, size_t ASize, void *AUser)
{
    if (AType != CURLINFO_HEADER_IN && AType != CURLINFO_HEADER_OUT && AType != CURLINFO_TEXT)
        return 0; // the data itself
    auto *impl = static_cast<TQelFtpClient::TImpl *>(AUser);
    const QByteArray line = QByteArray(AData, qsizetype(ASize)).trimmed();
    if (AType == CURLINFO_HEADER_OUT) {
        const QByteArray upper = line.left(8).toUpper();
        impl->AuthTlsSent = upper.startsWith("AUTH ");
        if (upper.startsWith("PASS") && !impl->TlsActive)
            impl->PassWithoutTls = true;
    } else if (AType == CURLINFO_HEADER_IN) {
        // 234 is the server's consent to AUTH. After a refusal TlsActive stays false, so a PASS
        // that follows counts as sent in the clear.
        if (impl->AuthTlsSent && line.startsWith("234"))
            impl->TlsActive = true;
        impl->AuthTlsSent = false;
    } else if (AType == CURLINFO_TEXT && line.startsWith("Connected to ")) {
        // A new connection starts without TLS except in implicit mode; this overwrites the state
        // left by the connection before it.
        impl->TlsActive = impl->Settings.Tls == TQelFtpTls::ftImplicit;
    }
    return 0;
}

} // namespace

void TQelFtpClient::TImpl::Prepare(const QByteArray &AUrl)
{
    const TQelFtpSettings &s = Settings;
    const long timeOut = s.TimeOutSeconds > 0 ? s.TimeOutSeconds : 15;
    // The reset drops the options, including pointers to the last request's locals, but keeps the
    // live connection, so one login serves many requests. Everything below has to be set again,
    // the credentials too.
    curl_easy_reset(Curl);
    // libcurl fills the buffer only when it has a message, so old text must go or Perform could
    // report it for a new error.
    ErrorBuffer[0] = 0;
    curl_easy_setopt(Curl, CURLOPT_URL, AUrl.constData());
    curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT, timeOut);
    curl_easy_setopt(Curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeOut);
    curl_easy_setopt(Curl, CURLOPT_ACCEPTTIMEOUT_MS, timeOut * 1000);
    // Gives up when less than 1 byte per second moves for timeOut seconds: a slow transfer may
    // take its time, a dead one ends.
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_TIME, timeOut);
    curl_easy_setopt(Curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(Curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(Curl, CURLOPT_USERNAME, s.User.toUtf8().constData());
    curl_easy_setopt(Curl, CURLOPT_PASSWORD, s.Password.toUtf8().constData());
    // Setting FTPPORT is what switches libcurl to active mode, so the passive branch leaves it
    // alone. During Connect LocalIp is still empty and "-" stands for the default address.
    if (s.Passive)
        curl_easy_setopt(Curl, CURLOPT_FTP_USE_EPSV, 1L);
    else
        curl_easy_setopt(Curl, CURLOPT_FTPPORT, LocalIp.isEmpty() ? "-" : LocalIp.constData());
    // ProtectData decides whether data connections must be encrypted or just the control
    // connection; the optional mode does not read it. CURLUSESSL_TRY goes on without TLS when the
    // server refuses it.
    long useSsl = long(CURLUSESSL_NONE);
    if (s.Tls == TQelFtpTls::ftRequired || s.Tls == TQelFtpTls::ftImplicit)
        useSsl = long(s.ProtectData ? CURLUSESSL_ALL : CURLUSESSL_CONTROL);
    else if (s.Tls == TQelFtpTls::ftOptional)
        useSsl = long(CURLUSESSL_TRY);
    curl_easy_setopt(Curl, CURLOPT_USE_SSL, useSsl);
    if (s.IgnoreServerCertificate) {
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &OnDiscard);
    curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, &OnDiscard);
    // libcurl calls the debug function only in verbose mode, so the flags OnDebug keeps depend on
    // this option.
    curl_easy_setopt(Curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(Curl, CURLOPT_DEBUGFUNCTION, &OnDebug);
    curl_easy_setopt(Curl, CURLOPT_DEBUGDATA, this);
}

void TQelFtpClient::TImpl::Perform(const QString &AWord, const TTransfer *ATransfer)
{
    const CURLcode code = curl_easy_perform(Curl);
    if (code == CURLE_OK)
        return;
    if (ATransfer && ATransfer->Aborted)
        throw EQelError(AWord + QStringLiteral(", transfer aborted"));
    QString text = QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code));
    if (code == CURLE_WRITE_ERROR && ATransfer && ATransfer->Target &&
        !ATransfer->Target->Error().isEmpty())
        text = ATransfer->Target->Error();
    throw EQelError(AWord + QStringLiteral(", ") + text);
}

TQelFtpClient::TQelFtpClient() : FImpl(std::make_unique<TImpl>())
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

TQelFtpClient::~TQelFtpClient()
{
    Disconnect();
}

bool TQelFtpClient::Connected() const
{
    return FImpl->Connected;
}

void TQelFtpClient::Disconnect()
{
    if (FImpl->Curl)
        curl_easy_cleanup(FImpl->Curl);
    FImpl->Curl = nullptr;
    FImpl->Connected = false;
}

void TQelFtpClient::Connect(const QString &AWord, const TQelFtpSettings &ASettings)
{
    Disconnect();
    TImpl &d = *FImpl;
    d.Settings = ASettings;
    d.Curl = curl_easy_init();
    if (!d.Curl)
        throw EQelError(AWord + QStringLiteral(", the FTP library could not be initialised"));
    // The characters ":[]" stay unencoded so that an IPv6 host in brackets keeps its form.
    d.Base =
        (ASettings.Tls == TQelFtpTls::ftImplicit ? QByteArray("ftps://") : QByteArray("ftp://")) +
        QUrl::toPercentEncoding(ASettings.Host, ":[]") + ':' + QByteArray::number(ASettings.Port);
    // Reset before the login: OnDebug sets the flags while Perform runs, and Prepare must not use
    // the local address of an earlier connection.
    d.TlsActive = false;
    d.PassWithoutTls = false;
    d.LocalIp.clear();
    d.Prepare(d.Base + '/');
    curl_easy_setopt(d.Curl, CURLOPT_NOBODY, 1L);
    d.Perform(AWord);
    // Active data connections listen on the control connection's address
    // (libcurl's "-" cannot find it behind TLS).
    char *local = nullptr;
    curl_easy_getinfo(d.Curl, CURLINFO_LOCAL_IP, &local);
    d.LocalIp = local ? QByteArray(local) : QByteArray();
    char *entry = nullptr;
    curl_easy_getinfo(d.Curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    FCurrentDir = entry && entry[0] == '/' ? QString::fromUtf8(entry) : QStringLiteral("/");
    if (FCurrentDir.size() > 1 && FCurrentDir.endsWith(u'/'))
        FCurrentDir.chop(1);
    FLoginWithoutTls = ASettings.Tls == TQelFtpTls::ftOptional && d.PassWithoutTls &&
                       !ASettings.Password.isEmpty();
    // Set last, so a failed login, which throws in Perform, leaves Connected false.
    d.Connected = true;
}

QString TQelFtpClient::Resolve(const QString &APath) const
{
    // With "/home/u" current, "../x/./y" becomes "/home/u/../x/./y" and then "/home/x/y". A ".."
    // at the root is ignored, an empty path gives the current folder, and the doubled slash after
    // a root folder goes with the empty parts.
    const QString joined = APath.startsWith(u'/') ? APath : FCurrentDir + u'/' + APath;
    QStringList segments;
    for (const QString &segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << segment;
    }
    return u'/' + segments.join(u'/');
}

void TQelFtpClient::Upload(const QString &AWord, const QString &ALocal, const QString &ARemote,
                           const TQelTransferStep &AStep)
{
    TImpl &d = *FImpl;
    QFile source(QelLocalPath(ALocal));
    if (!source.open(QIODevice::ReadOnly))
        throw EQelError(AWord + QStringLiteral(", ") + ALocal + QStringLiteral(": ") +
                        source.errorString());
    TTransfer transfer;
    transfer.Source = &source;
    transfer.Step = &AStep;
    d.Prepare(d.FileUrl(Resolve(ARemote)));
    curl_easy_setopt(d.Curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d.Curl, CURLOPT_APPEND, 0L);
    curl_easy_setopt(d.Curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
    curl_easy_setopt(d.Curl, CURLOPT_READFUNCTION, &OnRead);
    curl_easy_setopt(d.Curl, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(d.Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d.Curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(d.Curl, CURLOPT_XFERINFODATA, &transfer);
    d.Perform(AWord, &transfer);
}

void TQelFtpClient::Download(const QString &AWord, const QString &ARemote, const QString &ALocal,
                             bool ANoReplace, const TQelTransferStep &AStep)
{
    TImpl &d = *FImpl;
    TQelDownloadFile target(QelLocalPath(ALocal), ANoReplace);
    TTransfer transfer;
    transfer.Target = &target;
    transfer.Step = &AStep;
    d.Prepare(d.FileUrl(Resolve(ARemote)));
    curl_easy_setopt(d.Curl, CURLOPT_BUFFERSIZE, long(KBufferSize));
    curl_easy_setopt(d.Curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(d.Curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(d.Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d.Curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(d.Curl, CURLOPT_XFERINFODATA, &transfer);
    d.Perform(AWord, &transfer);
    // Reached only when Perform did not throw; after an error or an abort the target is destroyed
    // uncommitted.
    target.Commit();
}

namespace {

// Runs quote commands on the handle in the current folder, no transfer.
void RunQuote(TQelFtpClient::TImpl &AImpl, const QString &AWord, const QByteArray &ADirUrl,
              const QList<QByteArray> &ACommands)
{
    // libcurl keeps a pointer to this list without copying it, so the list must live through
    // Perform, and the option is taken off before it goes. If Perform throws, the next Prepare
    // removes it.
    TQelCurlList quote;
    for (const QByteArray &command : ACommands)
        quote.Add(command);
    AImpl.Prepare(ADirUrl);
    curl_easy_setopt(AImpl.Curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(AImpl.Curl, CURLOPT_QUOTE, quote.List());
    AImpl.Perform(AWord);
    curl_easy_setopt(AImpl.Curl, CURLOPT_QUOTE, nullptr);
}

} // namespace

void TQelFtpClient::Rename(const QString &AWord, const QString &AFrom, const QString &ATo)
{
    // RNTO must directly follow RNFR. Both names are resolved against the current folder, so a
    // plain ATo moves a file from another folder into this one.
    RunQuote(*FImpl, AWord, FImpl->DirUrl(FCurrentDir),
             {"RNFR " + Resolve(AFrom).toUtf8(), "RNTO " + Resolve(ATo).toUtf8()});
}

void TQelFtpClient::Delete(const QString &AWord, const QString &AName)
{
    RunQuote(*FImpl, AWord, FImpl->DirUrl(FCurrentDir), {"DELE " + Resolve(AName).toUtf8()});
}

void TQelFtpClient::MakeDir(const QString &AWord, const QString &AName)
{
    RunQuote(*FImpl, AWord, FImpl->DirUrl(FCurrentDir), {"MKD " + Resolve(AName).toUtf8()});
}

void TQelFtpClient::RemoveDir(const QString &AWord, const QString &AName)
{
    RunQuote(*FImpl, AWord, FImpl->DirUrl(FCurrentDir), {"RMD " + Resolve(AName).toUtf8()});
}

void TQelFtpClient::ChangeDir(const QString &AWord, bool AUp, const QString &AName)
{
    const QString target = AUp ? ParentOf(FCurrentDir) : Resolve(AName);
    FImpl->Prepare(FImpl->DirUrl(target));
    curl_easy_setopt(FImpl->Curl, CURLOPT_NOBODY, 1L);
    FImpl->Perform(AWord);
    // Taken over only after the server has accepted the folder; if Perform throws, the old one
    // stays.
    FCurrentDir = target;
}

qint64 TQelFtpClient::Size(const QString &AWord, const QString &AName)
{
    FImpl->Prepare(FImpl->FileUrl(Resolve(AName)));
    curl_easy_setopt(FImpl->Curl, CURLOPT_NOBODY, 1L);
    FImpl->Perform(AWord);
    // Without a body libcurl asks for the size and transfers nothing; the result is -1 when it is
    // unknown.
    curl_off_t size = -1;
    curl_easy_getinfo(FImpl->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return qint64(size);
}

QStringList TQelFtpClient::List(const QString &AWord, const QString &APath, bool ADetails)
{
    QByteArray listing;
    TTransfer transfer;
    transfer.Listing = &listing;
    FImpl->Prepare(FImpl->DirUrl(Resolve(APath)));
    curl_easy_setopt(FImpl->Curl, CURLOPT_DIRLISTONLY, ADetails ? 0L : 1L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(FImpl->Curl, CURLOPT_WRITEDATA, &transfer);
    FImpl->Perform(AWord, &transfer);
    QStringList lines;
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty part, which gives the two lines "a" and
    // "b".
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    return lines;
}
