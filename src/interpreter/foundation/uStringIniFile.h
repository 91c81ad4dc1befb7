// This file contains TStringIniFile, the program's one container for
// ini-shaped data: the two settings files, node and row data, upsert records,
// the scripts' ini lists, filter definitions and dialog results.
//
// Text form (shared by the whole system):
//
//     junk before the first section is dropped
//     [ Section ]            -> section "Section" (duplicates are kept)
//     ; a comment            -> dropped
//      key = some = value    -> line "key=some = value"
//     a line without equals  -> kept, invisible to the name-based operations
//
// Every line is trimmed of characters below 33; key and value are trimmed
// apart; the first "=" separates them.  Lookups find the first section and
// the first line of a name; names ignore case unless CaseSensitive is set.
//
// A value that holds a line break stays one line in memory.  In the text
// form (GetStrings, AsString, the file) it is written as
//     key={qel:ml}first line\r\nsecond line
// with "\" doubled, CR as "\r" and LF as "\n"; reading the text form turns it
// back.  A value that itself begins with "{qel:ml}" is written the same way,
// so every value survives a round trip through the text form.
//
// The backing file is read when the object is created and written only by
// UpdateFile, atomically, in the encoding it was read in (with its BOM).
#pragma once

#include "uCustomIniFile.h"
#include "uQelEncoding.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TStringIniFile : public TCustomIniFile {
public:
    // Reads the backing file when AFileName names an existing file; a missing
    // file or an empty name gives an empty set.  A file that exists but cannot
    // be read raises EQelError.  AEscapeLineFeeds has no effect.
    explicit TStringIniFile(const QString &AFileName = QString(), bool AEscapeLineFeeds = false);
    ~TStringIniFile() override; // never writes the backing file

    void Clear();

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) const override;
    // Replaces the first line of that name or appends "Ident=Value" (nothing
    // trimmed) to the section, which is appended when missing.  A section or
    // key name with a line break raises EQelError.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    // "J"/"N" booleans: true when the first character is 1, J, Y, j or y.
    virtual bool ReadBoolJN(const QString &Section, const QString &Ident, bool Default) const;
    virtual void WriteBoolJN(const QString &Section, const QString &Ident, bool Value);

    void DeleteKey(const QString &Section, const QString &Ident) override;
    void EraseSection(const QString &Section) override;
    // Names of the section's lines in order (empty for a line without "=").
    void ReadSection(const QString &Section, QStringList &Strings) const override;
    void ReadSections(QStringList &Strings) const override;
    // The section's lines as stored.
    void ReadSectionValues(const QString &Section, QStringList &Strings) const override;
    bool SectionExists(const QString &Section) const override; // it holds a line
    bool ValueExists(const QString &Section, const QString &Ident) const override;

    // The section's own line list, owned by this object (changes to it change
    // the ini file; lookups notice them); nullptr when the section is missing.
    QStringList *GetCompleteSection(const QString &aSection);
    const QStringList *GetCompleteSection(const QString &aSection) const;

    // Appends the text form to List: per section "[name]", its lines, "".
    void GetStrings(QStringList &List) const;
    // Replaces the whole content by the parsed lines.
    void SetStrings(const QStringList &List);
    // The text form, every line ended by CR LF.
    QString AsString() const;
    // Parses a text (lines end at CR, LF or both).
    void SetAsString(const QString &AText);

    // Writes the text form to the backing file, replacing it atomically: on
    // any failure the old file stays and EQelError names the file.  Written
    // in the encoding that was read; a file read without BOM is Windows-1252
    // and becomes UTF-8 with BOM when a character does not fit; when nothing
    // was read, Windows-1252 when every character fits, else UTF-8 with BOM.
    void UpdateFile() override;

    // A list as section AKat: "Count" and "Line_1" .. "Line_<Count>".
    void Strings2Ini(const QStringList &AStrings, const QString &AKat);
    // Reads such a list back (only up to "Count"; a missing line is empty).
    void Ini2Strings(QStringList &AStrings, const QString &AKat) const;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue);
    int SectionCount() const { return int(FSections.size()); }
    // Name of the section at aIndex (from 0); EQelError when out of range.
    QString GetSections(int aIndex) const;
    // The encoding detected when the backing file was read (its BOM, else
    // ANSI = Windows-1252); empty when nothing was read.
    std::optional<TQelEncoding> Encoding() const { return FEncoding; }
    void SetEncoding(std::optional<TQelEncoding> AValue) { FEncoding = AValue; }

    // The bytes UpdateFile writes for the current content (BOM included).
    QByteArray FileBytes() const;

private:
    struct TSection;
    // Index of the first section of that name, -1 when there is none.
    int SectionIndexOf(const QString &ASection) const;
    TSection *FindSection(const QString &ASection) const;
    TSection &SectionForWrite(const QString &ASection);
    QString LookupKey(const QString &AName) const;
    void InvalidateSections() const;
    void LoadFile();

    std::vector<std::unique_ptr<TSection>> FSections; // in file order; owned
    mutable QHash<QString, int> FSectionIndex;        // lookup key -> first index
    mutable bool FSectionIndexValid = false;
    bool FCaseSensitive = false;
    std::optional<TQelEncoding> FEncoding; // empty: nothing was read
};
