// This file contains the data module's side of the translation tables
// (translate_word, translate_translation, translate_language of the default
// connection; in the schema "tessmar" under qg303QM): the statements of the
// translation cache, run as the named query "Translation".
#pragma once

#include "uQelTranslation.h"

class TdataMain;

// Registered as the translation store while it lives.
class TQelTranslationStore : public IQelTranslationStore {
public:
    explicit TQelTranslationStore(TdataMain &ADm) : FDm(ADm) {}
    bool FindLanguage(const QString &AName, QString &AStoredName, QString &AId) override;
    void LoadWords(const QString &AK1, const QString &AK2, const TAddWord &AAdd) override;
    // Inside an open transaction of the connection the insert runs in a
    // savepoint and a failure rolls back to it, so the script's transaction
    // stays usable (PostgreSQL aborts a transaction on any failed statement).
    void InsertWord(const QString &AWord, bool AFromQelTranslate) override;
    void StoreLanguage(const QString &AName) override;

private:
    TdataMain &FDm; // not owned
    TQelServiceRegistration<IQelTranslationStore> FRegistration{QelTranslationStoreSlot, *this};
};

// Makes the data module's store and registers it for the translation cache
// (the start-up calls it before the first language switch); again replaces
// it. QelUnregisterTranslationStore drops it.
void QelRegisterTranslationStore(TdataMain &ADm);
void QelUnregisterTranslationStore();
