// This file contains TCustomIniFile (see uCustomIniFile.h).
#include "uCustomIniFile.h"

#include "uQelValues.h"

TCustomIniFile::TCustomIniFile(QString AFileName) : FFileName(std::move(AFileName)) {}

TCustomIniFile::~TCustomIniFile() = default;

// Judged by the names ReadSection delivers, so a section that yields none counts as missing.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    QStringList lines;
    ReadSection(Section, lines);
    return !lines.isEmpty();
}

// Names are compared without regard to case, and an entry with an empty value still exists because
// its value is not looked at.
bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    QStringList names;
    ReadSection(Section, names);
    for (const QString &name : names) {
        if (name.compare(Ident, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Reading with an empty fallback lets a missing entry and an unreadable one end alike, in Default.
int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

// The entry must be an integer: «0» is false, «1» or «2» is true, while a word such as «true»
// gives Default.
bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    const std::optional<qint32> value = TryStrToInt(ReadString(Section, Ident, QString()));
    return value ? *value != 0 : Default;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

// The text has to stay readable for StrToFloatDef in ReadFloat, so change the two conversions
// together.
void TCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                       TDateTime Default) const
{
    return StrToDateTimeDef(ReadString(Section, Ident, QString()), Default);
}

// Paired with ReadDateTime in the same way: text that StrToDateTimeDef cannot read comes back as
// the caller's Default, without an error.
void TCustomIniFile::WriteDateTime(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateTimeToStr(Value));
}

void TCustomIniFile::WriteDate(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, DateToStr(Value));
}

void TCustomIniFile::WriteTime(const QString &Section, const QString &Ident, TDateTime Value)
{
    WriteString(Section, Ident, TimeToStr(Value));
}
