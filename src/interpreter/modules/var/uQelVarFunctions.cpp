// This file contains the function table of the variables module.
#include "uQelVarFunctions.h"

#include "uQelDateFunctions.h"
#include "uQelDistance.h"
#include "uQelListFunctions.h"
#include "uQelNumberFunctions.h"
#include "uQelSettingsFunctions.h"
#include "uQelTextFunctions.h"
#include "uQelFileFunctions.h"
#include "uQelHashFunctions.h"
#include "uQelTestFunctions.h"

#include <QHash>

namespace {

using F = TQelFileFunctions;
using H = TQelHashFunctions;
using T = TQelTestFunctions;

// Maps each function name to the handler that answers it, and lets callers walk the rows or find
// one by name. The rows are the single source: the count is measured from them, and the name index
// is built from them at the first lookup and shared by later ones. A lookup goes from the name to
// a row position and from there to a pointer into the table. Several names can share a handler, as
// $INC and $DEC do, so a handler does not identify a row. $CLIPBOARD, $EXEC and $FILEDIALOG carry
// qffUnsafe, the other rows qffNone.
const TQelFunctionRow<TQelVarModule> KRows[] = {
    {"$TEXT", qffNone, "$TEXT([LIST], [cnt|last|ix|as_line|INDEX], [ARGUMENT])",
     &TQelListFunctions::Text},                                                // variables, lists
    {"$TEXTTR", qffNone, "$TEXTTR(LIST)", &TQelListFunctions::TextTr},         // variables, lists
    {"$VAR", qffNone, "$VAR(NAME, [ib|db|ia|da])", &TQelListFunctions::Var},   // variables, lists
    {"$GVAR", qffNone, "$GVAR(NAME, [ib|db|ia|da])", &TQelListFunctions::Var}, // variables, lists
    {"$CSV", qffNone, "$CSV(CSV, COLUMN, [START], [LENGTH])",
     &TQelListFunctions::Csv}, // variables, lists
    {"$CSV_LINE", qffNone, "$CSV_LINE(CSV, header|line)",
     &TQelListFunctions::CsvLine},                                         // variables, lists
    {"$SEPLINE", qffNone, "$SEPLINE(INDEX)", &TQelListFunctions::SepLine}, // variables, lists
    {"$PROG", qffNone, "$PROG()", &TQelSettingsFunctions::Prog},           // variables, lists
    {"$RIGHTUSERID", qffNone, "$RIGHTUSERID()",
     &TQelSettingsFunctions::RightUserId},                                    // variables, lists
    {"$USERID", qffNone, "$USERID([FIELD])", &TQelSettingsFunctions::UserId}, // variables, lists
    {"$INI", qffNone, "$INI(usr|root|INI, KEY, [SECTION|db!], [DEFAULT])",
     &TQelSettingsFunctions::Ini},                     // variables, lists
    {"$ADM", qffNone, "$ADM([YES], [NO])", &T::Adm},   // test
    {"$RADM", qffNone, "$RADM([YES], [NO])", &T::Adm}, // test
    {"$INITEXT", qffNone, "$INITEXT(usr|root|INI)",
     &TQelSettingsFunctions::IniText},                                // variables, lists
    {"$BASE64", qffNone, "$BASE64(e|ef|d, TEXT)", &H::Base64},        // hash, encoding
    {"$CHR", qffNone, "$CHR(KEYWORD|CODE)", &TQelTextFunctions::Chr}, // text
    {"$COPY", qffNone, "$COPY(TEXT, START, [LENGTH])", &TQelTextFunctions::Copy}, // text
    {"$CLIPBOARD", qffUnsafe, "$CLIPBOARD()", &F::Clipboard},                     // files, dialogs
    {"$CONVERT", qffNone, "$CONVERT(KIND, TEXT)", &H::Convert},                   // hash, encoding
    {"$EXEC", qffUnsafe, "$EXEC(COMMAND, [VARIABLE])",
     &TQelSettingsFunctions::Exec},                         // variables, lists
    {"$GUID", qffNone, "$GUID([NAME])", &H::Guid},          // hash, encoding
    {"$HASH", qffNone, "$HASH(TEXT, ALGORITHM)", &H::Hash}, // hash, encoding
    {"$INVLOOKUP", qffNone, "$INVLOOKUP(LOOKUP, CAPTION, [DEFAULT])",
     &TQelSettingsFunctions::InvLookup}, // variables, lists
    {"$INCLUDE", qffNone, "$INCLUDE(trail|trailci|lead|leadci, TEXT, PART)",
     &TQelTextFunctions::Include}, // text
    {"$LOOKUP", qffNone, "$LOOKUP(LOOKUP, KEY, [DEFAULT])",
     &TQelSettingsFunctions::Lookup},                         // variables, lists
    {"$LOW", qffNone, "$LOW(TEXT)", &TQelTextFunctions::Low}, // text
    {"$LOWNOSPACE", qffNone, "$LOWNOSPACE(TEXT)", &TQelTextFunctions::LowNoSpace},        // text
    {"$NOCRLF", qffNone, "$NOCRLF(TEXT, [SEPARATOR])", &TQelTextFunctions::NoCrLf},       // text
    {"$NUMFMT", qffNone, "$NUMFMT(int|curr|curr4, VALUE)", &TQelNumberFunctions::NumFmt}, // number
    {"$NVL", qffNone, "$NVL(VALUE, ALTERNATIVE)", &T::Nvl},                               // test
    {"$ONLYCHAR", qffNone, "$ONLYCHAR(TEXT, [charnum|low|upp|uml...|no191])",
     &TQelTextFunctions::OnlyChar},                                                      // text
    {"$PAD", qffNone, "$PAD(TEXT, LENGTH, L|R, FILL, [CUT])", &TQelTextFunctions::Pad},  // text
    {"$SUBSTR", qffNone, "$SUBSTR(TEXT, START, [LENGTH])", &TQelTextFunctions::Copy},    // text
    {"$STREP", qffNone, "$STREP(TEXT, OLD, NEW, [a|i|ai])", &TQelTextFunctions::StrRep}, // text
    {"$STROP", qffNone, "$STROP(trim|quote|unquote|dquote|undquote|ex_file..., TEXT)",
     &TQelTextFunctions::StrOp}, // text
    {"$STREXTR", qffNone, "$STREXTR(TEXT, ffi|ffe|fli|fle|tfi|tfe|tli|tle, MARKER)",
     &TQelTextFunctions::StrExtr}, // text
    {"$TEXTCOMPARE", qffNone, "$TEXTCOMPARE(LIST1, LIST2)",
     &TQelListFunctions::TextCompare},                                          // variables, lists
    {"$TRIM", qffNone, "$TRIM(TEXT, [l|r])", &TQelTextFunctions::Trim},         // text
    {"$UPP", qffNone, "$UPP(TEXT)", &TQelTextFunctions::Upp},                   // text
    {"$VT", qffNone, "$VT(VALUE, DEFAULT, KEY1, RESULT1, ...)", &T::Vt},        // test
    {"$VTVL", qffNone, "$VTVL(NAME, DEFAULT, LIST)", &TQelListFunctions::Vtvl}, // variables, lists
    {"$VTRDB", qffNone, "$VTRDB(SETTING, VALUE1, RESULT1, ...)", &T::VtRdb},    // test
    {"$XR", qffNone, "$XR(TEXT)", &H::Xr},                                      // hash, encoding
    {"$XRR", qffNone, "$XRR(TEXT)", &H::Xrr},                                   // hash, encoding
    {"$ADRKORR", qffNone, "$ADRKORR(KIND, TEXT_A, TEXT_B, ...)",
     &TQelDistanceFunctions::AdrKorr}, // edit distance
    {"$DATECOMP", qffNone, "$DATECOMP(DATE1, DATE2, [<|<=|>|>=])",
     &TQelDateFunctions::DateComp},                                          // date
    {"$DEC", qffNone, "$DEC(NUMBER, [STEP])", &TQelNumberFunctions::IncDec}, // number
    {"$ICALC", qffNone, "$ICALC(+|-|*|div|mod, X1, X2, ...)",
     &TQelNumberFunctions::ICalc},                                               // number
    {"$INC", qffNone, "$INC(NUMBER, [STEP])", &TQelNumberFunctions::IncDec},     // number
    {"$INTLEN", qffNone, "$INTLEN(TEXT, [sl])", &TQelNumberFunctions::IsNumber}, // number
    {"$LEN", qffNone, "$LEN(TEXT)", &TQelTextFunctions::Len},                    // text
    {"$LEVENSHTEIN", qffNone, "$LEVENSHTEIN(TEXT1, TEXT2)",
     &TQelDistanceFunctions::Levenshtein},                                // edit distance
    {"$POS", qffNone, "$POS(PART, TEXT, [ic])", &TQelTextFunctions::Pos}, // text
    {"$RANDOM", qffNone, "$RANDOM(int|date|curr|curr4|textN|ld|ldv|ls|lsv, [LOW], [HIGH])",
     &TQelNumberFunctions::Random}, // number
    {"$CCALC", qffNone, "$CCALC(+|-|*|/|%|B|E|M|N[4], AMOUNT1, AMOUNT2, ...)",
     &TQelNumberFunctions::CCalc},                                                   // number
    {"$CFMT", qffNone, "$CFMT(AMOUNT, [FORMAT], [HN])", &TQelNumberFunctions::CFmt}, // number
    {"$CURR", qffNone, "$CURR(WHOLE, [FRACTION])", &TQelNumberFunctions::Curr},      // number
    {"$ONLYNUM", qffNone, "$ONLYNUM(TEXT, [num|numkomma|numpoint|ufnnc|flnnc])",
     &TQelTextFunctions::OnlyNum},                                                         // text
    {"$DFMT", qffNone, "$DFMT(DATETIME, FORMAT, [HN])", &TQelDateFunctions::DFmt},         // date
    {"$INCDATE", qffNone, "$INCDATE(DATE, [DAYS])", &TQelDateFunctions::IncDate},          // date
    {"$INCSEC", qffNone, "$INCSEC(DATETIME, [SECONDS])", &TQelDateFunctions::IncSec},      // date
    {"$INT2TIME", qffNone, "$INT2TIME(DIGITS)", &TQelDateFunctions::Int2Time},             // date
    {"$NOW", qffNone, "$NOW()", &TQelDateFunctions::Now},                                  // date
    {"$NOWFMT", qffNone, "$NOWFMT(FORMAT)", &TQelDateFunctions::NowFmt},                   // date
    {"$NOWMIN", qffNone, "$NOWMIN()", &TQelDateFunctions::NowMin},                         // date
    {"$TODAY", qffNone, "$TODAY([FORMAT])", &TQelDateFunctions::Today},                    // date
    {"$BCALC", qffNone, "$BCALC(and|or|xor, BOOL, BOOL, ...)", &T::BCalc},                 // test
    {"$BFMT", qffNone, "$BFMT(BOOL, [YES], [NO])", &T::BFmt},                              // test
    {"$BOOL", qffNone, "$BOOL(CONDITION)", &T::Bool},                                      // test
    {"$EMPTY", qffNone, "$EMPTY(TEXT)", &T::Empty},                                        // test
    {"$EMPTYVAR", qffNone, "$EMPTYVAR(NAME)", &T::EmptyVar},                               // test
    {"$ISCURR", qffNone, "$ISCURR(TEXT)", &TQelNumberFunctions::IsNumber},                 // number
    {"$ISDATE", qffNone, "$ISDATE(TEXT, [date|datetime])", &TQelDateFunctions::IsDate},    // date
    {"$ISINT", qffNone, "$ISINT(TEXT)", &TQelNumberFunctions::IsNumber},                   // number
    {"$IN", qffNone, "$IN(VALUE, CANDIDATE, ...)", &T::In},                                // test
    {"$INIC", qffNone, "$INIC(VALUE, CANDIDATE, ...)", &T::In},                            // test
    {"$INVAR", qffNone, "$INVAR(NAME, CANDIDATE, ...)", &T::In},                           // test
    {"$INICVAR", qffNone, "$INICVAR(NAME, CANDIDATE, ...)", &T::In},                       // test
    {"$INTMAX", qffNone, "$INTMAX(INTEGER, MAXIMUM)", &T::IntLimit},                       // test
    {"$INTMIN", qffNone, "$INTMIN(INTEGER, MINIMUM)", &T::IntLimit},                       // test
    {"$NEMPTY", qffNone, "$NEMPTY(TEXT)", &T::Empty},                                      // test
    {"$NEMPTYVAR", qffNone, "$NEMPTYVAR(NAME)", &T::EmptyVar},                             // test
    {"$NUMBETWEEN", qffNone, "$NUMBETWEEN(NUMBER, LOW, HIGH, [EXTRA, ...])", &T::Between}, // test
    {"$DATEBETWEEN", qffNone, "$DATEBETWEEN(DATETIME, LOW, HIGH, [EXTRA, ...])",
     &T::Between},                                                                        // test
    {"$DATEMINREL", qffNone, "$DATEMINREL(DATETIME, DAYS)", &TQelDateFunctions::DateRel}, // date
    {"$DATEMAXREL", qffNone, "$DATEMAXREL(DATETIME, DAYS)", &TQelDateFunctions::DateRel}, // date
    {"$NOT", qffNone, "$NOT(BOOL)", &T::Not},                                             // test
    {"$REGEX", qffNone, "$REGEX(TEXT, PATTERN)", &T::Regex},                              // test
    {"$TEXT_HASLINE", qffNone, "$TEXT_HASLINE(LIST, LINE, [YES], [NO])",
     &TQelListFunctions::TextHasLine},              // variables, lists
    {"$VIBAN", qffNone, "$VIBAN(IBAN)", &T::VIban}, // test
    {"$DIR", qffNone, "$DIR(KEYWORD)", &F::Dir},    // files, dialogs
    {"$FILEDIALOG", qffUnsafe, "$FILEDIALOG([save], [FILTER], [EXTENSION])",
     &F::FileDialog}, // files, dialogs
    {"$FILEINFO", qffNone,
     "$FILEINFO(FILE, "
     "size|size_point|size_auto|size_kb|date|date_yyyy|datetime|datetime_yyyy|exists)",
     &F::FileInfo}, // files, dialogs
    {"$CLRDEADLINE_YR", qffNone, "$CLRDEADLINE_YR(DEADLINE, H|T|M|G|Y|DATE, WARNING_DAYS)",
     &TQelDateFunctions::ClrDeadline}, // date
};

// Name to row position; the first row of a name wins.
const QHash<QString, int> &Index()
{
    // The lambda runs once, on the first call, and the language makes other threads that arrive
    // meanwhile wait for it. After that the map is const and lookups only read it. Because it is
    // filled from KRows, a new row can be found by name without a change here.
    static const QHash<QString, int> map = [] {
        // Holds positions in KRows instead of copies of the rows. The table begins with $TEXT at
        // 0, $TEXTTR at 1, $VAR at 2 and $GVAR at 3, so moving a row changes its position here as
        // well as its place in the dispatch order.
        QHash<QString, int> m;
        // QHash::insert replaces the value of a key that is already there, so without the contains
        // test the last row of a repeated name would win. If a name stood at positions 5 and 60,
        // the test keeps 5, while inserting alone would leave 60.
        for (int i = 0; i < int(std::size(KRows)); ++i)
            if (!m.contains(QLatin1String(KRows[i].Name)))
                m.insert(QLatin1String(KRows[i].Name), i);
        return m;
    }();
    // Has to be a reference to the one map: QelFindVarFunction calls this function twice and
    // compares an iterator from the first call with the end from the second. With a copy for each
    // call the two would belong to different maps and the comparison would mean nothing.
    return map;
}

} // namespace

// The return type is a reference to an array of fixed length, so this compiles only while KRows
// has exactly as many rows as TQelVarFunctionTable states. Whoever adds or removes a row must
// change the number in that alias too. The reference also keeps the length in the type, so a
// caller can use a range-based loop or std::size on the result without a separate count.
const TQelVarFunctionTable &QelVarFunctionTable()
{
    return KRows;
}

// Counts rows, not different names: a name entered twice would count twice here but have one entry
// in the index.
int QelVarFunctionCount()
{
    // std::size is unsigned; the cast gives the int that the index uses for its positions. Valid
    // positions run from 0 to one less than this count, so 0 to 93 for 94 rows.
    return int(std::size(KRows));
}

// The name is neither trimmed nor changed in case: "$GVAR" finds the row at position 3, while
// "$gvar" and "GVAR" find nothing. Names that share a handler still have rows of their own, so
// $COPY and $SUBSTR give different pointers with the same handler. The row belongs to the static
// table: the caller must not free it, and the pointer stays good while the program runs.
const TQelFunctionRow<TQelVarModule> *QelFindVarFunction(const QString &AName)
{
    // An iterator tells a missing name apart from position 0. QHash::value would answer 0 for an
    // unknown name, and that is the row of $TEXT, so every misspelt function would run as $TEXT.
    const auto it = Index().constFind(AName);
    // The end test has to come first, because the end iterator must not be dereferenced.
    return it == Index().constEnd() ? nullptr : &KRows[*it];
}
