// This file contains the process-wide translation state: the translation
// cache (every known word with its texts in the current and the second
// language), the current language and the two class operations that the
// rest of the program calls without an interpreter, QelTranslate and
// ClassSetLanguage.
//
// The words live in the translation tables of the default connection; the
// data module reaches them for this unit through IQelTranslationStore,
// which it implements and registers at start-up. Without a store every word
// is unknown and stays untranslated.
//
// User-interface thread only; no lock.
#pragma once

#include <QString>
#include <functional>

// The data module's side of the translation tables.
class IQelTranslationStore {
public:
    virtual ~IQelTranslationStore() = default;
    // The language row whose upper-cased name equals the upper-cased AName:
    // true with its name as stored and its id; false without a row.
    virtual bool FindLanguage(const QString &AName, QString &AStoredName, QString &AId) = 0;
    // Every word with its translation into AK1 and AK2 (NULL gives the empty
    // text), in the database's order.
    using TAddWord = std::function<void(const QString &AWord, const QString &ATrans,
                                        const QString &ATrans2)>;
    virtual void LoadWords(const QString &AK1, const QString &AK2, const TAddWord &AAdd) = 0;
    // Inserts a new word with a new GUID and the current date-time.
    // AFromQelTranslate selects the parameter name of the date ("kdatechg"
    // instead of "datechg"). A failing insert raises; when a transaction is
    // open on the connection it leaves that transaction as it was.
    virtual void InsertWord(const QString &AWord, bool AFromQelTranslate) = 0;
    // Writes the language name into the user settings file ([Language]
    // Language) and writes the file.
    virtual void StoreLanguage(const QString &AName) = 0;
};

void QelSetTranslationStore(IQelTranslationStore *AStore); // not owned; nullptr unregisters
IQelTranslationStore *QelTranslationStore();              // not owned

// Called after every language switch, so the caption lists are read again
// in the new language (the data cache registers its RefreshAll).
void QelSetLanguageChangedHandler(std::function<void()> AHandler);

extern QString CurrentLanguageName; // as the database spells it; empty until set
extern QString CurrentLanguageId;   // translate_language_id; empty until set
extern QString SecondLanguageId;    // always empty: nothing sets it

// The translation of a word: its first-language text, else its second-
// language text, else the word. A word not in the cache (compared without
// regard to case, not trimmed) is inserted into the word table and cached
// with empty texts; a failing insert is ignored and leaves the cache as it
// was, so the next use tries again.
QString TranslateWord(const QString &AWord, bool AFromQelTranslate = false);
// "$T(word)" gives TranslateWord(word): the text between "$T(" and the last
// character; every other key is returned unchanged.
QString QelTranslate(const QString &AKey);
// Switches the process to a language: the language row by name (when found
// it becomes current and is stored in the user settings file), then the
// cache is reloaded and the language-changed handler runs. Errors are
// swallowed: the steps after a failing one are skipped.
void ClassSetLanguage(const QString &ALanguage);

// The cache, for tests and the module: number of words; clear.
int TranslationCacheCount();
void TranslationCacheClear();
// Frees the cache and clears the three language values (at exit).
void TranslationFinalise();
