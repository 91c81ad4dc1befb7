// This file contains TQelWebLoad, the HTTP request of the web loaders: the
// request settings copied on the user-interface thread, one request per
// key on the loader's own thread (one client, so consecutive requests keep
// their connection), and the answer's text.
//
// The key goes into the address and the body where the placeholder ":" +
// the key name stands, found in any letter case and only where no letter,
// digit or "_" follows (":id" is no placeholder in ":identity"):
//
//     url  /item/:ID        key "a/b c"   ->  /item/a%2Fb%20c
//     body {"id":":id"}     key 7 "x"     ->  {"id":"7 \"x\""}   (cy holds "json")
//     body <id>:id</id>     key a<b       ->  <id>a&lt;b</id>    (cy holds "xml")
//
// so no key changes the address's path or query or the body's structure.
//
// The answer's text: with ResultEncoding exactly "utf8" the bytes decoded
// by the charset of the answer's Content-Type (UTF-8 without one), with
// any other name by that encoding (StrToEncoding, any letter case);
// ConvertUtf8 then encodes the text as Windows-1252 and decodes those
// bytes as UTF-8 (mends an answer encoded twice).
//
// An answer not whole within WaitForData, or cut short by the stop flag, is
// no answer; a transfer error (refused, TLS, name, a connect or stall past
// ReadWriteTimeout) and an answer with an error status (400 and above) fail
// the request.
#pragma once

#include "uQelHttpClient.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

class TQelCustomInterpreter;

struct TQelWebLoadSettings {
    QString RequestUri;       // address template
    int ReadWriteTimeout = 0; // seconds for the connect and a stalled transfer
    TQelHttpMethod Method = TQelHttpMethod::hmGet;
    QString ContentType;
    QString Accept;
    bool IgnoreServerCertificate = false;
    QString Body; // body template, sent for POST and PUT only
    QString RequestEncoding;
    int WaitForData = 0; // milliseconds for the whole answer
    QString ResultEncoding;
    bool ConvertUtf8 = false;
    QList<TQelHttpHeader> Headers;

    // Reads the request parameters of a line ("url", "to", AMethodParam,
    // "cy", "acc", "isc", "e_req", "wait", "e_res", "cu8" and the "f_"
    // headers), each with its functions replaced by AInter; the body is
    // the caller's.
    void ReadLine(TQelCustomInterpreter &AInter, const QString &ALineP,
                  const QString &AMethodParam);
    // The name of the first header that may not go out (CR, LF or NUL, or
    // a name that is no token); empty when all may.
    QString InvalidHeader() const;
};

// The outcome of one request.
struct TQelWebLoadAnswer {
    bool Failed = false; // a transfer error other than the wait: the run ends
    QString Error;
    QString Text; // empty without an answer within the wait
};

// A text with the placeholders ":" + a key name, taken apart once for
// many keys.
class TQelKeyTemplate {
public:
    TQelKeyTemplate() = default;
    TQelKeyTemplate(const QString &ATemplate, const QString &AKeyName);
    // The text with every placeholder replaced by AKeyText.
    QString With(const QString &AKeyText) const;

private:
    QStringList FPieces; // the texts around the placeholders
};

// The key as it stands in a body of that content type.
QString QelKeyForBody(const QString &AKey, const QString &AContentType);
// The text of an answer by the encoding rules above.
QString QelWebAnswerText(const TQelHttpAnswer &AAnswer, const QString &AResultEncoding,
                         bool AConvertUtf8);

class TQelWebLoad {
public:
    explicit TQelWebLoad(TQelWebLoadSettings ASettings);

    // One request; with a key name its placeholders in address and body
    // become AKey.  AStop ends a request under way (no answer, not failed).
    TQelWebLoadAnswer Fetch(const QString &AKeyName, const QString &AKey,
                            const std::atomic<bool> &AStop);

private:
    void UseKeyName(const QString &AKeyName);

    TQelWebLoadSettings FSettings;
    TQelHttpClient FHttp;
    TQelHttpRequest FRequest; // what every request of the run shares
    QString FKeyName;         // of the two templates
    TQelKeyTemplate FUrl;
    TQelKeyTemplate FBody;
};
