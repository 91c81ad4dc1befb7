// This file contains the slots of the interpreter's services and the one
// path of error messages (see uQelInterpreterServices.h).
#include "uQelInterpreterServices.h"

#include "uQelError.h"

#include <cstdio>

TQelServiceSlot<IQelMessageBoxService> QelMessageBoxServiceSlot;
TQelServiceSlot<IQelTabService> QelTabServiceSlot;
TQelServiceSlot<IQelQueryService> QelQueryServiceSlot;
TQelServiceSlot<IQelUserRights> QelUserRightsSlot;
TQelServiceSlot<IQelTranslationStore> QelTranslationStoreSlot;
TQelServiceSlot<IQelLanguageListener> QelLanguageListenerSlot;
TQelServiceSlot<IQelLookupLists> QelLookupListsSlot;
TQelServiceSlot<IQelFileDialogService> QelFileDialogServiceSlot;
TQelServiceSlot<IQelSettingsFiles> QelSettingsFilesSlot;

void QelShowErrorMessage(const QString &AText) noexcept
{
    try {
        if (IQelMessageBoxService *box = QelMessageBoxServiceSlot.Get()) {
            box->ShowError(AText);
            return;
        }
        std::fprintf(stderr, "%s\n", AText.toUtf8().constData());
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
