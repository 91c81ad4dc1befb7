// This file contains TQelTranslationModule, the interpreter module "trans":
//
//     #set_language z=<name>     (also "#setlanguage", "#language_set")
//         switches the whole process to the language (ClassSetLanguage,
//         uQelTranslation.h), then raises the root's change-language event
//     $T(word)                   the word's translation (TranslateWord)
//     $LANGUAGE(id)              the current language id; with any other
//                                parameter the current language name
//
// The module keeps no state; the translation cache is process-wide.
#pragma once

#include "uQelInterpreterCustomModule.h"
#include "uQelTranslation.h"

class TQelTranslationModule : public TQelInterpreterCustomModule {
public:
    TQelTranslationModule();

private:
    static void CmdSetLanguage(TQelTranslationModule &AModule, int AIndex);
    static QString FnTranslate(TQelTranslationModule &AModule, const QString &ACommand,
                               const QStringList &AParams);
    static QString FnLanguage(TQelTranslationModule &AModule, const QString &ACommand,
                              const QStringList &AParams);
};
