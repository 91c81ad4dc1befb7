// This file contains the shell service registry (see uQelShellServices.h).
#include "uQelShellServices.h"

#include <cstdio>

namespace {

TQelShellServices *GServices = nullptr; // not owned

} // namespace

void TQelShellServices::ShowMessage(const QString &AText)
{
    std::fprintf(stderr, "%s\n", AText.toUtf8().constData());
}

void QelSetShellServices(TQelShellServices *AServices)
{
    GServices = AServices;
}

TQelShellServices &QelShellServices()
{
    static TQelShellServices defaults;
    return GServices ? *GServices : defaults;
}
