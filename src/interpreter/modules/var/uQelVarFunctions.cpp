// This file contains the function table of the variables module.
#include "uQelVarFunctions.h"

#include "uQelFileFunctions.h"
#include "uQelHashFunctions.h"
#include "uQelTestFunctions.h"

#include <QHash>

namespace {

using F = TQelFileFunctions;
using H = TQelHashFunctions;
using T = TQelTestFunctions;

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
    {"$ADM", qffNone, "$ADM([YES], [NO])", &T::Adm}, // test
    {"$RADM", qffNone, "$RADM([YES], [NO])", &T::Adm}, // test
    {"$INITEXT", qffNone, "", nullptr}, // variables, lists
    {"$BASE64", qffNone, "$BASE64(e|ef|d, TEXT)", &H::Base64}, // hash, encoding
    {"$CHR", qffNone, "", nullptr}, // text
    {"$COPY", qffNone, "", nullptr}, // text
    {"$CLIPBOARD", qffUnsafe, "$CLIPBOARD()", &F::Clipboard}, // files, dialogs
    {"$CONVERT", qffNone, "$CONVERT(KIND, TEXT)", &H::Convert}, // hash, encoding
    {"$EXEC", qffUnsafe, "", nullptr}, // variables, lists
    {"$GUID", qffNone, "$GUID([NAME])", &H::Guid}, // hash, encoding
    {"$HASH", qffNone, "$HASH(TEXT, ALGORITHM)", &H::Hash}, // hash, encoding
    {"$INVLOOKUP", qffNone, "", nullptr}, // variables, lists
    {"$INCLUDE", qffNone, "", nullptr}, // text
    {"$LOOKUP", qffNone, "", nullptr}, // variables, lists
    {"$LOW", qffNone, "", nullptr}, // text
    {"$LOWNOSPACE", qffNone, "", nullptr}, // text
    {"$NOCRLF", qffNone, "", nullptr}, // text
    {"$NUMFMT", qffNone, "", nullptr}, // number
    {"$NVL", qffNone, "$NVL(VALUE, ALTERNATIVE)", &T::Nvl}, // test
    {"$ONLYCHAR", qffNone, "", nullptr}, // text
    {"$PAD", qffNone, "", nullptr}, // text
    {"$SUBSTR", qffNone, "", nullptr}, // text
    {"$STREP", qffNone, "", nullptr}, // text
    {"$STROP", qffNone, "", nullptr}, // text
    {"$STREXTR", qffNone, "", nullptr}, // text
    {"$TEXTCOMPARE", qffNone, "", nullptr}, // variables, lists
    {"$TRIM", qffNone, "", nullptr}, // text
    {"$UPP", qffNone, "", nullptr}, // text
    {"$VT", qffNone, "$VT(VALUE, DEFAULT, KEY1, RESULT1, ...)", &T::Vt}, // test
    {"$VTVL", qffNone, "", nullptr}, // variables, lists
    {"$VTRDB", qffNone, "$VTRDB(SETTING, VALUE1, RESULT1, ...)", &T::VtRdb}, // test
    {"$XR", qffNone, "$XR(TEXT)", &H::Xr}, // hash, encoding
    {"$XRR", qffNone, "$XRR(TEXT)", &H::Xrr}, // hash, encoding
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
    {"$BCALC", qffNone, "$BCALC(and|or|xor, BOOL, BOOL, ...)", &T::BCalc}, // test
    {"$BFMT", qffNone, "$BFMT(BOOL, [YES], [NO])", &T::BFmt}, // test
    {"$BOOL", qffNone, "$BOOL(CONDITION)", &T::Bool}, // test
    {"$EMPTY", qffNone, "$EMPTY(TEXT)", &T::Empty}, // test
    {"$EMPTYVAR", qffNone, "$EMPTYVAR(NAME)", &T::EmptyVar}, // test
    {"$ISCURR", qffNone, "", nullptr}, // number
    {"$ISDATE", qffNone, "", nullptr}, // date
    {"$ISINT", qffNone, "", nullptr}, // number
    {"$IN", qffNone, "$IN(VALUE, CANDIDATE, ...)", &T::In}, // test
    {"$INIC", qffNone, "$INIC(VALUE, CANDIDATE, ...)", &T::In}, // test
    {"$INVAR", qffNone, "$INVAR(NAME, CANDIDATE, ...)", &T::In}, // test
    {"$INICVAR", qffNone, "$INICVAR(NAME, CANDIDATE, ...)", &T::In}, // test
    {"$INTMAX", qffNone, "$INTMAX(INTEGER, MAXIMUM)", &T::IntLimit}, // test
    {"$INTMIN", qffNone, "$INTMIN(INTEGER, MINIMUM)", &T::IntLimit}, // test
    {"$NEMPTY", qffNone, "$NEMPTY(TEXT)", &T::Empty}, // test
    {"$NEMPTYVAR", qffNone, "$NEMPTYVAR(NAME)", &T::EmptyVar}, // test
    {"$NUMBETWEEN", qffNone, "$NUMBETWEEN(NUMBER, LOW, HIGH, [EXTRA, ...])", &T::Between}, // test
    {"$DATEBETWEEN", qffNone, "$DATEBETWEEN(DATETIME, LOW, HIGH, [EXTRA, ...])", &T::Between}, // test
    {"$DATEMINREL", qffNone, "", nullptr}, // date
    {"$DATEMAXREL", qffNone, "", nullptr}, // date
    {"$NOT", qffNone, "$NOT(BOOL)", &T::Not}, // test
    {"$REGEX", qffNone, "$REGEX(TEXT, PATTERN)", &T::Regex}, // test
    {"$TEXT_HASLINE", qffNone, "", nullptr}, // variables, lists
    {"$VIBAN", qffNone, "$VIBAN(IBAN)", &T::VIban}, // test
    {"$DIR", qffNone, "$DIR(KEYWORD)", &F::Dir}, // files, dialogs
    {"$FILEDIALOG", qffUnsafe, "$FILEDIALOG([save], [FILTER], [EXTENSION])", &F::FileDialog}, // files, dialogs
    {"$FILEINFO", qffNone, "$FILEINFO(FILE, size|size_point|size_auto|size_kb|date|date_yyyy|datetime|datetime_yyyy|exists)", &F::FileInfo}, // files, dialogs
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
