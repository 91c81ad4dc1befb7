// This file contains the client's exchange services (uQelExchangeServices.h):
// the desktop's file dialogs and the opening of files through ShellOpen.
// The client registers one at start-up with QelRegisterExchangeDesktop.
#pragma once

#include "uQelExchangeServices.h"

class TQelExchangeDesktop : public IQelFileDialogService, public IQelDocumentOpenService {
public:
    // A save name without extension gets the first one of the filter.
    QString SaveFileName(const QString &AProposedName, const QString &AFilter) override;
    QString OpenFileName(const QString &AFilter) override;
    void OpenDocument(const QString &AFileName) override;
};

// Registers one process-wide desktop service object for both services.
void QelRegisterExchangeDesktop();
