// This file contains the registry of the interpreter's services.
#include "uQelInterpreterServices.h"

#include "uQelError.h"

namespace {
IQelMessageBoxService *GMessageBox = nullptr; // not owned
IQelShellService *GShell = nullptr;           // not owned
IQelQueryService *GQuery = nullptr;           // not owned
IQelFileDialogService *GFileDialog = nullptr; // not owned
} // namespace

void QelSetMessageBoxService(IQelMessageBoxService *AService) { GMessageBox = AService; }
IQelMessageBoxService *QelMessageBoxService() { return GMessageBox; }
void QelSetShellService(IQelShellService *AService) { GShell = AService; }
IQelShellService *QelShellService() { return GShell; }
void QelSetQueryService(IQelQueryService *AService) { GQuery = AService; }
IQelQueryService *QelQueryService() { return GQuery; }
void QelSetFileDialogService(IQelFileDialogService *AService) { GFileDialog = AService; }
IQelFileDialogService *QelFileDialogService() { return GFileDialog; }

void QelShowErrorMessage(const QString &AText) noexcept
{
    if (!GMessageBox)
        return;
    try {
        GMessageBox->ShowError(AText);
    } catch (...) {
        // A message box that fails has nothing left to tell the user.
    }
}

void IQelQueryService::StartTransaction(const QString &AQelConName)
{
    throw EQelError(QStringLiteral("no transactions on the connection ") + AQelConName);
}

void IQelQueryService::Commit(const QString &AQelConName)
{
    throw EQelError(QStringLiteral("no transactions on the connection ") + AQelConName);
}

void IQelQueryService::Rollback(const QString &AQelConName)
{
    throw EQelError(QStringLiteral("no transactions on the connection ") + AQelConName);
}

QString IQelQueryService::DatabaseSetting(const QString &) const
{
    return QString();
}
