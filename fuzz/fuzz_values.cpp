// libFuzzer target of the value layer: every reader and formatter takes any
// text without crashing, and what a reader accepts its writer writes back to
// the same value.
#include "uQelTypes.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Feeds one input to the value layer's parsers, formatters and encoders. The first byte picks the
// numbers to format and the rest is the text. Integers, currency, floats and date-times that parse
// must survive being written and parsed again, or check aborts the run. The calls after them drop
// their results and can fail only by crashing, except for the UTF-7 round trip at the end.
void check(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Without a first byte there is no selector, and ASize - 1 would wrap around.
    if (ASize == 0)
        return 0;
    const uint8_t selector = AData[0];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), qsizetype(ASize - 1));

    if (const auto i = TryStrToInt64(text))
        check(TryStrToInt64(IntToStr(*i)) == *i);
    if (const auto i = TryStrToInt(text))
        check(TryStrToInt(IntToStr(*i)) == *i);
    if (const auto c = TryStrToCurr(text))
        check(TryStrToCurr(CurrToStr(*c)) == *c);
    if (const auto f = TryStrToFloat(text)) {
        const auto back = TryStrToFloat(FloatToStr(*f));
        check(back.has_value());
        // Equality comes first because the difference of two equal infinities is NaN and would
        // fail the second test. Otherwise the error may be one part in 1e14, such as 1e-11 for
        // 1000.
        check(*back == *f || std::fabs(*back - *f) <= std::fabs(*f) * 1e-14);
    }
    if (const auto d = TryStrToDateTime(text)) {
        const auto back =
            TryStrToDateTime(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss,zzz"), *d));
        check(back.has_value());
        check(std::fabs(*back - *d) < 1e-6);
    }
    TryStrToDate(text);
    int index = 0;
    CommandWithIndex(text, QStringLiteral("#text"), index);
    StrToBoolJN(text);
    StrToColor(text);
    IbanValid(text);
    CurrToCents(text);
    CentsToCurr(text);
    for (int kind = 0; kind <= 7; ++kind)
        ConvertByKind(kind, text);
    for (const char *kind : {"conv_yyyy", "no_crlf", "int", "curr"})
        ConvertColumnValue(text, QString::fromLatin1(kind));

    // The text as a pattern, with a value picked by the first byte.
    const double values[] = {0, 1.5, -1234567.891, 1e-7, 1e17, 0.005, -0.4, 45292.5};
    const double value = values[selector % 8];
    FormatFloat(text, value);
    // The raw amount is -5000000000 for selector 0 and turns positive from 41 on, so both signs
    // get formatted.
    FormatCurr(text, TQelCurrency::FromRaw(qint64(selector) * 123456789LL - 5000000000LL));
    FormatDateTime(text, value);
    for (const TQelEncoding e :
         {TQelEncoding(ekAnsi), TQelEncoding(ekAscii), TQelEncoding(ekUtf7), TQelEncoding(ekUtf8),
          TQelEncoding(ekUtf16LE), TQelEncoding(ekUtf16BE)}) {
        const QByteArray bytes = e.Encode(text);
        e.Decode(bytes);
        DecodeText(bytes);
    }
    check(TQelEncoding(ekUtf7).Decode(TQelEncoding(ekUtf7).Encode(text)) == text ||
          !text.isValidUtf16());
    return 0;
}
