// This file contains the composition of a mail (see uQelMimeMessage.h).
#include "uQelMimeMessage.h"

#include "uOsStuff.h"
#include "uQelError.h"
#include "uQelTransferFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QUrl>

namespace {

// Builds a complete mail, headers and body, from the fields of TQelMailFields. QelComposeMail
// first checks the header fields for line breaks, then derives the envelope addresses, writes the
// headers and encodes the text; with attachments it wraps text and files as parts of a multipart
// body. Address lists pass through AddressEntries and SplitEntry both for the envelope and for the
// headers, so the two agree on where an entry ends. The helpers share no changing state and report
// failures by raising EQelError. Lines end with CR LF, which the joining of headers and parts
// relies on.
constexpr int KLineLength = 76;
const QString KWord = QStringLiteral("#email_send");

// True for an empty text. Control characters other than tab count as not ASCII, line breaks
// included, so callers send such texts down their encoding branch.
bool IsAscii(const QString &AText)
{
    for (QChar c : AText)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

// The entries of an address list, split at "," and ";" outside quotes and
// angle brackets, trimmed, empty ones dropped.
QStringList AddressEntries(const QString &AList)
{
    // Quotes and brackets protect separators inside a name: "Doe, Jane" <j@x>; k@x gives two
    // entries, with the comma kept in the first.
    QStringList entries;
    QString current;
    bool quoted = false;
    int angle = 0;
    for (QChar c : AList) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'<')
            ++angle;
        else if (!quoted && c == u'>' && angle > 0)
            --angle;
        if (!quoted && angle == 0 && (c == u',' || c == u';')) {
            entries << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last entry has no separator after it and is added here; an empty one goes with the next
    // line.
    entries << current.trimmed();
    entries.removeAll(QString());
    return entries;
}

// "Name <a@x>" -> name "Name", address "a@x"; "a@x" -> "", "a@x".
void SplitEntry(const QString &AEntry, QString &AName, QString &AAddress)
{
    // Searching from the end finds the address brackets even when the name contains a "<" of its
    // own.
    const qsizetype open = AEntry.lastIndexOf(u'<');
    const qsizetype close = AEntry.lastIndexOf(u'>');
    if (open >= 0 && close > open) {
        AName = AEntry.left(open).trimmed();
        AAddress = AEntry.mid(open + 1, close - open - 1).trimmed();
        // The outer quotes are taken off because EncodedAddressList puts its own around the name;
        // keeping them would double them.
        if (AName.size() >= 2 && AName.startsWith(u'"') && AName.endsWith(u'"'))
            AName = AName.mid(1, AName.size() - 2);
    } else {
        AName.clear();
        AAddress = AEntry.trimmed();
    }
}

// Each word carries its own character set and Base64 padding, so it can be decoded without its
// neighbours.
QByteArray EncodedWord(const QByteArray &AUtf8)
{
    return "=?UTF-8?B?" + AUtf8.toBase64() + "?=";
}

// The UTF-8 bytes cut into pieces of at most AMax bytes, never inside a
// character.
QList<QByteArray> Utf8Pieces(const QString &AText, int AMax)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        QString unit(AText.at(i));
        // Both halves of a surrogate pair must be converted together; a half alone has no valid
        // UTF-8 form.
        if (AText.at(i).isHighSurrogate() && i + 1 < AText.size())
            unit += AText.at(++i);
        const QByteArray bytes = unit.toUtf8();
        if (piece.size() + bytes.size() > AMax) {
            pieces << piece;
            piece.clear();
        }
        piece += bytes;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

QByteArray EncodedAddressList(const QString &AList)
{
    QList<QByteArray> parts;
    for (const QString &entry : AddressEntries(AList)) {
        QString name, address;
        SplitEntry(entry, name, address);
        if (name.isEmpty())
            parts << address.toUtf8();
        else if (IsAscii(name))
            parts << '"' + name.toUtf8().replace('"', "\\\"") + "\" <" + address.toUtf8() + '>';
        else
            parts << QelEncodedHeaderText(name) + " <" + address.toUtf8() + '>';
    }
    // The space after the line break marks a folded header line; without it the next address would
    // be read as a new header.
    return parts.join(",\r\n ");
}

// The C locale gives the English day and month names that mail headers require, whatever the
// system language.
QByteArray DateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    // The sign is handled apart from the digits: -210 minutes become "-" with 210 / 60 = 3 and 210
    // % 60 = 30, so "-0330". Dividing the negative value would lose the sign for offsets below one
    // hour.
    const int absolute = offset < 0 ? -offset : offset;
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') +
           QString::asprintf("%02d%02d", absolute / 60, absolute % 60).toLatin1();
}

// 100 bytes make 136 characters, so one line of 76 and one of 60. Each line, the last included,
// ends with CR LF; no bytes give no lines.
QByteArray Base64Lines(const QByteArray &ABytes)
{
    const QByteArray text = ABytes.toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < text.size(); i += KLineLength)
        lines += text.mid(i, KLineLength) + "\r\n";
    return lines;
}

// Lines ended by CR LF, whatever the text used.
QString CrLfText(const QString &AText)
{
    QString text = AText;
    // CR LF pairs are reduced first; turning single CRs into LF before that would make two line
    // ends out of each pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// Line ends are normalised before encoding, while the text is still characters and not bytes of
// some character set.
QByteArray EncodeText(const QString &AText, const QString &ACharset)
{
    QStringEncoder encoder(ACharset.toLatin1().constData());
    if (!encoder.isValid())
        throw EQelError(KWord + QStringLiteral(", unknown character set: ") + ACharset);
    return encoder.encode(CrLfText(AText));
}

// The text part: its header lines and its encoded body.
void TextPart(const TQelMailFields &AFields, QByteArray &AHeaders, QByteArray &ABody)
{
    // Lower case serves both the comparison and the header line, so "Base64" is accepted and
    // written as "base64".
    const QString encoding = AFields.TransferEncoding.toLower();
    const QByteArray bytes = EncodeText(AFields.Text, AFields.Charset);
    if (encoding == QLatin1String("quoted-printable"))
        ABody = QelQuotedPrintable(bytes);
    else if (encoding == QLatin1String("base64"))
        ABody = Base64Lines(bytes);
    else if (encoding == QLatin1String("8bit"))
        ABody = bytes.endsWith("\r\n") ? bytes : bytes + "\r\n";
    else
        throw EQelError(KWord + QStringLiteral(", unknown transfer encoding: ") +
                        AFields.TransferEncoding);
    AHeaders = "Content-Type: " + AFields.ContentType.toUtf8() +
               "; charset=" + AFields.Charset.toUtf8() +
               "\r\nContent-Transfer-Encoding: " + encoding.toLatin1() + "\r\n";
}

// Returns the headers, the blank line and the content of one file, held in memory as a whole.
QByteArray AttachmentPart(const QString &AFileName)
{
    QFile file(QelLocalPath(AFileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EQelError(KWord + QStringLiteral(", ") + AFileName + QStringLiteral(": ") +
                        file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it got when reading breaks off, so only this check keeps a truncated
    // file from being attached.
    if (file.error() != QFileDevice::NoError)
        throw EQelError(KWord + QStringLiteral(", ") + AFileName + QStringLiteral(": ") +
                        file.errorString());
    // Only the last path component goes into the mail, not the folder.
    const QString name = QFileInfo(file.fileName()).fileName();
    // A quote would end the quoted form early, so such names and non-ASCII ones use the
    // percent-encoded form: "Plan ä.pdf" becomes Plan%20%C3%A4.pdf. A line break in a name is
    // encoded the same way.
    const QByteArray quoted = IsAscii(name) && !name.contains(u'"')
                                  ? "filename=\"" + name.toLatin1() + '"'
                                  : "filename*=utf-8''" + QUrl::toPercentEncoding(name);
    return "Content-Type: application/octet-stream\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; " +
           quoted + "\r\n\r\n" + Base64Lines(bytes);
}

// Covers the fields that go into header lines or the envelope, where a line break would end the
// line and start another one. The mail text is left out, as its line breaks are ordinary content.
void RefuseLineBreaks(const TQelMailFields &AFields)
{
    const struct {
        const char *Name;
        const QString &Value;
    } fields[] = {
        {"from", AFields.From},      {"reply", AFields.ReplyTo}, {"to", AFields.To},
        {"cc", AFields.Cc},          {"bcc", AFields.Bcc},       {"subject", AFields.Subject},
        {"cy", AFields.ContentType}, {"ccs", AFields.Charset},   {"cte", AFields.TransferEncoding}};
    for (const auto &field : fields)
        QelRefuseLineBreaks(KWord, QLatin1String(field.Name), field.Value);
}

} // namespace

QList<QByteArray> QelMailAddresses(const QString &AList)
{
    QList<QByteArray> addresses;
    for (const QString &entry : AddressEntries(AList)) {
        QString name, address;
        SplitEntry(entry, name, address);
        // An entry such as "Name <>" has no address and must not become an empty recipient.
        if (!address.isEmpty())
            addresses << address.toUtf8();
    }
    return addresses;
}

QByteArray QelEncodedHeaderText(const QString &AText)
{
    if (IsAscii(AText))
        return AText.toLatin1();
    // 39 bytes of UTF-8 make 52 Base64 characters: with "=?UTF-8?B?", "?="
    // and a header name before it a word stays below 76 characters.
    QList<QByteArray> words;
    for (const QByteArray &piece : Utf8Pieces(AText, 39))
        words << EncodedWord(piece);
    // Readers drop the white space between neighbouring encoded words, so the folding adds no
    // blanks to the text.
    return words.join("\r\n ");
}

// Accepts LF and CR LF as line ends and writes CR LF. "a\n" splits into "a" and an empty rest, and
// the rest is skipped so that no extra blank line appears.
QByteArray QelQuotedPrintable(const QByteArray &ABytes)
{
    static const char KHex[] = "0123456789ABCDEF";
    QByteArray out;
    const QList<QByteArray> lines = ABytes.split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        QByteArray line = lines.at(l);
        if (line.endsWith('\r'))
            line.chop(1);
        if (l == lines.size() - 1 && line.isEmpty())
            break;
        QByteArray encoded;
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Unsigned, because a negative char would give a negative index into KHex below.
            const auto c = static_cast<unsigned char>(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A blank at the end of a line is written as "=20", since mail systems may strip
            // trailing white space; "=" itself becomes "=3D" because it starts an escape.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + KHex[c >> 4] + KHex[c & 15];
            // Column 76 is kept for the "=" of a soft break. At column 74 a plain character still
            // fits, but "=E4" would reach 77 and moves to the next line whole.
            if (column + piece.size() > KLineLength - 1) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += int(piece.size());
        }
        out += encoded + "\r\n";
    }
    return out;
}

TQelMimeMessage QelComposeMail(const TQelMailFields &AFields)
{
    // Runs before anything is composed or any file is read.
    RefuseLineBreaks(AFields);
    TQelMimeMessage message;
    const QList<QByteArray> from = QelMailAddresses(AFields.From);
    message.EnvelopeFrom = from.isEmpty() ? QByteArray() : from.first();
    // Bcc addresses appear here only; no header names them, so the other recipients do not see
    // them.
    message.Recipients =
        QelMailAddresses(AFields.To) + QelMailAddresses(AFields.Cc) + QelMailAddresses(AFields.Bcc);

    QByteArray &h = message.Headers;
    h += "Date: " + DateHeader() + "\r\n";
    h += "From: " + EncodedAddressList(AFields.From) + "\r\n";
    if (!AFields.ReplyTo.trimmed().isEmpty())
        h += "Reply-To: " + EncodedAddressList(AFields.ReplyTo) + "\r\n";
    if (!AFields.To.trimmed().isEmpty())
        h += "To: " + EncodedAddressList(AFields.To) + "\r\n";
    if (!AFields.Cc.trimmed().isEmpty())
        h += "Cc: " + EncodedAddressList(AFields.Cc) + "\r\n";
    h += "Subject: " + QelEncodedHeaderText(AFields.Subject) + "\r\n";
    h += "MIME-Version: 1.0\r\n";

    QByteArray textHeaders, textBody;
    TextPart(AFields, textHeaders, textBody);
    // With no attachment the text part's headers become those of the mail itself, and no boundary
    // is needed.
    if (AFields.Attachments.isEmpty()) {
        h += textHeaders;
        message.Body = textBody;
        return message;
    }
    QList<QByteArray> parts;
    for (const QString &name : AFields.Attachments)
        parts << AttachmentPart(name);
    // "=_" cannot occur in Base64 or quoted-printable content, and the random 64-bit number makes
    // a match with 8bit text improbable.
    const QByteArray boundary =
        "=_qel_" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    h += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    QByteArray &body = message.Body;
    body += "This is a multi-part message in MIME format.\r\n";
    // The empty line separates the part's headers from its text; attachment parts already contain
    // theirs.
    body += "--" + boundary + "\r\n" + textHeaders + "\r\n" + textBody;
    for (const QByteArray &part : parts)
        body += "--" + boundary + "\r\n" + part;
    // The two extra hyphens at the end mark the last boundary.
    body += "--" + boundary + "--\r\n";
    return message;
}
