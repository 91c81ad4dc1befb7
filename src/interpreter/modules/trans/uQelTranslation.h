// This file contains the process-wide translation state: the translation
// cache (every known word with its texts in the current and the second
// language), the current language and the two class operations that the
// rest of the program calls without an interpreter, QelTranslate and
// ClassSetLanguage.
//
// The words live in the translation tables of the default connection; the
// data module reaches them for this unit through IQelTranslationStore
// (uQelInterpreterServices.h), which it implements and registers at
// start-up. Without a store every word is unknown and stays untranslated.
// After a language switch the registered IQelLanguageListener is told.
//
// User-interface thread only; no lock.
#pragma once

#include "uQelInterpreterServices.h"

#include <QString>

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
// cache is reloaded and the language listener is told. Errors are
// swallowed: the steps after a failing one are skipped.
void ClassSetLanguage(const QString &ALanguage);

// The number of words in the cache (for tests).
int TranslationCacheCount();
// Frees the cache and clears the three language values (at exit).
void TranslationFinalise();
