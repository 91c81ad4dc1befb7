// This file contains the program's one HTTP(S) request core over libcurl,
// used by the "web" module and by the background loaders.  A client keeps
// one easy handle, so consecutive requests to the same peer reuse the
// connection.  HTTP/1.1 only (the status text is the reason phrase, which
// HTTP/2 has not); every status is an answer.  Redirects are followed here,
// at most ten, http and https only, never from https to http; the request's
// own headers go only to the origin (scheme, host, port) of the first
// address.  Certificate checks stay on unless a request switches them off.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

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
};

// True when the name is an HTTP token and neither name nor value holds CR,
// LF or NUL.
bool QelHttpHeaderValid(const TQelHttpHeader &AHeader);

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
};

struct TQelHttpAnswer {
    bool Ok = false; // an answer arrived whole (any status)
    QString Error;   // why not, when not Ok
    int StatusCode = 0;
    QString StatusText; // the reason phrase
    QByteArray ContentType;
    QByteArray Body;
    // The charset of the Content-Type header, empty without one.
    QString Charset() const;
};

class TQelHttpClient {
public:
    TQelHttpClient();
    ~TQelHttpClient();
    TQelHttpClient(const TQelHttpClient &) = delete;
    TQelHttpClient &operator=(const TQelHttpClient &) = delete;

    // Sends the request and reads the whole answer; never throws for a
    // network failure (see Ok and Error).  Headers are checked with
    // QelHttpHeaderValid by the caller before.
    TQelHttpAnswer Perform(const TQelHttpRequest &ARequest);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The scheme, host and port of an address ("https://host:443").
QString QelHttpOrigin(const QString &AUrl);
