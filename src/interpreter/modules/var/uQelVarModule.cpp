// This file contains TQelVarModule, the "var" module: its lists, its contract
// operations and its table of command words.
#include "uQelVarModule.h"

#include "uQelTextListCommands.h"
#include "uQelUserRights.h"
#include "uQelVarCommands.h"
#include "uQelVarFunctions.h"

TQelVarModule::TQelVarModule()
{
    RegisterCommands();
    RegisterFunctions();
}

TQelVarModule::~TQelVarModule() = default;

// The command words in the order they are tested.  Families not built yet
// (ini lists, command and code buffers except their clearing, CSV and
// separated lines, loops, files, the document check) take no words, so their
// lines end as unknown procedures.
void TQelVarModule::RegisterCommands()
{
    using T = TQelTextListCommands;
    using V = TQelVarCommands;
    auto Word = [this](const char *AWord, std::function<void()> AHandler) {
        RegisterWord(QLatin1String(AWord), std::move(AHandler));
    };
    auto Numbered = [this](const char *AWord, void (*AHandler)(TQelVarModule &, int)) {
        RegisterIndexedWord(QLatin1String(AWord), [this, AHandler](int I) { AHandler(*this, I); });
    };

    Word("#text_clearall", [this] { T::TextClearAll(*this); });
    Word("#textclearall", [this] { T::TextClearAll(*this); });
    Word("#kat_clearall", [this] { FKatList.Clear(); });
    Numbered("#text", &T::Text);
    Numbered("#textn", &T::TextN);
    Numbered("#text_clear", &T::TextClear);
    Numbered("#textclear", &T::TextClear);
    Numbered("#text_save", &T::TextSave);
    Numbered("#textsave", &T::TextSave);
    Numbered("#text_open", &T::TextOpen);
    Numbered("#textopen", &T::TextOpen);
    Numbered("#text_props", &T::TextProps);
    Numbered("#text_set", &T::TextSet);
    Numbered("#text_compose", &T::TextCompose);
    Numbered("#text_dissect", &T::TextDissect);
    Numbered("#text_sort", &T::TextSort);
    Numbered("#text_act", &T::TextAct);
    Numbered("#tvl_add", &V::TvlAdd);
    Word("#cmd_clearall", [this] { FCmdList.Clear(); });
    Word("#cmdclearall", [this] { FCmdList.Clear(); });
    Word("#setvar", [this] { V::Set(*this, V::vtNamed, false); });
    Word("#var_set", [this] { V::Set(*this, V::vtNamed, false); });
    Word("#var_clearall", [this] { V::ClearAll(*this, V::vtNamed); });
    Word("#setvarempty", [this] { V::Set(*this, V::vtNamed, true); });
    Word("#var_setempty", [this] { V::Set(*this, V::vtNamed, true); });
    Word("#var_add", [this] { V::Add(*this, V::vtNamed); });
    Word("#var_log", [this] { V::Log(*this, V::vtNamed); });
    Word("#gvar_set", [this] { V::Set(*this, V::vtGlobal, false); });
    Word("#gvar_setempty", [this] { V::Set(*this, V::vtGlobal, true); });
    Word("#gvar_clearall", [this] { V::ClearAll(*this, V::vtGlobal); });
    Word("#gvar_add", [this] { V::Add(*this, V::vtGlobal); });
    Word("#gvar_log", [this] { V::Log(*this, V::vtGlobal); });
    Word("#rights", [this] { V::Rights(*this); });
    Word("#rights_clear", [this] { V::RightsClear(*this); });
}

// Every function of the table whose handler is built; the others stay
// unanswered.
void TQelVarModule::RegisterFunctions()
{
    const TQelVarFunctionRow *Rows = QelVarFunctionTable();
    for (int I = 0; I < QelVarFunctionCount(); ++I) {
        const TQelVarFunctionRow &Row = Rows[I];
        if (!Row.Function)
            continue;
        const TQelVarFunction Function = Row.Function;
        const QString Name = Row.Name;
        RegisterFunction(
            Name, [this, Function, Name](const QStringList &AParams) {
                return Function(*this, Name, AParams);
            },
            Row.Unsafe ? qffUnsafe : qffNone);
    }
}

QString TQelVarModule::GetVariable(const QString &AName)
{
    return FNamedVars.Value(AName);
}

void TQelVarModule::SetVariable(const QString &AName, const QString &Value)
{
    FNamedVars.SetValue(AName, Value);
}

// Rights guard the user interface only: every user shares the database
// account, so they decide what the screens offer, not what the database allows.
TQelRight TQelVarModule::GetRightOfDef(const QString &AName)
{
    const IQelUserRights *User = QelUserRights();
    if (User && User->RightIsAdmin())
        return qrWrite;
    return QelRightOfLetter(FRightDefs.Value(AName));
}

QString TQelVarModule::GetCode(bool AClear)
{
    QString Result = FCode.Text();
    Result.replace(QStringLiteral("\r\n"), QStringLiteral("   "));
    if (AClear)
        FCode.Clear();
    return Result;
}

QString TQelVarModule::GetCmdText(int AIndex)
{
    return FCmdList.Get(AIndex).Text();
}

TStringIniFile *TQelVarModule::GetIni(int AIndex)
{
    return &FIniList.Get(AIndex);
}

TQelStringList *TQelVarModule::GetTextStringList(int AIndex)
{
    return &FTextList.Get(AIndex);
}

TQelKatList *TQelVarModule::GetKatStringList(int AIndex)
{
    return &FKatList.Get(AIndex);
}
