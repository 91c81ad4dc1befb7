// This file contains the text functions of the variables module.
#include "uQelTextFunctions.h"

#include "uQelFunctionParams.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <algorithm>
#include <limits>

namespace {

// Count that means "the rest of the text" in Copy; QelCopy cuts it down to the characters that
// really follow the start.
constexpr qint32 KMaxInt = std::numeric_limits<qint32>::max();

// --- Character sets of the filters ------------------------------------------------

// "A".."Z", "a".."z" and the seven German letters above 127.
bool IsLetter(QChar AChar)
{
    // The ranges are written out because QChar::isLetter would also accept letters of every other
    // script, which these filters drop.
    const char16_t c = AChar.unicode();
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    switch (c) {
    case 196:
    case 214:
    case 220:
    case 223:
    case 228:
    case 246:
    case 252:
        return true;
    default:
        return false;
    }
}

// Only the ten ASCII digits count; QChar::isDigit would let digits of other scripts through as
// well.
bool IsDigit(QChar AChar)
{
    return AChar.unicode() >= u'0' && AChar.unicode() <= u'9';
}

// The expansion of an umlaut or "ß"; nullptr for every other character.
const char16_t *UmlautExpansion(QChar AChar)
{
    // The capital umlauts give a capital and a small letter, so "Ü" becomes "Ue" when the case is
    // kept and "UE" only after InCase has run over both characters. The literals end with a null
    // character, which is where OnlyChar stops reading.
    switch (AChar.unicode()) {
    case 196:
        return u"Ae";
    case 214:
        return u"Oe";
    case 220:
        return u"Ue";
    case 223:
        return u"ss";
    case 228:
        return u"ae";
    case 246:
        return u"oe";
    case 252:
        return u"ue";
    default:
        return nullptr;
    }
}

// csNot191 lets every character but code 191 pass; csNothing belongs to no table row and marks an
// unknown mode.
enum TCharSet { csLetters, csLettersDigits, csNot191, csNothing };
enum TCharCase { ccKeep, ccLower, ccUpper };

// One row of the $ONLYCHAR mode table: which characters pass, and what happens to those that do.
struct TOnlyCharMode {
    const char *Name;
    TCharSet Set;
    // True writes an umlaut or "ß" as two letters; false lets it pass as the single character it
    // is.
    bool Umlauts;
    TCharCase Case;
};

// The names must be in lower case, because OnlyChar lowers the mode before the search and the
// comparison is exact. Short and long spellings are separate rows with equal settings, so a change
// to one has to be made to its twin too.
const TOnlyCharMode KOnlyCharModes[] = {
    {"", csLetters, false, ccKeep},
    {"charnum", csLettersDigits, false, ccKeep},
    {"low", csLetters, false, ccLower},
    {"lower", csLetters, false, ccLower},
    {"upp", csLetters, false, ccUpper},
    {"upper", csLetters, false, ccUpper},
    {"charnumlow", csLettersDigits, false, ccLower},
    {"charnumlower", csLettersDigits, false, ccLower},
    {"charnumupp", csLettersDigits, false, ccUpper},
    {"charnumupper", csLettersDigits, false, ccUpper},
    {"uml", csLetters, true, ccKeep},
    {"umlcharnum", csLettersDigits, true, ccKeep},
    {"umllow", csLetters, true, ccLower},
    {"umllower", csLetters, true, ccLower},
    {"umlupp", csLetters, true, ccUpper},
    {"umlupper", csLetters, true, ccUpper},
    {"umlcharnumlow", csLettersDigits, true, ccLower},
    {"umlcharnumlower", csLettersDigits, true, ccLower},
    {"umlcharnumupp", csLettersDigits, true, ccUpper},
    {"umlcharnumupper", csLettersDigits, true, ccUpper},
    {"no191", csNot191, false, ccKeep},
    {"not191", csNot191, false, ccKeep},
};

// An unknown name is no error here: it comes back as csNothing, which OnlyChar turns into an empty
// result.
TOnlyCharMode FindOnlyCharMode(const QString &AMode)
{
    for (const TOnlyCharMode &mode : KOnlyCharModes)
        if (AMode == QLatin1String(mode.Name))
            return mode;
    return {"", csNothing, false, ccKeep};
}

// Decides only whether a character passes; expansion and case follow later in OnlyChar. The
// umlauts have to pass here as letters, or they would be gone before they could be expanded.
bool InSet(QChar AChar, TCharSet ASet)
{
    switch (ASet) {
    case csLetters:
        return IsLetter(AChar);
    case csLettersDigits:
        return IsLetter(AChar) || IsDigit(AChar);
    case csNot191:
        return AChar.unicode() != 191;
    case csNothing:
        break;
    }
    return false;
}

// The case of a letter of the filters' set or a digit: ASCII letters and
// the umlauts have their pair 32 codes apart; "ß" and digits stay.
char16_t InCase(char16_t AChar, TCharCase ACase)
{
    // Both flags look at the original character, so at most one of them is true. For example "ü"
    // is 252 and 252 - 32 = 220 is "Ü", while "ß" (223) is in neither list and so is never moved
    // to an unrelated code.
    const bool upper =
        (AChar >= u'A' && AChar <= u'Z') || AChar == 196 || AChar == 214 || AChar == 220;
    const bool lower =
        (AChar >= u'a' && AChar <= u'z') || AChar == 228 || AChar == 246 || AChar == 252;
    if (ACase == ccLower && upper)
        return char16_t(AChar + 32);
    if (ACase == ccUpper && lower)
        return char16_t(AChar - 32);
    return AChar;
}

// --- $STREXTR ---------------------------------------------------------------------------

// The 0-based index of the last place where the whole marker stands, -1
// when it stands nowhere; an empty marker stands at the last character.
qsizetype LastMarker(const QString &AText, const QString &AMarker)
{
    // In "abc" an empty marker is at index 2, so StrExtr gives "c" from the marker and "ab" up to
    // it. An empty text gives -1, the same as not found.
    if (AMarker.isEmpty())
        return AText.size() - 1;
    return AText.lastIndexOf(AMarker);
}

qsizetype FirstMarker(const QString &AText, const QString &AMarker)
{
    // An empty marker counts as not found here, unlike in LastMarker, since indexOf would report
    // it at index 0. StrExtr then returns "" for the "f" modes and the whole text for the "t"
    // modes.
    return AMarker.isEmpty() ? -1 : AText.indexOf(AMarker);
}

// --- File names -------------------------------------------------------------------------

bool IsPathDelim(QChar AChar)
{
    // Both slashes delimit on every platform, as the names are handled as plain text.
    return AChar == u'\\' || AChar == u'/';
}

// The colon counts as well, so "C:x.txt" splits into "C:" and "x.txt". QelExtractFileDir needs the
// two tests apart, because it may drop a slash but never the colon.
bool IsPathOrDriveDelim(QChar AChar)
{
    return IsPathDelim(AChar) || AChar == u':';
}

// The 0-based index of the last folder or drive delimiter, -1 when none.
qsizetype LastPathDelim(const QString &AFileName)
{
    // The callers add 1 to the result: -1 then becomes 0, which makes the path empty and the name
    // the whole text without a special case.
    for (qsizetype i = AFileName.size() - 1; i >= 0; --i)
        if (IsPathOrDriveDelim(AFileName.at(i)))
            return i;
    return -1;
}

// --- $STROP -----------------------------------------------------------------------------

QString Quoted(const QString &AText, QChar AQuote)
{
    // Inner quotes are doubled before the outer ones are added, otherwise the outer ones would be
    // doubled too: it's becomes 'it''s'.
    QString inner = AText;
    inner.replace(AQuote, QString(2, AQuote));
    return AQuote + inner + AQuote;
}

QString Unquoted(const QString &AText, QChar AQuote)
{
    // Text without a quote at both ends comes back unchanged, doubled quotes included. The length
    // test keeps a lone quote character from serving as both its start and its end.
    if (AText.size() < 2 || AText.front() != AQuote || AText.back() != AQuote)
        return AText;
    // The outer pair goes first, so that a doubled quote next to it is not paired with the wrong
    // character: '''a' gives 'a.
    QString inner = AText.mid(1, AText.size() - 2);
    inner.replace(QString(2, AQuote), QString(AQuote));
    return inner;
}

// Links a $STROP name to its function. Every operation takes one text and returns one, so a new
// one needs only a row; lambdas used here must not capture, or they would not convert to the
// function pointer.
struct TStrOp {
    const char *Name;
    QString (*Op)(const QString &AText);
};

// Names are in lower case because StrOp lowers the parameter before it compares.
const TStrOp KStrOps[] = {
    {"trim", &QelTrim},
    {"trimleft", &QelTrimLeft},
    {"trimright", &QelTrimRight},
    {"quote", [](const QString &AText) { return Quoted(AText, u'\''); }},
    {"unquote", [](const QString &AText) { return Unquoted(AText, u'\''); }},
    {"dquote", [](const QString &AText) { return Quoted(AText, u'"'); }},
    {"undquote", [](const QString &AText) { return Unquoted(AText, u'"'); }},
    {"ex_filepath", &QelExtractFilePath},
    {"ex_filedir", &QelExtractFileDir},
    {"ex_filedrive", &QelExtractFileDrive},
    {"ex_filename", &QelExtractFileName},
    {"ex_fileext", &QelExtractFileExt},
};

// --- $INCLUDE ---------------------------------------------------------------------------

struct TIncludeMode {
    // Compared with the trimmed and lowered first parameter of $INCLUDE, so it has to be in lower
    // case.
    const char *Name;
    bool Trailing;   // the part at the end, else at the start
    bool IgnoreCase; // compared in upper case
};

// The end and the case rule are fully given by the row; Include holds no knowledge of single
// names.
const TIncludeMode KIncludeModes[] = {
    {"trail", true, false},
    {"trailing", true, false},
    {"trailci", true, true},
    {"trailingci", true, true},
    {"trailingcaseinsensitive", true, true},
    {"lead", false, false},
    {"leading", false, false},
    {"leadci", false, true},
    {"leadingci", false, true},
    {"leadingcaseinsensitive", false, true},
};

// --- $CHR -------------------------------------------------------------------------------

struct TChrKeyword {
    // Matched as a whole against the lowered parameter; a text that matches no keyword is read as
    // a character code.
    const char *Keyword;
    const char16_t *Text;
};

// Some keywords are other spellings of the same text. The first match wins, and the texts may be
// longer than one character, as with "crlf".
const TChrKeyword KChrKeywords[] = {
    {"crlf", u"\r\n"},      {"lfcr", u"\r\n"}, {"cr", u"\r"},           {"lf", u"\n"},
    {"tab", u"\t"},         {"quote", u"'"},   {"dquote", u"\""},       {"space", u" "},
    {"leer", u" "},         {"comma", u","},   {"komma", u","},         {"questionmark", u"?"},
    {"qmark", u"?"},        {"frage", u"?"},   {"fragezeichen", u"?"},  {"bro", u"("},
    {"bracket_open", u"("}, {"brc", u")"},     {"bracket_close", u")"}, {"dollar", u"$"},
};

// --- $PAD -------------------------------------------------------------------------------

char16_t *Put(char16_t *AOut, QStringView AText)
{
    // Returns the place behind the copied characters, so that calls can be chained. The caller has
    // to provide enough room; nothing is checked here.
    std::copy(AText.utf16(), AText.utf16() + AText.size(), AOut);
    return AOut + AText.size();
}

// ALength characters of AFill repeated; the filled part is copied onto
// itself in doubling steps.
char16_t *PutRepeated(char16_t *AOut, QStringView AFill, qsizetype ALength)
{
    // AFill must not be empty when ALength is positive: done would stay 0 and the loop below would
    // never end. QelPadText returns early for an empty fill.
    if (ALength <= 0)
        return AOut;
    Put(AOut, AFill.left(ALength));
    qsizetype done = std::min(AFill.size(), ALength);
    // With the fill "ab" and a length of 8 the filled part grows 2, 4, 8. A step is never longer
    // than what is already filled, so source and target do not overlap.
    while (done < ALength) {
        const qsizetype step = std::min(done, ALength - done);
        std::copy(AOut, AOut + step, AOut + done);
        done += step;
    }
    return AOut + ALength;
}

} // namespace

// --- Shared text operations ----------------------------------------------------------

QString QelCopy(const QString &AText, qint64 AStart, qint64 ACount)
{
    const qint64 length = AText.size();
    // A start below 1 is moved to the first character without shortening the count: start -5 with
    // count 2 gives the first two characters. The start is limited to the length, so length - from
    // below is never negative. In "abcde", start 3 and count 10 give from 2 and count 3, thus
    // "cde".
    const qint64 from = AStart < 1 ? 0 : std::min(AStart - 1, length);
    const qint64 count = ACount < 0 ? 0 : std::min(ACount, length - from);
    return AText.mid(from, count);
}

QString QelPadText(const QString &AText, int ALength, bool ALeft, const QString &AFill)
{
    // Negative for a text that is already longer, and also for a negative ALength; both leave the
    // text as it is. The test for an empty fill has to come before the division by its size.
    const qsizetype missing = qsizetype(ALength) - AText.size();
    if (missing <= 0 || AFill.isEmpty())
        return AText;
    // Padding "7" to 8 with "abc" misses 7 characters: whole is 7 / 3 * 3 = 6 and the cut is "a".
    // On the left this gives "aabcabc7", on the right "7abcabca".
    const qsizetype whole = missing / AFill.size() * AFill.size(); // characters of whole fills
    const QStringView cut = QStringView(AFill).left(missing - whole);
    // The buffer starts without defined content, so the three pieces must fill it exactly: cut,
    // whole fills and text add up to the size asked for.
    QString result(AText.size() + missing, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    // The cut repetition is the last one put in front (it stands first) or
    // the last one appended.
    if (ALeft) {
        out = Put(out, cut);
        out = PutRepeated(out, AFill, whole);
        Put(out, AText);
    } else {
        out = Put(out, AText);
        out = PutRepeated(out, AFill, whole);
        Put(out, cut);
    }
    return result;
}

QString QelReplaceText(const QString &AText, const QString &AOld, const QString &ANew, bool AAll,
                       bool AIgnoreCase)
{
    // An empty search text has to be caught first: it would be found again at the same place, and
    // the loop below would not end with AAll.
    if (AOld.isEmpty())
        return AText;
    if (AAll && !AIgnoreCase && AOld.size() == 1 && ANew.size() == 1)
        return QString(AText).replace(AOld.front(), ANew.front()); // in place
    if (AAll && !AIgnoreCase)
        return QString(AText).replace(AOld, ANew);
    // Upper-casing goes character by character, so positions stay the same.
    const QString haystack = AIgnoreCase ? QelUpper(AText) : AText;
    // Both sides are put in upper case for the search only. The pieces that are kept come from
    // AText, so their spelling survives.
    const QString needle = AIgnoreCase ? QelUpper(AOld) : AOld;
    QString result;
    result.reserve(AText.size());
    // Marks the end of the last match. Replacing every "x" in "aXbx" by "-" without case finds
    // index 1 (from becomes 2), then index 3 (from becomes 4), and gives "a-b-". The search goes
    // on in the old text, so an ANew that contains AOld is not replaced again.
    qsizetype from = 0;
    qsizetype found = haystack.indexOf(needle, from);
    while (found >= 0) {
        result += QStringView(AText).mid(from, found - from);
        result += ANew;
        from = found + needle.size();
        if (!AAll)
            break;
        found = haystack.indexOf(needle, from);
    }
    // Every match moves from to at least 1, as the needle is not empty; 0 therefore means that
    // nothing was found.
    if (from == 0)
        return AText;
    result += QStringView(AText).mid(from);
    return result;
}

// Keeps the delimiter, and cuts at the same place as QelExtractFileName, so path and name joined
// give the input again.
QString QelExtractFilePath(const QString &AFileName)
{
    return AFileName.left(LastPathDelim(AFileName) + 1);
}

QString QelExtractFileDir(const QString &AFileName)
{
    // "C:\report.pdf" keeps 3 characters: the one before the backslash is a colon, so "C:\" stays.
    // In "\x" only one character is kept, and the test for end > 1 protects both the root
    // delimiter and the access to end - 2.
    qsizetype end = LastPathDelim(AFileName) + 1; // characters kept
    // A trailing folder delimiter goes, unless it follows a drive or another
    // delimiter ("C:\" and "\\" keep theirs).
    if (end > 1 && IsPathDelim(AFileName.at(end - 1)) && !IsPathOrDriveDelim(AFileName.at(end - 2)))
        --end;
    return AFileName.left(end);
}

QString QelExtractFileDrive(const QString &AFileName)
{
    // Only the colon in second place is tested, not whether a letter stands before it.
    if (AFileName.size() >= 2 && AFileName.at(1) == u':')
        return AFileName.left(2);
    if (AFileName.size() >= 2 && IsPathDelim(AFileName.at(0)) && IsPathDelim(AFileName.at(1))) {
        // "\\server\share": up to the delimiter after the share.
        int delims = 0;
        // Counting starts behind the two leading delimiters. With fewer than two further ones, as
        // in "\\server\share", the loop runs to the end and the whole name is the drive.
        qsizetype i = 2;
        for (; i < AFileName.size(); ++i) {
            if (IsPathDelim(AFileName.at(i)) && ++delims == 2)
                break;
        }
        return AFileName.left(i);
    }
    return QString();
}

QString QelExtractFileName(const QString &AFileName)
{
    return AFileName.mid(LastPathDelim(AFileName) + 1);
}

QString QelExtractFileExt(const QString &AFileName)
{
    // The search runs backwards and stops at the first delimiter, so a dot in a folder name is not
    // taken: "C:\a.b\file" has no extension. Of several dots the last one counts: "x.tar.gz" gives
    // ".gz".
    for (qsizetype i = AFileName.size() - 1; i >= 0; --i) {
        const QChar c = AFileName.at(i);
        if (c == u'.')
            return AFileName.mid(i);
        if (IsPathOrDriveDelim(c))
            break;
    }
    return QString();
}

// --- The functions ----------------------------------------------------------------------

QString TQelTextFunctions::Low(TQelVarModule &, const QString &, TArgs AParams)
{
    return QelLower(QelParam(AParams, 0));
}

QString TQelTextFunctions::Upp(TQelVarModule &, const QString &, TArgs AParams)
{
    return QelUpper(QelParam(AParams, 0));
}

// Only the space character becomes "_"; tabs and other white space stay.
QString TQelTextFunctions::LowNoSpace(TQelVarModule &, const QString &, TArgs AParams)
{
    return QelLower(QelParam(AParams, 0)).replace(u' ', u'_');
}

// Counts 16-bit units, so a character stored as a surrogate pair counts as two.
QString TQelTextFunctions::Len(TQelVarModule &, const QString &, TArgs AParams)
{
    return IntToStr(QelParam(AParams, 0).size());
}

// The side's first letter: "L" the left end, "R" the right end, else both.
QString TQelTextFunctions::Trim(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 1, "$TRIM - Number of Params less 1");
    // The added space makes sure that there is a first character, as front() must not be called on
    // an empty text. It matches neither letter, so a missing side trims both ends.
    const QString side = QelUpper(QelParamOr(AParams, 1, QString())) + u' ';
    if (side.front() == u'L')
        return QelTrimLeft(AParams.at(0));
    if (side.front() == u'R')
        return QelTrimRight(AParams.at(0));
    return QelTrim(AParams.at(0));
}

// The cut (fifth parameter) comes first; a longer text is never shortened
// by the length.  Only "l" and "L" pad on the left.
QString TQelTextFunctions::Pad(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 4, "$PAD needs 4 parameters");
    QString result = AParams.at(0);
    // QelPadText leaves the text alone when the fill is empty, so an empty parameter is turned
    // into a space here.
    const QString fill = AParams.at(3).isEmpty() ? QStringLiteral(" ") : AParams.at(3);
    // The text "abc" with length 5, side "R", fill "x" and a cut of 2 becomes "ab" and then
    // "abxxx". A cut that is no number reads as -1, which QelCopy treats as 0, so only the fill
    // remains.
    if (AParams.size() > 4)
        result = QelCopy(result, 1, StrToIntDef(AParams.at(4), -1));
    const int length = StrToIntDef(AParams.at(1), 0);
    const QString &side = AParams.at(2);
    const bool left = !side.isEmpty() && (side.front() == u'L' || side.front() == u'l');
    return QelPadText(result, length, left, fill);
}

// "$COPY" and "$SUBSTR": one parameter gives "", two the rest from start.
QString TQelTextFunctions::Copy(TQelVarModule &, const QString &, TArgs AParams)
{
    if (AParams.size() < 2)
        return QString();
    // A start that is no number counts as 1, a count that is no number as the rest of the text.
    const qint32 start = StrToIntDef(AParams.at(1), 1);
    const qint32 count = AParams.size() >= 3 ? StrToIntDef(AParams.at(2), KMaxInt) : KMaxInt;
    return QelCopy(AParams.at(0), start, count);
}

QString TQelTextFunctions::Pos(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$POS - Number of Params less 2");
    QString part = AParams.at(0);
    QString text = AParams.at(1);
    // Only the whole word "ic" switches the case rule. Upper-casing works character by character,
    // so a position found in the changed text holds for the original too.
    if (AParams.size() > 2 && QelSameText(AParams.at(2), QStringLiteral("ic"))) {
        part = QelUpper(part);
        text = QelUpper(text);
    }
    // The added 1 turns the index into a position and the -1 of a failed search into 0. An empty
    // part is answered with 0 directly, because indexOf would find it at the start and report
    // position 1.
    return IntToStr(part.isEmpty() ? 0 : text.indexOf(part) + 1);
}

// Flags: "i" ignores case, "a" replaces every occurrence.
QString TQelTextFunctions::StrRep(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$STREP number of params to low");
    // The letters may come in either case and order, and others are ignored. Without flags only
    // the first exact match is replaced.
    const QString flags = QelLower(QelParamOr(AParams, 3, QString()));
    return QelReplaceText(AParams.at(0), AParams.at(1), AParams.at(2), flags.contains(u'a'),
                          flags.contains(u'i'));
}

// "quote" only doubles quotes for display and file texts: values reach SQL
// as bound parameters, never through this.
QString TQelTextFunctions::StrOp(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$STROP - number of params less 2");
    // Only the operation name is trimmed and lowered; the text reaches the operation as it was
    // given. An unknown name falls through to "".
    const QString op = QelLower(QelTrim(AParams.at(0)));
    for (const TStrOp &row : KStrOps)
        if (op == QLatin1String(row.Name))
            return row.Op(AParams.at(1));
    return QString();
}

// Mode letters: "f" from the marker / "t" to the marker, "f" first / "l"
// last occurrence, "i" including / "e" excluding the marker.
QString TQelTextFunctions::StrExtr(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$STREXTR - number of params too low");
    const QString &text = AParams.at(0);
    const QString mode = QelLower(QelTrim(AParams.at(1)));
    const QString &marker = AParams.at(2);
    // The list lets only complete three-letter modes pass, so the three at() calls below need no
    // length check.
    static const QStringList modes = {
        QStringLiteral("ffi"), QStringLiteral("fli"), QStringLiteral("ffe"), QStringLiteral("fle"),
        QStringLiteral("tfi"), QStringLiteral("tli"), QStringLiteral("tfe"), QStringLiteral("tle")};
    if (!modes.contains(mode))
        return QString();
    const bool fromMarker = mode.at(0) == u'f';
    const qsizetype at = mode.at(1) == u'f' ? FirstMarker(text, marker) : LastMarker(text, marker);
    // Without the marker there is nothing to start from, but a text "to the marker" runs to its
    // end: "abc" with the marker "." gives "" for "ffe" and "abc" for "tfe".
    if (at < 0)
        return fromMarker ? QString() : text;
    const bool including = mode.at(2) == u'i';
    // In "a.b.c" with the marker "." the first one is at 1 and the last at 3: "ffi" gives ".b.c",
    // "ffe" gives "b.c", "fle" gives "c", and "tfi" gives "a.".
    if (fromMarker)
        return text.mid(including ? at : at + marker.size());
    return text.left(including ? at + marker.size() : at);
}

QString TQelTextFunctions::Include(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$INCLUDE - number of params less 3");
    const QString mode = QelLower(QelTrim(AParams.at(0)));
    const QString &text = AParams.at(1);
    const QString &part = AParams.at(2);
    for (const TIncludeMode &row : KIncludeModes) {
        if (mode != QLatin1String(row.Name))
            continue;
        // The upper-case forms serve the comparison only; the result is built from the original
        // text and part. "Report.PDF" with ".pdf" stays as it is under "trailci" but becomes
        // "Report.PDF.pdf" under "trail".
        const QString &in = row.IgnoreCase ? QelUpper(text) : text;
        const QString &what = row.IgnoreCase ? QelUpper(part) : part;
        if (row.Trailing)
            return in.endsWith(what) ? text : text + part;
        return in.startsWith(what) ? text : part + text;
    }
    // An unknown mode returns the text unchanged, while StrOp and StrExtr answer one with "".
    return text;
}

QString TQelTextFunctions::OnlyChar(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 1, "$ONLYCHAR - needs a parameter");
    const TOnlyCharMode mode = FindOnlyCharMode(QelLower(QelParamOr(AParams, 1, QString())));
    if (mode.Set == csNothing)
        return QString();
    const QString &text = AParams.at(0);
    // At most two characters per character (an expanded umlaut).
    QString result(text.size() * (mode.Umlauts ? 2 : 1), Qt::Uninitialized);
    // Written through a plain pointer without bounds checks, so the size above must cover the
    // longest expansion; a longer one in UmlautExpansion would need a larger factor.
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar c : text) {
        if (!InSet(c, mode.Set))
            continue;
        // This set copies characters as they are; case and expansion are not applied to it.
        if (mode.Set == csNot191) {
            *out++ = c.unicode();
            continue;
        }
        // The expansion is looked up before the case is changed, and each of its letters then goes
        // through InCase. That is how "ß" becomes "SS" with "umlupp", while plain "upper" keeps
        // "ß".
        const char16_t *expansion = mode.Umlauts ? UmlautExpansion(c) : nullptr;
        if (!expansion) {
            *out++ = InCase(c.unicode(), mode.Case);
            continue;
        }
        for (; *expansion; ++expansion)
            *out++ = InCase(*expansion, mode.Case);
    }
    // Cuts off the unused, undefined rest: "Müller 2" with "umlupp" reserves 16 characters and
    // writes 7.
    result.truncate(out - reinterpret_cast<const char16_t *>(result.constData()));
    return result;
}

// Without a mode it is "numkomma"; an empty mode gives "".
QString TQelTextFunctions::OnlyNum(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString &text = QelParam(AParams, 0);
    const QString mode = QelLower(QelParamOr(AParams, 1, QStringLiteral("numkomma")));
    const auto isNumberChar = [](QChar c) { return IsDigit(c) || c == u'.'; };
    // The run of digits and points at the start: "12.5kg" gives "12.5", and a text that starts
    // with another character gives "".
    if (mode == u"ufnnc") {
        const auto end = std::find_if_not(text.begin(), text.end(), isNumberChar);
        return text.left(end - text.begin());
    }
    if (mode == u"flnnc") {
        // Searches backwards from the end, so "No. 12.5" stops at the space and gives "12.5".
        const auto last = std::find_if_not(text.rbegin(), text.rend(), isNumberChar);
        return last == text.rend() ? QString() : text.right(last - text.rbegin());
    }
    // Stays null for "num", which lets only digits pass. "1.234,50" gives "1234,50" with
    // "numkomma", "1.23450" with "numpoint" and "123450" with "num".
    QChar extra;
    if (mode == u"numkomma")
        extra = u',';
    else if (mode == u"numpoint")
        extra = u'.';
    else if (mode != u"num")
        return QString();
    QString result;
    for (const QChar c : text)
        if (IsDigit(c) || (!extra.isNull() && c == extra))
            result += c;
    return result;
}

// Lines end at CR LF, CR or LF; a break at the very end adds no line.
QString TQelTextFunctions::NoCrLf(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString &text = QelParam(AParams, 0);
    const QString separator = QelParamOr(AParams, 1, QString());
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    const qsizetype size = view.size();
    // Each round takes one line and puts the separator behind it, the last line included: "a", CR
    // LF, "b" with ";" gives "a;b;". An empty line adds a separator alone.
    while (start < size) {
        qsizetype end = start;
        while (end < size && view[end] != u'\r' && view[end] != u'\n')
            ++end;
        // Stops at the line's start, so a line of spaces becomes empty without reaching into the
        // line before. Leading spaces are kept.
        qsizetype kept = end; // trimmed on the right: codes up to " " go
        while (kept > start && view[kept - 1].unicode() <= u' ')
            --kept;
        result += view.mid(start, kept - start);
        result += separator;
        // CR LF is skipped as one break; LF followed by CR counts as two and gives an empty line
        // between them.
        if (end + 1 < size && view[end] == u'\r' && view[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return result;
}

QString TQelTextFunctions::Chr(TQelVarModule &, const QString &, TArgs AParams)
{
    // The keyword is not trimmed, so spaces around it prevent a match in the table.
    const QString keyword = QelLower(QelParam(AParams, 0));
    for (const TChrKeyword &row : KChrKeywords)
        if (keyword == QLatin1String(row.Keyword))
            return QString::fromUtf16(row.Text);
    // The code's low 16 bits: the code modulo 65 536.
    return QString(QChar(char16_t(quint32(StrToIntDef(keyword, 0)) & 0xFFFFu)));
}
