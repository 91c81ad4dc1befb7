// This file contains TCustomIniFile (see uCustomIniFile.h).
#include "uCustomIniFile.h"

#include <limits>

namespace {

// Reads a text as a 32-bit integer by the class library's rules: leading
// blanks and a sign, "$", "x", "0x" for hexadecimal, nothing after the digits.
bool tryReadInteger(const QString &AText, int &AValue)
{
    // AValue is written only on success. "$1F", "x1F" and "0x1F" all give 31, and the sign comes
    // before the prefix, as in "-$10" for -16.
    int i = 0;
    const int n = AText.size();
    while (i < n && AText[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (AText[i] == u'-' || AText[i] == u'+')) {
        negative = AText[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && AText[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (AText[i] == u'x' || AText[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A text without digits fails here: an empty one, a sign alone or a bare prefix such as "0x".
    if (i >= n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        // isDigit also accepts digits of other scripts, so the code is limited to ASCII. Any other
        // character, even a trailing blank, gives -1 and fails the text.
        const int digit = QChar(AText[i]).isDigit() && AText[i].unicode() < 128
                              ? AText[i].unicode() - '0'
                              : (base == 16 && AText[i].toLower() >= u'a' && AText[i].toLower() <= u'f'
                                     ? AText[i].toLower().unicode() - 'a' + 10
                                     : -1);
        if (digit < 0)
            return false;
        value = value * base + digit;
        // Stopping just above 32 bits keeps a long row of digits from overflowing the 64-bit
        // value.
        if (value > qint64(std::numeric_limits<quint32>::max()) + 1)
            return false;
    }
    // "$FFFFFFFF" is 4294967295 and is stored as -1, whereas the same number in decimal is refused
    // further down.
    if (base == 16) {
        // Hexadecimal texts may give the full 32-bit pattern.
        if (value > std::numeric_limits<quint32>::max())
            return false;
        AValue = negative ? -int(quint32(value)) : int(quint32(value));
        return true;
    }
    // The sign is applied before the range test, so "-2147483648" is accepted and "2147483648" is
    // not.
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    AValue = int(value);
    return true;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0,3". The decimal
// comma is the form tryReadFloat expects.
QString floatText(double AValue)
{
    QString s = QString::number(AValue, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

bool tryReadFloat(QString AText, double &AValue)
{
    // The point is refused before the comma is turned into one, so "1,5" gives 1.5 but "1.5"
    // fails, and so does "1,234,5" with its two commas.
    AText = AText.trimmed();
    if (AText.contains(u'.'))
        return false;
    AText.replace(u',', u'.');
    bool ok = false;
    const double v = AText.toDouble(&ok);
    if (ok)
        AValue = v;
    return ok;
}

} // namespace

TCustomIniFile::TCustomIniFile(QString AFileName) : FFileName(std::move(AFileName))
{
}

TCustomIniFile::~TCustomIniFile() = default;

// A section for which ReadSection delivers no lines counts as missing.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    QStringList lines;
    ReadSection(Section, lines);
    return !lines.isEmpty();
}

// Only the names are compared, without regard to case; the value plays no part.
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

// An empty text or one that is no 32-bit integer gives Default, not an error.
int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    int value = 0;
    return tryReadInteger(ReadString(Section, Ident, QString()), value) ? value : Default;
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

// Any number other than 0 is true, so "2" is true as well; words such as "true" are no numbers and
// give Default.
bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    int value = 0;
    return tryReadInteger(ReadString(Section, Ident, QString()), value) ? value != 0 : Default;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default) const
{
    double value = 0;
    return tryReadFloat(ReadString(Section, Ident, QString()), value) ? value : Default;
}

// The value keeps at most 15 significant digits, so reading it back may differ in the last bits.
void TCustomIniFile::WriteFloat(const QString &Section, const QString &Ident, double Value)
{
    WriteString(Section, Ident, floatText(Value));
}

QDateTime TCustomIniFile::ReadDateTime(const QString &Section, const QString &Ident,
                                       const QDateTime &Default) const
{
    // The full form is tried first, then the date alone, which means midnight: "05.03.2024" is
    // read as 05.03.2024 00:00:00. An invalid date makes the combined value invalid, which leads
    // to Default.
    const QString text = ReadString(Section, Ident, QString()).trimmed();
    QDateTime value = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!value.isValid())
        value = QDateTime(QDate::fromString(text, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
    return value.isValid() ? value : Default;
}

// Milliseconds are dropped. An invalid value is written as an empty text, which ReadDateTime
// answers with its Default.
void TCustomIniFile::WriteDateTime(const QString &Section, const QString &Ident,
                                   const QDateTime &Value)
{
    WriteString(Section, Ident, Value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

// The whole text must be a date, so an entry written by WriteDateTime does not match and gives
// Default.
QDate TCustomIniFile::ReadDate(const QString &Section, const QString &Ident, const QDate &Default) const
{
    const QDate value =
        QDate::fromString(ReadString(Section, Ident, QString()).trimmed(), QStringLiteral("dd.MM.yyyy"));
    return value.isValid() ? value : Default;
}

void TCustomIniFile::WriteDate(const QString &Section, const QString &Ident, const QDate &Value)
{
    WriteString(Section, Ident, Value.toString(QStringLiteral("dd.MM.yyyy")));
}

// The seconds are required: "10:30" gives Default, "10:30:00" is read.
QTime TCustomIniFile::ReadTime(const QString &Section, const QString &Ident, const QTime &Default) const
{
    const QTime value =
        QTime::fromString(ReadString(Section, Ident, QString()).trimmed(), QStringLiteral("hh:mm:ss"));
    return value.isValid() ? value : Default;
}

void TCustomIniFile::WriteTime(const QString &Section, const QString &Ident, const QTime &Value)
{
    WriteString(Section, Ident, Value.toString(QStringLiteral("hh:mm:ss")));
}
