// This file contains the composition of one mail as it goes over SMTP: the
// header lines, the MIME body with its attachments, and the envelope.
//
// Address lists are separated by "," or ";" outside quotes and angle
// brackets; an entry is "addr@host" or "Display Name <addr@host>".  A
// display name or subject that is not plain ASCII is written as RFC 2047
// encoded words (UTF-8, Base64).  Bcc recipients go only into the envelope.
//
//     From: Anna <a@x.test>          Content-Type: multipart/mixed;
//     To: b@x.test                    boundary="=_qel_..."
//     Subject: =?UTF-8?B?...?=       (the text part, then one base64 part
//     MIME-Version: 1.0               per attachment)
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TQelMailFields {
    QString From;
    QString ReplyTo;
    QString To;
    QString Cc;
    QString Bcc;
    QString Subject;
    QString Text;
    QString ContentType = QStringLiteral("text/plain");
    QString Charset = QStringLiteral("utf-8");
    QString TransferEncoding = QStringLiteral("quoted-printable"); // also "8bit", "base64"
    QStringList Attachments;                                       // local file names
};

struct TQelMimeMessage {
    QByteArray Headers;           // the header lines, each ending CR LF
    QByteArray Body;              // after the empty line
    QByteArray EnvelopeFrom;      // the address of From
    QList<QByteArray> Recipients; // To, Cc and Bcc addresses, in order

    // The whole message: header lines, empty line, body.
    QByteArray Bytes() const { return Headers + "\r\n" + Body; }
};

// Composes the message.  Raises EQelError "#email_send, invalid NAME" for a
// field with CR, LF or NUL (the body excepted), "#email_send, unknown
// transfer encoding: X", and, naming the file, for an attachment that
// cannot be read.
TQelMimeMessage QelComposeMail(const TQelMailFields &AFields);

// The helpers of the composition, for tests.
// The addresses of an address list, in order ("A <a@x>, b@y" -> a@x, b@y).
QList<QByteArray> QelMailAddresses(const QString &AList);
// A header value with non-ASCII words as encoded words, folded to lines of
// at most 76 characters.
QByteArray QelEncodedHeaderText(const QString &AText);
// Quoted-printable (RFC 2045) of bytes whose lines end with CR LF.
QByteArray QelQuotedPrintable(const QByteArray &ABytes);
