// This file contains the hash, encoding and identifier functions.
#include "uQelHashFunctions.h"

#include "uOsStuff.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelTextRules.h"
#include "uQelTypes.h"
#include "uQelVarModule.h"

#include <QCryptographicHash>
#include <QFile>
#include <openssl/evp.h>

namespace {

// SHA-512/t through libcrypto (Qt has no such algorithm).
QByteArray evpDigest(const EVP_MD *AType, const QByteArray &ABytes)
{
    // Has room for the largest digest; length receives the real size, 32 bytes for SHA-512/256 and
    // 28 for SHA-512/224.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(ABytes.constData(), size_t(ABytes.size()), digest, &length, AType, nullptr))
        throw EQelError(QStringLiteral("$HASH - digest failed"));
    // The length is passed along because a digest may contain zero bytes.
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

struct TEntity {
    const char16_t *Text;
    const char16_t *Character;
};
// In the order they are tested.
const TEntity KEntities[] = {
    {u"&amp;", u"&"},  {u"&lt;", u"<"},          {u"&gt;", u">"},         {u"&quot;", u"\""},
    {u"&apos;", u"'"}, {u"&#x20AC;", u"\u20AC"}, {u"&#x142;", u"\u0142"},
};
// Two letters whose UTF-8 bytes were read as Latin-1 and half escaped.
const TEntity KBrokenLetters[] = {
    {u"\u00C3&#x153;", u"\u00DC"},
    {u"\u00C2&#x81;", u"\u00FC"},
};

// The replacement of the first entry of ATable that begins at APos; false
// when none does.
template <std::size_t N>
bool replaceAt(const QString &AText, qsizetype &APos, const TEntity (&ATable)[N], QString &AOut)
{
    // The first fitting entry wins. APos and AOut change only on a hit, so after false the caller
    // can copy the character itself.
    for (const TEntity &entity : ATable) {
        const QStringView text(entity.Text);
        if (QStringView(AText).mid(APos).startsWith(text)) {
            AOut += QStringView(entity.Character);
            // Moves past the whole entity, so its replacement is not read again: "&amp;lt;"
            // becomes "&lt;" and not "<".
            APos += text.size();
            return true;
        }
    }
    return false;
}

} // namespace

QString QelHashHex(const QByteArray &ABytes, const QString &AAlgorithm)
{
    using H = QCryptographicHash;
    // The names are compared exactly and must come in upper case, which Hash sees to. An unknown
    // name gives an empty text instead of an error. The result is lower-case hex with two digits a
    // byte, so 32 characters for MD5.
    QByteArray digest;
    if (AAlgorithm == u"SHA512")
        digest = H::hash(ABytes, H::Sha512);
    else if (AAlgorithm == u"SHA512_256")
        digest = evpDigest(EVP_sha512_256(), ABytes);
    else if (AAlgorithm == u"SHA512_224")
        digest = evpDigest(EVP_sha512_224(), ABytes);
    else if (AAlgorithm == u"SHA384")
        digest = H::hash(ABytes, H::Sha384);
    else if (AAlgorithm == u"SHA256")
        digest = H::hash(ABytes, H::Sha256);
    else if (AAlgorithm == u"SHA224")
        digest = H::hash(ABytes, H::Sha224);
    else if (AAlgorithm == u"SHA1")
        digest = H::hash(ABytes, H::Sha1);
    else if (AAlgorithm == u"MD5")
        digest = H::hash(ABytes, H::Md5);
    else
        return QString();
    return QString::fromLatin1(digest.toHex());
}

QString QelXmlEscape(const QString &AText)
{
    QString result;
    result.reserve(AText.size());
    // One pass over the source text, so the "&" of an inserted entity is not escaped again: "a<b"
    // becomes "a&lt;b". Calling this on text already escaped does escape it twice.
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'\'':
            result += QLatin1String("&apos;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString QelXmlUnescape(const QString &AText)
{
    QString result;
    // Enough for the whole result, as no replacement is longer than the text it stands for.
    result.reserve(AText.size());
    qsizetype pos = 0;
    while (pos < AText.size()) {
        const QChar c = AText.at(pos);
        // A "&" that begins no known entity falls through and is copied, so "&nbsp;" stays as it
        // is.
        if (c == u'&' && replaceAt(AText, pos, KEntities, result))
            continue;
        // These two characters are the only ones the entries of KBrokenLetters begin with. An
        // entry with another first character would need it added here, or it would never be tried.
        if ((c == u'\u00C2' || c == u'\u00C3') && replaceAt(AText, pos, KBrokenLetters, result))
            continue;
        result += c;
        ++pos;
    }
    return result;
}

QString TQelHashFunctions::Hash(TQelVarModule &, const QString &, TArgs AParams)
{
    if (AParams.size() < 2)
        return QString();
    // The hash is taken over the UTF-8 bytes of the text, and the algorithm name may be written in
    // any case.
    return QelHashHex(AParams.at(0).toUtf8(), QelUpper(AParams.at(1)));
}

QString TQelHashFunctions::Base64(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    TQelInterpreter &root = *AModule.Inter();
    if (AParams.size() < 2) {
        root.DoLog(QStringLiteral("E"), QStringLiteral("$BASE64 - Number of Params less 2"));
        return QString();
    }
    const QString mode = QelTrim(QelLower(AParams.at(0)));
    // Encodes the UTF-8 bytes, not the characters: "ä" is C3 A4 and gives "w6Q=". Mode "d"
    // reverses this by reading the decoded bytes as UTF-8.
    if (mode == u"e")
        return QString::fromLatin1(AParams.at(1).toUtf8().toBase64());
    if (mode == u"d")
        return QString::fromUtf8(QByteArray::fromBase64(AParams.at(1).toLatin1()));
    // Any other mode ends here with an empty text and no log entry; from here on the second
    // parameter is a file name.
    if (mode != u"ef")
        return QString();
    // A file's content must not leave through a text from data: the call
    // stays as written, as for the functions marked unsafe.
    if (root.InTextFromData()) {
        root.DoLog(QStringLiteral("W"),
                   QStringLiteral("function not run in a text from data: ") + ACommand);
        return ACommand + u'(' + AParams.join(u',') + u')';
    }
    QFile file(QelLocalPath(AParams.at(1)));
    // The file is read as bytes without any text conversion and held in memory whole. A failed
    // open raises an error that names the path as the script wrote it, not the local one.
    if (!file.open(QIODevice::ReadOnly))
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AParams.at(1), file.errorString()));
    return QString::fromLatin1(file.readAll().toBase64());
}

QString TQelHashFunctions::Guid(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    const QString id = NewGuidString();
    // value(0) is empty when the parameter is missing, so at(0) is reached only when it exists.
    // The id is returned whether or not a variable is set.
    if (!AParams.value(0).isEmpty())
        AModule.Inter()->SetVariable(AParams.at(0), id);
    return id;
}

QString TQelHashFunctions::Xr(TQelVarModule &, const QString &, TArgs AParams)
{
    return QelXmlEscape(AParams.value(0));
}

QString TQelHashFunctions::Xrr(TQelVarModule &, const QString &, TArgs AParams)
{
    return QelXmlUnescape(AParams.value(0));
}

QString TQelHashFunctions::Convert(TQelVarModule &, const QString &, TArgs AParams)
{
    // Built on the first call and then kept. The keys must be lower case, because the keyword is
    // lowered before the lookup.
    static const QHash<QString, int> kinds = {
        {QStringLiteral("isodate"), ckIsoDate},     {QStringLiteral("isodatetime"), ckIsoDateTime},
        {QStringLiteral("truefalse"), ckTrueFalse}, {QStringLiteral("pointfloat"), ckPointFloat},
        {QStringLiteral("urlcode"), ckUrlCode},     {QStringLiteral("utf8"), ckUtf8},
    };
    // An unknown or missing keyword passes 0 as the kind, and a missing second parameter passes an
    // empty text.
    return ConvertByKind(kinds.value(QelLower(AParams.value(0)), 0), AParams.value(1));
}
