// This file contains the delimited-text rule of the CSV and separated-line
// commands and its inverse: one text split into fields at a one-character
// separator, and fields joined back into such a text.
//
//     a;"b;""c""";d      ->  a | b;"c" | d
//     "ab"cd;e           ->  ab | cd | e     (text after the closing quote)
//     "ab;c              ->  ab;c            (an unclosed quote runs to the end)
//     a;                 ->  a | ""          (a trailing separator)
//     ""(empty text)     ->  no field
//
// Only the separator separates: blanks belong to the fields.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TQelStringList;

// The fields of AText, appended to AFields after clearing it.
void QelSplitDelimited(const QString &AText, QChar ASeparator, QStringList &AFields);
// The fields joined with ASeparator; a field holding the separator or a
// double quote is quoted with its inner quotes doubled, and a single empty
// field is written as "" so that it splits back into one field.
QString QelJoinDelimited(const QStringList &AFields, QChar ASeparator);

// The separator of a parameter value: its first character, a blank when the
// value is empty.
QChar QelSeparatorChar(const QString &AValue);

// Fields kept with the separator they were last split or are joined with
// (the CSV header and line lists); a new list splits at ",".
class TQelDelimitedList {
public:
    QChar Separator = u',';
    QStringList Fields;
    // The fields of AText split at Separator; with ALower lower-cased.
    void Split(const QString &AText, bool ALower = false);
    QString Joined() const { return QelJoinDelimited(Fields, Separator); }
};
