// This file contains the worker query's parameters (see uQelWorkerParams.h).
#include "uQelWorkerParams.h"

#include "uQelDataMessages.h"
#include "uQelError.h"

// Values move over by name, not by position: a parameter that slides from place 1 to place 0 keeps
// its value, and a new name starts as a null QVariant.
void TQelWorkerParams::SetSql(const QString &ASql)
{
    const TQelSqlScan scan = QelScanSql(ASql);
    std::vector<QVariant> values(size_t(scan.Names.size()));
    for (int i = 0; i < scan.Names.size(); ++i) {
        // This searches the old scan, so FScan and FValues may change only after the loop.
        const int old = QelScanIndexOf(FScan, scan.Names.at(i));
        if (old >= 0)
            values[size_t(i)] = FValues[size_t(old)];
    }
    FSql = ASql;
    FScan = scan;
    FValues = std::move(values);
}

// The accessors by index call this first, since the vector's operator[] checks no range.
void TQelWorkerParams::Check(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EQelError(QelDataMsg::ParamIndex.arg(AIndex));
}

QString TQelWorkerParams::GetParamName(int AIndex) const
{
    Check(AIndex);
    return FScan.Names.at(AIndex);
}

void TQelWorkerParams::ParamAsString(int AIndex, const QString &AValue)
{
    Check(AIndex);
    FValues[size_t(AIndex)] = AValue;
}

QVariant TQelWorkerParams::ParamValue(int AIndex) const
{
    Check(AIndex);
    return FValues[size_t(AIndex)];
}
