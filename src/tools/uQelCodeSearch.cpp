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
    while (start < size) {
        qsizetype end = start;
        while (end < size && ACode[end] != u'\n' && ACode[end] != u'\r')
            ++end;
        AVisit(start, end - start);
        if (end < size && ACode[end] == u'\r' && end + 1 < size && ACode[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

bool LineMatches(QStringView ALower, const QString &ATerm1, const QString &ATerm2)
{
    return (ATerm1.isEmpty() || ALower.contains(ATerm1)) &&
           (ATerm2.isEmpty() || ALower.contains(ATerm2));
}

void SearchItem(QTreeWidgetItem *AItem, const QString &ATerm1, const QString &ATerm2,
                const std::function<void(const TQelSearchHit &)> &AFound)
{
    TCodeItemData *data = nullptr;
    if (TQelCodeTrees::GetData(QelTreeViewItemCast(AItem), data)) {
        // Lower-casing goes character by character, so the lowered code
        // has its lines at the same places.
        const QString code = data->Code();
        const QString lower = QelLower(code);
        int line = 0;
        ForEachLine(code, [&](qsizetype AStart, qsizetype ALength) {
            ++line;
            if (LineMatches(QStringView(lower).mid(AStart, ALength), ATerm1, ATerm2))
                AFound({data->Name(), line, code.mid(AStart, ALength)});
        });
    }
    for (int i = 0; i < AItem->childCount(); ++i)
        SearchItem(AItem->child(i), ATerm1, ATerm2, AFound);
}

void ReplaceLine(TCodeItemData &AData, int ALineIndex, const QString &AFrom, const QString &ATo)
{
    QStringList lines = QelCodeSearchLines(AData.Code());
    if (!AFrom.isEmpty())
        lines[ALineIndex].replace(AFrom, ATo, Qt::CaseInsensitive);
    QString code;
    for (const QString &line : std::as_const(lines))
        code += line + QStringLiteral("\r\n");
    AData.SetCode(code);
    AData.SetChanged(true);
}

void ReplaceItem(QTreeWidgetItem *AItem, const QString &AName, int ALineIndex,
                 const QString &AFrom, const QString &ATo,
                 const std::function<void(TCodeItemData &)> &ADone)
{
    TCodeItemData *data = nullptr;
    if (TQelCodeTrees::GetData(QelTreeViewItemCast(AItem), data) && data->Name() == AName) {
        if (ALineIndex >= 0 && ALineIndex < QelCodeSearchLines(data->Code()).size()) {
            ReplaceLine(*data, ALineIndex, AFrom, ATo);
            ADone(*data);
        }
        return;
    }
    for (int i = 0; i < AItem->childCount(); ++i)
        ReplaceItem(AItem->child(i), AName, ALineIndex, AFrom, ATo, ADone);
}

} // namespace

QStringList QelCodeSearchLines(const QString &ACode)
{
    QStringList lines;
    ForEachLine(ACode, [&](qsizetype AStart, qsizetype ALength) {
        lines << ACode.mid(AStart, ALength);
    });
    return lines;
}

void QelSearchCode(const TQelTreeView &ATree, const QString &ATerm1, const QString &ATerm2,
                   const std::function<void(const TQelSearchHit &)> &AFound)
{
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
