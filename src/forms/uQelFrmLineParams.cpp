// This file contains the once-scanned parameters of a line (see
// uQelFrmLineParams.h).
#include "uQelFrmLineParams.h"

#include "uQelCustomInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

// Splits a line once into name=value entries and answers later look-ups from them. The constructor
// walks the characters, keeps track of quotes and stores the entries in line order, together with
// a short numeric code per key and a bit mask of the codes. Entry finds the first match, Find
// turns it into a value or an absence, and the typed readers build on Find and fall back to the
// default. The replaced forms call the interpreter at each read, so functions in a value run again
// every time.
TQelFrmLineParams::TQelFrmLineParams(const QString &ALine, TQelCustomInterpreter &AReader)
    : FLine(ALine), FReader(AReader)
{
    // Every start of a name: outside quotes, at the line start or after a
    // blank; the name runs to the first "=" and holds no blank or quote (no
    // name a reader asks for does).
    const qsizetype count = FLine.size();
    // A starting capacity to save reallocations, not a limit.
    FEntries.reserve(16);
    bool quote = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QChar c = FLine.at(i);
        // Refusing "=" as a first character keeps out empty names. The walk goes on by single
        // characters even after a match, so the quotes of a value still switch the flag and b=1 in
        // c="a b=1" is no entry.
        if (!quote && (i == 0 || FLine.at(i - 1) == u' ') && c != u'=') {
            qsizetype end = i;
            while (end < count && FLine.at(end) != u'=' && FLine.at(end) != u' ' &&
                   FLine.at(end) != u'"')
                ++end;
            if (end < count && FLine.at(end) == u'=') {
                TEntry entry{i, end - i, ShortCode(QStringView(FLine).mid(i, end - i)), false,
                             QString()};
                const qsizetype value = end + 1;
                if (value < count) {
                    if (FLine.at(value) == u'"') {
                        // For c="" the closing quote follows at once and the length is 0: the
                        // value is present and empty, so a default does not apply.
                        const qsizetype close = FLine.indexOf(u'"', value + 1);
                        entry.Present = close >= 0;
                        if (entry.Present)
                            entry.Value = FLine.mid(value + 1, close - value - 1);
                    } else {
                        // In "f= w=80" the value starts at index 2, where the blank is found too,
                        // so f is present with an empty text.
                        const qsizetype blank = FLine.indexOf(u' ', value);
                        entry.Present = true;
                        entry.Value =
                            blank < 0 ? FLine.mid(value) : FLine.mid(value, blank - value);
                    }
                }
                if (entry.Code == 0)
                    FOtherKeys = true;
                // The code's last six bits choose the bit, and they come from the last character:
                // f is 102 and 102 % 64 = 38, so cnf sets the same bit. A set bit therefore only
                // means "perhaps"; a clear one proves absence.
                FCodeMask |= quint64(1) << (entry.Code % 64);
                FEntries.push_back(std::move(entry));
            }
        }
        if (c == u'"')
            quote = !quote;
    }
}

namespace {

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// As the interpreter compares a key: ASCII pairs by their lower case, the
// rest from the first other character on by the library's comparison.
bool SameKey(QStringView AKey, QStringView AName)
{
    // Both views must have the same length, as AName is read by the index of AKey; Entry checks
    // this before the call.
    for (qsizetype i = 0; i < AKey.size(); ++i) {
        const char16_t k = AKey.at(i).unicode();
        const char16_t n = AName.at(i).unicode();
        if (k >= 0x80 || n >= 0x80)
            return AKey.mid(i).compare(AName.mid(i), Qt::CaseInsensitive) == 0;
        if (AsciiLower(k) != AsciiLower(n))
            return false;
    }
    return true;
}

} // namespace

quint64 TQelFrmLineParams::ShortCode(QStringView AName)
{
    // Four characters of 16 bits fill the 64 bits exactly. "id" gives 105 * 65536 + 100 = 6881380.
    if (AName.isEmpty() || AName.size() > 4)
        return 0;
    quint64 code = 0;
    for (const QChar c : AName) {
        if (c.unicode() >= 0x80)
            return 0;
        code = (code << 16) | AsciiLower(c.unicode());
    }
    return code;
}

const TQelFrmLineParams::TEntry *TQelFrmLineParams::Entry(QStringView AName) const
{
    const quint64 code = ShortCode(AName);
    // The mask knows short keys only. One key without a code, such as one with the Kelvin sign
    // that folds to k, makes the full walk necessary.
    if (code != 0 && !FOtherKeys && !(FCodeMask & (quint64(1) << (code % 64))))
        return nullptr;
    for (const TEntry &entry : FEntries) {
        if (entry.KeyLength != AName.size())
            continue;
        // Two short ASCII names are equal exactly when their codes are; a
        // key with another character may still fold to an ASCII name.
        if (code != 0 && entry.Code != 0) {
            if (code == entry.Code)
                return &entry;
            continue;
        }
        if (SameKey(QStringView(FLine).mid(entry.KeyStart, entry.KeyLength), AName))
            return &entry;
    }
    return nullptr;
}

bool TQelFrmLineParams::Find(QStringView AName, QString &AValue) const
{
    const TEntry *entry = Entry(AName);
    // A key without a usable value counts as absent, and AValue keeps what the caller had in it.
    if (!entry || !entry->Present)
        return false;
    AValue = entry->Value;
    return true;
}

QString TQelFrmLineParams::String(QStringView AName, const QString &ADefault) const
{
    QString value;
    return Find(AName, value) ? value : ADefault;
}

QString TQelFrmLineParams::Lower(QStringView AName, const QString &ADefault) const
{
    return QelLower(String(AName, ADefault));
}

QString TQelFrmLineParams::Replaced(QStringView AName, const QString &ADefault) const
{
    return FReader.ReplaceFunctions(String(AName, ADefault));
}

QString TQelFrmLineParams::ReplacedLower(QStringView AName, const QString &ADefault) const
{
    return QelLower(Replaced(AName, ADefault));
}

int TQelFrmLineParams::Integer(QStringView AName, int ADefault) const
{
    QString value;
    return Find(AName, value) ? StrToIntDef(value, ADefault) : ADefault;
}

int TQelFrmLineParams::IntegerReplaced(QStringView AName, int ADefault) const
{
    QString value;
    // Functions are replaced before the conversion, since their unreplaced text is no number; the
    // default is returned without replacement.
    return Find(AName, value) ? StrToIntDef(FReader.ReplaceFunctions(value), ADefault) : ADefault;
}

bool TQelFrmLineParams::Boolean(QStringView AName, bool ADefault) const
{
    QString value;
    return Find(AName, value) ? StrToBoolJN(value) : ADefault;
}

bool TQelFrmLineParams::BooleanReplaced(QStringView AName, bool ADefault) const
{
    QString value;
    return Find(AName, value) ? StrToBoolJN(FReader.ReplaceFunctions(value)) : ADefault;
}

float TQelFrmLineParams::SingleReplaced(QStringView AName, float ADefault) const
{
    QString value;
    // Returning here spares the interpreter a call when the parameter is absent.
    if (!Find(AName, value))
        return ADefault;
    const std::optional<double> number = TryStrToFloat(FReader.ReplaceFunctions(value));
    return number ? float(*number) : ADefault;
}
