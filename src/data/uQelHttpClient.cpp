// This file contains the HTTP(S) request core (see uQelHttpClient.h).
#include "uQelHttpClient.h"

#include "uQelCurlList.h"

#include "uQelCustomInterpreter.h"

#include <QElapsedTimer>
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
// answer, an interim 1xx) starts it anew.
struct TReceived {
    QByteArray Body;
    qint64 MaxBody = 0; // 0: no limit
    bool TooLarge = false;
    QByteArray StatusLine;
    QByteArray ContentType;
};

size_t OnBody(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *received = static_cast<TReceived *>(AUser);
    const qint64 size = qint64(ASize * ACount);
    if (received->MaxBody > 0 && received->Body.size() + size > received->MaxBody) {
        received->TooLarge = true;
        return 0; // ends the transfer
    }
    received->Body.append(AData, qsizetype(size));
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
    if (line.startsWith("HTTP/")) {
        received->StatusLine = line.toByteArray();
        received->ContentType.clear();
        received->Body.clear();
    } else if (StartsWithNoCase(line, contentType)) {
        received->ContentType = line.sliced(contentType.size()).trimmed().toByteArray();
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

// What an exchange sets on the handle besides its address and body: an
// exchange of the same shape as the one before keeps the handle's options.
struct TExchangeShape {
    TQelHttpMethod Method = TQelHttpMethod::hmGet;
    bool Body = false;
    bool SendHeaders = false;
    int TimeOutSeconds = 0;
    QString ContentType;
    QString Accept;
    QList<TQelHttpHeader> Headers;
    bool IgnoreServerCertificate = false;
    int WaitMs = 0;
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
            ARequest.IgnoreServerCertificate,
            ARequest.WaitMs};
}

struct TQelHttpClient::TImpl {
    CURL *Curl = nullptr;
    CURLM *Multi = nullptr; // keeps the connections between requests
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::optional<TExchangeShape> Shape;      // of the options set on Curl
    std::unique_ptr<TQelCurlList> HeaderList; // Curl's request headers

    // Runs the prepared transfer to its end, looking at AStop between
    // waits.
    CURLcode Run(const std::atomic<bool> *AStop, bool &AStopped);

    // One exchange without following redirects; ASendHeaders false leaves
    // the request's own headers out.
    TQelHttpAnswer Exchange(const TQelHttpRequest &ARequest, const QString &AUrl,
                            TQelHttpMethod AMethod, bool ABody, bool ASendHeaders,
                            QString &ARedirect);
    void SetMethod(TQelHttpMethod AMethod, const QByteArray &AName);
    // Sets every option of an exchange of that shape but address and body.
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
    if (AShape.WaitMs > 0)
        curl_easy_setopt(Curl, CURLOPT_TIMEOUT_MS, long(AShape.WaitMs));
    HeaderList = std::move(headers);
    Shape = AShape;
}

TQelHttpAnswer TQelHttpClient::TImpl::Exchange(const TQelHttpRequest &ARequest, const QString &AUrl,
                                               TQelHttpMethod AMethod, bool ABody,
                                               bool ASendHeaders, QString &ARedirect)
{
    TExchangeShape shape = ShapeOf(ARequest, AMethod, ABody, ASendHeaders);
    if (!Shape || !(*Shape == shape))
        SetShape(shape);
    ErrorBuffer[0] = 0;
    const QByteArray url = AUrl.toUtf8();
    TReceived received;
    received.MaxBody = ARequest.MaxBodyBytes;
    curl_easy_setopt(Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(Curl, CURLOPT_HEADERDATA, &received);
    if (ABody) {
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(ARequest.Body.size()));
        curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, ARequest.Body.constData());
    }

    TQelHttpAnswer answer;
    QElapsedTimer elapsed;
    elapsed.start();
    const CURLcode code = Run(ARequest.Stop, answer.Stopped);
    if (code != CURLE_OK && received.TooLarge) {
        answer.BodyTooLarge = true;
        answer.Error =
            QStringLiteral("The answer is larger than %1 bytes").arg(ARequest.MaxBodyBytes);
        return answer;
    }
    if (code != CURLE_OK) {
        answer.Error = QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code));
        // A connect or a stall may time out before the whole answer's limit,
        // but never before their own limit in seconds: below it, curl's time-out
        // is the whole answer's. (Its clock and ours need not agree to the
        // millisecond.)
        const qint64 otherLimitMs = qint64(ConnectAndStallSeconds(ARequest.TimeOutSeconds)) * 1000;
        answer.TimedOut = code == CURLE_OPERATION_TIMEDOUT && ARequest.WaitMs > 0 &&
                          (ARequest.WaitMs < otherLimitMs || elapsed.elapsed() >= ARequest.WaitMs);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
    char *location = nullptr;
    curl_easy_getinfo(Curl, CURLINFO_REDIRECT_URL, &location);
    ARedirect = IsRedirect(int(status)) && location ? QString::fromUtf8(location) : QString();
    answer.Ok = true;
    answer.StatusCode = int(status);
    answer.StatusText = ReasonPhrase(received.StatusLine);
    answer.ContentType = received.ContentType;
    answer.Body = received.Body;
    return answer;
}

CURLcode TQelHttpClient::TImpl::Run(const std::atomic<bool> *AStop, bool &AStopped)
{
    AStopped = false;
    if (curl_multi_add_handle(Multi, Curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(Multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        if (CURLMsg *message = curl_multi_info_read(Multi, &queued);
            message && message->msg == CURLMSG_DONE) {
            result = message->data.result;
            break;
        }
        if (AStop && *AStop) {
            AStopped = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(Multi, nullptr, 0, KPollMs, nullptr);
    }
    curl_multi_remove_handle(Multi, Curl);
    return result;
}

TQelHttpClient::TQelHttpClient() : FImpl(std::make_unique<TImpl>())
{
    GlobalInitOnce();
    FImpl->Curl = curl_easy_init();
    FImpl->Multi = curl_multi_init();
}

TQelHttpClient::~TQelHttpClient()
{
    if (FImpl->Multi)
        curl_multi_cleanup(FImpl->Multi);
    if (FImpl->Curl)
        curl_easy_cleanup(FImpl->Curl);
}

TQelHttpAnswer TQelHttpClient::Perform(const TQelHttpRequest &ARequest)
{
    if (!FImpl->Curl || !FImpl->Multi) {
        TQelHttpAnswer failed;
        failed.Error = QStringLiteral("the HTTP library could not be initialised");
        return failed;
    }
    QString origin; // of the first address, made at the first redirect
    QString url = ARequest.Url;
    TQelHttpMethod method = ARequest.Method;
    bool body = ARequest.HasBody;
    for (int redirects = 0;; ++redirects) {
        QString next;
        const bool sameOrigin = redirects == 0 || QelHttpOrigin(url) == origin;
        TQelHttpAnswer answer = FImpl->Exchange(ARequest, url, method, body, sameOrigin, next);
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
