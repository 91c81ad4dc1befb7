// This file contains the text encodings (see uQelEncoding.h).
#include "uQelEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Converts between QString and bytes in six encodings, chosen by the kind a TQelEncoding holds.
// Encode and Decode handle the text alone; byte order marks are kept apart in Preamble, which
// DetectBomEncoding, DecodeText and EncodeTextWithPreamble use to recognise, skip or write them.
// The converters are created for each call with the stateless flag, so nothing carries over from
// one text to the next.
const QByteArray cBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray cBomUtf16LE("\xFF\xFE", 2);
const QByteArray cBomUtf16BE("\xFE\xFF", 2);

// Windows-1252 through the named converter; characters without a code
// become "?" (the converter's own substitute would be 0x1A).
QByteArray encodeAnsi(const QString &AText)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    // encode returns a lazy object, and the conversion runs when it is assigned to a QByteArray;
    // with auto, hasError would be asked before any work was done. Texts without an error are
    // finished here, and only the others take the slower loop.
    QByteArray bytes = encoder.encode(AText);
    if (!encoder.hasError())
        return bytes;
    bytes.clear();
    for (qsizetype i = 0; i < AText.size();) {
        // A surrogate pair is converted as one unit, so an emoji becomes one "?" and not two.
        const qsizetype len =
            (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
                ? 2
                : 1;
        // A new encoder for each character keeps one character's error from marking those after
        // it.
        QStringEncoder one("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray b = one.encode(QStringView(AText).mid(i, len));
        bytes += one.hasError() ? QByteArray("?") : b;
        i += len;
    }
    return bytes;
}

QByteArray encodeAscii(const QString &AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size());
    for (const QChar c : AText)
        bytes += c.unicode() < 128 ? char(c.unicode()) : '?';
    return bytes;
}

QString decodeAscii(const QByteArray &ABytes)
{
    QString text;
    text.reserve(ABytes.size());
    // The cast to uchar matters where char is signed: a byte such as 0xE4 would be negative and
    // pass the test.
    for (const char b : ABytes)
        text += (uchar(b) < 128) ? QChar(uchar(b)) : QChar(u'?');
    return text;
}

// UTF-7 through the named converter.  The converter keeps the last bits of
// a shifted run back until more text comes, so a plain "A" is written after
// the text and cut off again: it closes the run.
QByteArray encodeUtf7(const QString &AText)
{
    QStringEncoder encoder("UTF-7", QStringConverter::Flag::Stateless);
    // "A" is also a Base64 letter, so the run must be closed with "-" before it: the euro sign
    // gives "+IKw-A", cut to "+IKw-". A text that ends in "A" loses only the added one.
    QByteArray bytes = encoder.encode(AText + u'A');
    if (bytes.endsWith('A'))
        bytes.chop(1);
    return bytes;
}

QString decodeNamed(const char *AName, const QByteArray &ABytes)
{
    QStringDecoder decoder(AName, QStringConverter::Flag::Stateless);
    return decoder.decode(ABytes);
}

QString decodeBuiltIn(QStringConverter::Encoding AEncoding, const QByteArray &ABytes)
{
    // Stateless: an incomplete sequence at the end (an odd last byte of
    // UTF-16 too) gives U+FFFD instead of being kept back.
    QStringDecoder decoder(AEncoding, QStringConverter::Flag::Stateless);
    return decoder.decode(ABytes);
}

} // namespace

QString TQelEncoding::Name() const
{
    switch (FKind) {
    case ekAnsi:
        return QStringLiteral("windows-1252");
    case ekAscii:
        return QStringLiteral("US-ASCII");
    case ekUtf8:
        return QStringLiteral("UTF-8");
    case ekUtf7:
        return QStringLiteral("UTF-7");
    case ekUtf16LE:
        return QStringLiteral("UTF-16LE");
    case ekUtf16BE:
        return QStringLiteral("UTF-16BE");
    }
    // Reached only for a kind outside the cases above; Encode and Decode fall back to Windows-1252
    // as well, so the three agree.
    return QStringLiteral("windows-1252");
}

QByteArray TQelEncoding::Encode(const QString &AText) const
{
    switch (FKind) {
    case ekAnsi:
        return encodeAnsi(AText);
    case ekAscii:
        return encodeAscii(AText);
    case ekUtf8:
        return AText.toUtf8();
    case ekUtf7:
        return encodeUtf7(AText);
    case ekUtf16LE:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless)
            .encode(AText);
    case ekUtf16BE:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)
            .encode(AText);
    }
    return encodeAnsi(AText);
}

QString TQelEncoding::Decode(const QByteArray &ABytes) const
{
    switch (FKind) {
    case ekAnsi:
        return decodeNamed("windows-1252", ABytes);
    case ekAscii:
        return decodeAscii(ABytes);
    case ekUtf8:
        return decodeBuiltIn(QStringConverter::Utf8, ABytes);
    case ekUtf7:
        return decodeNamed("UTF-7", ABytes);
    case ekUtf16LE:
        return decodeBuiltIn(QStringConverter::Utf16LE, ABytes);
    case ekUtf16BE:
        return decodeBuiltIn(QStringConverter::Utf16BE, ABytes);
    }
    return decodeNamed("windows-1252", ABytes);
}

QByteArray TQelEncoding::Preamble() const
{
    switch (FKind) {
    case ekUtf8:
        return cBomUtf8;
    case ekUtf16LE:
        return cBomUtf16LE;
    case ekUtf16BE:
        return cBomUtf16BE;
    default:
        return QByteArray();
    }
}

std::optional<TQelEncoding> DetectBomEncoding(const QByteArray &ABytes, int *ABomLength)
{
    std::optional<TQelEncoding> found;
    // The three marks differ in their first byte, so the order of the tests does not matter.
    if (ABytes.startsWith(cBomUtf8))
        found = TQelEncoding(ekUtf8);
    else if (ABytes.startsWith(cBomUtf16LE))
        found = TQelEncoding(ekUtf16LE);
    else if (ABytes.startsWith(cBomUtf16BE))
        found = TQelEncoding(ekUtf16BE);
    if (ABomLength)
        *ABomLength = found ? int(found->Preamble().size()) : 0;
    return found;
}

QString DecodeText(const QByteArray &ABytes, std::optional<TQelEncoding> AEncoding,
                   TQelEncoding *AUsed)
{
    TQelEncoding used = AEncoding.value_or(TQelEncoding(ekAnsi));
    qsizetype skip = 0;
    // A given encoding is final: only its own mark is skipped, and another one is decoded as text,
    // so EF BB BF read as Windows-1252 gives three characters. Without one, a mark decides: FF FE
    // 41 00 is read as UTF-16LE from the third byte and gives "A"; with no mark it stays
    // Windows-1252.
    if (AEncoding) {
        const QByteArray bom = AEncoding->Preamble();
        if (!bom.isEmpty() && ABytes.startsWith(bom))
            skip = bom.size();
    } else {
        int bomLength = 0;
        if (const auto detected = DetectBomEncoding(ABytes, &bomLength)) {
            used = *detected;
            skip = bomLength;
        }
    }
    if (AUsed)
        *AUsed = used;
    return used.Decode(ABytes.mid(skip));
}

QByteArray EncodeTextWithPreamble(const QString &AText, TQelEncoding AEncoding)
{
    // Encode writes no mark itself, so it appears once; for the kinds without a preamble the
    // result equals Encode alone.
    return AEncoding.Preamble() + AEncoding.Encode(AText);
}
