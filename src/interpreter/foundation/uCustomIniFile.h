// This file contains TCustomIniFile, the abstract ini file: a file name and
// the typed read and write operations that every ini class builds on its own
// ReadString and WriteString.
//
// Two boolean conventions exist side by side: ReadBool/WriteBool here use
// "1"/"0" (true for any integer other than 0), while TStringIniFile adds
// ReadBoolJN/WriteBoolJN with "J"/"N".  They do not read each other's texts.
#pragma once

#include "uQelValues.h"

#include <QString>
#include <QStringList>

class TCustomIniFile {
public:
    explicit TCustomIniFile(QString AFileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    // The backing file; empty for a purely in-memory set.
    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident,
                               const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident,
                             const QString &Value) = 0;
    virtual void ReadSection(const QString &Section, QStringList &Strings) const = 0;
    virtual void ReadSections(QStringList &Strings) const = 0;
    virtual void ReadSectionValues(const QString &Section, QStringList &Strings) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;

    // True when the section holds at least one line.
    virtual bool SectionExists(const QString &Section) const;
    // True when the section has a line of that name.
    virtual bool ValueExists(const QString &Section, const QString &Ident) const;

    // Decimal digits; a value beginning with "$" or "0x" reads as hexadecimal;
    // a value that is no 32-bit integer gives the default.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    // "1"/"0"; true for any integer other than 0, the default for no integer.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    // Numbers, dates and times in the regional format of the value layer
    // (decimal comma, "dd.mm.yyyy", "hh:mm:ss"); a value that does not read
    // gives the default.
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    void WriteFloat(const QString &Section, const QString &Ident, double Value);
    TDateTime ReadDateTime(const QString &Section, const QString &Ident, TDateTime Default) const;
    void WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value);
    void WriteDate(const QString &Section, const QString &Ident, TDateTime Value);
    void WriteTime(const QString &Section, const QString &Ident, TDateTime Value);

private:
    QString FFileName;
};
