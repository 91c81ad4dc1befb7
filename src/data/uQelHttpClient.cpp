// This file contains the HTTP(S) request core (see uQelHttpClient.h).
#include "uQelHttpClient.h"

#include "uQelCurlList.h"

#include "uQelCustomInterpreter.h"
#include "uQelInputLimits.h"
#include "uQelSecretMask.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <optional>

namespace {

constexpr int KMaxRedirects = 10;
constexpr int KPollMs = 50; // how long a transfer waits before it looks at its stop flag

struct TMethodName {
    TQelHttpMethod Method;
    const char *Name;
};

const TMethodName KMethods[] = {
    {TQelHttpMethod::hmGet, "GET"},         {TQelHttpMethod::hmHead, "HEAD"},
    {TQelHttpMethod::hmOptions, "OPTIONS"}, {TQelHttpMethod::hmPost, "POST"},
    {TQelHttpMethod::hmPut, "PUT"},         {TQelHttpMethod::hmDelete, "DELETE"},
    {TQelHttpMethod::hmTrace, "TRACE"},     {TQelHttpMethod::hmConnect, "CONNECT"},
    {TQelHttpMethod::hmPatch, "PATCH"},
};

void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsTokenChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c > 126 || c <= 32)
        return false;
    return !QStringView(u"\"(),/:;<=>?@[\\]{}").contains(AChar);
}

bool HasLineBreakOrNul(const QString &AText)
{
    return AText.contains(u'\r') || AText.contains(u'\n') || AText.contains(QChar(0));
}

// Collects the answer of one exchange; a new status line (a redirect's
// answer, an interim 1xx) starts it anew.  Past the limit nothing more is
// kept and the transfer ends.
struct TReceived {
    QByteArray Body;
    QByteArray StatusLine;
    QByteArray ContentType;
    qint64 Limit = 0;      // bytes of the body
    bool NoBody = false;   // a HEAD request: Content-Length announces no body
    bool TooLarge = false; // the body or its Content-Length passed Limit
    bool HeadDone = false; // the head of the current answer is whole
    bool BodyBegun = false;
    const QElapsedTimer *Clock = nullptr; // not owned; of the exchange
    qint64 HeadDoneMs = 0;                // on Clock
};

size_t OnBody(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *received = static_cast<TReceived *>(AUser);
    const qsizetype size = qsizetype(ASize * ACount);
    if (received->Body.size() + size > received->Limit) {
        received->TooLarge = true;
        received->Body = QByteArray();
        return 0; // ends the transfer
    }
    // Grown by hand: its room never passes the limit, and past 1 MiB it
    // grows by at least 64 MiB, a block the allocator maps on its own and
    // so grows without a copy (a copy leaves the old block's pages behind).
    // Pages not yet written take no memory.
    const qsizetype needed = received->Body.size() + size;
    if (needed > received->Body.capacity()) {
        const qint64 room =
            needed > (qint64(1) << 20) ? qMax<qint64>(needed, qint64(64) << 20) : qint64(needed);
        received->Body.reserve(qsizetype(
            qMin<qint64>(received->Limit, qMax<qint64>(room, 2 * received->Body.capacity()))));
    }
    received->Body.append(AData, size);
    received->BodyBegun = true;
    return ASize * ACount;
}

// Whether AText begins with APrefix, letter case aside.
bool StartsWithNoCase(QByteArrayView AText, QByteArrayView APrefix)
{
    return AText.size() >= APrefix.size() &&
           qstrnicmp(AText.data(), APrefix.data(), size_t(APrefix.size())) == 0;
}

size_t OnHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *received = static_cast<TReceived *>(AUser);
    const QByteArrayView line = QByteArrayView(AData, qsizetype(ASize * ACount)).trimmed();
    constexpr QByteArrayView contentType = "content-type:";
    constexpr QByteArrayView contentLength = "content-length:";
    if (line.startsWith("HTTP/")) {
        received->StatusLine = line.toByteArray();
        received->ContentType.clear();
        received->Body.clear();
        received->HeadDone = false;
        received->BodyBegun = false;
    } else if (StartsWithNoCase(line, contentType)) {
        received->ContentType = line.sliced(contentType.size()).trimmed().toByteArray();
    } else if (StartsWithNoCase(line, contentLength) && !received->NoBody) {
        bool ok = false;
        const qint64 length = line.sliced(contentLength.size()).trimmed().toLongLong(&ok);
        if (ok && length > received->Limit) {
            received->TooLarge = true;
            return 0; // ends the transfer before the body
        }
    } else if (line.isEmpty()) {
        received->HeadDone = true;
        received->HeadDoneMs = received->Clock ? received->Clock->elapsed() : 0;
    }
    return ASize * ACount;
}

// "HTTP/1.1 404 Not Found" -> "Not Found".
QString ReasonPhrase(const QByteArray &AStatusLine)
{
    const qsizetype codeStart = AStatusLine.indexOf(' ');
    if (codeStart < 0)
        return QString();
    const qsizetype reasonStart = AStatusLine.indexOf(' ', codeStart + 1);
    return reasonStart < 0 ? QString() : QString::fromLatin1(AStatusLine.mid(reasonStart + 1));
}

bool IsRedirect(int ACode)
{
    return ACode == 301 || ACode == 302 || ACode == 303 || ACode == 307 || ACode == 308;
}

// The connect and stall limit; without a setting 15 seconds.
long ConnectAndStallSeconds(int ATimeOutSeconds)
{
    return ATimeOutSeconds > 0 ? ATimeOutSeconds : 15;
}

} // namespace

TQelHttpMethod GetRequestMethode(const QString &AName)
{
    const QString name = AName.toUpper();
    for (const TMethodName &row : KMethods)
        if (name == QLatin1String(row.Name))
            return row.Method;
    return TQelHttpMethod::hmGet;
}

QString RequestMethode2Name(TQelHttpMethod AMethod)
{
    for (const TMethodName &row : KMethods)
        if (row.Method == AMethod)
            return QString::fromLatin1(row.Name);
    return QStringLiteral("GET");
}

bool QelHttpHeaderValid(const TQelHttpHeader &AHeader)
{
    if (AHeader.Name.isEmpty() || HasLineBreakOrNul(AHeader.Value))
        return false;
    for (QChar c : AHeader.Name)
        if (!IsTokenChar(c))
            return false;
    return true;
}

QList<TQelHttpHeader> QelField2Header(const QString &ALine, TQelCustomInterpreter &AExecInter)
{
    enum { sOutside, sName, sValue } state = sOutside;
    const QString line = ALine + u' ';
    QList<TQelHttpHeader> headers;
    bool inQuotes = false;
    qsizetype nameStart = 0;
    qsizetype valueStart = 0;
    QString name;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes)
            continue;
        if (state == sOutside) {
            if (c == u'f' && i > 0 && line.at(i - 1) == u' ' && i + 1 < line.size() &&
                line.at(i + 1) == u'_') {
                state = sName;
                nameStart = i + 2;
                ++i;
            }
        } else if (state == sName) {
            if (c == u'=') {
                name = line.mid(nameStart, i - nameStart);
                state = sValue;
                valueStart = i + 1;
            }
        } else if (c == u' ') {
            QString value = line.mid(valueStart, i - valueStart);
            if (value.startsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            headers.append({name, AExecInter.ReplaceFunctions(value)});
            state = sOutside;
        }
    }
    return headers;
}

QString TQelHttpAnswer::TextByCharset() const
{
    const QString charset = Charset();
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(Body);
    }
    return QString::fromUtf8(Body);
}

QString TQelHttpAnswer::Charset() const
{
    constexpr QByteArrayView charset = "charset=";
    QByteArrayView rest(ContentType);
    for (;;) {
        const qsizetype end = rest.indexOf(';');
        const QByteArrayView item = (end < 0 ? rest : rest.first(end)).trimmed();
        if (StartsWithNoCase(item, charset))
            return QString::fromLatin1(item.sliced(charset.size())).remove(u'"').trimmed();
        if (end < 0)
            return QString();
        rest = rest.sliced(end + 1);
    }
}

QString QelHttpOrigin(const QString &AUrl)
{
    const QUrl url(AUrl);
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}

QString QelHttpMaskedUrl(const QString &AUrl)
{
    return QelMaskUrlPasswords(AUrl);
}

QString QelHttpTooLargeText(qint64 ALimit, const QString &AUrl)
{
    return QStringLiteral("HTTP answer larger than %1 bytes: %2")
        .arg(QString::number(ALimit), QelHttpMaskedUrl(AUrl));
}

// What an exchange sets on the handle besides its address, body and
// time-out: an exchange of the same shape as the one before keeps the
// handle's options.
struct TExchangeShape {
    TQelHttpMethod Method = TQelHttpMethod::hmGet;
    bool Body = false;
    bool SendHeaders = false;
    int TimeOutSeconds = 0;
    QString ContentType;
    QString Accept;
    QList<TQelHttpHeader> Headers;
    bool IgnoreServerCertificate = false;
    bool operator==(const TExchangeShape &) const = default;
};

TExchangeShape ShapeOf(const TQelHttpRequest &ARequest, TQelHttpMethod AMethod, bool ABody,
                       bool ASendHeaders)
{
    return {AMethod,
            ABody,
            ASendHeaders,
            ARequest.TimeOutSeconds,
            ARequest.ContentType,
            ARequest.Accept,
            ASendHeaders ? ARequest.Headers : QList<TQelHttpHeader>(),
            ARequest.IgnoreServerCertificate};
}

namespace {

// How a transfer ended besides curl's own end.
enum class TRunEnd { reDone, reStopped, reNoData };

// The head of the final answer is whole, its body has not begun and the
// wait for it is over (an interim answer and a redirect never wait).
bool NoDataInTime(const TQelHttpRequest &ARequest, const TReceived &AReceived)
{
    if (ARequest.FirstDataWaitMs < 0 || !AReceived.HeadDone || AReceived.BodyBegun)
        return false;
    const qsizetype codeStart = AReceived.StatusLine.indexOf(' ');
    const int code = AReceived.StatusLine.mid(codeStart + 1, 3).toInt();
    if (code < 200 || IsRedirect(code))
        return false;
    return AReceived.Clock->elapsed() - AReceived.HeadDoneMs >= ARequest.FirstDataWaitMs;
}

} // namespace

struct TQelHttpClient::TImpl {
    CURL *Curl = nullptr;
    CURLM *Multi = nullptr; // keeps the connections between requests
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::optional<TExchangeShape> Shape;      // of the options set on Curl
    std::unique_ptr<TQelCurlList> HeaderList; // Curl's request headers
    bool Busy = false;                        // a request is under way

    // Runs the prepared transfer to its end, looking at the request's stop
    // flag, its idle step and the wait for the body's first bytes between
    // waits.
    TRunEnd Run(const TQelHttpRequest &ARequest, const TReceived &AReceived, CURLcode &ACode);

    // One exchange without following redirects; ASendHeaders false leaves
    // the request's own headers out.  ALeftMs is what is left of the
    // request's deadline.
    TQelHttpAnswer Exchange(const TQelHttpRequest &ARequest, const QString &AUrl,
                            TQelHttpMethod AMethod, bool ABody, bool ASendHeaders, qint64 ALeftMs,
                            QString &ARedirect);
    void SetMethod(TQelHttpMethod AMethod, const QByteArray &AName);
    // Sets every option of an exchange of that shape but address, body and
    // time-out.
    void SetShape(const TExchangeShape &AShape);
};

void TQelHttpClient::TImpl::SetMethod(TQelHttpMethod AMethod, const QByteArray &AName)
{
    if (AMethod == TQelHttpMethod::hmHead)
        curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
    else
        curl_easy_setopt(Curl, CURLOPT_CUSTOMREQUEST, AName.constData());
}

void TQelHttpClient::TImpl::SetShape(const TExchangeShape &AShape)
{
    curl_easy_reset(Curl);
    auto headers = std::make_unique<TQelCurlList>();
    headers->Add(AShape.ContentType.isEmpty() ? QByteArray("Content-Type:")
                                              : "Content-Type: " + AShape.ContentType.toUtf8());
    if (!AShape.Accept.isEmpty())
        headers->Add("Accept: " + AShape.Accept.toUtf8());
    headers->Add("Expect:");
    for (const TQelHttpHeader &header : AShape.Headers)
        headers->Add(header.Value.isEmpty() ? header.Name.toUtf8() + ';'
                                            : header.Name.toUtf8() + ": " + header.Value.toUtf8());
    const long timeOut = ConnectAndStallSeconds(AShape.TimeOutSeconds);
    curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT, timeOut);
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_TIME, timeOut);
    curl_easy_setopt(Curl, CURLOPT_HTTPHEADER, headers->List());
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    if (AShape.IgnoreServerCertificate) {
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    SetMethod(AShape.Method, RequestMethode2Name(AShape.Method).toLatin1());
    HeaderList = std::move(headers);
    Shape = AShape;
}

TQelHttpAnswer TQelHttpClient::TImpl::Exchange(const TQelHttpRequest &ARequest, const QString &AUrl,
                                               TQelHttpMethod AMethod, bool ABody,
                                               bool ASendHeaders, qint64 ALeftMs,
                                               QString &ARedirect)
{
    TExchangeShape shape = ShapeOf(ARequest, AMethod, ABody, ASendHeaders);
    if (!Shape || !(*Shape == shape))
        SetShape(shape);
    ErrorBuffer[0] = 0;
    const QByteArray url = AUrl.toUtf8();
    QElapsedTimer elapsed;
    elapsed.start();
    TReceived received;
    received.Limit = QelHttpAnswerLimit(ARequest);
    received.NoBody = AMethod == TQelHttpMethod::hmHead;
    received.Clock = &elapsed;
    curl_easy_setopt(Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(Curl, CURLOPT_HEADERDATA, &received);
    if (ABody) {
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(ARequest.Body.size()));
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, ARequest.Body.constData());
    }
    const bool waitFirst = ARequest.WaitMs > 0 && ARequest.WaitMs <= ALeftMs;
    curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS,
                     long(qMax<qint64>(1, waitFirst ? ARequest.WaitMs : ALeftMs)));

    TQelHttpAnswer answer;
    CURLcode code = CURLE_OK;
    const TRunEnd end = Run(ARequest, received, code);
    if (received.TooLarge) {
        answer.Error = QelHttpTooLargeText(received.Limit, AUrl);
        return answer;
    }
    if (end == TRunEnd::reStopped) {
        answer.Stopped = true;
        answer.Error = QStringLiteral("HTTP request aborted: ") + QelHttpMaskedUrl(AUrl);
        return answer;
    }
    if (code != CURLE_OK) {
        answer.Error = QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code));
        // A connect or a stall may time out before the whole answer's limit,
        // but never before their own limit in seconds: below it, curl's time-out
        // is the whole answer's. (Its clock and ours need not agree to the
        // millisecond.)
        const qint64 otherLimitMs = qint64(ConnectAndStallSeconds(ARequest.TimeOutSeconds)) * 1000;
        answer.TimedOut = code == CURLE_OPERATION_TIMEDOUT && waitFirst &&
                          (ARequest.WaitMs < otherLimitMs || elapsed.elapsed() >= ARequest.WaitMs);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
    char *location = nullptr;
    curl_easy_getinfo(Curl, CURLINFO_REDIRECT_URL, &location);
    ARedirect = end == TRunEnd::reDone && IsRedirect(int(status)) && location
                    ? QString::fromUtf8(location)
                    : QString();
    answer.Ok = true;
    answer.NoData = end == TRunEnd::reNoData;
    answer.StatusCode = int(status);
    answer.StatusText = ReasonPhrase(received.StatusLine);
    answer.ContentType = received.ContentType;
    if (received.Body.capacity() - received.Body.size() > (qsizetype(1) << 20))
        received.Body.squeeze(); // the room OnBody reserved and did not fill
    answer.Body = answer.NoData ? QByteArray() : received.Body;
    return answer;
}

TRunEnd TQelHttpClient::TImpl::Run(const TQelHttpRequest &ARequest, const TReceived &AReceived,
                                   CURLcode &ACode)
{
    ACode = CURLE_OK;
    if (curl_multi_add_handle(Multi, Curl) != CURLM_OK) {
        ACode = CURLE_FAILED_INIT;
        return TRunEnd::reDone;
    }
    TRunEnd end = TRunEnd::reDone;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(Multi, &running) != CURLM_OK) {
            ACode = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        if (CURLMsg *message = curl_multi_info_read(Multi, &queued);
            message && message->msg == CURLMSG_DONE) {
            ACode = message->data.result;
            break;
        }
        if ((ARequest.Stop && *ARequest.Stop) || (ARequest.Idle && !ARequest.Idle())) {
            end = TRunEnd::reStopped;
            break;
        }
        if (NoDataInTime(ARequest, AReceived)) {
            end = TRunEnd::reNoData;
            break;
        }
        curl_multi_poll(Multi, nullptr, 0, KPollMs, nullptr);
    }
    curl_multi_remove_handle(Multi, Curl);
    return end;
}

// The HTTP library is set up at the first request: a client that sends
// none (every root interpreter's "web" module has one) costs nothing.
TQelHttpClient::TQelHttpClient() : FImpl(std::make_unique<TImpl>()) {}

TQelHttpClient::~TQelHttpClient()
{
    if (FImpl->Multi)
        curl_multi_cleanup(FImpl->Multi);
    if (FImpl->Curl)
        curl_easy_cleanup(FImpl->Curl);
}

TQelHttpAnswer TQelHttpClient::Perform(const TQelHttpRequest &ARequest)
{
    if (FImpl->Busy) {
        TQelHttpClient own;
        return own.Perform(ARequest);
    }
    if (!FImpl->Curl && !FImpl->Multi) {
        GlobalInitOnce();
        FImpl->Curl = curl_easy_init();
        FImpl->Multi = curl_multi_init();
    }
    if (!FImpl->Curl || !FImpl->Multi) {
        TQelHttpAnswer failed;
        failed.Error = QStringLiteral("the HTTP library could not be initialised");
        return failed;
    }
    FImpl->Busy = true;
    const auto idle = qScopeGuard([this] { FImpl->Busy = false; });
    QElapsedTimer deadline;
    deadline.start();
    const qint64 deadlineMs = QelHttpDeadlineMs(ARequest);
    QString origin; // of the first address, made at the first redirect
    QString url = ARequest.Url;
    TQelHttpMethod method = ARequest.Method;
    bool body = ARequest.HasBody;
    for (int redirects = 0;; ++redirects) {
        QString next;
        const bool sameOrigin = redirects == 0 || QelHttpOrigin(url) == origin;
        TQelHttpAnswer answer = FImpl->Exchange(ARequest, url, method, body, sameOrigin,
                                                deadlineMs - deadline.elapsed(), next);
        if (!answer.Ok || next.isEmpty())
            return answer;
        if (redirects == 0)
            origin = QelHttpOrigin(ARequest.Url);
        const QString fromScheme = QUrl(url).scheme().toLower();
        const QString toScheme = QUrl(next).scheme().toLower();
        TQelHttpAnswer refused;
        if (redirects == KMaxRedirects)
            refused.Error = QStringLiteral("too many redirects: ") + next;
        else if (toScheme != QLatin1String("http") && toScheme != QLatin1String("https"))
            refused.Error = QStringLiteral("redirect to an unsupported scheme refused: ") + next;
        else if (fromScheme == QLatin1String("https") && toScheme == QLatin1String("http"))
            refused.Error = QStringLiteral("redirect from https to http refused: ") + next;
        else if (deadline.elapsed() >= deadlineMs)
            refused.Error = QStringLiteral("Operation timed out after %1 milliseconds: %2")
                                .arg(QString::number(deadline.elapsed()), QelHttpMaskedUrl(next));
        if (!refused.Error.isEmpty())
            return refused;
        // A 303, and a 301 or 302 after a POST, fetch the new address with GET.
        if (answer.StatusCode == 303 ||
            (method == TQelHttpMethod::hmPost && answer.StatusCode <= 302)) {
            method = answer.StatusCode == 303 && method == TQelHttpMethod::hmHead
                         ? TQelHttpMethod::hmHead
                         : TQelHttpMethod::hmGet;
            body = false;
        }
        url = next;
    }
}

qint64 QelHttpAnswerLimit(const TQelHttpRequest &ARequest)
{
    const qint64 installed = QelInputLimits().HttpAnswerBytes;
    return ARequest.MaxAnswerBytes > 0 ? qMin(ARequest.MaxAnswerBytes, installed) : installed;
}

qint64 QelHttpDeadlineMs(const TQelHttpRequest &ARequest)
{
    return qMax<qint64>(ConnectAndStallSeconds(ARequest.TimeOutSeconds),
                        QelInputLimits().HttpDeadlineSeconds) *
           1000;
}
