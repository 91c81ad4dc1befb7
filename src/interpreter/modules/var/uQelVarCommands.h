// This file contains the variable and rights commands of the "var" module:
// setting, adding to, listing and clearing named and global variables and
// name=value entries of text lists, and defining rights definitions from the
// groups of the user whose rights apply.
//
//     #rights n=cust r_user=w r_user.sales=r
//     #setvar r=cust n=price z=$VAL(0) zr=hidden zn=
//     #var_add n=due y=month z=1
//
// A rights definition name comes from "r" (as written, lower-cased, default
// "frm"); "frm" always means write.  Rights guard the user interface only.
#pragma once

class TQelStringList;
class TQelVarModule;

class TQelVarCommands {
public:
    // Which list a set or add command works on.
    enum TTarget { vtNamed, vtGlobal };

    static void Set(TQelVarModule &AModule, TTarget ATarget, bool AOnlyWhenEmpty);
    static void Add(TQelVarModule &AModule, TTarget ATarget);
    static void ClearAll(TQelVarModule &AModule, TTarget ATarget);
    static void Log(TQelVarModule &AModule, TTarget ATarget);
    static void TvlAdd(TQelVarModule &AModule, int AIndex);
    static void Rights(TQelVarModule &AModule);
    static void RightsClear(TQelVarModule &AModule);

private:
    static TQelStringList &List(TQelVarModule &AModule, TTarget ATarget);
    // Write when "r" is "frm", otherwise the right of that definition.
    static bool HasWriteRight(TQelVarModule &AModule);
};
