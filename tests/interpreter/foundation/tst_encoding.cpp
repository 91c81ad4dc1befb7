// Tests of the text encodings: Qt's named converters for Windows-1252 and
// UTF-7, the other encodings and the byte-order-mark detection.
#include "uQelEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include "uQStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The program relies on these names being known to Qt (ICU in Debian's build).
TEST(Encoding, QtKnowsTheNamedConverters)
{
    for (const char *name : {"windows-1252", "UTF-7"}) {
        QStringEncoder encoder(name);
        QStringDecoder decoder(name);
        EXPECT_TRUE(encoder.isValid()) << name;
        EXPECT_TRUE(decoder.isValid()) << name;
    }
    QStringEncoder ansi("windows-1252");
    EXPECT_EQ(ansi.encode(QString::fromUtf8("Ä€‚ž")), QByteArray("\xC4\x80\x82\x9E"));
    QStringDecoder ansiBack("windows-1252");
    EXPECT_EQ(ansiBack.decode(QByteArray("\xC4\x80\x84\x9F")), QString::fromUtf8("Ä€„Ÿ"));
    QStringDecoder utf7("UTF-7");
    EXPECT_EQ(utf7.decode(QByteArray("A+ImIDkQ.")), QString::fromUtf8("A\u2262\u0391."));
    EXPECT_EQ(QStringDecoder("UTF-7").decode(QByteArray("+ZeVnLIqe-")),
              QString::fromUtf8("日本語"));
}

TEST(Encoding, Ansi)
{
    const TQelEncoding ansi(ekAnsi);
    EXPECT_EQ(ansi.Name(), "windows-1252");
    EXPECT_EQ(ansi.Encode("Grüße €"), QByteArray("Gr\xFC\xDF"
                                                 "e \x80"));
    EXPECT_EQ(ansi.Decode(QByteArray("Gr\xFC\xDF"
                                     "e \x80")),
              QString::fromUtf8("Grüße €"));
    // No code for these: "?" instead, the rest kept.
    EXPECT_EQ(ansi.Encode("aΩb😀c"), QByteArray("a?b?c"));
    EXPECT_EQ(ansi.Encode(QString::fromUtf8("\u001A")), QByteArray("\x1A"));
    // Every byte decodes to something.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(ansi.Decode(all).size(), 256);
    EXPECT_TRUE(ansi.Preamble().isEmpty());
}

TEST(Encoding, Utf7RoundTrips)
{
    const TQelEncoding utf7(ekUtf7);
    const QString texts[] = {"",      "a",   "Hi Mom -☺-!", "Ä",      "Ä+",
                             "1 + 1", "ÄÖÜ", "€x",          "a\r\nb", "日本語"};
    for (const QString &t : texts) {
        const QByteArray bytes = utf7.Encode(t);
        for (const char b : bytes)
            EXPECT_LT(uchar(b), 128) << t.toStdString();
        EXPECT_EQ(utf7.Decode(bytes), t) << bytes.constData();
    }
    EXPECT_EQ(utf7.Encode("Ä"), QByteArray("+AMQ-"));
    EXPECT_EQ(utf7.Encode("abc"), QByteArray("abc"));
    EXPECT_FALSE(utf7.Decode(QByteArray("\xFF+!!")).isEmpty());
}

TEST(Encoding, AsciiUtf8Utf16)
{
    const TQelEncoding ascii(ekAscii);
    EXPECT_EQ(ascii.Encode("aÄb"), QByteArray("a?b"));
    EXPECT_EQ(ascii.Decode(QByteArray("a\xC4"
                                      "b")),
              QString("a?b"));

    const TQelEncoding utf8(ekUtf8);
    EXPECT_EQ(utf8.Encode("Ä"), QByteArray("\xC3\x84"));
    EXPECT_EQ(utf8.Decode(QByteArray("\xC3\x84")), QString::fromUtf8("Ä"));
    EXPECT_EQ(utf8.Decode(QByteArray("a\xC3")), QString::fromUtf8("a\uFFFD"));
    EXPECT_EQ(utf8.Preamble(), QByteArray("\xEF\xBB\xBF"));

    const TQelEncoding le(ekUtf16LE), be(ekUtf16BE);
    EXPECT_EQ(le.Encode("Aä"), QByteArray("A\0\xE4\0", 4));
    EXPECT_EQ(be.Encode("Aä"), QByteArray("\0A\0\xE4", 4));
    EXPECT_EQ(le.Decode(QByteArray("A\0\xE4\0", 4)), QString::fromUtf8("Aä"));
    EXPECT_EQ(be.Decode(QByteArray("\0A\0\xE4", 4)), QString::fromUtf8("Aä"));
    EXPECT_EQ(le.Decode(QByteArray("A\0B", 3)), QString::fromUtf8("A\uFFFD"));
    EXPECT_EQ(le.Preamble(), QByteArray("\xFF\xFE"));
    EXPECT_EQ(be.Preamble(), QByteArray("\xFE\xFF"));
}

TEST(Encoding, ByteOrderMarks)
{
    struct Case {
        QByteArray bytes;
        std::optional<TQelEncodingKind> kind;
        int length;
    };
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBFx"), ekUtf8, 3},     {QByteArray("\xFF\xFEx\0", 4), ekUtf16LE, 2},
        {QByteArray("\xFE\xFF\0x", 4), ekUtf16BE, 2}, {QByteArray("\xEF\xBB"), std::nullopt, 0},
        {QByteArray("abc"), std::nullopt, 0},         {QByteArray(), std::nullopt, 0},
    };
    for (const Case &c : cases) {
        int length = -1;
        const auto found = DetectBomEncoding(c.bytes, &length);
        EXPECT_EQ(found.has_value(), c.kind.has_value()) << c.bytes.toHex().constData();
        if (found && c.kind) {
            EXPECT_EQ(found->Kind(), *c.kind);
        }
        EXPECT_EQ(length, c.length);
    }
}

TEST(Encoding, DecodeText)
{
    TQelEncoding used;
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF\xC3\x84"), std::nullopt, &used),
              QString::fromUtf8("Ä"));
    EXPECT_EQ(used.Kind(), ekUtf8);
    EXPECT_EQ(DecodeText(QByteArray("\xFF\xFE\xC4\0", 4), std::nullopt, &used),
              QString::fromUtf8("Ä"));
    EXPECT_EQ(used.Kind(), ekUtf16LE);
    EXPECT_EQ(DecodeText(QByteArray("\xC4"), std::nullopt, &used), QString::fromUtf8("Ä"));
    EXPECT_EQ(used.Kind(), ekAnsi);
    // A given encoding wins; only its own mark is skipped.
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF"
                                    "a"),
                         TQelEncoding(ekUtf8), &used),
              QString("a"));
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF"
                                    "a"),
                         TQelEncoding(ekAnsi), &used),
              QString::fromUtf8("ï»¿a"));
    EXPECT_EQ(DecodeText(QByteArray()), QString());
    EXPECT_EQ(EncodeTextWithPreamble("a", TQelEncoding(ekUtf16BE)), QByteArray("\xFE\xFF\0a", 4));
    EXPECT_EQ(EncodeTextWithPreamble("a", TQelEncoding(ekAnsi)), QByteArray("a"));
}

} // namespace
