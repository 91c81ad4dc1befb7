// This file contains the function table of the variables module.
#include "uQelVarFunctions.h"

#include <QHash>
#include <array>

namespace {

std::array<TQelVarFunctionRow, 94> &Table()
{
    static std::array<TQelVarFunctionRow, 94> Rows{{
        {QStringLiteral("$TEXT"), false, nullptr}, // variables, lists
        {QStringLiteral("$TEXTTR"), false, nullptr}, // variables, lists
        {QStringLiteral("$VAR"), false, nullptr}, // variables, lists
        {QStringLiteral("$GVAR"), false, nullptr}, // variables, lists
        {QStringLiteral("$CSV"), false, nullptr}, // variables, lists
        {QStringLiteral("$CSV_LINE"), false, nullptr}, // variables, lists
        {QStringLiteral("$SEPLINE"), false, nullptr}, // variables, lists
        {QStringLiteral("$PROG"), false, nullptr}, // variables, lists
        {QStringLiteral("$RIGHTUSERID"), false, nullptr}, // variables, lists
        {QStringLiteral("$USERID"), false, nullptr}, // variables, lists
        {QStringLiteral("$INI"), false, nullptr}, // variables, lists
        {QStringLiteral("$ADM"), false, nullptr}, // test
        {QStringLiteral("$RADM"), false, nullptr}, // test
        {QStringLiteral("$INITEXT"), false, nullptr}, // variables, lists
        {QStringLiteral("$BASE64"), false, nullptr}, // hash, encoding
        {QStringLiteral("$CHR"), false, nullptr}, // text
        {QStringLiteral("$COPY"), false, nullptr}, // text
        {QStringLiteral("$CLIPBOARD"), false, nullptr}, // files, dialogs
        {QStringLiteral("$CONVERT"), false, nullptr}, // hash, encoding
        {QStringLiteral("$EXEC"), true, nullptr}, // variables, lists
        {QStringLiteral("$GUID"), false, nullptr}, // hash, encoding
        {QStringLiteral("$HASH"), false, nullptr}, // hash, encoding
        {QStringLiteral("$INVLOOKUP"), false, nullptr}, // variables, lists
        {QStringLiteral("$INCLUDE"), false, nullptr}, // text
        {QStringLiteral("$LOOKUP"), false, nullptr}, // variables, lists
        {QStringLiteral("$LOW"), false, nullptr}, // text
        {QStringLiteral("$LOWNOSPACE"), false, nullptr}, // text
        {QStringLiteral("$NOCRLF"), false, nullptr}, // text
        {QStringLiteral("$NUMFMT"), false, nullptr}, // number
        {QStringLiteral("$NVL"), false, nullptr}, // test
        {QStringLiteral("$ONLYCHAR"), false, nullptr}, // text
        {QStringLiteral("$PAD"), false, nullptr}, // text
        {QStringLiteral("$SUBSTR"), false, nullptr}, // text
        {QStringLiteral("$STREP"), false, nullptr}, // text
        {QStringLiteral("$STROP"), false, nullptr}, // text
        {QStringLiteral("$STREXTR"), false, nullptr}, // text
        {QStringLiteral("$TEXTCOMPARE"), false, nullptr}, // variables, lists
        {QStringLiteral("$TRIM"), false, nullptr}, // text
        {QStringLiteral("$UPP"), false, nullptr}, // text
        {QStringLiteral("$VT"), false, nullptr}, // test
        {QStringLiteral("$VTVL"), false, nullptr}, // variables, lists
        {QStringLiteral("$VTRDB"), false, nullptr}, // test
        {QStringLiteral("$XR"), false, nullptr}, // hash, encoding
        {QStringLiteral("$XRR"), false, nullptr}, // hash, encoding
        {QStringLiteral("$ADRKORR"), false, nullptr}, // edit distance
        {QStringLiteral("$DATECOMP"), false, nullptr}, // date
        {QStringLiteral("$DEC"), false, nullptr}, // number
        {QStringLiteral("$ICALC"), false, nullptr}, // number
        {QStringLiteral("$INC"), false, nullptr}, // number
        {QStringLiteral("$INTLEN"), false, nullptr}, // number
        {QStringLiteral("$LEN"), false, nullptr}, // text
        {QStringLiteral("$LEVENSHTEIN"), false, nullptr}, // edit distance
        {QStringLiteral("$POS"), false, nullptr}, // text
        {QStringLiteral("$RANDOM"), false, nullptr}, // number
        {QStringLiteral("$CCALC"), false, nullptr}, // number
        {QStringLiteral("$CFMT"), false, nullptr}, // number
        {QStringLiteral("$CURR"), false, nullptr}, // number
        {QStringLiteral("$ONLYNUM"), false, nullptr}, // text
        {QStringLiteral("$DFMT"), false, nullptr}, // date
        {QStringLiteral("$INCDATE"), false, nullptr}, // date
        {QStringLiteral("$INCSEC"), false, nullptr}, // date
        {QStringLiteral("$INT2TIME"), false, nullptr}, // date
        {QStringLiteral("$NOW"), false, nullptr}, // date
        {QStringLiteral("$NOWFMT"), false, nullptr}, // date
        {QStringLiteral("$NOWMIN"), false, nullptr}, // date
        {QStringLiteral("$TODAY"), false, nullptr}, // date
        {QStringLiteral("$BCALC"), false, nullptr}, // test
        {QStringLiteral("$BFMT"), false, nullptr}, // test
        {QStringLiteral("$BOOL"), false, nullptr}, // test
        {QStringLiteral("$EMPTY"), false, nullptr}, // test
        {QStringLiteral("$EMPTYVAR"), false, nullptr}, // test
        {QStringLiteral("$ISCURR"), false, nullptr}, // number
        {QStringLiteral("$ISDATE"), false, nullptr}, // date
        {QStringLiteral("$ISINT"), false, nullptr}, // number
        {QStringLiteral("$IN"), false, nullptr}, // test
        {QStringLiteral("$INIC"), false, nullptr}, // test
        {QStringLiteral("$INVAR"), false, nullptr}, // test
        {QStringLiteral("$INICVAR"), false, nullptr}, // test
        {QStringLiteral("$INTMAX"), false, nullptr}, // test
        {QStringLiteral("$INTMIN"), false, nullptr}, // test
        {QStringLiteral("$NEMPTY"), false, nullptr}, // test
        {QStringLiteral("$NEMPTYVAR"), false, nullptr}, // test
        {QStringLiteral("$NUMBETWEEN"), false, nullptr}, // test
        {QStringLiteral("$DATEBETWEEN"), false, nullptr}, // test
        {QStringLiteral("$DATEMINREL"), false, nullptr}, // date
        {QStringLiteral("$DATEMAXREL"), false, nullptr}, // date
        {QStringLiteral("$NOT"), false, nullptr}, // test
        {QStringLiteral("$REGEX"), false, nullptr}, // test
        {QStringLiteral("$TEXT_HASLINE"), false, nullptr}, // variables, lists
        {QStringLiteral("$VIBAN"), false, nullptr}, // test
        {QStringLiteral("$DIR"), false, nullptr}, // files, dialogs
        {QStringLiteral("$FILEDIALOG"), false, nullptr}, // files, dialogs
        {QStringLiteral("$FILEINFO"), false, nullptr}, // files, dialogs
        {QStringLiteral("$CLRDEADLINE_YR"), false, nullptr}, // date
    }};
    return Rows;
}

// Name to row position; the first row of a name wins.
const QHash<QString, int> &Index()
{
    static const QHash<QString, int> Map = [] {
        QHash<QString, int> M;
        const auto &Rows = Table();
        for (int I = 0; I < int(Rows.size()); ++I)
            if (!M.contains(Rows[I].Name))
                M.insert(Rows[I].Name, I);
        return M;
    }();
    return Map;
}

} // namespace

const TQelVarFunctionRow *QelVarFunctionTable()
{
    return Table().data();
}

int QelVarFunctionCount()
{
    return int(Table().size());
}

const TQelVarFunctionRow *QelFindVarFunction(const QString &AName)
{
    const auto It = Index().constFind(AName);
    return It == Index().constEnd() ? nullptr : &Table()[*It];
}

bool QelSetVarFunction(const QString &AName, TQelVarFunction AFunction)
{
    const auto It = Index().constFind(AName);
    if (It == Index().constEnd())
        return false;
    Table()[*It].Function = AFunction;
    return true;
}
