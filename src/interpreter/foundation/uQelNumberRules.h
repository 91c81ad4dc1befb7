// This file contains the number rules of the value layer (uQelValues.h):
// how the program reads and writes truth values, numbered command words,
// integers, amounts and floating numbers as text, under the fixed German
// settings (decimal separator ",", thousands separator ".").
#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

// ---------------------------------------------------------------------------
// Truth values and numbered command words
// ---------------------------------------------------------------------------

// The J/N rule: true when the text is not empty and its first character is
// one of "1", "J", "Y", "j", "y".  "", " y" (blank first), "true" and "N" are
// false; "yes", "Ja", "1" are true.
bool StrToBoolJN(const QString &AText);

// The truth value as the program writes it: "Y" or "N".
QString BoolToYN(bool AValue);

// Recognises numbered command words such as "#text3".  The first characters
// of AWord (as many as APrefix has) must equal APrefix without regard to
// case, else false (AIndex untouched).  The rest, trimmed, is read as an integer (empty rest =
// 1, hexadecimal forms allowed, -1 when it is no integer) and stored in
// AIndex (OUT; also set when the answer is false because the index is < 1).
// Answers true when the index is greater than 0.
//   "#Text12" -> true, 12   "#text" -> true, 1   "#text$A" -> true, 10
//   "#text0", "#text-1", "#textx" -> false
bool CommandWithIndex(const QString &AWord, const QString &APrefix, int &AIndex);

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------
// Reading rule (the class library's): optional leading blanks (" " only),
// an optional sign "+" or "-", then decimal digits, or after "$", "x", "X",
// "0x" or "0X" hexadecimal digits.  Nothing may follow: "12 " and "12abc" are
// no integers, and neither are "", "-", "$", "0x".  "010" is 10 (never octal).
// Decimal values must fit the range (2147483648 is no 32-bit integer);
// hexadecimal ones may use the full unsigned width and wrap, so "$FFFFFFFF"
// is -1 and "$80000000" is -2147483648 (as the class library does).

std::optional<qint32> TryStrToInt(const QString &AText);
qint32 StrToIntDef(const QString &AText, qint32 ADefault);
std::optional<qint64> TryStrToInt64(const QString &AText);
qint64 StrToInt64Def(const QString &AText, qint64 ADefault);

// Decimal text of the integer ("-12"); no thousands separators.
QString IntToStr(qint64 AValue);

// ---------------------------------------------------------------------------
// Amounts: fixed point with four decimals
// ---------------------------------------------------------------------------

// An amount: a signed 64-bit count of ten-thousandths (1,00 is Raw 10000),
// range about +/- 922 337 203 685 477,5807.
struct TQelCurrency {
    qint64 Raw = 0; // ten-thousandths

    static constexpr qint64 Scale = 10000;
    static constexpr TQelCurrency FromRaw(qint64 ARaw) { return TQelCurrency{ARaw}; }
    // Whole units (12 -> 12,0000); the caller keeps AUnits within the range.
    static constexpr TQelCurrency FromUnits(qint64 AUnits) { return TQelCurrency{AUnits * Scale}; }
    // The double rounded to the nearest ten-thousandth, ties to even; empty
    // when it is NaN, infinite or outside the range.
    static std::optional<TQelCurrency> FromDouble(double AValue);
    double ToDouble() const { return double(Raw) / double(Scale); }

    friend constexpr auto operator<=>(TQelCurrency, TQelCurrency) = default;
};

// Reads an amount with the decimal comma: optional blanks around it, a sign,
// digits with at most one ",", an optional exponent ("E" or "e", a sign,
// digits).  No thousands separators, no decimal point: "1.5" and "1.234,5"
// are no amounts.  Digits beyond the fourth decimal are rounded to the
// nearest ten-thousandth, exact halves to the even neighbour ("0,00005" is 0,
// "0,00015" is 0,0002).  Empty when it is no amount or out of range.
std::optional<TQelCurrency> TryStrToCurr(const QString &AText);
TQelCurrency StrToCurrDef(const QString &AText, TQelCurrency ADefault);

// The plain amount text: at most four decimals, no trailing zeros, no
// thousands separators, decimal comma: 12,5 / 0 / -0,0001 / 1234567,1234.
QString CurrToStr(TQelCurrency AValue);

// The amount in a format pattern (see FormatFloat); exact, no float detour.
// Digits beyond the pattern's decimals are rounded half away from zero.
QString FormatCurr(const QString &APattern, TQelCurrency AValue);

// ---------------------------------------------------------------------------
// Floating-point numbers
// ---------------------------------------------------------------------------

// Reads a number with the decimal comma; same form as TryStrToCurr
// ("1,5", "-3", ",5", "1,5E3"), no thousands separators.  Empty when it is
// no number or does not fit a double.
std::optional<double> TryStrToFloat(const QString &AText);
double StrToFloatDef(const QString &AText, double ADefault);

// The general text form: rounded to 15 significant digits, no trailing
// zeros, decimal comma: 1,5 / 0,1 (for 0.1+0.2-0.2) / 123 / -0,0001.
// Scientific form when the value has more than 15 integer digits or is below
// 0,0001 in magnitude: 1E15, 1,5E-5, -2E20.  NaN gives "NAN", infinities
// "INF" and "-INF".
QString FloatToStr(double AValue);

// Formats the number with a pattern of the class library's kind:
//   "0"  a digit, always shown       "#"  a digit, shown when significant
//   "."  where the decimal comma goes (the first one counts)
//   ","  anywhere in the section: group the integer digits by thousands "."
//   "E+0" / "E-0" (or "e"): scientific; "+" always shows the exponent's sign
//   '..' and ".." literal text; every other character is literal, also
//        between digit placeholders ("# ### ### ###" of 1234567 is " 1 234 567").
// Up to three sections split by ";": positive; negative; zero.  A missing
// or empty negative section uses the first with a leading "-"; a value that
// rounds to zero uses the zero section when there is one and never shows a
// "-".  Integer digits beyond the placeholders all go out at the first one.
// The value is rounded half away from zero to the decimals of the pattern,
// after it is taken to 15 significant digits (so 1,005 with "0.00" is 1,01).
// An empty pattern, NaN, infinities and values of 1E18 or more give the
// FloatToStr form.
//   "0.00" of 1,5 -> "1,50"   "#,##0.00" of 1234,5 -> "1.234,50"
//   "#.##" of 0 -> ""          "0" of -0,4 -> "0"
QString FormatFloat(const QString &APattern, double AValue);

// ---------------------------------------------------------------------------
// Throwing forms and the class library's error texts
// ---------------------------------------------------------------------------
// For the places where a text that is no number is an error of the running
// command: they read as the Try forms above and raise EQelError
// (uQelError.h) with the class library's message, the text quoted as given:
//   StrToInt("12a")          -> "'12a' is not a valid integer value"
//   StrToCurr("x")           -> "'x' is not a valid floating point value"
qint32 StrToInt(const QString &AText);
qint64 StrToInt64(const QString &AText);
TQelCurrency StrToCurr(const QString &AText);
double StrToFloat(const QString &AText);

// The class library's messages of failed arithmetic, for checked integer and
// amount calculations (raise them as EQelError).
inline constexpr const char *SIntOverflow = "Integer overflow";
inline constexpr const char *SDivByZero = "Division by zero";
inline constexpr const char *SZeroDivide = "Floating point division by zero";
inline constexpr const char *SOverflow = "Floating point overflow";
inline constexpr const char *SInvalidOp = "Invalid floating point operation";
