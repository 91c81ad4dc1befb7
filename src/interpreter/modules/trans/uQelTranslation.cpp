// This file contains the process-wide translation state (see uQelTranslation.h).
#include "uQelTranslation.h"

#include <QHash>

QString CurrentLanguageName;
QString CurrentLanguageId;
QString SecondLanguageId;

namespace {

// One known word: its texts in the current and the second language.
struct TQelTranslationObject {
    QString FTrans;
    QString FTrans2;
};

// Words compared without regard to case; the first entry of a word stays.
QHash<QString, TQelTranslationObject> &TranslationCache()
{
    static QHash<QString, TQelTranslationObject> cache;
    return cache;
}

void AddToCache(const QString &AWord, const QString &ATrans, const QString &ATrans2)
{
    const QString key = AWord.toLower();
    if (!TranslationCache().contains(key))
        TranslationCache().insert(key, {ATrans, ATrans2});
}

} // namespace

QString TranslateWord(const QString &AWord, bool AFromQelTranslate)
{
    const auto it = TranslationCache().constFind(AWord.toLower());
    if (it != TranslationCache().constEnd()) {
        if (!it->FTrans.isEmpty())
            return it->FTrans;
        if (!it->FTrans2.isEmpty())
            return it->FTrans2;
        return AWord;
    }
    IQelTranslationStore *store = QelTranslationStoreSlot.Get();
    if (!store)
        return AWord;
    try {
        store->InsertWord(AWord, AFromQelTranslate);
        AddToCache(AWord, QString(), QString());
    } catch (...) {
        // A refused insert leaves the word unknown; the next use tries again.
    }
    return AWord;
}

QString QelTranslate(const QString &AKey)
{
    if (!AKey.startsWith(QLatin1String("$T(")))
        return AKey;
    return TranslateWord(AKey.mid(3, AKey.size() - 4), true);
}

void ClassSetLanguage(const QString &ALanguage)
{
    try {
        if (IQelTranslationStore *store = QelTranslationStoreSlot.Get()) {
            QString name, id;
            if (store->FindLanguage(ALanguage, name, id)) {
                CurrentLanguageName = name;
                CurrentLanguageId = id;
                store->StoreLanguage(CurrentLanguageName);
            }
            TranslationCache().clear();
            store->LoadWords(CurrentLanguageId, SecondLanguageId, AddToCache);
        }
        if (IQelLanguageListener *listener = QelLanguageListenerSlot.Get())
            listener->LanguageChanged();
    } catch (...) {
        // A failing switch keeps what it reached; nothing is reported.
    }
}

int TranslationCacheCount()
{
    return int(TranslationCache().size());
}

void TranslationFinalise()
{
    TranslationCache().clear();
    CurrentLanguageName.clear();
    CurrentLanguageId.clear();
    SecondLanguageId.clear();
}
