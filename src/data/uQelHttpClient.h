// This file contains the program's one HTTP(S) request core over libcurl,
// used by the "web" module and by the background loaders.  A client keeps
// one easy handle, so consecutive requests to the same peer reuse the
// connection.  HTTP/1.1 only (the status text is the reason phrase, which
// HTTP/2 has not); every status is an answer.  Redirects are followed here,
// at most ten, http and https only, never from https to http; the request's
// own headers go only to the origin (scheme, host, port) of the first
// address.  Certificate checks stay on unless a request switches them off.
//
// A client belongs to one thread at a time.  A request may carry a stop
// flag, which any thread may set, and an idle step, which the client calls
// on its own thread between waits: the transfer then ends within some 50 ms.
//
// Bounds (uQelInputLimits.h): an answer whose body, or whose Content-Length,
// is larger than the installation's limit (or the request's lower one) ends
// at once with "HTTP answer larger than <n> bytes: <address>", and nothing
// of it is kept; every request ends by its overall deadline, the larger of
// its time-out and the installation's, redirects included, with the
// time-out message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class TQelCustomInterpreter;

enum class TQelHttpMethod {
    hmGet,
    hmHead,
    hmOptions,
    hmPost,
    hmPut,
    hmDelete,
    hmTrace,
    hmConnect,
    hmPatch
};

// Lower-cased "get", "post", ... give that method; anything else, also "", GET.
TQelHttpMethod GetRequestMethode(const QString &AName);
// "GET", "HEAD", "OPTIONS", "POST", "PUT", "DELETE", "TRACE", "CONNECT", "PATCH".
QString RequestMethode2Name(TQelHttpMethod AMethod);

struct TQelHttpHeader {
    QString Name;
    QString Value;
    bool operator==(const TQelHttpHeader &) const = default;
};

// True when the name is an HTTP token and neither name nor value holds CR,
// LF or NUL.
bool QelHttpHeaderValid(const TQelHttpHeader &AHeader);

// One request header for every "f_NAME=value" parameter of the parameter
// text ALine, its value's functions replaced by AExecInter.  A parameter
// standing first in the text is not taken; a quoted value keeps its blanks.
QList<TQelHttpHeader> QelField2Header(const QString &ALine, TQelCustomInterpreter &AExecInter);

struct TQelHttpRequest {
    QString Url;
    TQelHttpMethod Method = TQelHttpMethod::hmGet;
    int TimeOutSeconds = 15; // connect time-out, and the longest stall of the answer
    QString ContentType;     // empty: no Content-Type header at all
    QString Accept;          // empty: libcurl's default
    QList<TQelHttpHeader> Headers;
    bool HasBody = false;
    QByteArray Body;
    bool IgnoreServerCertificate = false;
    int WaitMs = 0; // the whole answer's limit in milliseconds; 0: none
    // After the answer's head, the longest wait in milliseconds for the
    // first bytes of its body; without them by then the answer stands with
    // an empty body (NoData).  -1: no such wait.
    int FirstDataWaitMs = -1;
    qint64 MaxAnswerBytes = 0;               // a lower limit than the installation's; 0: that one
    const std::atomic<bool> *Stop = nullptr; // not owned; set: the transfer ends
    std::function<bool()> Idle;              // between waits; false ends the transfer as Stop does
};

struct TQelHttpAnswer {
    bool Ok = false;       // an answer arrived whole (any status)
    QString Error;         // why not, when not Ok
    bool TimedOut = false; // not Ok: the answer was not whole within WaitMs
    bool Stopped = false;  // not Ok: the request's stop flag or idle step ended it
    bool NoData = false;   // Ok: the body did not begin within FirstDataWaitMs
    int StatusCode = 0;
    QString StatusText; // the reason phrase
    QByteArray ContentType;
    QByteArray Body;
    // The charset of the Content-Type header, empty without one.
    QString Charset() const;
    // The body decoded by Charset, as UTF-8 without one or for a name Qt
    // does not know.
    QString TextByCharset() const;
};

class TQelHttpClient {
public:
    TQelHttpClient();
    ~TQelHttpClient();
    TQelHttpClient(const TQelHttpClient &) = delete;
    TQelHttpClient &operator=(const TQelHttpClient &) = delete;

    // Sends the request and reads the whole answer; never throws for a
    // network failure (see Ok and Error).  Headers are checked with
    // QelHttpHeaderValid by the caller before.  A request made from the
    // idle step of a request under way goes over a connection of its own.
    TQelHttpAnswer Perform(const TQelHttpRequest &ARequest);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The scheme, host and port of an address ("https://host:443").
QString QelHttpOrigin(const QString &AUrl);
// The address with a password in it shown as "****".
QString QelHttpMaskedUrl(const QString &AUrl);
// The body limit of the request: its own when lower than the installation's.
qint64 QelHttpAnswerLimit(const TQelHttpRequest &ARequest);
// The request's overall deadline: the larger of its time-out and the
// installation's deadline, in milliseconds.
qint64 QelHttpDeadlineMs(const TQelHttpRequest &ARequest);
// The message of an answer beyond the limit.
QString QelHttpTooLargeText(qint64 ALimit, const QString &AUrl);
