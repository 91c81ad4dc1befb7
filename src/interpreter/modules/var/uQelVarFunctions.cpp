// This file contains the function table of the variables module.
#include "uQelVarFunctions.h"

#include <QHash>

namespace {

// A row whose handler is not built yet has no synopsis either; the module
// does not register it, so its name stays an unknown function.
const TQelFunctionRow<TQelVarModule> KRows[] = {
    {"$TEXT", qffNone, "", nullptr}, // variables, lists
    {"$TEXTTR", qffNone, "", nullptr}, // variables, lists
    {"$VAR", qffNone, "", nullptr}, // variables, lists
    {"$GVAR", qffNone, "", nullptr}, // variables, lists
    {"$CSV", qffNone, "", nullptr}, // variables, lists
    {"$CSV_LINE", qffNone, "", nullptr}, // variables, lists
    {"$SEPLINE", qffNone, "", nullptr}, // variables, lists
    {"$PROG", qffNone, "", nullptr}, // variables, lists
    {"$RIGHTUSERID", qffNone, "", nullptr}, // variables, lists
    {"$USERID", qffNone, "", nullptr}, // variables, lists
    {"$INI", qffNone, "", nullptr}, // variables, lists
    {"$ADM", qffNone, "", nullptr}, // test
    {"$RADM", qffNone, "", nullptr}, // test
    {"$INITEXT", qffNone, "", nullptr}, // variables, lists
    {"$BASE64", qffNone, "", nullptr}, // hash, encoding
    {"$CHR", qffNone, "", nullptr}, // text
    {"$COPY", qffNone, "", nullptr}, // text
    {"$CLIPBOARD", qffNone, "", nullptr}, // files, dialogs
    {"$CONVERT", qffNone, "", nullptr}, // hash, encoding
    {"$EXEC", qffUnsafe, "", nullptr}, // variables, lists
    {"$GUID", qffNone, "", nullptr}, // hash, encoding
    {"$HASH", qffNone, "", nullptr}, // hash, encoding
    {"$INVLOOKUP", qffNone, "", nullptr}, // variables, lists
    {"$INCLUDE", qffNone, "", nullptr}, // text
    {"$LOOKUP", qffNone, "", nullptr}, // variables, lists
    {"$LOW", qffNone, "", nullptr}, // text
    {"$LOWNOSPACE", qffNone, "", nullptr}, // text
    {"$NOCRLF", qffNone, "", nullptr}, // text
    {"$NUMFMT", qffNone, "", nullptr}, // number
    {"$NVL", qffNone, "", nullptr}, // test
    {"$ONLYCHAR", qffNone, "", nullptr}, // text
    {"$PAD", qffNone, "", nullptr}, // text
    {"$SUBSTR", qffNone, "", nullptr}, // text
    {"$STREP", qffNone, "", nullptr}, // text
    {"$STROP", qffNone, "", nullptr}, // text
    {"$STREXTR", qffNone, "", nullptr}, // text
    {"$TEXTCOMPARE", qffNone, "", nullptr}, // variables, lists
    {"$TRIM", qffNone, "", nullptr}, // text
    {"$UPP", qffNone, "", nullptr}, // text
    {"$VT", qffNone, "", nullptr}, // test
    {"$VTVL", qffNone, "", nullptr}, // variables, lists
    {"$VTRDB", qffNone, "", nullptr}, // test
    {"$XR", qffNone, "", nullptr}, // hash, encoding
    {"$XRR", qffNone, "", nullptr}, // hash, encoding
    {"$ADRKORR", qffNone, "", nullptr}, // edit distance
    {"$DATECOMP", qffNone, "", nullptr}, // date
    {"$DEC", qffNone, "", nullptr}, // number
    {"$ICALC", qffNone, "", nullptr}, // number
    {"$INC", qffNone, "", nullptr}, // number
    {"$INTLEN", qffNone, "", nullptr}, // number
    {"$LEN", qffNone, "", nullptr}, // text
    {"$LEVENSHTEIN", qffNone, "", nullptr}, // edit distance
    {"$POS", qffNone, "", nullptr}, // text
    {"$RANDOM", qffNone, "", nullptr}, // number
    {"$CCALC", qffNone, "", nullptr}, // number
    {"$CFMT", qffNone, "", nullptr}, // number
    {"$CURR", qffNone, "", nullptr}, // number
    {"$ONLYNUM", qffNone, "", nullptr}, // text
    {"$DFMT", qffNone, "", nullptr}, // date
    {"$INCDATE", qffNone, "", nullptr}, // date
    {"$INCSEC", qffNone, "", nullptr}, // date
    {"$INT2TIME", qffNone, "", nullptr}, // date
    {"$NOW", qffNone, "", nullptr}, // date
    {"$NOWFMT", qffNone, "", nullptr}, // date
    {"$NOWMIN", qffNone, "", nullptr}, // date
    {"$TODAY", qffNone, "", nullptr}, // date
    {"$BCALC", qffNone, "", nullptr}, // test
    {"$BFMT", qffNone, "", nullptr}, // test
    {"$BOOL", qffNone, "", nullptr}, // test
    {"$EMPTY", qffNone, "", nullptr}, // test
    {"$EMPTYVAR", qffNone, "", nullptr}, // test
    {"$ISCURR", qffNone, "", nullptr}, // number
    {"$ISDATE", qffNone, "", nullptr}, // date
    {"$ISINT", qffNone, "", nullptr}, // number
    {"$IN", qffNone, "", nullptr}, // test
    {"$INIC", qffNone, "", nullptr}, // test
    {"$INVAR", qffNone, "", nullptr}, // test
    {"$INICVAR", qffNone, "", nullptr}, // test
    {"$INTMAX", qffNone, "", nullptr}, // test
    {"$INTMIN", qffNone, "", nullptr}, // test
    {"$NEMPTY", qffNone, "", nullptr}, // test
    {"$NEMPTYVAR", qffNone, "", nullptr}, // test
    {"$NUMBETWEEN", qffNone, "", nullptr}, // test
    {"$DATEBETWEEN", qffNone, "", nullptr}, // test
    {"$DATEMINREL", qffNone, "", nullptr}, // date
    {"$DATEMAXREL", qffNone, "", nullptr}, // date
    {"$NOT", qffNone, "", nullptr}, // test
    {"$REGEX", qffNone, "", nullptr}, // test
    {"$TEXT_HASLINE", qffNone, "", nullptr}, // variables, lists
    {"$VIBAN", qffNone, "", nullptr}, // test
    {"$DIR", qffNone, "", nullptr}, // files, dialogs
    {"$FILEDIALOG", qffNone, "", nullptr}, // files, dialogs
    {"$FILEINFO", qffNone, "", nullptr}, // files, dialogs
    {"$CLRDEADLINE_YR", qffNone, "", nullptr}, // date
};

// Name to row position; the first row of a name wins.
const QHash<QString, int> &Index()
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (int i = 0; i < int(std::size(KRows)); ++i)
            if (!m.contains(QLatin1String(KRows[i].Name)))
                m.insert(QLatin1String(KRows[i].Name), i);
        return m;
    }();
    return map;
}

} // namespace

const TQelVarFunctionTable &QelVarFunctionTable()
{
    return KRows;
}

int QelVarFunctionCount()
{
    return int(std::size(KRows));
}

const TQelFunctionRow<TQelVarModule> *QelFindVarFunction(const QString &AName)
{
    const auto it = Index().constFind(AName);
    return it == Index().constEnd() ? nullptr : &KRows[*it];
}
