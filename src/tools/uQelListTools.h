// This file contains the line-list tools of the code editor's "Lists" page
// as pure functions: each takes the lines of the upper memo (and the texts
// of its own controls) and gives either lines (one memo line each) or one
// text.  Nothing here touches a widget or the clipboard.
//
// "The upper text" is the upper memo's lines, each followed by CR LF:
//
//     lines {"a,b", "c"}   ->   upper text "a,b\r\nc\r\n"
//
// Texts that a tool gives may hold CR LF; the page shows every line of them
// as a memo line of its own.
#pragma once

#include <QString>
#include <QStringList>

// The lines joined, each followed by CR LF (an empty list gives "").
QString QelLinesAsText(const QStringList &ALines);

// A separator as typed: "tab" in any case stands for one tab character.
QString QelListSeparator(const QString &ATyped);

// "List -> Line": separator + quote + line + quote for every line (a line
// blank after trimming is skipped when AIgnoreEmpty), then the first
// separator dropped: {"a", "", "b"}, ",", "'" -> "'a','b'".
QString QelListToLine(const QStringList &ALines, const QString &ASep, const QString &AQuote,
                      bool AIgnoreEmpty);
// "Line -> List": the upper text cut at every separator; the piece after the
// last one counts only when it is not blank (it keeps its line break).  With
// a quote, an item counts only when it holds the quote: its first
// quote-length characters are dropped and the rest up to the next quote is
// taken (no further quote: dropped).  An empty separator cuts nothing.
QStringList QelLineToList(const QString &AText, const QString &ASep, const QString &AQuote);

// "-> ('item1','item2',...)": the non-blank lines, trimmed, as SQL string
// literals (single quotes doubled), joined by ", " in parentheses; "()"
// when there is none.
QString QelSqlInList(const QStringList &ALines);

// The table definition tools read a CREATE TABLE text: the table named on
// the last line holding "create table" (any case; the text up to the first
// "(", trimmed and lower-cased), its columns the first words of the lines
// after it up to one whose first word begins with ")"; blank lines between
// are skipped.  False (both left empty) without a CREATE TABLE line.
bool QelReadTableDef(const QStringList &ALines, QString &ATableName, QStringList &AColumns);

// "-> select" and "-> select CR" (ACrLf): "select %s from %s" with the
// columns other than datechg, usrchg and progchg; empty without a CREATE
// TABLE line.  With CR LF every column stands on a line of its own,
// indented by four blanks, and the list ends with CR LF.
QString QelSelectFromTableDef(const QStringList &ALines, bool ACrLf);

// What an upsert line's values are.
enum class TQelUpsertValues {
    uvEmpty, // "-> upsert ": nothing after "="
    uvData,  // "-> upsert $DATA": $DATA(<query>,<column>)
    uvCsv,   // "-> upsert $CSV": $CSV(<number>,<column>)
};
// One "#code   f_<column>=<value>" line per column other than <table>_id,
// datechg, usrchg and progchg, then the "#upsert" line of the table; no
// lines without a CREATE TABLE line.  ASource is the query name (uvData)
// or the list number (uvCsv).
QStringList QelUpsertFromTableDef(const QStringList &ALines, TQelUpsertValues AValues,
                                  const QString &ASource);

// "Invert": the lines in reverse order.
QStringList QelInvertLines(const QStringList &ALines);
// "Sort alpha": ascending without regard to case, German collation, stable.
QStringList QelSortAlpha(const QStringList &ALines);
// "Sort number": ascending by the value of each line read as a number with
// the decimal comma (0 when it is none); equal values by text, case
// counting, German collation; stable.  {"2", "10", "1,5"} -> {"1,5", "2", "10"}.
// Values are compared with < and >, never by a rounded difference: that is
// no strict order (1E-10 would equal 0 and 2E-10 alike) and does not fit 32
// bits for large values, so every list sorts and nothing is refused.
QStringList QelSortNumber(const QStringList &ALines);
// "Sort date": the same with each line read as a date-time (day 0 when it
// is none).
QStringList QelSortDate(const QStringList &ALines);

// The rules of "Crop", in the order of its combo boxes' items.
enum class TQelCropRule {
    crNone,       // (empty item) unchanged
    crFixL,       // "fix L"
    crFixR,       // "fix R"
    crSubIncl,    // "Sub incl"
    crSubInclAll, // "Sub incl +": as "Sub incl", unchanged without the text
    crSubExcl,    // "Sub excl"
    crSubExclAll, // "Sub excl +": as "Sub excl", unchanged without the text
};
// The combo boxes' items: "", "fix L", "fix R", "Sub incl", "Sub incl +",
// "Sub excl", "Sub excl +".
QStringList QelCropRuleNames();
// The rule of a combo text; EQelError for a text that is none of them.
TQelCropRule QelCropRuleOf(const QString &AName);

struct TQelCropSettings {
    bool TrimLeft = true;
    bool TrimRight = true;
    TQelCropRule Start = TQelCropRule::crNone; // "von"
    QString StartText;                         // its edit: number or search text
    TQelCropRule End = TQelCropRule::crNone;   // "bis"
    QString EndText;
    bool AddEmpty = true; // "Add empty Lines"
};
// "Crop": every line trimmed as set, the start rule applied, then the end
// rule to what is left; an empty result is kept only with AddEmpty.  For
// "fix L" and "fix R" the edit is a number n (1 when it is none); else a
// search text found case-sensitively at its first occurrence (an empty one
// is never found).  Positions count from 1:
//
//   | rule       | start ("von")                  | end ("bis")                |
//   |------------|--------------------------------|----------------------------|
//   | fix L      | from position n                | the first n characters     |
//   | fix R      | from position length - n (1    | the first length - n       |
//   |            | when that is 0 or less)        | characters (none when <= 0)|
//   | Sub incl   | from the text on               | up to the text's end       |
//   | Sub excl   | after the text                 | before the text            |
//
// "key=value;" with start "Sub excl" "=" and end "fix R" 1 gives "value".
QStringList QelCropLines(const QStringList &ALines, const TQelCropSettings &ASettings);

// "Combine": for every line the template (its lines each followed by CR
// LF) with every "%s" replaced by the line, case-sensitively, joined.
QString QelCombineLines(const QStringList &ALines, const QStringList &ATemplate);

// "Base64 Encode": the UTF-8 bytes of the upper text as Base64 without line
// breaks.  "Base64 Decode": the text decoded (characters outside the Base64
// alphabet skipped), its bytes read as UTF-8.
QString QelBase64EncodeLines(const QStringList &ALines);
QString QelBase64DecodeLines(const QStringList &ALines);

// "UPPER" and "lower": each line's case mapped character by character.
QStringList QelUpperLines(const QStringList &ALines);
QStringList QelLowerLines(const QStringList &ALines);
