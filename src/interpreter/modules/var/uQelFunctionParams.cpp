// This file contains the parameter helpers of the variables module's functions.
#include "uQelFunctionParams.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelVarModule.h"

void QelFunctionParamError(TQelVarModule &AModule, const QString &AMessage)
{
    if (TQelInterpreter *root = AModule.Inter())
        root->DoLog(QStringLiteral("E"), AMessage);
    // Only a module outside a root gets here: the same error without a log.
    throw EQelError(QStringLiteral("Error: ") + AMessage);
}

void QelNeedParams(TQelVarModule &AModule, const QStringList &AParams, int AMinCount,
                   const char *AMessage)
{
    if (AParams.size() < AMinCount)
        QelFunctionParamError(AModule, QString::fromUtf8(AMessage));
}

const QString &QelParam(const QStringList &AParams, int AIndex)
{
    if (AIndex < 0 || AIndex >= AParams.size())
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return AParams.at(AIndex);
}

QString QelParamOr(const QStringList &AParams, int AIndex, const QString &ADefault)
{
    return AIndex < AParams.size() ? AParams.at(AIndex) : ADefault;
}
