// This file contains TQelFrmLineParams, the parameters of one line scanned
// once: a column line reads some forty parameters, and each lookup here is a
// walk over the line's few name=value pairs instead of a scan of the line.
//
// The results are those of the interpreter's readers (the FindParam family
// and the module's replaced string forms): the first match outside quotes at
// the line start or after a blank wins, names compare without regard to
// case, a key at the very end or with an unclosed quote is absent, and
// replaced values run through the reading interpreter.
//
//   «f=Name c="First name" w=80 F=x c1=»
//   f -> «Name», c -> «First name», w -> «80», c1 -> absent
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

class TQelCustomInterpreter;

class TQelFrmLineParams {
public:
    // AReader replaces the functions of the values (not owned; it must
    // outlive this object).
    TQelFrmLineParams(const QString &ALine, TQelCustomInterpreter &AReader);

    const QString &Line() const { return FLine; }
    // The raw value (OUT) when the parameter is present.
    bool Find(QStringView AName, QString &AValue) const;
    QString String(QStringView AName, const QString &ADefault = QString()) const;
    QString Lower(QStringView AName, const QString &ADefault = QString()) const;
    // The value or, when absent, ADefault, with its functions replaced.
    QString Replaced(QStringView AName, const QString &ADefault = QString()) const;
    QString ReplacedLower(QStringView AName, const QString &ADefault = QString()) const;
    // Absent: ADefault; else the value (replaced for the Replaced forms)
    // converted, ADefault when it is no number.
    int Integer(QStringView AName, int ADefault) const;
    int IntegerReplaced(QStringView AName, int ADefault) const;
    bool Boolean(QStringView AName, bool ADefault) const;
    bool BooleanReplaced(QStringView AName, bool ADefault) const;
    float SingleReplaced(QStringView AName, float ADefault) const;

private:
    struct TEntry {
        qsizetype KeyStart; // into FLine
        qsizetype KeyLength;
        quint64 Code; // ShortCode of the key; 0: compared by SameKey
        bool Present; // false: at the line's end or an unclosed quote
        QString Value;
    };
    // A name of one to four ASCII characters, lower-cased, packed into one
    // number (so that most look-ups compare numbers); 0 for any other name.
    static quint64 ShortCode(QStringView AName);
    const TEntry *Entry(QStringView AName) const;

    const QString FLine; // a copy: a replaced function may run a line of AReader
    TQelCustomInterpreter &FReader;
    std::vector<TEntry> FEntries; // in line order
    quint64 FCodeMask = 0;        // one bit per short key: absent names end at once
    bool FOtherKeys = false;      // a key without a short code
};
