// This file contains the settings, lookup and program functions.
#include "uQelSettingsFunctions.h"

#include "uQelCustomInterpreter.h"
#include "uQelFunctionParams.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelSettingsFiles.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

namespace {

// Answers the script functions that read settings files, ini lists, lookup lists, program
// information and the result of a nested command. Ini and IniText choose between a numbered ini
// list of the module and a shared settings file; the shared files go through RefusedInDataText
// first and only then through QelRequireSettingsFile. Lookup and InvLookup share one search and
// one rule for the default. The remaining functions pass their request on to the root interpreter.
const QString KDbSection = QStringLiteral("db!");

// In a text from data a settings file is not read: the call stays as
// written and a "W" line names the function.
bool RefusedInDataText(TQelVarModule &AModule, const QString &ACommand, const QStringList &AParams,
                       QString &AResult)
{
    TQelInterpreter &root = *AModule.Inter();
    if (!root.InRestrictedText())
        return false;
    root.DoLog(QStringLiteral("W"),
               QStringLiteral("function not run in a text from data: ") + ACommand);
    // The answer is put together again from the split parameters, for example
    // "$INI(usr,Language,Language)", so the caller must return it unchanged.
    AResult = ACommand + u'(' + AParams.join(u',') + u')';
    return true;
}

// Swaps the exact text "db!" for the login's database name and passes other text through. Without
// the settings service the name is empty.
QString DbNameFor(const QString &AText)
{
    if (AText != KDbSection)
        return AText;
    IQelSettingsFiles *files = QelSettingsFilesSlot.Get();
    return files ? files->DbName() : QString();
}

// The key of a caption, or the caption of a key, of a lookup list.
QString LookupEntry(const QString &AName, const QString &AText, bool AInverse)
{
    IQelLookupLists *lists = QelLookupListsSlot.Get();
    // An empty key ends the search here, but an empty caption is still looked up in the inverse
    // direction.
    if (!lists || (!AInverse && AText.isEmpty()))
        return QString();
    QStringList keys;
    QStringList captions;
    lists->ListEntries(false, AName, keys, captions);
    if (AInverse) {
        // Among equal captions the first one wins. value() answers an empty text should the key
        // list be shorter than the caption list.
        for (qsizetype i = 0; i < captions.size(); ++i)
            if (QelSameText(captions.at(i), AText))
                return keys.value(i);
        return QString();
    }
    const qsizetype index = keys.indexOf(AText);
    return index < 0 ? QString() : captions.value(index);
}

// The default replaces an empty result, so it also stands in for an entry that exists with an
// empty caption. Callers must have checked for two parameters, since at() is used unguarded.
QString LookupWithDefault(const QStringList &AParams, bool AInverse)
{
    const QString result = LookupEntry(AParams.at(0), AParams.at(1), AInverse);
    return result.isEmpty() && AParams.size() > 2 ? AParams.at(2) : result;
}

} // namespace

QString TQelSettingsFunctions::Ini(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$INI(ix, item, [sec], [default]) - count of params less 2");
    const QString source = QelLower(AParams.at(0));
    const bool user = source == QLatin1String("usr");
    TStringIniFile *ini = nullptr;
    if (user || source == QLatin1String("root")) {
        QString refused;
        // The refusal has to come before the file is fetched, or a restricted text would reach its
        // values.
        if (RefusedInDataText(AModule, ACommand, AParams, refused))
            return refused;
        ini = &QelRequireSettingsFile(AModule, user);
    } else {
        // The default -1 sends words that are no number and negative numbers to the same error.
        const int number = StrToIntDef(source, -1);
        if (number < 0)
            QelFunctionParamError(
                AModule, QStringLiteral("$INI(ix, item, [sec], [default]) - ini not found"));
        ini = AModule.GetIni(number);
    }
    // The "db!" replacement applies to the section and to the default alike: $INI(root,Server,db!)
    // reads Server from the section named after the login's database.
    const QString section = DbNameFor(QelParamOr(AParams, 2, QStringLiteral("values")));
    const QString fallback = DbNameFor(QelParamOr(AParams, 3, QString()));
    return ini->ReadString(section, AParams.at(1), fallback);
}

QString TQelSettingsFunctions::IniText(TQelVarModule &AModule, const QString &ACommand,
                                       TArgs AParams)
{
    const QString &source = QelParam(AParams, 0);
    const int number = StrToIntDef(source, -1);
    // Numbers are handled before the refusal, which keeps ini lists readable in a restricted text.
    if (number >= 0)
        return AModule.GetIni(number)->AsString();
    const QString name = QelLower(source);
    if (name != QLatin1String("root") && name != QLatin1String("usr"))
        QelFunctionParamError(AModule, QStringLiteral("$INITEXT(ix) - ix incorrect"));
    QString refused;
    if (RefusedInDataText(AModule, ACommand, AParams, refused))
        return refused;
    return QelRequireSettingsFile(AModule, name == QLatin1String("usr")).AsString();
}

QString TQelSettingsFunctions::Lookup(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$LOOKUP(name, value, default) - number of params less 2");
    return LookupWithDefault(AParams, false);
}

QString TQelSettingsFunctions::InvLookup(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2,
                  "$INVLOOKUP(name, value, default) - number of params less 2");
    return LookupWithDefault(AParams, true);
}

QString TQelSettingsFunctions::Prog(TQelVarModule &AModule, const QString &, TArgs)
{
    return AModule.Inter()->NeedInfo(QStringLiteral("prog"), QString());
}

QString TQelSettingsFunctions::UserId(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    return AModule.Inter()->NeedInfo(QStringLiteral("usrid"), QelParamOr(AParams, 0, QString()));
}

QString TQelSettingsFunctions::RightUserId(TQelVarModule &AModule, const QString &, TArgs)
{
    return AModule.Inter()->NeedInfo(QStringLiteral("rightusrid"), QString());
}

QString TQelSettingsFunctions::Exec(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    TQelInterpreter *root = AModule.Inter();
    // The new level hangs under the interpreter now executing, if there is one, and otherwise
    // under the root.
    TQelCustomInterpreter *parent = AModule.ExecInter() ? AModule.ExecInter() : root;
    TQelInterpreterLevel::ExecInNewLevel(QelParam(AParams, 0), parent, root);
    // The variable is read from the root after the command has run. $EXEC(#setvar n=result z=42)
    // names no variable, so "result" is read and gives 42.
    return root->GetVariable(QelParamOr(AParams, 1, QStringLiteral("result")));
}
