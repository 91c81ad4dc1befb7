// This file contains the reading and writing of text lists as files in a
// named encoding ("#text_save", "#text_open"); the names are those of
// StrToEncoding ("ansi", "ascii", "utf8", "utf7", "unicode",
// "bigendianunicode"; anything else is ANSI).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines encoded, each followed by CR LF; with ABom the encoding's
// byte-order mark first (ANSI, ASCII and UTF-7 have none).
QByteArray QelEncodeTextLines(const QStringList &ALines, const QString &AEncoding, bool ABom);
// The bytes decoded; a byte-order mark of that same encoding at the start is
// skipped, any other leading bytes are text.
QString QelDecodeText(const QByteArray &ABytes, const QString &AEncoding);

// Writes the lines as a file, replacing it whole; EQelError with the
// platform's message when the file cannot be written.
void QelWriteTextFile(const QString &AFileName, const QStringList &ALines, const QString &AEncoding,
                      bool ABom);
// Reads a whole file; EQelError when it cannot be read.
QString QelReadTextFile(const QString &AFileName, const QString &AEncoding);
