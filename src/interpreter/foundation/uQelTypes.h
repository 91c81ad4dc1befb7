// This file contains the shared types unit: the enumerations that several
// subsystems share, the converters between their values and the keywords of
// QSL lines, settings files and generated code, and small shared helpers
// (GUID texts, IBAN check, week of month, amounts in hundredths, value
// conversions).
//
// The enumerations keep their values in this order: settings and code store
// and compare their ordinal values.  Colours are in uQelColors.h, text
// encodings in uQelEncoding.h, the number and date rules in uQelValues.h;
// all three are included here, so this one header serves every caller.
#pragma once

#include "uQelColors.h"
#include "uQelEncoding.h"
#include "uOsStuff.h"
#include "uQelValues.h"

#include <QString>
#include <QStringList>

// ---------------------------------------------------------------------------
// Shared enumerations
// ---------------------------------------------------------------------------

// Schema generation of a database.
enum TQelGeneration { qg301, qg302, qg303, qg303QM };

enum TQelPageSegmentType {
    stNone,
    stText,
    stValueList,
    stMemo,
    stGrid,
    stButtons,
    stXGrid,
    stXXGrid,
    stDia,
    stMap,
    stPic,
    stSGrid
};

enum TQelPageCellType {
    ctText,
    ctHeader,
    ctLookup,
    ctCurr,
    ctCurr4,
    ctInt,
    ctBool,
    ctBool2,
    ctGuid,
    ctLink,
    ctLookupLive,
    ctLookupStatus,
    ctButton,
    ctIBAN,
    ctDate,
    ctDateMin,
    ctDateSek,
    ctMultiLine,
    ctColor,
    ctColorHex,
    ctTodo,
    ctMemo,
    ctRadio,
    ctTriPlus,
    ctTriEx,
    ctBoolInv,
    ctLookupText,
    ctCurrInt
};

enum TQelGridLineType { ltSingle, ltSingleStretch, ltMulti, ltMultiStretch };

enum TQelGridRowType { rtNone, rtData, rtDisplayData, rtHeader, rtFooter, rtMap };

enum TQelAlignment {
    taLeftJustify,
    taRightJustify,
    taCenter,
    taDecimal2,
    taDecimal4,
    taExplicitLeft
};

enum TQelFont { fnNormal, fnIcons, fnFixed };

enum TQelListButtonStat { bsNone, bsDisabled, bsHover, bsPressed };

enum TQelClientEditComp { ecNone, ecEdit, ecIbanEdit, ecMemo, ecCombo, ecColor };

enum TQelRight { qrNone, qrRead, qrWrite };

enum TQelSortDirection { sdNone, sdDown, sdUp };

enum TQelLinkFuncs { lfNone, lfCount, lfSum, lfMin, lfMax };

enum TQelGridDiaType { dtNone, dtLine, dtBar, dtSbsBar, dtStack, dtCake };

enum TQelDiaColumnType { dtString, dtDate };

enum TQelDiaLegendPos { lpNone, lpLeft, lpBottom, lpRight, lpTop };

enum TQelInterpreterFilterStatus { fsNone, fsInFilter, fsOutFilter, fsFilterDone, fsNoRights };

// Data source of a segment or a loop.
enum TQelDataQuelle {
    dqTable,
    dqSQL,
    dqData,
    dqLink,
    dqY,
    dqJoin,
    dqHttp,
    dqFile,
    dqXML,
    dqThread,
    dqXMLThread,
    dqJSON,
    dqJSONThread,
    dqNone,
    dqSqlAdd,
    dqSqlMerge,
    dqText
};

enum TQelJoinType { jtKomma, jtSum };

enum TQelGridStatus { gsBrowse, gsChanged, gsEditing, gsCheckFailed };

enum TQelNullValueAction { nvNone, nvValue, nvInsert, nvInsertChange, nvChange };

enum TQelClientTabType { ttStandard, ttSecond, ttToolbox };

enum TQelOpenCloseType { ocOnlyOpen, ocOnlyClose, ocOpenAndClose };

enum TQelCheckType { ctNone, ctWarning, ctError, ctAutomatic };

enum TQelFrmObject { foTree, foPage, foPlay, foPause, foStop };

enum TQelMapType { mtCheck, mtMonthCalendar };

enum TQelInterType { itClient, itSrvProc, itThread };

// The data-set field types whose names FieldTypeToStr writes (the class
// library's field-type enumeration, 52 values in its order).  The data layer
// maps its own column kinds onto these where a field type name is shown.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};

// ---------------------------------------------------------------------------
// Keyword converters (none of them fails: unknown words give the default)
// ---------------------------------------------------------------------------

// Cell type keywords, compared exactly (callers lower-case first): "header",
// "lookup", "curr" and "curr2", "curr4", "int", "bool", "bool2", "guid",
// "link", "lookuplive", "lookupstatus", "button", "iban", "date", "datemin",
// "datesek" and "datesec", "color", "colorhex", "todo", "memo", "radio",
// "triplus", "triex", "boolinv", "lookuptext", "currint".  Every other text,
// upper-case letters and "multiline" included, gives ctText.
TQelPageCellType StrToCellType(const QString &AText);
// The keyword of a cell type: ctText "", ctDateSek "datesec", ctCurr "curr",
// ctMultiLine "multiline", the others as read.
QString CellTypeToStr(TQelPageCellType AType);

// Case ignored: "l" and "el" taExplicitLeft, "r" taRightJustify, "c"
// taCenter, "d2" taDecimal2, "d4" taDecimal4; anything else ADefault.
TQelAlignment StrToAlignment(const QString &AText, TQelAlignment ADefault);
// "l", "r", "c", "d2", "d4", "el" (taLeftJustify is "l").
QString AlignmentToStr(TQelAlignment AAlignment);

// nvNone "", nvValue "nv", nvInsert "nvi", nvInsertChange "nvic", nvChange "nvc".
QString NullValueActionToStr(TQelNullValueAction AAction);

// Lower-cased: "sf", "ss", "mf", "ms"; anything else ltSingle.
TQelGridLineType StrToGridLineType(const QString &AText);

// Exactly: "c" ocOnlyClose, "oc" ocOpenAndClose; anything else ocOnlyOpen.
TQelOpenCloseType StrToOpenCloseType(const QString &AText);

// Lower-cased: "301", "302", "303", "303qm"; anything else, "" included, qg301.
TQelGeneration StrToGeneration(const QString &AText);

// Lower-cased: "ansi" (Windows-1252), "ascii", "utf8", "utf7", "unicode"
// (UTF-16 LE), "bigendianunicode" (UTF-16 BE); anything else the ANSI one.
TQelEncoding StrToEncoding(const QString &AText);

// The field type's name without its prefix: "Unknown", "String", ...,
// "Single"; a value outside the enumeration gives "Unknown".
QString FieldTypeToStr(TFieldType AType);

// ---------------------------------------------------------------------------
// Cell kinds: each question about a group of cell types has one function,
// and every place that asks the question asks it.  Whether the cell's own
// type or its column's is asked is the caller's part.
// ---------------------------------------------------------------------------
//
//   | function               | true for                                    |
//   |------------------------|---------------------------------------------|
//   | QelCellStoresKey       | lookup, lookupstatus, lookuplive            |
//   | QelCellShowsCombo      | lookup, lookupstatus, lookuplive, lookuptext|
//   | QelCellHasLiveList     | lookuplive                                  |
//   | QelCellHasFixedList    | lookup, lookupstatus, lookuptext            |
//   | QelCellIsNumber        | curr, curr4, int, currint                   |
//   | QelCellIsDate          | date, datemin, datesek                      |
//   | QelCellHasTime         | datemin, datesek                            |
//   | QelCellIsTick          | bool, bool2                                 |
//   | QelCellIsToggled       | bool, bool2, todo, radio, triplus, triex    |
//   | QelColumnOpensNoEditor | bool, bool2, triplus, triex                 |
//   | QelCellIsAction        | link, button                                |
//
// The lookup kinds:
//
//   | kind           | stores  | shows       | edited in | caption list       |
//   |----------------|---------|-------------|-----------|--------------------|
//   | ctLookup       | the key | its caption | a combo   | fixed              |
//   | ctLookupStatus | the key | its caption | a combo   | fixed              |
//   | ctLookupLive   | the key | its caption | a combo   | the cell's own,    |
//   |                |         |             |           | filled by a script |
//   | ctLookupText   | the caption itself    | a combo   | fixed              |
//
// Where a kind stores a key, a caption a user types or pastes stands for
// that key, and filters and sorts compare the caption shown.

// Whether a cell of AType stores the key of a caption and shows the
// caption: ctLookup, ctLookupStatus and ctLookupLive.
bool QelCellStoresKey(TQelPageCellType AType);
// Whether a cell of AType is edited in a combo of captions: the kinds that
// store a key, and ctLookupText.
bool QelCellShowsCombo(TQelPageCellType AType);
// Whether each cell of AType carries a caption list of its own, which a
// script fills when the cell needs it (ctLookupLive): the rows give every
// such cell its list, and the list is filled before a caption is looked up.
bool QelCellHasLiveList(TQelPageCellType AType);
// Whether a cell of AType shows a combo whose caption list is the same for
// every cell of its column (every combo kind but the live lookup).
bool QelCellHasFixedList(TQelPageCellType AType);
// Whether a cell of AType holds a number (ctCurr, ctCurr4, ctInt,
// ctCurrInt): typed amounts are normalised, filters, sorts and
// calculations read the text as a number.
bool QelCellIsNumber(TQelPageCellType AType);
// Whether a cell of AType holds a date (ctDate, ctDateMin, ctDateSek):
// typed dates are checked, filters, sorts and calculations read the text
// as a date-time.
bool QelCellIsDate(TQelPageCellType AType);
// Whether the date of a cell of AType carries the time of day, to the
// minute (ctDateMin) or to the second (ctDateSek).
bool QelCellHasTime(TQelPageCellType AType);
// Whether a cell of AType is a tick box (ctBool, ctBool2): it holds "Y" or
// "N", a typed text is stored as one of them, and filters compare the
// truth values.
bool QelCellIsTick(TQelPageCellType AType);
// Whether a cell of AType is set by clicks and keys of its own and never
// typed into: the tick boxes, the to-do mark (ctTodo), the radio
// (ctRadio) and the tri-states (ctTriPlus, ctTriEx).  No inline editor
// opens on such a cell; a click on it toggles it, and the keys of its
// column set it.
bool QelCellIsToggled(TQelPageCellType AType);
// Whether a column of AType keeps the inline editor shut over each of its
// cells, whatever the cell's own type: the tick boxes and the tri-states.
// A to-do or radio column leaves that to the cell's own type.
bool QelColumnOpensNoEditor(TQelPageCellType AType);
// Whether a cell of AType is an action (ctLink, ctButton): a click runs
// its command, so that command computes no text, and a pasted line gives
// such a column no value.
bool QelCellIsAction(TQelPageCellType AType);

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

// A new GUID: 36 upper-case characters, 8-4-4-4-12, no braces.
QString NewGuidString();

// Each of Ä Ö Ü ß à á ä è é ò ó ô ö ù ú ü € becomes its UTF-8 bytes read as
// Windows-1252 characters (Ä -> U+00C3 U+201E); every other character stays.
QString UnicodeToUtf8Latin1(const QString &AText);

// The conversion kinds of ConvertByKind.
enum TQelConvertKind {
    ckIsoDate = 1,     // "2024-03-05" -> "05.03.2024"; empty stays empty
    ckIsoDateTime = 2, // "2024-03-05T14:30:00" -> "05.03.2024 14:30:00"
    ckTrueFalse = 3,   // "true" (trimmed, any case) -> "Y", else "N"
    ckPointFloat = 4,  // keeps digits and "-", "." -> ",", drops the rest
    ckUrlCode = 5,     // blank and the German umlauts as %-escapes
    ckUtf8 = 7         // unchanged
};
// Converts by kind (see TQelConvertKind); every other kind leaves the text
// unchanged.  Short texts never fail: missing characters are simply absent.
QString ConvertByKind(int AKind, const QString &AText);

// The per-column conversion while rows load; AKind compared exactly:
//   ""           unchanged
//   "conv_yyyy"  8 characters yyyymmdd -> "dd.mm.yyyy", 14 characters
//                yyyymmddhhnnss -> "dd.mm.yyyy hh:nn:ss", others unchanged
//   "no_crlf"    every CR and every LF becomes one blank
//   "int"        only digits, and a "-" while nothing is kept yet
//   "curr"       only digits and ",", and a "-" while nothing is kept yet
//   any other    unchanged
QString ConvertColumnValue(const QString &AValue, const QString &AKind);

// Every "|^|" becomes CR LF.
QString PipeCaretToCrLf(const QString &AText);

// Sorts the lines ascending, case ignored, in German collation.
void SortText(QStringList &ALines);

// ---------------------------------------------------------------------------
// Numbers and dates
// ---------------------------------------------------------------------------

// "" stays ""; otherwise the text read as an amount (0 when it is none) in
// hundredths, halves to the even neighbour: "12,345" -> "1234", "x" -> "0".
QString CurrToCents(const QString &AText);
// "" stays ""; otherwise the text read as an integer (0 when it is none)
// divided by 100 with the pattern "0.00": "1234" -> "12,34", "x" -> "0,00".
// Integers are read with 64 bits, so large amounts keep their value.
QString CentsToCurr(const QString &AText);

// The number of the Monday-to-Sunday week of the date within its month; the
// week holding the 1st is week 1.  A value outside the calendar gives 0.
int WeekOfMonth(TDateTime ADate);

// Sort comparisons of two lines of a list (indexes out of range count as
// empty lines): as amounts (0 when a line is none), and as date-times (day 0
// when a line is none; differences below half a second are equal).  The
// result is negative, 0 or positive.
int CompareCurrencyItems(const QStringList &AList, int AIndex1, int AIndex2);
int CompareDateTimeItems(const QStringList &AList, int AIndex1, int AIndex2);

// The ISO 13616 check of an IBAN written without blanks in upper case:
// 5 to 34 characters, 22 for "DE" (either case), digits and "A".."Z" only,
// remainder 1 modulo 97.  Blanks, lower case and punctuation make it invalid.
bool IbanValid(const QString &AText);

// The root folders (RootFolder, UserRootFolder and their setters) live with
// the folder services in uOsStuff.h.
