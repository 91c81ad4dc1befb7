// This file contains TQelVarModule, the "var" module: its lists, its contract
// operations and its table of command words.
#include "uQelVarModule.h"

#include "uQelCheckString.h"
#include "uQelCsvCommands.h"
#include "uQelFileCommands.h"
#include "uQelIniCommands.h"
#include "uQelLoopCommands.h"
#include "uQelTextListCommands.h"
#include "uQelUserRights.h"
#include "uQelVarCommands.h"
#include "uQelVarFunctions.h"

namespace {

using T = TQelTextListCommands;
using V = TQelVarCommands;
using F = TQelFileCommands;
using I = TQelIniCommands;
using C = TQelCsvCommands;
using L = TQelLoopCommands;
using TVarWord = TQelWordRow<TQelVarModule>;

// The command words in the order they are tested.
const TVarWord KWords[] = {
    {"#text_clearall", wkExact, "#text_clearall",
     [](TQelVarModule &M, int) { T::TextClearAll(M); }},
    {"#textclearall", wkExact, "#textclearall", [](TQelVarModule &M, int) { T::TextClearAll(M); }},
    {"#kat_clearall", wkExact, "#kat_clearall", [](TQelVarModule &M, int) { M.ClearKatLists(); }},
    {"#text", wkNumbered, "#textN TEXT", &T::Text},
    {"#textn", wkNumbered, "#textnN TEXT", &T::TextN},
    {"#text_clear", wkNumbered, "#text_clearN [TEXT]", &T::TextClear},
    {"#textclear", wkNumbered, "#textclearN [TEXT]", &T::TextClear},
    {"#text_save", wkNumbered,
     "#text_saveN fn=FILE [e=ENCODING] [bom=Y|N] [sort=Y|N] [o=Y|N] [cnd=CONDITION]", &T::TextSave},
    {"#textsave", wkNumbered,
     "#textsaveN fn=FILE [e=ENCODING] [bom=Y|N] [sort=Y|N] [o=Y|N] [cnd=CONDITION]", &T::TextSave},
    {"#text_open", wkNumbered, "#text_openN fn=FILE [e=ENCODING]", &T::TextOpen},
    {"#textopen", wkNumbered, "#textopenN fn=FILE [e=ENCODING]", &T::TextOpen},
    {"#text_props", wkNumbered, "#text_propsN [srt=Y|N] [dup=ign|acc|err]", &T::TextProps},
    {"#text_set", wkNumbered, "#text_setN i=all|last|INDEX z=TEXT", &T::TextSet},
    {"#text_compose", wkNumbered, "#text_composeN sep=SEPARATOR [ls=Y|N] n=TARGET [cnd=CONDITION]",
     &T::TextCompose},
    {"#text_dissect", wkNumbered, "#text_dissectN z=TEXT sep=SEPARATOR [ls=Y|N] [cnd=CONDITION]",
     &T::TextDissect},
    {"#text_sort", wkNumbered, "#text_sortN [y=inv]", &T::TextSort},
    {"#text_act", wkNumbered,
     "#text_actN y=move|delete|insert cu=INDEX [ne=INDEX] [c=TEXT] [cnd=CONDITION]", &T::TextAct},
    {"#text_loop", wkNumbered,
     "#text_loopN ern=ROWCOMMAND|er=ROWCOMMAND [n=TARGET] [m=MAX] [ert=Y] [nex=Y] [db=CON] "
     "[cnd=CONDITION]",
     &L::TextLoop},
    {"#tvl_add", wkNumbered, "#tvl_addN n=NAME y=int|curr|date|datetime z=VALUE [cnd=CONDITION]",
     &V::TvlAdd},
    {"#ini_val", wkNumbered, "#ini_valN [n=usr] [sec=SECTION] [i=KEY] z=VALUE", &I::IniVal},
    {"#ini_load", wkNumbered, "#ini_loadN fn=FILE", &I::IniLoad},
    {"#ini_save", wkNumbered, "#ini_saveN fn=FILE", &I::IniSave},
    {"#cmd", wkNumbered, "#cmdN CODE", &I::Cmd},
    {"#cmd_clear", wkNumbered, "#cmd_clearN [CODE]", &I::CmdClear},
    {"#cmdclear", wkNumbered, "#cmdclearN [CODE]", &I::CmdClear},
    {"#cmd_clearall", wkExact, "#cmd_clearall", [](TQelVarModule &M, int) { M.ClearCmdLists(); }},
    {"#cmdclearall", wkExact, "#cmdclearall", [](TQelVarModule &M, int) { M.ClearCmdLists(); }},
    {"#code", wkExact, "#code CODE", &I::Code},
    {"#setvar", wkExact,
     "#setvar n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [rf=Y] [ie=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtNamed, false); }},
    {"#var_set", wkExact,
     "#var_set n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [rf=Y] [ie=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtNamed, false); }},
    {"#var_clearall", wkExact, "#var_clearall",
     [](TQelVarModule &M, int) { V::ClearAll(M, V::vtNamed); }},
    {"#setvarempty", wkExact,
     "#setvarempty n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtNamed, true); }},
    {"#var_setempty", wkExact,
     "#var_setempty n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtNamed, true); }},
    {"#var_add", wkExact,
     "#var_add n=NAME y=int|curr|date|datetime|month z=VALUE [r=RIGHTS] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Add(M, V::vtNamed); }},
    {"#var_log", wkExact, "#var_log", [](TQelVarModule &M, int) { V::Log(M, V::vtNamed); }},
    {"#gvar_set", wkExact,
     "#gvar_set n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [rf=Y] [ie=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtGlobal, false); }},
    {"#gvar_setempty", wkExact,
     "#gvar_setempty n=NAME z=VALUE [r=RIGHTS zr=VALUE zn=VALUE] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Set(M, V::vtGlobal, true); }},
    {"#gvar_clearall", wkExact, "#gvar_clearall",
     [](TQelVarModule &M, int) { V::ClearAll(M, V::vtGlobal); }},
    {"#gvar_add", wkExact,
     "#gvar_add n=NAME y=int|curr|date|datetime|month z=VALUE [r=RIGHTS] [cnd=CONDITION]",
     [](TQelVarModule &M, int) { V::Add(M, V::vtGlobal); }},
    {"#gvar_log", wkExact, "#gvar_log", [](TQelVarModule &M, int) { V::Log(M, V::vtGlobal); }},
    {"#sepline", wkNumbered,
     "#seplineN z=TEXT [sep=CHAR] ern=ROWCOMMAND|er=ROWCOMMAND [nn=Y] [m=MAX] [ert=Y] [nex=Y] "
     "[db=CON] [cnd=CONDITION]",
     &C::SepLine},
    {"#rights", wkExact, "#rights n=NAME r_GROUPPATH=r|w ...",
     [](TQelVarModule &M, int) { V::Rights(M); }},
    {"#rights_clear", wkExact, "#rights_clear", [](TQelVarModule &M, int) { V::RightsClear(M); }},
    {"#csv_open", wkNumbered, "#csv_openN fn=FILE [txt=TEXTLIST] [e=ENCODING] [ber=Y] [hhr=Y]",
     &C::CsvOpen},
    {"#csv_line", wkNumbered,
     "#csv_lineN er=ROWCOMMAND [sep=CHAR] [hhr=Y] [trim=Y] [m=MAX] [ert=Y] [nex=Y] [db=CON]",
     &C::CsvLine},
    {"#csv_check", wkNumbered, "#csv_checkN cnt=COUNT h1=COLUMN ... n=TARGET res=TARGET [sep=CHAR]",
     &C::CsvCheck},
    {"#csv_paste", wkExact,
     "#csv_paste ern=ROWCOMMAND|er=ROWCOMMAND [sep=TEXT] [hhr=Y] [y=m] [mrs=INDEX] [fr=TEXT] "
     "[trim=Y] [m=MAX] [ert=Y] [nex=Y] [db=CON]",
     &C::CsvPaste},
    {"#exec", wkExact, "#exec cmd=COMMAND [ex=COMMAND] [fin=COMMAND] [cnd=CONDITION]", &L::Exec},
    {"#exec_async", wkExact, "#exec_async cmd=COMMAND [ex=COMMAND] [fin=COMMAND] [cnd=CONDITION]",
     &L::ExecAsync},
    {"#dir_proc", wkExact,
     "#dir_proc dn=FOLDER [fn=MASK] cmd=COMMAND [n=NAME] [ndone=NAME] [done=FOLDER] [error=FOLDER]",
     &F::DirProc},
    {"#dir_force", wkExact, "#dir_force n=FOLDER", &F::DirForce},
    {"#batchexec", wkExact, "#batchexec n=LIST [clr=Y|N]", &F::BatchExec},
    {"#openfile", wkExact, "#openfile fn=FILE", &F::OpenFile},
    {"#file_open", wkExact, "#file_open fn=FILE", &F::OpenFile},
    {"#clipboard", wkExact, "#clipboard z=TEXT", &F::Clipboard},
    {"#file_op", wkExact,
     "#file_op y=cd|rd|df|rf|cf|fd fn=TARGET [on=SOURCE] n=TARGET [cnd=CONDITION]", &F::FileOp},
    {"#file_search", wkExact,
     "#file_search [n=LIST] fn=PATH/MASK [y=ATTRIBUTES] [all=Y|N] [clr=Y|N] [cnd=CONDITION]",
     &F::FileSearch},
    {"#file_wait", wkExact,
     "#file_wait fn=PATH/MASK [y=ATTRIBUTES] [sleep=MS] [to=MS] [cmd=COMMAND] [cmdto=COMMAND] "
     "[cnd=CONDITION]",
     &F::FileWait},
    {"#zip_create", wkExact,
     "#zip_create fn=ARCHIVE [dir=FOLDER] [pw=PASSWORD] [pwc=Y|N] [list=LIST | cnt=N fn1=FILE ...] "
     "[cnd=CONDITION]",
     &F::ZipCreate},
    {"#loop", wkExact,
     "#loop [lf=FIRST] [lt=LAST] ern=ROWCOMMAND|er=ROWCOMMAND [n=VARIABLE] [ert=Y] [nex=Y] "
     "[db=CON]",
     &L::Loop},
    {"#exit", wkExact, "#exit", &L::Exit},
    {"#check_string", wkExact,
     "#check_string z=TEXT y=qm_de_rp|qm_de_pa suc=TARGET msg=TARGET [cnd=CONDITION]",
     &TQelCheckString::CheckString},
};

} // namespace

// Ties the command words and functions of the module to their handlers and gives other code access
// to the lists behind them. The constructor registers both tables; from then on a word or name
// leads to a handler that works on the module passed to it. The Get operations reach the same
// state without a command line: named variables, rights definitions, collected code, and the
// numbered command, ini, text and kat lists. A numbered list comes into being when it is first
// asked for, so these getters can change the module even when the caller only wants to read.
TQelVarModule::TQelVarModule()
{
    // The rows are tested in table order, so a new word's place in the table matters. Words
    // without a list number can share a handler through small lambdas that fix its arguments:
    // "#setvar" and "#var_set" both run Set on the named variables, while "#gvar_setempty" runs it
    // on the global ones and only for an empty value.
    RegisterWords(KWords);
    // Both tables have static storage and so outlive every module that registers them.
    RegisterFunctions(QelVarFunctionTable());
}

TQelVarModule::~TQelVarModule() = default;

// Looks only at the module's named variables; a global variable of the same name is not consulted.
QString TQelVarModule::GetVariable(const QString &AName)
{
    return FNamedVars.Value(AName);
}

// Writes directly, without the condition, rights and fallback handling that "#setvar" goes through
// in TQelVarCommands::Set. A caller that needs the rights rule has to ask GetRightOfDef itself.
void TQelVarModule::SetVariable(const QString &AName, const QString &Value)
{
    FNamedVars.SetValue(AName, Value);
}

// Rights guard the user interface only: every user shares the database
// account, so they decide what the screens offer, not what the database allows.
TQelRight TQelVarModule::GetRightOfDef(const QString &AName)
{
    // The slot may be empty. Then nobody counts as administrator and the stored definition alone
    // decides.
    const IQelUserRights *user = QelUserRightsSlot.Get();
    // An administrator gets write for any name, even one that no "#rights" line has defined, so
    // the stored letter is not looked at.
    if (user && user->RightIsAdmin())
        return qrWrite;
    // For everyone else the value stored by "#rights" counts: "w" gives write, "r" gives read, and
    // an empty value gives qrNone.
    return QelRightOfLetter(FRightDefs.Value(AName));
}

// Hands over the collected code as one line. With AClear the code is used up and the next call
// starts from an empty list; without it the same text comes back each time.
QString TQelVarModule::GetCode(bool AClear)
{
    QString result = FCode.Text();
    // Each line break of two characters becomes three spaces, so words on neighbouring lines stay
    // apart: "a", a break and "b" become "a   b". The text grows by one character per break, so
    // positions in the result do not match those in the list. A lone line feed is left as it is.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("   "));
    // Clears only after the text has been copied into result; the other way round the code would
    // be lost.
    if (AClear)
        FCode.Clear();
    return result;
}

// Unlike GetCode this keeps the line breaks and never clears the list.
QString TQelVarModule::GetCmdText(int AIndex)
{
    // Asking for list 3 while only list 1 exists creates lists 2 and 3 and answers the text of an
    // empty list. The numbers 0 and below raise the index error, which names the number less one,
    // so 0 is reported as -1.
    return FCmdList.Get(AIndex).Text();
}

// The pointer is never null, since a missing list is created and a bad number raises an error. The
// module keeps ownership, so the caller must not delete it.
TStringIniFile *TQelVarModule::GetIni(int AIndex)
{
    return &FIniList.Get(AIndex);
}

// Gives the list itself and not a copy, so what the caller changes stays in the module. Each
// numbered list is allocated on its own, so the pointer survives the creation of further lists but
// not the clearing of the whole family.
TQelStringList *TQelVarModule::GetTextStringList(int AIndex)
{
    return &FTextList.Get(AIndex);
}

// Follows the same rules as GetTextStringList, but the number selects a whole kat list, in which
// the categories are then found by name.
TQelKatList *TQelVarModule::GetKatStringList(int AIndex)
{
    return &FKatList.Get(AIndex);
}
