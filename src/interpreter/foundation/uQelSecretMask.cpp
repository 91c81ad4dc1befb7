// This file contains the masking of secrets (see uQelSecretMask.h).
#include "uQelSecretMask.h"

#include <vector>

namespace {

const QString KMask = QStringLiteral("****");

bool IsNameChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// One parameter of a line: its name and where its value stands.
struct TParam {
    QStringView Name;
    qsizetype ValueStart = 0; // inside the quotes of a quoted value
    qsizetype ValueEnd = 0;   // exclusive
};

// The parameters of the line, those in quoted commands included.
std::vector<TParam> Params(const QString &ALine)
{
    std::vector<TParam> params;
    bool inQuotes = false;
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const QChar c = ALine.at(i);
        const bool starts =
            i == 0 || ALine.at(i - 1) == u' ' || (inQuotes && ALine.at(i - 1) == u'"');
        if (c == u'"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (!starts || !IsNameChar(c))
            continue;
        qsizetype end = i;
        while (end < ALine.size() && IsNameChar(ALine.at(end)))
            ++end;
        if (end >= ALine.size() || ALine.at(end) != u'=') {
            i = end - 1;
            continue;
        }
        TParam param{QStringView(ALine).mid(i, end - i), end + 1, end + 1};
        if (!inQuotes && param.ValueStart < ALine.size() && ALine.at(param.ValueStart) == u'"') {
            // The scan goes on inside the quotes, which may hold a command.
            const qsizetype close = ALine.indexOf(u'"', param.ValueStart + 1);
            param.ValueStart += 1;
            param.ValueEnd = close < 0 ? ALine.size() : close;
            i = end;
        } else {
            qsizetype valueEnd = param.ValueStart;
            while (valueEnd < ALine.size() && ALine.at(valueEnd) != u' ' &&
                   !(inQuotes && ALine.at(valueEnd) == u'"'))
                ++valueEnd;
            param.ValueEnd = valueEnd;
            i = valueEnd - 1;
        }
        params.push_back(param);
    }
    return params;
}

// The line with the values of its secret parameters as "****".
QString MaskParams(const QString &ALine)
{
    if (!ALine.contains(u'='))
        return ALine;
    const std::vector<TParam> params = Params(ALine);
    bool secretKey = false;
    for (const TParam &param : params)
        if (param.Name.compare(u"i", Qt::CaseInsensitive) == 0 &&
            QelIsSecretName(
                QStringView(ALine).mid(param.ValueStart, param.ValueEnd - param.ValueStart)))
            secretKey = true;
    QString masked;
    qsizetype done = 0;
    for (const TParam &param : params) {
        const bool secret = QelIsSecretName(param.Name) ||
                            (secretKey && param.Name.compare(u"z", Qt::CaseInsensitive) == 0);
        if (!secret || param.ValueEnd == param.ValueStart || param.ValueStart < done)
            continue;
        masked += QStringView(ALine).mid(done, param.ValueStart - done);
        masked += KMask;
        done = param.ValueEnd;
    }
    if (done == 0)
        return ALine;
    masked += QStringView(ALine).mid(done);
    return masked;
}

} // namespace

bool QelIsSecretName(QStringView AName)
{
    for (const QLatin1String secret : {QLatin1String("pw"), QLatin1String("pwd"),
                                       QLatin1String("password"), QLatin1String("cpassword")})
        if (AName.size() == secret.size() && AName.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString QelMaskUrlPasswords(const QString &AText)
{
    qsizetype scheme = AText.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return AText;
    QString masked = AText;
    while (scheme >= 0) {
        const qsizetype start = scheme + 3;
        qsizetype end = start;
        while (end < masked.size() && !QStringView(u"/?# \"\t'").contains(masked.at(end)))
            ++end;
        const qsizetype at = QStringView(masked).mid(start, end - start).lastIndexOf(u'@');
        const qsizetype colon = at < 0 ? -1 : QStringView(masked).mid(start, at).indexOf(u':');
        if (colon >= 0 && colon + 1 < at) {
            masked.replace(start + colon + 1, at - colon - 1, KMask);
            end = start + colon + 1 + KMask.size() + 1;
        }
        scheme = masked.indexOf(QLatin1String("://"), end);
    }
    return masked;
}

QString QelMaskSecrets(const QString &ALine)
{
    return MaskParams(QelMaskUrlPasswords(ALine));
}
