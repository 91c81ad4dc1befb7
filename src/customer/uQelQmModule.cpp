// This file contains the "qm" module's tables and what its families share
// (see uQelQmModule.h).
#include "uQelQmModule.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelQmAddressMatch.h"
#include "uQelQmDiscount.h"
#include "uQelQmKsCalc.h"
#include "uQelQmNumbers.h"
#include "uQelQmRestplaetze.h"
#include "uQelQmSoundex.h"
#include "uQelQmTexts.h"
#include "uQelQmVerlegCalc.h"
#include "uQelQmVouchers.h"

// Both tables are static, so they are built at the first construction and shared by later modules.
// This works because the rows hold only texts, flags and function pointers; a handler gets its
// module as an argument. "#qm" begins each of the other words, so it has to stay an exact match:
// as a prefix match in first place it would take them all. The words whose usage text lists cnd=
// have their handler wrapped in WhenCnd, and a new word with that parameter needs the same.
TQelQmModule::TQelQmModule()
{
    using M = TQelQmModule;
    // Thirteen words, in the order they are tested.
    static const TQelWordRow<M> words[] = {
        {"#qm", wkExact, "#qm", &CmdQm},
        {"#qm_wd_opendoc", wkExact, "#qm_wd_opendoc z=VERSION cnd=COND", &WhenCnd<&NotBuiltWord>},
        {"#qm_wd_ux", wkExact,
         "#qm_wd_ux kid=VERSION n=ATTRIBUTE z=VALUE db=CON dq=Y/N log=Y/N exc=CMD cnd=COND",
         &WhenCnd<&NotBuiltWord>},
        {"#qm_wd_uvx", wkExact,
         "#qm_wd_uvx kid=VERSION n=ATTRIBUTE z1=VALUE ... lst=VALUES db=CON dq=Y/N log=Y/N "
         "exc=CMD cnd=COND",
         &WhenCnd<&NotBuiltWord>},
        {"#qm_wd_uvx_ar", wkExact,
         "#qm_wd_uvx_ar kid=VERSION n=ATTRIBUTE z1=ADD ... wri1=REMOVE ... db=CON dq=Y/N "
         "log=Y/N exc=CMD nex=Y/N cnd=COND",
         &WhenCnd<&NotBuiltWord>},
        {"#qm_wd_uvx_rlist", wkExact,
         "#qm_wd_uvx_rlist kid=VERSION n=ATTRIBUTE z1=ADD ... wril='A','B' db=CON dq=Y/N "
         "log=Y/N exc=CMD nex=Y/N cnd=COND",
         &WhenCnd<&NotBuiltWord>},
        {"#qm_ks_calc", wkExact, "#qm_ks_calc", &TQmKsCalc::CmdKsCalc},
        {"#qm_verleg_calc", wkExact, "#qm_verleg_calc", &TQmVerlegCalc::CmdVerlegCalc},
        {"#qm_ldap_open", wkExact, "#qm_ldap_open m=MAX er=CMD ern=CMD nex=Y/N cnd=COND",
         &WhenCnd<&NotBuiltWord>},
        {"#qm_restplaetze", wkExact, "#qm_restplaetze db=CON y=soweit dbg=Y/N :PARAMS",
         &TQelQmRestplaetze::CmdRestplaetze},
        {"#qm_restplaetze_pg", wkExact, "#qm_restplaetze_pg db=CON y=soweit dbg=Y/N :PARAMS",
         &TQelQmRestplaetze::CmdRestplaetzePg},
        {"#qm_asd_adrnr", wkExact,
         "#qm_asd_adrnr db=CON anrede=N vorname=TEXT nachname=TEXT strasse=TEXT hnr=TEXT "
         "plz=TEXT gebdat=DATE email=TEXT proz=N result=TARGET resulttyp=TARGET",
         &TQelQmAddressMatch::CmdAsdAdrnr},
        {"#qm_splt_strhnr", wkExact, "#qm_splt_strhnr z=LINE str=TARGET hnr=TARGET",
         &TQelQmTexts::CmdSplitStreet},
    };
    // Eleven functions.  The vouchers write rows, so texts from data do not
    // run them.
    static const TQelFunctionRow<M> functions[] = {
        {"$TOURNR4TO5", qffNone, "$TOURNR4TO5(NUMBER)", &TQelQmNumbers::FnTourNr4To5},
        {"$VTRNR4TO5", qffNone, "$VTRNR4TO5(NUMBER)", &TQelQmNumbers::FnVtrNr4To5},
        {"$NEWTOURNR", qffNone, "$NEWTOURNR(VARIABLE,AKTION)", &TQelQmNumbers::FnNewTourNr},
        {"$QM_ADRNR", qffNone, "$QM_ADRNR(ADRNR)", &TQelQmTexts::FnAdrNr},
        {"$QM_GUTSCH", qffUnsafe, "$QM_GUTSCH(ADRNR,CODE,WERT,BEMERKUNG,VALIDFROM[,CON])",
         &TQelQmVouchers::FnGutsch},
        {"$QM_GUTSCH2", qffUnsafe, "$QM_GUTSCH2(ADRNR,CODE,WERT,BEMERKUNG,VALIDFROM,VALIDTO[,CON])",
         &TQelQmVouchers::FnGutsch2},
        {"$QM_EARABATT", qffNone, "$QM_EARABATT(AKTION,ADRNR)", &TQelQmDiscount::FnEaRabatt},
        {"$QM_SOUNDEX", qffNone, "$QM_SOUNDEX(MODE,LENGTH,TEXT[,CON])", &TQelQmSoundex::FnSoundex},
        {"$QM_ANSI2UTF8", qffNone, "$QM_ANSI2UTF8(TEXT)", &TQelQmTexts::FnAnsi2Utf8},
        {"$LDAP_DATA", qffNone, "$LDAP_DATA(FIELD)", &NotBuiltFunction},
        {"$LDAP_GUID", qffNone, "$LDAP_GUID(FIELD)", &NotBuiltFunction},
    };
    // Registration comes last, when both tables exist; a row added above needs no further entry
    // here.
    RegisterWords(words);
    RegisterFunctions(functions);
}

TQelQmModule::~TQelQmModule() = default;

// The interpreter has to be set before a word or function runs. Without one this raises an error
// instead of following a null pointer, and Fail, which goes through here, then raises that error
// in place of its own message.
TQelInterpreter &TQelQmModule::Root() const
{
    if (!FInter)
        throw EQelError(QStringLiteral("qm: the module has no interpreter"));
    return *FInter;
}

// The interpreter executing the current line goes first, and the root is only the fallback.
// Without either, the error of Root comes out.
TQelCustomInterpreter &TQelQmModule::LineInter() const
{
    if (FExecInter)
        return *FExecInter;
    return Root();
}

// Errors go to the root interpreter even when another one executes the line. Callers such as
// NotBuiltFunction have no return value after this call, so it must not come back to them.
void TQelQmModule::Fail(const QString &AMessage) const
{
    Root().LogError(AMessage);
}

// Unlike Fail, this uses the interpreter of the line, so a result is set where the word was
// called.
void TQelQmModule::SetVarOrValue(const QString &AName, const QString &AValue) const
{
    LineInter().SetVarOrValue(AName, AValue);
}

// The bare word is accepted and does nothing.
void TQelQmModule::CmdQm(TQelQmModule &, int) {}

void TQelQmModule::NotBuiltWord(TQelQmModule &AModule, int)
{
    // The message starts with the text of the line's own interpreter, which may differ from the
    // root that logs it.
    AModule.Fail(AModule.LineInter().LineF() + QStringLiteral(": not built yet"));
}

QString TQelQmModule::NotBuiltFunction(TQelQmModule &AModule, const QString &ACommand,
                                       const QStringList &)
{
    // A function has its name at hand in ACommand, so the message names the function and not the
    // line.
    AModule.Fail(ACommand + QStringLiteral(": not built yet"));
}
