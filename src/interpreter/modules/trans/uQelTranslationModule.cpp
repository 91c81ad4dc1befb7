// This file contains the "trans" module (see uQelTranslationModule.h).
#include "uQelTranslationModule.h"

#include "uQelInterpreter.h"

TQelTranslationModule::TQelTranslationModule()
{
    for (const char *word : {"#set_language", "#setlanguage", "#language_set"})
        RegisterWord(QLatin1String(word), [this] { CmdSetLanguage(); });
    // A parameter holding a comma was split by the caller; the word is the
    // whole parameter text.
    RegisterFunction(QStringLiteral("$T"),
                     [](const QStringList &AParams) { return TranslateWord(AParams.join(u',')); });
    RegisterFunction(QStringLiteral("$LANGUAGE"), [](const QStringList &AParams) {
        const QString what = AParams.isEmpty() ? QString() : AParams.first();
        return what.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ? CurrentLanguageId
                                                                           : CurrentLanguageName;
    });
}

// No "cnd": the command always runs.
void TQelTranslationModule::CmdSetLanguage()
{
    ClassSetLanguage(FindParamStringReplaced(QStringLiteral("z"), QString()));
    if (FInter)
        FInter->ChangeLanguage();
}
