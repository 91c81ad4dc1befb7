/*
 * Serves the text tools from plain arguments to a finished string. One table of digests feeds both
 * the item list and the digest lookup, so an item taken from the list is found again by the
 * lookup. The other functions keep no state and may be called in any order; errors from the cipher
 * or the digest helper pass through to the caller.
 */
#include "uQelTextTools.h"

#include "uQelCrypt.h"
#include "uQelError.h"
#include "uQelHashFunctions.h"

namespace {

// One digest of the combo box: its item and the algorithm's name as the
// digest helper knows it.
struct THashItem {
    const char16_t *Item;
    const char16_t *Algorithm;
    bool Upper;
};

// The order here is the order of the combo box, and each Item must be unique because the lookup
// takes the first match.
const THashItem CHashItems[] = {
    {u"SHA512", u"SHA512", false},         {u"SHA512 Upper", u"SHA512", true},
    {u"SHA512_256", u"SHA512_256", false}, {u"SHA512_256 Upper", u"SHA512_256", true},
    {u"SHA512_224", u"SHA512_224", false}, {u"SHA512_224 Upper", u"SHA512_224", true},
    {u"SHA384", u"SHA384", false},         {u"SHA384 Upper", u"SHA384", true},
    {u"SHA256", u"SHA256", false},         {u"SHA256 Upper", u"SHA256", true},
    {u"SHA224", u"SHA224", false},         {u"SHA224 Upper", u"SHA224", true},
    {u"(not save) SHA1", u"SHA1", false},  {u"(not save) SHA1 Upper", u"SHA1", true},
    {u"(unsave) MD5", u"MD5", false},      {u"(unsave) MD5 Upper", u"MD5", true},
};

} // namespace

QStringList QelHashToolItems()
{
    QStringList items;
    for (const THashItem &item : CHashItems)
        items << QString::fromUtf16(item.Item);
    return items;
}

QString QelHashTool(const QString &AItem, const QString &AText)
{
    for (const THashItem &item : CHashItems) {
        // The match is exact and case-sensitive, so "sha256" ends in the error below.
        if (AItem != QString::fromUtf16(item.Item))
            continue;
        const QString digest = QelHashHex(AText.toUtf8(), QString::fromUtf16(item.Algorithm));
        return item.Upper ? digest.toUpper() : digest;
    }
    throw EQelError(QStringLiteral("unknown digest: ") + AItem);
}

QString QelBasicAuthHeader(const QString &AUser, const QString &APassword, bool AQelField)
{
    // User "a" with password "b" gives "a:b" and so "Basic YTpi". Base64 is plain ASCII, so the
    // Latin-1 conversion loses nothing.
    const QString value = QStringLiteral("Basic ") +
                          QString::fromLatin1((AUser + u':' + APassword).toUtf8().toBase64());
    return AQelField ? QStringLiteral("f_Authorization=\"") + value + u'"' : value;
}

QString QelDecryptCheck(const QString &AStored, const QString &ASource)
{
    return QelDecrypt(AStored) == ASource ? QStringLiteral("Decrypt OK")
                                          : QStringLiteral("Decrypt failed");
}

QString QelColumnConvertMessage(int ARows)
{
    return QStringLiteral("Conversion read, %1 rows changed").arg(ARows);
}
