#include "uQelCodeDiff.h"

#include <QHash>
#include <algorithm>

namespace {

// The positions of every line of one side, ascending.
class TLineIndex {
public:
    explicit TLineIndex(const QStringList &ALines)
    {
        for (int i = 0; i < ALines.size(); ++i)
            FPositions[ALines[i]].push_back(i);
    }
    // The first position at or after AFrom holding ALine; -1 when none.
    int NextAt(const QString &ALine, int AFrom) const
    {
        const auto it = FPositions.constFind(ALine);
        if (it == FPositions.constEnd())
            return -1;
        const auto pos = std::lower_bound(it->begin(), it->end(), AFrom);
        return pos == it->end() ? -1 : *pos;
    }

private:
    QHash<QString, std::vector<int>> FPositions;
};

// The next equal pair of one search, kept while it stays the answer: a
// search from (from, other) with from <= the pair's own position and other
// <= the pair's other position finds the same pair (nothing before it
// matched with fewer candidates), and "none" stays none further on.
struct TPairSearch {
    const QStringList *Lines = nullptr; // the side searched first
    const TLineIndex *Other = nullptr;  // the index of the other side
    bool Known = false;
    bool Found = false;
    int Own = 0, OtherPos = 0;

    void Update(int AFrom, int AOtherFrom)
    {
        if (Known && (!Found || (AFrom <= Own && AOtherFrom <= OtherPos)))
            return;
        Known = true;
        Found = false;
        for (int k = AFrom; k < Lines->size(); ++k) {
            const int other = Other->NextAt((*Lines)[k], AOtherFrom);
            if (other >= 0) {
                Found = true;
                Own = k;
                OtherPos = other;
                return;
            }
        }
    }
};

} // namespace

std::vector<TQelDiffRow> QelDiffCode(const QStringList &ASource, const QStringList &ADest)
{
    const TLineIndex sourceIndex(ASource), destIndex(ADest);
    TPairSearch sourceFirst{&ASource, &destIndex};
    TPairSearch destFirst{&ADest, &sourceIndex};
    std::vector<TQelDiffRow> rows;
    const int sourceCount = int(ASource.size()), destCount = int(ADest.size());
    int i = 0, j = 0;
    while (i < sourceCount || j < destCount) {
        if (i < sourceCount && j < destCount && ASource[i] == ADest[j]) {
            rows.push_back({i + 1, j + 1, ASource[i]});
            ++i;
            ++j;
            continue;
        }
        sourceFirst.Update(i, j);
        destFirst.Update(j, i);
        int endSource = sourceCount, endDest = destCount;
        const int d1 = (sourceFirst.Own - i) + (sourceFirst.OtherPos - j);
        const int d2 = (destFirst.OtherPos - i) + (destFirst.Own - j);
        if (sourceFirst.Found && (!destFirst.Found || d1 <= d2)) {
            endSource = sourceFirst.Own;
            endDest = sourceFirst.OtherPos;
        } else if (destFirst.Found) {
            endSource = destFirst.OtherPos;
            endDest = destFirst.Own;
        }
        for (; i < endSource; ++i)
            rows.push_back({i + 1, 0, ASource[i]});
        for (; j < endDest; ++j)
            rows.push_back({0, j + 1, ADest[j]});
    }
    return rows;
}

QStringList QelCodeLines(const QString &ACode)
{
    if (ACode.isEmpty())
        return {};
    QString text = ACode;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}
