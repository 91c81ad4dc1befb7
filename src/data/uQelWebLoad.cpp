// This file contains the web loaders' request (see uQelWebLoad.h).
#include "uQelWebLoad.h"

#include "uQelCustomInterpreter.h"
#include "uQelTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Letters and digits count in the Unicode sense, so an accented letter after a placeholder also
// makes it part of a longer name.
bool IsWordChar(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == u'_';
}

// The inside of a JSON string holding AText.
QString JsonStringInside(const QString &AText)
{
    // QJsonDocument writes only an array or an object at the top level, so the text travels as the
    // one element of an array. Compact output puts exactly two bytes on either side, and an empty
    // text gives the four bytes [""] and so an empty result.
    const QByteArray json = QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(2, json.size() - 4)); // ["..."]
}

} // namespace

void TQelWebLoadSettings::ReadLine(TQelCustomInterpreter &AInter, const QString &ALineP,
                                   const QString &AMethodParam)
{
    RequestUri = AInter.FindParamStringReplaced(ALineP, QStringLiteral("url"), QString());
    ReadWriteTimeout = AInter.FindParamIntegerReplaced(ALineP, QStringLiteral("to"), 15);
    Method = GetRequestMethode(
        AInter.FindParamStringReplaced(ALineP, AMethodParam, QString()).toLower());
    ContentType = AInter.FindParamStringReplaced(ALineP, QStringLiteral("cy"), QString());
    Accept = AInter.FindParamStringReplaced(ALineP, QStringLiteral("acc"), QString());
    IgnoreServerCertificate = AInter.FindParamBooleanReplaced(ALineP, QStringLiteral("isc"), false);
    RequestEncoding =
        AInter.FindParamStringReplaced(ALineP, QStringLiteral("e_req"), QStringLiteral("utf8"));
    WaitForData = AInter.FindParamIntegerReplaced(ALineP, QStringLiteral("wait"), 1000);
    ResultEncoding =
        AInter.FindParamStringReplaced(ALineP, QStringLiteral("e_res"), QStringLiteral("utf8"));
    ConvertUtf8 = AInter.FindParamBooleanReplaced(ALineP, QStringLiteral("cu8"), false);
    Headers = QelField2Header(ALineP, AInter);
}

QString TQelWebLoadSettings::InvalidHeader() const
{
    for (const TQelHttpHeader &header : Headers)
        if (!QelHttpHeaderValid(header))
            return header.Name;
    return QString();
}

// Leaves one piece more than there are placeholders, which With relies on: "/item/:ID/x" with the
// name id gives "/item/" and "/x". Neighbouring placeholders leave an empty piece between them,
// and without a key name the whole text is one piece.
TQelKeyTemplate::TQelKeyTemplate(const QString &ATemplate, const QString &AKeyName)
{
    if (AKeyName.isEmpty()) {
        FPieces << ATemplate;
        return;
    }
    const QString placeholder = u':' + AKeyName;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = ATemplate.indexOf(placeholder, from, Qt::CaseInsensitive);
        // Skips matches that run on into a longer word. In ":identity/:id" the match at 0 is
        // refused for the "e" after it, and the search goes on to the one at 10. from stays put,
        // so the skipped text lands in the next piece.
        while (at >= 0) {
            const qsizetype end = at + placeholder.size();
            if (end >= ATemplate.size() || !IsWordChar(ATemplate.at(end)))
                break;
            at = ATemplate.indexOf(placeholder, at + 1, Qt::CaseInsensitive);
        }
        if (at < 0)
            break;
        FPieces << ATemplate.mid(from, at - from);
        from = at + placeholder.size();
    }
    FPieces << ATemplate.mid(from);
}

QString TQelKeyTemplate::With(const QString &AKeyText) const
{
    if (FPieces.size() == 1)
        return FPieces.front();
    qsizetype size = AKeyText.size() * (FPieces.size() - 1);
    for (const QString &piece : FPieces)
        size += piece.size();
    QString result;
    result.reserve(size);
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        if (i > 0)
            result += AKeyText;
        result += FPieces.at(i);
    }
    return result;
}

QString QelKeyForBody(const QString &AKey, const QString &AContentType)
{
    if (AContentType.contains(QLatin1String("json"), Qt::CaseInsensitive))
        return JsonStringInside(AKey);
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced afterwards; the other way round
    // the "&" of "&apos;" would be escaped again.
    if (AContentType.contains(QLatin1String("xml"), Qt::CaseInsensitive))
        return AKey.toHtmlEscaped().replace(u'\'', QLatin1String("&apos;"));
    return AKey;
}

QString QelWebAnswerText(const TQelHttpAnswer &AAnswer, const QString &AResultEncoding,
                         bool AConvertUtf8)
{
    QString text = AResultEncoding == QLatin1String("utf8")
                       ? AAnswer.TextByCharset()
                       : StrToEncoding(AResultEncoding).Decode(AAnswer.Body);
    // An "ü" that was encoded twice has arrived as "Ã¼"; encoded again that is C3 BC, which read
    // as UTF-8 is "ü".
    if (AConvertUtf8)
        text = QString::fromUtf8(TQelEncoding(ekAnsi).Encode(text));
    return text;
}

TQelWebLoad::TQelWebLoad(TQelWebLoadSettings ASettings) : FSettings(std::move(ASettings))
{
    FRequest.Method = FSettings.Method;
    FRequest.TimeOutSeconds = FSettings.ReadWriteTimeout;
    FRequest.ContentType = FSettings.ContentType;
    FRequest.Accept = FSettings.Accept;
    FRequest.Headers = FSettings.Headers;
    FRequest.IgnoreServerCertificate = FSettings.IgnoreServerCertificate;
    FRequest.WaitMs = FSettings.WaitForData > 0 ? FSettings.WaitForData : 1; // no wait, no answer
    FRequest.HasBody =
        FSettings.Method == TQelHttpMethod::hmPost || FSettings.Method == TQelHttpMethod::hmPut;
    // Fetch rebuilds the templates only for a changed key name. FKeyName starts empty, so without
    // this call a first Fetch with no key name would use templates without pieces.
    UseKeyName(QString());
}

void TQelWebLoad::UseKeyName(const QString &AKeyName)
{
    FKeyName = AKeyName;
    FUrl = TQelKeyTemplate(FSettings.RequestUri, AKeyName);
    FBody = TQelKeyTemplate(FSettings.Body, AKeyName);
}

TQelWebLoadAnswer TQelWebLoad::Fetch(const QString &AKeyName, const QString &AKey,
                                     const std::atomic<bool> &AStop)
{
    if (AKeyName != FKeyName)
        UseKeyName(AKeyName);
    TQelHttpRequest &request = FRequest;
    request.Url = FUrl.With(QString::fromLatin1(QUrl::toPercentEncoding(AKey)));
    // The request keeps only the address of the flag, so the flag has to live until Perform
    // returns. The next Fetch sets it anew.
    request.Stop = &AStop;
    if (request.HasBody)
        request.Body = StrToEncoding(FSettings.RequestEncoding)
                           .Encode(FBody.With(QelKeyForBody(AKey, FSettings.ContentType)));
    const TQelHttpAnswer answer = FHttp.Perform(request);
    TQelWebLoadAnswer result;
    // The status comes first because such an answer is Ok as a transfer and would otherwise pass
    // for text.
    if (answer.Ok && answer.StatusCode >= 400) {
        // An error status fails the request as a transfer error does.
        result.Failed = true;
        result.Error = QString::number(answer.StatusCode) + u' ' + answer.StatusText;
    } else if (answer.Ok) {
        result.Text = QelWebAnswerText(answer, FSettings.ResultEncoding, FSettings.ConvertUtf8);
    } else if (!answer.TimedOut && !answer.Stopped) {
        result.Failed = true;
        result.Error = answer.Error;
    }
    // After a timeout or a stop no branch was taken: Failed is false and Text is empty.
    return result;
}
