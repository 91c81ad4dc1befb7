// This file contains the edit distance and the address match score.
#include "uQelDistance.h"

#include "uQelError.h"
#include "uQelFunctionParams.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <algorithm>
#include <vector>

namespace {

const QString KErrorPrefix = QStringLiteral("QelLevenshtein - Error: ");

// The distance, errors reported through the module's log (which ends the
// running command).
int LoggedDistance(TQelVarModule &AModule, const QString &A, const QString &B)
{
    try {
        return QelLevenshtein(A, B);
    } catch (const EQelError &error) {
        QelFunctionParamError(AModule, error.Message());
    }
}

// The penalty of one pair, in single precision.
float Penalty(TQelVarModule &AModule, const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return 15.0f;
    const int distance = LoggedDistance(AModule, A, B);
    if (distance == 0)
        return 0.0f;
    qint32 product = 0;
    if (__builtin_mul_overflow(qint32(distance), qint32(200), &product))
        throw EQelError(QString::fromLatin1(SIntOverflow));
    return float(double(product) / double(A.size() + B.size()));
}

} // namespace

int QelLevenshtein(const QString &AString1, const QString &AString2)
{
    const QString a = QelTrim(AString1);
    const QString b = QelTrim(AString2);
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    if (qint64(a.size()) * qint64(b.size()) > QelLevenshteinMaxCells)
        throw EQelError(KErrorPrefix + QStringLiteral("texts too long"));
    // Row i of the matrix d[i][j] over the characters of b.
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    const QChar *bChars = b.constData();
    for (qsizetype i = 1; i <= a.size(); ++i) {
        const QChar ac = a.at(i - 1);
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = ac == bChars[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// Reads two parameters without a count check: one parameter ends with the
// list's index error.
QString TQelDistanceFunctions::Levenshtein(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    const QString &a = QelParam(AParams, 0);
    const QString &b = QelParam(AParams, 1);
    return IntToStr(LoggedDistance(AModule, a, b));
}

QString TQelDistanceFunctions::AdrKorr(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    float sum = 0.0f;
    for (qsizetype i = 0; i + 2 < AParams.size(); i += 3) {
        QString a = AParams.at(i + 1);
        QString b = AParams.at(i + 2);
        if (QelLower(AParams.at(i)) == u"minlen") {
            const qsizetype shorter = std::min(a.size(), b.size());
            a.truncate(shorter);
            b.truncate(shorter);
        }
        sum = float(sum + Penalty(AModule, a, b));
    }
    return FormatFloat(QStringLiteral("0.00"), 100.0 - double(sum));
}
