// This file contains TQelQmModule, the "qm" module of the tour operator: its
// two tables of command words and $-functions and what its family units
// share.  The module keeps no state between lines: every word and function
// stands alone.
//
// Words are taken only as written in the table (case counts); functions by
// their upper-case names:
//
//     #qm                        taken, does nothing
//     #qm_splt_strhnr z=LINE str=TARGET hnr=TARGET
//     #qm_asd_adrnr ... result=TARGET resulttyp=TARGET     (uQelQmAddressMatch.h)
//     #qm_restplaetze db=CON y=soweit dbg=Y   the remaining bus seats (uQelQmRestplaetze.h)
//     #qm_ks_calc                the case statistics (uQelQmKsCalc.h)
//     #qm_verleg_calc            the relocation dates (uQelQmVerlegCalc.h)
//     $TOURNR4TO5(1234)          12343            $VTRNR4TO5(0000)   00000
//     $NEWTOURNR(var,aktion)     the next tour number free in buf
//     $QM_ADRNR(123456789)       qm 123 456 789
//     $QM_GUTSCH(...), $QM_GUTSCH2(...)    a new voucher (uQelQmVouchers.h)
//     $QM_EARABATT(aktion,adrnr) the group discount (uQelQmDiscount.h)
//     $QM_SOUNDEX(mode,len,text[,db])      a phonetic code (uQelQmSoundex.h)
//     $QM_ANSI2UTF8(A&B)         A&amp;B
//
// The handlers live in one unit per family (uQelQmNumbers, uQelQmTexts,
// uQelQmVouchers, uQelQmDiscount, uQelQmSoundex, uQelQmAddressMatch,
// uQelQmRestplaetze, uQelQmKsCalc, uQelQmVerlegCalc); a family takes the module and reads its line through
// the readers published below.  Words and functions whose family is not built yet have their rows
// already and log "E" "<word>: not built yet"; a family that comes puts its
// handler into its rows.
#pragma once

#include "uQelInterpreterCustomModule.h"

class TQelQmModule : public TQelInterpreterCustomModule {
public:
    TQelQmModule();
    ~TQelQmModule() override;

    // --- For the family units. -----------------------------------------------
    // The line readers of the base class (see uQelInterpreterCustomModule.h).
    using TQelInterpreterCustomModule::FindParam;
    using TQelInterpreterCustomModule::FindParamBooleanReplaced;
    using TQelInterpreterCustomModule::FindParamIntegerReplaced;
    using TQelInterpreterCustomModule::FindParamString;
    using TQelInterpreterCustomModule::FindParamStringReplaced;
    using TQelInterpreterCustomModule::FindParamStringReplacedLower;
    // The root that owns the module; raises before the module joined one.
    TQelInterpreter &Root() const;
    // The interpreter whose line runs, or the root outside a line.
    TQelCustomInterpreter &LineInter() const;
    // Logs AMessage with the type "E" through the root, which raises
    // "Error: " followed by it; never returns.
    [[noreturn]] void Fail(const QString &AMessage) const;
    // Stores AValue where the executing line's parameter AName says
    // (TQelCustomInterpreter::SetVarOrValue).
    void SetVarOrValue(const QString &AName, const QString &AValue) const;

    // The handler forms of the two tables.
    using TWordHandler = void (*)(TQelQmModule &AModule, int AIndex);
    using TFunctionHandler = QString (*)(TQelQmModule &AModule, const QString &ACommand,
                                         const QStringList &AParams);
    // A word that first reads "cnd" (replaced, default true) and does
    // nothing when it is false.
    template <TWordHandler AHandler>
    static void WhenCnd(TQelQmModule &AModule, int AIndex)
    {
        if (AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
            AHandler(AModule, AIndex);
    }

private:
    static void CmdQm(TQelQmModule &AModule, int AIndex);
    // The rows of the families that are not built yet.
    static void NotBuiltWord(TQelQmModule &AModule, int AIndex);
    static QString NotBuiltFunction(TQelQmModule &AModule, const QString &ACommand,
                                    const QStringList &AParams);
};
