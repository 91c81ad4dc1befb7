// This file contains what the XML and JSON trees share: the line prefix of
// their formatted writers and the freeing of a subtree without recursion.
#pragma once

#include <QString>
#include <memory>
#include <vector>

// The formatted writers indent at most this many levels: a deeper line
// stands at the indentation of this level.
inline constexpr int KQelMaxIndentLevels = 10000;

// The line prefix P(n): CR LF and 2 x n blanks when formatted, else nothing.
inline void QelAppendLinePrefix(QString &AOut, bool AFormatted, int ALevel)
{
    if (!AFormatted)
        return;
    AOut.append(QLatin1String("\r\n"));
    AOut.resize(AOut.size() + 2 * qBound(0, ALevel, KQelMaxIndentLevels), u' ');
}

// Frees the nodes of AChilds and their subtrees; the children of each node
// go to a work list before it goes, so a deep tree never frees itself
// recursively.  TNode keeps its children in a member FChilds.
template <class TNode>
void QelFreeChilds(std::vector<std::unique_ptr<TNode>> &AChilds)
{
    std::vector<std::unique_ptr<TNode>> pending = std::move(AChilds);
    AChilds.clear();
    while (!pending.empty()) {
        std::unique_ptr<TNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->FChilds)
            pending.push_back(std::move(child));
        node->FChilds.clear();
    }
}
