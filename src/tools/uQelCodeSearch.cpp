// This file contains the search and replace over code items (see
// uQelCodeSearch.h).
#include "uQelCodeSearch.h"

#include "uQelCodeItem.h"
#include "uQelCodeTrees.h"
#include "uQelTextRules.h"

namespace {

// Calls AVisit(start, length) for each line of ACode as QelCodeSearchLines
// cuts it, without making the lines.
template <class TVisit>
void ForEachLine(QStringView ACode, const TVisit &AVisit)
{
    const qsizetype size = ACode.size();
    qsizetype start = 0;
    // A final break leaves start at the size and so adds no line: "a\r\nb\r\n" visits (0, 1) and
    // (3, 1). An empty line inside is visited with length 0.
    while (start < size) {
        qsizetype end = start;
        while (end < size && ACode[end] != u'\n' && ACode[end] != u'\r')
            ++end;
        AVisit(start, end - start);
        // Steps onto the LF of a CR LF pair, so that the pair ends one line and not two.
        if (end < size && ACode[end] == u'\r' && end + 1 < size && ACode[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

qsizetype LineEnd(QStringView ACode, qsizetype AStart)
{
    qsizetype end = AStart;
    while (end < ACode.size() && ACode[end] != u'\n' && ACode[end] != u'\r')
        ++end;
    return end;
}

qsizetype NextLineStart(QStringView ACode, qsizetype AEnd)
{
    // For an AEnd at the size the result lies past the code; ForEachMatch therefore tests for the
    // end of the code before it moves on.
    if (AEnd + 1 < ACode.size() && ACode[AEnd] == u'\r' && ACode[AEnd + 1] == u'\n')
        return AEnd + 2;
    return AEnd + 1;
}

// Calls AVisit(line from 1, start, length) for each line of the lowered
// code ALower holding ATerm1 and ATerm2 (both lower-cased, one at least not
// empty).  The lines holding the first term are found by searching the
// whole code for it, not line by line.
template <class TVisit>
void ForEachMatch(QStringView ALower, const QString &ATerm1, const QString &ATerm2,
                  const TVisit &AVisit)
{
    // A single term always ends up in first, whichever argument held it, because an empty search
    // text would be found everywhere. An empty second then demands nothing more.
    const QString &first = ATerm1.isEmpty() ? ATerm2 : ATerm1;
    const QString &second = ATerm1.isEmpty() ? ATerm1 : ATerm2;
    if (first.contains(u'\n') || first.contains(u'\r'))
        return; // no line holds a line break
    qsizetype lineStart = 0;
    qsizetype lineEnd = LineEnd(ALower, 0);
    int line = 1;
    for (qsizetype hit = ALower.indexOf(first); hit >= 0;) {
        // Moves line by line up to the hit while counting. For "xy" in "ab\r\nxy\r\nc" the hit is
        // 4 and the first line ends at 2, so the line becomes 2 with start 4 and end 6. As the
        // term holds no break, the hit lies wholly inside that line.
        while (lineEnd < hit) {
            lineStart = NextLineStart(ALower, lineEnd);
            lineEnd = LineEnd(ALower, lineStart);
            ++line;
        }
        const QStringView text = ALower.mid(lineStart, lineEnd - lineStart);
        if (second.isEmpty() || text.contains(second))
            AVisit(line, lineStart, lineEnd - lineStart);
        if (lineEnd >= ALower.size())
            return;
        lineStart = NextLineStart(ALower, lineEnd);
        if (lineStart >= ALower.size())
            return;
        lineEnd = LineEnd(ALower, lineStart);
        ++line;
        // The search resumes at the next line, so a line holding the term several times is visited
        // once.
        hit = ALower.indexOf(first, lineStart);
    }
}

void SearchItem(QTreeWidgetItem *AItem, const QString &ATerm1, const QString &ATerm2,
                const std::function<void(const TQelSearchHit &)> &AFound)
{
    TCodeItemData *data = nullptr;
    if (TQelCodeTrees::GetData(QelTreeViewItemCast(AItem), data)) {
        // Kept for the whole search, because Code() may read the memo anew on each call and the
        // found lines are cut out of this text.
        const QString code = data->Code();
        if (ATerm1.isEmpty() && ATerm2.isEmpty()) {
            int line = 0;
            ForEachLine(code, [&](qsizetype AStart, qsizetype ALength) {
                AFound({data->Name(), ++line, code.mid(AStart, ALength)});
            });
        } else {
            // Lower-casing goes character by character, so the lowered
            // code has its lines at the same places.
            ForEachMatch(QelLower(code), ATerm1, ATerm2,
                         [&](int ALine, qsizetype AStart, qsizetype ALength) {
                             // Matching ran on the lowered text, but the line handed on is cut
                             // from the original and keeps its case.
                             AFound({data->Name(), ALine, code.mid(AStart, ALength)});
                         });
        }
    }
    // Children are searched even below a tree item that has no code item.
    for (int i = 0; i < AItem->childCount(); ++i)
        SearchItem(AItem->child(i), ATerm1, ATerm2, AFound);
}

void ReplaceLine(TCodeItemData &AData, int ALineIndex, const QString &AFrom, const QString &ATo)
{
    QStringList lines = QelCodeSearchLines(AData.Code());
    // ALineIndex must be a valid index here; ReplaceItem checks it before the call.
    if (!AFrom.isEmpty())
        lines[ALineIndex].replace(AFrom, ATo, Qt::CaseInsensitive);
    QString code;
    // Every line gets CR LF, also those without a replacement: "a\nb" becomes "a\r\nb\r\n".
    for (const QString &line : std::as_const(lines))
        code += line + QStringLiteral("\r\n");
    // This also drops a memo source, so from now on the item's own text counts and no longer what
    // the memo shows.
    AData.SetCode(code);
    AData.SetChanged(true);
}

void ReplaceItem(QTreeWidgetItem *AItem, const QString &AName, int ALineIndex, const QString &AFrom,
                 const QString &ATo, const std::function<void(TCodeItemData &)> &ADone)
{
    TCodeItemData *data = nullptr;
    // The name must match in case as well, unlike the text to be replaced.
    if (TQelCodeTrees::GetData(QelTreeViewItemCast(AItem), data) && data->Name() == AName) {
        if (ALineIndex >= 0 && ALineIndex < QelCodeSearchLines(data->Code()).size()) {
            ReplaceLine(*data, ALineIndex, AFrom, ATo);
            ADone(*data);
        }
        // Ends only this branch; the callers' loops go on with the siblings, so other items of the
        // same name are reached.
        return;
    }
    for (int i = 0; i < AItem->childCount(); ++i)
        ReplaceItem(AItem->child(i), AName, ALineIndex, AFrom, ATo, ADone);
}

} // namespace

QStringList QelCodeSearchLines(const QString &ACode)
{
    QStringList lines;
    ForEachLine(ACode,
                [&](qsizetype AStart, qsizetype ALength) { lines << ACode.mid(AStart, ALength); });
    return lines;
}

void QelSearchCode(const TQelTreeView &ATree, const QString &ATerm1, const QString &ATerm2,
                   const std::function<void(const TQelSearchHit &)> &AFound)
{
    // Both terms are lowered once here, since ForEachMatch compares them directly with lowered
    // code.
    const QString term1 = QelLower(ATerm1);
    const QString term2 = QelLower(ATerm2);
    for (int i = 0; i < ATree.topLevelItemCount(); ++i)
        SearchItem(ATree.topLevelItem(i), term1, term2, AFound);
}

void QelReplaceInCode(const TQelTreeView &ATree, const QString &AName, int ALineIndex,
                      const QString &AFrom, const QString &ATo,
                      const std::function<void(TCodeItemData &)> &ADone)
{
    for (int i = 0; i < ATree.topLevelItemCount(); ++i)
        ReplaceItem(ATree.topLevelItem(i), AName, ALineIndex, AFrom, ATo, ADone);
}
