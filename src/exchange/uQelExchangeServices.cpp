// This file contains the registry of the exchange services (see
// uQelExchangeServices.h).
#include "uQelExchangeServices.h"

namespace {

IQelFileDialogService *GFileDialogService = nullptr;     // not owned
IQelDocumentOpenService *GDocumentOpenService = nullptr; // not owned

} // namespace

void QelSetFileDialogService(IQelFileDialogService *AService) { GFileDialogService = AService; }
IQelFileDialogService *QelFileDialogService() { return GFileDialogService; }
void QelSetDocumentOpenService(IQelDocumentOpenService *AService)
{
    GDocumentOpenService = AService;
}
IQelDocumentOpenService *QelDocumentOpenService() { return GDocumentOpenService; }

QString QelSaveFileDialog(const QString &AProposedName, const QString &AFilter)
{
    return GFileDialogService ? GFileDialogService->SaveFileName(AProposedName, AFilter)
                              : QString();
}

QString QelOpenFileDialog(const QString &AFilter)
{
    return GFileDialogService ? GFileDialogService->OpenFileName(AFilter) : QString();
}

void QelOpenDocument(const QString &AFileName)
{
    if (GDocumentOpenService)
        GDocumentOpenService->OpenDocument(AFileName);
}
