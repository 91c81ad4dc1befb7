// This file contains the escaping of JSON strings as the program writes
// them and the decoding of the standard escapes as its reader reads them.
//
//     QelJsonEscape("a\"b\\c\n")     ->  a\"b\\c\n   (as written in the text)
//     QelJsonUnescape("\\u00e4\\/")  ->  ä/
//
// The writer escapes only what would change the structure of a body or is
// not allowed in a JSON string: the double quote, the backslash and the
// control characters U+0000 to U+001F.  Everything else goes out as it is.
#pragma once

#include <QString>
#include <QStringView>

// Appends AText to AOut as the inside of a JSON string.
void QelAppendJsonEscaped(QString &AOut, QStringView AText);
QString QelJsonEscape(QStringView AText);

// The content of a JSON string between its quotes with RFC 8259's escapes
// decoded (\" \\ \/ \b \f \n \r \t \uXXXX, surrogate pairs joined); a
// backslash before any other character, or before a \u without four hex
// digits, stays as written.
QString QelJsonUnescape(QStringView AText);
