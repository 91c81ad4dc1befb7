// This file contains the "trans" module (see uQelTranslationModule.h).
#include "uQelTranslationModule.h"

#include "uQelInterpreter.h"

TQelTranslationModule::TQelTranslationModule()
{
    static const TQelWordRow<TQelTranslationModule> words[] = {
        {"#set_language", wkExact, "#set_language z=LANGUAGE", &CmdSetLanguage},
        {"#setlanguage", wkExact, "#setlanguage z=LANGUAGE", &CmdSetLanguage},
        {"#language_set", wkExact, "#language_set z=LANGUAGE", &CmdSetLanguage},
    };
    static const TQelFunctionRow<TQelTranslationModule> functions[] = {
        {"$T", qffNone, "$T(WORD)", &FnTranslate},
        {"$LANGUAGE", qffNone, "$LANGUAGE(id)", &FnLanguage},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

// No "cnd": the command always runs.
void TQelTranslationModule::CmdSetLanguage(TQelTranslationModule &AModule, int)
{
    ClassSetLanguage(AModule.FindParamStringReplaced(QStringLiteral("z"), QString()));
    if (AModule.FInter)
        AModule.FInter->ChangeLanguage();
}

// A parameter holding a comma was split by the caller; the word is the whole
// parameter text.
QString TQelTranslationModule::FnTranslate(TQelTranslationModule &, const QString &,
                                           const QStringList &AParams)
{
    return TranslateWord(AParams.join(u','));
}

// The current language id for "id", else the current language name.
QString TQelTranslationModule::FnLanguage(TQelTranslationModule &, const QString &,
                                          const QStringList &AParams)
{
    const QString what = AParams.isEmpty() ? QString() : AParams.first();
    return what.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ? CurrentLanguageId
                                                                       : CurrentLanguageName;
}
