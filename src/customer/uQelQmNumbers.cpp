// This file contains the tour and contract numbers (see uQelQmNumbers.h).
#include "uQelQmNumbers.h"

#include "uQelFunctionParams.h"
#include "uQelInterpreter.h"
#include "uQelQmData.h"
#include "uQelQmModule.h"
#include "uQelValues.h"

namespace {

// Turns four-character tour and contract numbers into longer ones by a weighted check digit, and
// searches for the next tour number that is still free. The two conversion functions only pick the
// rule for the shared digit calculation. The search goes through a variable of the root: it reads
// the value, advances it, adds the check digit and counts in buf whether the result is used. The
// count query is prepared once and bound anew for each candidate.
constexpr int CMaxTourTries = 10000;

bool AllDigits(const QString &AText)
{
    if (AText.isEmpty())
        return false;
    for (const QChar c : AText)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString TQelQmNumbers::WithCheckDigit(const QString &ANumber, TQelQmCheckRule ARule)
{
    if (ANumber.size() != 4)
        return QString();
    static const int weights[] = {5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += weights[i] * StrToInt(QString(ANumber.at(i)));
    const int r = sum % 11;
    // For 1235 the sum is 5 + 8 + 9 + 10 = 32, r is 10 and c is 1, which gives 12351. c can also
    // be 10 or 11, which is why only its last character is appended.
    const int c = ARule == crContract && r == 0 ? 0 : 11 - r;
    return ANumber + IntToStr(c).right(1);
}

QString TQelQmNumbers::NextCounter(const QString &AValue)
{
    // The sum is made in 64 bits so that the largest 32-bit value does not overflow. Padding never
    // cuts: 0099 becomes 0100, but 9999 becomes 10000, whose five characters make the next search
    // return the empty text.
    const QString next = IntToStr(qint64(StrToIntDef(AValue, 0)) + 1);
    return AllDigits(AValue) ? next.rightJustified(AValue.size(), u'0') : next;
}

int TQelQmNumbers::CountTours(TQelDbCon &ACon, TQelParams &AQuery, const QString &AAktion,
                              const QString &ATourNr)
{
    AQuery.ParamAsString(QStringLiteral("aktion"), AAktion);
    AQuery.ParamAsString(QStringLiteral("tournr"), ATourNr);
    TQelDatasetPtr rows;
    if (!QelQmOpen(ACon, AQuery.Name(), rows))
        return 0;
    return StrToInt(rows->AsString(0));
}

QString TQelQmNumbers::FnTourNr4To5(TQelQmModule &, const QString &, const QStringList &AParams)
{
    return WithCheckDigit(QelParam(AParams, 0), crTour);
}

QString TQelQmNumbers::FnVtrNr4To5(TQelQmModule &, const QString &, const QStringList &AParams)
{
    return WithCheckDigit(QelParam(AParams, 0), crContract);
}

QString TQelQmNumbers::FnNewTourNr(TQelQmModule &AModule, const QString &,
                                   const QStringList &AParams)
{
    const QString variable = QelParam(AParams, 0);
    const QString aktion = QelParam(AParams, 1);
    TQelInterpreter &root = AModule.Root();
    // Prepared once, at the first number to count.
    TQelDbCon *con = nullptr;
    TQelParams *query = nullptr;
    for (int tries = 0; tries < CMaxTourTries; ++tries) {
        const QString value = root.GetVariable(variable);
        // The variable moves on before the number is checked, so neither a used number nor a later
        // error makes the next try start from the same value.
        root.SetVariable(variable, NextCounter(value));
        const QString tourNr = WithCheckDigit(value, crTour);
        if (tourNr.isEmpty())
            return tourNr;
        if (!query) {
            con = &QelQmConnection(QStringLiteral("default"));
            query = &QelQmPrepare(*con, QStringLiteral("tournr"),
                                  QStringLiteral("select count(*) from buf where aktion = "
                                                 ":aktion and tournr = :tournr"));
        }
        if (CountTours(*con, *query, aktion, tourNr) == 0)
            return tourNr;
    }
    AModule.Fail(QStringLiteral("$NEWTOURNR keine freie Tournummer"));
}
