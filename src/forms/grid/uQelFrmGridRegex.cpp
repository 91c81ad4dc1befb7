// This file contains "$GRD_REGEX" (see uQelFrmGridRegex.h).
#include "uQelFrmGridRegex.h"

#include "uQelFrmGridCellWalk.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"

#include <QRegularExpression>

namespace {

const TQelCellWalkTexts KTexts{QStringLiteral("$GRD_REGEX number of params less 4"),
                               QStringLiteral("$GRD_REGEX - segment not found: "),
                               QStringLiteral("$GRD_REGEX - unknown mode: ")};

// True when APattern matches a non-empty part of AText.
bool MatchesNotEmpty(const QRegularExpression &APattern, const QString &AText)
{
    // After an empty match the iterator tries the same place again for a
    // non-empty one, so the first non-empty match is the one PCRE2's
    // not-empty option would find.
    QRegularExpressionMatchIterator matches = APattern.globalMatch(AText);
    while (matches.hasNext())
        if (matches.next().capturedLength() > 0)
            return true;
    return false;
}

} // namespace

QString TQelFrmGridRegex::GrdRegex(TQelFrmModule &AModule, const QStringList &AParams)
{
    QRegularExpression pattern;
    bool emptyAllowed = false;
    auto prepare = [&] {
        pattern.setPattern(AParams[3].trimmed());
        if (!pattern.isValid())
            AModule.Inter()->LogError(pattern.errorString());
        emptyAllowed = AParams.size() > 4 && AParams[4].toLower().contains(u'e');
    };
    return QelGridCellWalk(
        AModule, AParams, KTexts,
        [&](const QString &AText) {
            if (AText.isEmpty())
                return emptyAllowed;
            return MatchesNotEmpty(pattern, AText);
        },
        prepare);
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmGridRegex::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$GRD_REGEX", qffNone, "$GRD_REGEX(SEGMENT, COLUMN, a|cc|rc|rs, PATTERN, [e])",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmGridRegex::GrdRegex(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
