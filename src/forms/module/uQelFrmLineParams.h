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
#include <QVarLengthArray>
#include <cstddef>

class TQelCustomInterpreter;

// A parameter name with its short code: a name of one to four ASCII
// characters, lower-cased, packed into one number (so that most look-ups
// compare numbers); 0 for any other name.  A name written as a literal
// gets its code when the program is compiled.
class TQelFrmParamName {
public:
    template <std::size_t N>
    consteval TQelFrmParamName(const char16_t (&AName)[N])
        : FName(AName, qsizetype(N - 1)), FCode(CodeOf(AName, qsizetype(N - 1)))
    {
    }
    explicit TQelFrmParamName(QStringView AName)
        : FName(AName),
          FCode(CodeOf(reinterpret_cast<const char16_t *>(AName.data()), AName.size()))
    {
    }
    // A name made while the program runs (it must outlive this object).
    TQelFrmParamName(const QString &AName) : TQelFrmParamName(QStringView(AName)) {}
    // A name whose code is already known: ACode must be CodeOf(AName).
    static TQelFrmParamName WithCode(QStringView AName, quint64 ACode)
    {
        return TQelFrmParamName(AName, ACode, 0);
    }

    QStringView Name() const { return FName; }
    quint64 Code() const { return FCode; }
    static constexpr quint64 CodeOf(const char16_t *AName, qsizetype ALength)
    {
        if (ALength < 1 || ALength > 4)
            return 0;
        quint64 code = 0;
        for (qsizetype i = 0; i < ALength; ++i) {
            const char16_t c = AName[i];
            if (c == 0 || c >= 0x80) // with no NUL, a code stands for one name
                return 0;
            code = (code << 16) | (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        }
        return code;
    }
    // The slot of a code in a line's table of short keys (0 to 63).
    static constexpr unsigned Slot(quint64 ACode)
    {
        return unsigned((ACode * 0x9E3779B97F4A7C15ull) >> 58);
    }

private:
    constexpr TQelFrmParamName(QStringView AName, quint64 ACode, int) : FName(AName), FCode(ACode)
    {
    }

    QStringView FName;
    quint64 FCode;
};

class TQelFrmLineParams {
public:
    using TName = TQelFrmParamName;

    // AReader replaces the functions of the values (not owned; it must
    // outlive this object).
    TQelFrmLineParams(const QString &ALine, TQelCustomInterpreter &AReader);

    const QString &Line() const { return FLine; }
    // The raw value (OUT) when the parameter is present.
    bool Find(TName AName, QString &AValue) const;
    QString String(TName AName, const QString &ADefault = QString()) const;
    QString Lower(TName AName, const QString &ADefault = QString()) const;
    // The value or, when absent, ADefault, with its functions replaced.
    QString Replaced(TName AName, const QString &ADefault = QString()) const;
    QString ReplacedLower(TName AName, const QString &ADefault = QString()) const;
    // Absent: ADefault; else the value (replaced for the Replaced forms)
    // converted, ADefault when it is no number.
    int Integer(TName AName, int ADefault) const;
    int IntegerReplaced(TName AName, int ADefault) const;
    bool Boolean(TName AName, bool ADefault) const;
    bool BooleanReplaced(TName AName, bool ADefault) const;
    float SingleReplaced(TName AName, float ADefault) const;
    // AConvert(value) for the raw value, lower-cased for ConvertLower, or
    // for ADefault when absent.  The value is lent for the call only: it may
    // stand in this object's text, so AConvert must not keep it.
    template <class TConvert>
    auto Convert(TName AName, const QString &ADefault, TConvert AConvert) const
    {
        const QString value = Lent(AName, ADefault, false);
        return AConvert(value);
    }
    template <class TConvert>
    auto ConvertLower(TName AName, const QString &ADefault, TConvert AConvert) const
    {
        const QString value = Lent(AName, ADefault, true);
        return AConvert(value);
    }

private:
    struct TEntry {
        qsizetype KeyStart; // into FLine
        qsizetype KeyLength;
        qsizetype ValueStart; // into FLine
        qsizetype ValueLength;
        quint64 Code; // TName's code of the key; 0: compared by SameKey
        bool Present; // false: at the line's end or an unclosed quote
    };
    // Two short ASCII names are equal exactly when their codes are; a key
    // with another character may still fold to an ASCII name (EntryByName).
    const TEntry *Entry(TName AName) const
    {
        return AName.Code() != 0 && !FOtherKeys ? EntryByCode(AName.Code()) : EntryByName(AName);
    }
    const TEntry *EntryByCode(quint64 ACode) const
    {
        // Most slots hold one code: the first entry with it, or none.
        const unsigned slot = TName::Slot(ACode);
        if (FSlotShared & (quint64(1) << slot))
            return EntryBySearch(ACode);
        const unsigned entry = FSlotEntry[slot];
        return entry != 0 && FCodes[entry - 1] == ACode ? &FEntries[entry - 1] : nullptr;
    }
    const TEntry *EntryBySearch(quint64 ACode) const;
    const TEntry *EntryByName(TName AName) const;
    // The raw value (OUT) as a view into FLine when the parameter is present.
    bool FindView(TName AName, QStringView &AValue) const
    {
        const TEntry *entry = Entry(AName);
        if (!entry || !entry->Present)
            return false;
        AValue = QStringView(FLine).mid(entry->ValueStart, entry->ValueLength);
        return true;
    }
    // The value (or ADefault), lower-cased with ALower, standing in FLine
    // where it can.
    QString Lent(TName AName, const QString &ADefault, bool ALower) const;

    const QString FLine; // a copy: a replaced function may run a line of AReader
    TQelCustomInterpreter &FReader;
    QVarLengthArray<TEntry, 24> FEntries; // in line order
    QVarLengthArray<quint64, 24> FCodes;  // the entries' codes, side by side
    // Per slot of a short code: 1 + the first entry with a code of that
    // slot, 0 for none; FSlotShared marks slots that two codes share.
    unsigned char FSlotEntry[64] = {};
    quint64 FSlotShared = 0;
    bool FOtherKeys = false; // a key without a short code
};
