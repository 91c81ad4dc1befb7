// This file contains the text encodings files and texts are written in, and
// the byte-order-mark detection used when a text file is read.
//
// "ANSI" means Windows-1252 on this system.  Windows-1252 and UTF-7 go
// through Qt's named converters ("windows-1252", "UTF-7"; ICU behind them);
// ASCII, UTF-8 and UTF-16 through Qt's built-in ones.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum TQelEncodingKind { ekAnsi, ekAscii, ekUtf8, ekUtf7, ekUtf16LE, ekUtf16BE };

// One text encoding; a small value type, copied freely.
class TQelEncoding {
public:
    constexpr TQelEncoding(TQelEncodingKind AKind = ekAnsi) : FKind(AKind) {}
    TQelEncodingKind Kind() const { return FKind; }

    // The converter name: "windows-1252", "US-ASCII", "UTF-8", "UTF-7",
    // "UTF-16LE", "UTF-16BE".
    QString Name() const;

    // The text's bytes, without a byte-order mark.  A character the encoding
    // has no code for becomes "?" (ANSI, ASCII); nothing is dropped silently.
    QByteArray Encode(const QString &AText) const;
    // The bytes as text; a byte-order mark at the start is NOT skipped (see
    // DecodeText).  ASCII bytes above 127 become "?"; malformed UTF-8 or
    // UTF-16 (an odd last byte too) gives U+FFFD.  Never fails.
    QString Decode(const QByteArray &ABytes) const;

    // The byte-order mark written before a file's text: UTF-8 EF BB BF,
    // UTF-16 LE FF FE, UTF-16 BE FE FF; empty for ANSI, ASCII and UTF-7.
    QByteArray Preamble() const;

    friend constexpr bool operator==(TQelEncoding, TQelEncoding) = default;

private:
    TQelEncodingKind FKind;
};

// The encoding a byte-order mark at the start of ABytes names (UTF-8,
// UTF-16 LE, UTF-16 BE), with the mark's length in ABomLength (OUT, may be
// nullptr); empty without a mark.
std::optional<TQelEncoding> DetectBomEncoding(const QByteArray &ABytes, int *ABomLength = nullptr);

// Reads a text file's bytes as the class library's text lists do: with an
// encoding given, that one (its own mark skipped when the bytes start with
// it); without one, the encoding of the byte-order mark, else ANSI.
// AUsed (OUT, may be nullptr) receives the encoding that was used.
QString DecodeText(const QByteArray &ABytes, std::optional<TQelEncoding> AEncoding = std::nullopt,
                   TQelEncoding *AUsed = nullptr);

// The encoding's byte-order mark followed by the text's bytes.
QByteArray EncodeTextWithPreamble(const QString &AText, TQelEncoding AEncoding);
