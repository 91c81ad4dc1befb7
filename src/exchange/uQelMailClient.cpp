// This file contains the SMTP client over libcurl (see uQelMailClient.h).
#include "uQelMailClient.h"

#include "uQelCurlList.h"
#include "uQelError.h"
#include "uQelMimeMessage.h"

#include <curl/curl.h>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// Sends mails through one libcurl easy handle and turns libcurl's debug output into a list of
// event texts. Send sets the handle's options, and while curl_easy_perform runs libcurl calls
// back: OnMailRead hands out the message bytes, OnMailDebug passes protocol lines to TImpl, and
// OnCloseSocket closes the socket. TImpl's flags carry state from a command to its reply, so the
// lines have to arrive in the order of the dialogue. The handle outlives a send to keep its
// connection, until Disconnect or the destructor ends it.
const QString KWord = QStringLiteral("#email_send");

// Lives on Send's stack for one transfer; Sent stays between 0 and the size of Bytes.
struct TUpload {
    QByteArray Bytes;
    qsizetype Sent = 0;
};

// Cuts each piece to what is left: 40000 bytes with a 16384-byte buffer go out as 16384, 16384 and
// 7232. The next call finds nothing left and returns 0, which libcurl takes as the end of the
// message.
size_t OnMailRead(char *ABuffer, size_t ASize, size_t ACount, void *AUser)
{
    auto *upload = static_cast<TUpload *>(AUser);
    const size_t left = size_t(upload->Bytes.size() - upload->Sent);
    const size_t count = std::min(left, ASize * ACount);
    std::memcpy(ABuffer, upload->Bytes.constData() + upload->Sent, count);
    upload->Sent += qsizetype(count);
    return count;
}

} // namespace

// The handle and what its callbacks record.
struct TQelMailClient::TImpl {
    CURL *Curl = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    QStringList Events;
    bool InAuth = false;       // between "AUTH" and its final reply
    bool TlsActive = false;    // the connection runs over TLS
    bool StartTlsSent = false; // waiting for STARTTLS's reply
    bool RcptSent = false;     // waiting for RCPT's reply
    bool AuthWithoutTls = false;
    TQelMailTls Mode = TQelMailTls::mtImplicit;

    void Event(const QString &AText) { Events << QStringLiteral("email_send ") + AText; }
    void Outgoing(const QByteArray &ALine);
    void Incoming(const QByteArray &ALine);
    void Text(const QByteArray &ALine);
};

// Notes which command was sent, because a reply line carries only a code and Incoming needs to
// know what it answers.
void TQelMailClient::TImpl::Outgoing(const QByteArray &ALine)
{
    // Eight characters are enough for the longest word compared, "STARTTLS".
    const QByteArray upper = ALine.left(8).toUpper();
    if (upper.startsWith("AUTH")) {
        InAuth = true;
        if (!TlsActive && Mode == TQelMailTls::mtOptional)
            AuthWithoutTls = true;
    }
    // Covers the AUTH line itself and the credential lines after it; returning here keeps them out
    // of Events.
    if (InAuth)
        return;
    StartTlsSent = upper.startsWith("STARTTLS");
    RcptSent = upper.startsWith("RCPT TO");
    Event(QStringLiteral("send command: ") + QString::fromUtf8(ALine));
}

void TQelMailClient::TImpl::Incoming(const QByteArray &ALine)
{
    // A reply of several lines has "-" after the code in all but its last line: "250-SIZE"
    // continues, "250 OK" ends. A bare code such as "250" counts as final too.
    const bool final = ALine.size() < 4 || ALine.at(3) != '-';
    if (InAuth) {
        // 334 asks for the next piece of the exchange; any other final
        // reply ends it.
        if (final && !ALine.startsWith("334"))
            InAuth = false;
        return;
    }
    Event(QStringLiteral("reply: ") + QString::fromUtf8(ALine));
    if (!final)
        return;
    const int code = ALine.left(3).toInt();
    // 220 lets the TLS handshake begin, so an AUTH sent after it no longer counts as a login
    // without TLS.
    if (StartTlsSent && code == 220)
        TlsActive = true;
    if (RcptSent && code >= 400)
        Event(QStringLiteral("recipient error: ") + QString::number(code) + QStringLiteral(" - ") +
              QString::fromUtf8(ALine.mid(4)));
    // Cleared only at the final line, so the continuation lines before it still belong to the same
    // command.
    StartTlsSent = false;
    RcptSent = false;
}

void TQelMailClient::TImpl::Text(const QByteArray &ALine)
{
    // libcurl's own info text marks a new connection. The TLS state starts afresh here, and InAuth
    // is cleared because a connection lost during a login never brought the final reply that would
    // have ended it.
    if (ALine.startsWith("Connected to ")) {
        TlsActive = Mode == TQelMailTls::mtImplicit;
        InAuth = false;
        Event(QStringLiteral("connected"));
    }
}

namespace {

// Splits a block into lines, since one call may carry several, and hands each on by its direction.
// Message content and raw TLS data have other types and are dropped; libcurl expects 0 as the
// return value.
int OnMailDebug(CURL *, curl_infotype AType, char *AData, size_t ASize, void *AUser)
{
    auto *impl = static_cast<TQelMailClient::TImpl *>(AUser);
    if (AType != CURLINFO_HEADER_IN && AType != CURLINFO_HEADER_OUT && AType != CURLINFO_TEXT)
        return 0;
    // AData has no terminating zero, so its length must come from ASize.
    for (QByteArray line : QByteArray(AData, qsizetype(ASize)).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (AType == CURLINFO_HEADER_IN)
            impl->Incoming(line);
        else if (AType == CURLINFO_HEADER_OUT)
            impl->Outgoing(line);
        else
            impl->Text(line);
    }
    return 0;
}

// Replaces libcurl's own closing of the socket, so the descriptor would leak without the close
// call here.
int OnCloseSocket(void *AUser, curl_socket_t ASocket)
{
    static_cast<TQelMailClient::TImpl *>(AUser)->Event(QStringLiteral("disconnected"));
    return close(ASocket);
}

} // namespace

void QelSplitMailHost(const QString &AAddress, QString &AHost, int &APort)
{
    QString address = AAddress.trimmed();
    if (address.startsWith(QLatin1String("smtp:"), Qt::CaseInsensitive))
        address = address.mid(5);
    while (address.startsWith(u'/'))
        address.remove(0, 1);
    const qsizetype colon = address.lastIndexOf(u':');
    bool ok = false;
    const int port = colon >= 0 ? address.mid(colon + 1).toInt(&ok) : 0;
    if (ok && port > 0) {
        APort = port;
        address.truncate(colon);
    }
    AHost = address;
}

TQelMailClient::TQelMailClient() : FImpl(std::make_unique<TImpl>())
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

// Must run while FImpl still exists: closing the connection calls back into it, and TImpl does not
// free the handle itself.
TQelMailClient::~TQelMailClient()
{
    Disconnect();
}

QStringList TQelMailClient::TakeEvents()
{
    QStringList events;
    events.swap(FImpl->Events);
    return events;
}

// The cleanup adds its last events, such as "disconnected", so TakeEvents has to come after it to
// get them. The null pointer makes the next Send create a new handle.
void TQelMailClient::Disconnect()
{
    if (!FImpl->Curl)
        return;
    curl_easy_cleanup(FImpl->Curl);
    FImpl->Curl = nullptr;
}

void TQelMailClient::Send(const TQelMimeMessage &AMessage)
{
    TImpl &d = *FImpl;
    if (!d.Curl)
        d.Curl = curl_easy_init();
    if (!d.Curl)
        throw EQelError(KWord + QStringLiteral(", the mail library could not be initialised"));
    CURL *curl = d.Curl;
    d.Mode = Settings.Tls;
    d.AuthWithoutTls = false;
    // Emptied so that a text found after the transfer belongs to this send.
    d.ErrorBuffer[0] = 0;
    const bool implicitTls = Settings.Tls == TQelMailTls::mtImplicit;
    const QByteArray url = (implicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           Settings.Host.toUtf8() + ':' + QByteArray::number(Settings.Port);
    const long timeOut = Settings.TimeOutSeconds > 0 ? Settings.TimeOutSeconds : 15;
    const QByteArray user = Settings.User.toUtf8();
    const QByteArray password = Settings.Password.toUtf8();
    TQelCurlList recipients;
    for (const QByteArray &address : AMessage.Recipients)
        recipients.Add('<' + address + '>');
    const QByteArray from = '<' + AMessage.EnvelopeFrom + '>';
    // libcurl keeps only pointers to this object and to the recipient list, so both have to live
    // until curl_easy_perform returns.
    TUpload upload{AMessage.Bytes(), 0};

    // Drops the options of the previous send but keeps the open connection, which libcurl reuses
    // when the new settings fit it.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, d.ErrorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeOut);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeOut);
    // Less than 1 byte per second for timeOut seconds aborts the transfer; a long mail that keeps
    // moving has no total limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeOut);
    if (Settings.Tls == TQelMailTls::mtRequired)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    else if (Settings.Tls == TQelMailTls::mtOptional)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (Settings.IgnoreServerCertificate) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS,
                         Settings.Sasl ? "AUTH=*" : "AUTH=PLAIN;AUTH=LOGIN");
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.List());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &OnMailRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.Bytes.size()));
    // Without the verbose option libcurl does not call the debug function, and both the events and
    // the TLS tracking would stop.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &OnMailDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &d);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &d);

    const CURLcode code = curl_easy_perform(curl);
    // Taken over before the error check, so that a send that fails after the login still reports
    // it.
    FLoginWithoutTls = d.AuthWithoutTls;
    // The handle keeps the message's buffers no longer than this call.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    if (code == CURLE_OK)
        return;
    // libcurl does not fill the buffer for every error; the general text for the code stands in
    // then.
    const QString text =
        QString::fromUtf8(d.ErrorBuffer[0] ? d.ErrorBuffer : curl_easy_strerror(code));
    d.Event(QStringLiteral("error: ") + text);
    if (code == CURLE_LOGIN_DENIED)
        throw EQelError(KWord + QStringLiteral(", authenification failed"));
    throw EQelError(KWord + QStringLiteral(", ") + text);
}
