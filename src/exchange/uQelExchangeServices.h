// This file contains the services the exchange modules ask of the program
// around them: the file dialogs and the opening of a written file with the
// application the system associates with it.  The client registers its
// desktop implementation at start-up (uQelExchangeDesktop); qslrun and the
// tests register none or their own: without a service a dialog is
// cancelled and nothing is opened.
#pragma once

#include <QString>

class IQelFileDialogService {
public:
    virtual ~IQelFileDialogService() = default;
    // The file the user picks to save into, proposed as AProposedName (no
    // folder, no extension) of the type AFilter ("Excel workbook (*.xlsx)");
    // empty when the dialog is cancelled.
    virtual QString SaveFileName(const QString &AProposedName, const QString &AFilter) = 0;
    // The file the user picks to open; empty when cancelled.
    virtual QString OpenFileName(const QString &AFilter) = 0;
};

class IQelDocumentOpenService {
public:
    virtual ~IQelDocumentOpenService() = default;
    // Opens the file with the application the system associates with it.
    virtual void OpenDocument(const QString &AFileName) = 0;
};

// The registered services; nullptr when none.  The caller keeps ownership and
// unregisters (nullptr) before the service goes.
void QelSetFileDialogService(IQelFileDialogService *AService);     // not owned
IQelFileDialogService *QelFileDialogService();                    // not owned
void QelSetDocumentOpenService(IQelDocumentOpenService *AService); // not owned
IQelDocumentOpenService *QelDocumentOpenService();                // not owned

// The dialogs through the registered service: empty (cancelled) without one.
QString QelSaveFileDialog(const QString &AProposedName, const QString &AFilter);
QString QelOpenFileDialog(const QString &AFilter);
// Opens the file through the registered service; nothing without one.
void QelOpenDocument(const QString &AFileName);
