// Benchmark of the tree, one line per figure with both times and the ratio:
// - painting one viewport of a tree with 100,000 visible nodes against one
//   with 1,000 (goal: at most 1.2, painting touches only the rows that fit);
// - RefreshVisibleNodes over 100,000 open nodes against a bare depth-first
//   walk of the same nodes into a std::vector (goal: at most 2);
// - building 100,000 nodes with three "Data" values each against the same
//   values in a std::vector of structs with a QString and a QHash (goal: at
//   most 3), with the bytes per node.
#include "uQelHeap.h"
#include "uQelTree.h"
#include "uBenchClock.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int CRuns = 5;
constexpr int CNodes = 100000;

double Best(const std::function<double()> &ARun)
{
    return BestOf(CRuns, ARun);
}

// ATop nodes with AChilds open children each, every node opened.
std::unique_ptr<TQelTree> OpenTree(int ATop, int AChilds)
{
    auto tree = std::make_unique<TQelTree>();
    tree->resize(300, 540);
    tree->show();
    QApplication::processEvents();
    tree->BeginUpdate();
    for (int t = 0; t < ATop; ++t) {
        TQelTreeNode *top =
            TQelTreeNode::CreateInsertItem(tree.get(), nullptr, QStringLiteral("Top %1").arg(t));
        top->SetOpened(true);
        for (int c = 0; c < AChilds; ++c)
            TQelTreeNode::CreateInsertItem(tree.get(), top, QStringLiteral("Child %1").arg(c))
                ->SetOpened(true);
    }
    tree->EndUpdate();
    return tree;
}

double PaintSeconds(TQelTree *ATree)
{
    QImage image(ATree->size(), QImage::Format_ARGB32_Premultiplied);
    const double start = ThreadSeconds();
    for (int i = 0; i < 50; ++i)
        ATree->render(&image);
    return ThreadSeconds() - start;
}

void Walk(TQelTreeNode *ANode, std::vector<TQelTreeNode *> &AList)
{
    for (int i = 0; i < ANode->ChildCount(); ++i) {
        TQelTreeNode *child = ANode->Childs(i);
        AList.push_back(child);
        if (child->Opened())
            Walk(child, AList);
    }
}

void PaintFigure()
{
    auto big = OpenTree(1000, 99);
    auto small = OpenTree(10, 99);
    big->SetSelected(big->VisibleNodes(50000));
    small->SetSelected(small->VisibleNodes(500));
    const double bigSeconds = Best([&] { return PaintSeconds(big.get()); });
    const double smallSeconds = Best([&] { return PaintSeconds(small.get()); });
    std::printf("paint one viewport (50 times): 1,000 visible nodes %.4f s   100,000 visible nodes "
                "%.4f s   "
                "ratio %.2f (goal <= 1.2)\n",
                smallSeconds, bigSeconds, bigSeconds / smallSeconds);
}

void RefreshFigure()
{
    auto tree = OpenTree(1000, 99);
    const double refresh = Best([&] {
        const double start = ThreadSeconds();
        tree->RefreshVisibleNodes();
        return ThreadSeconds() - start;
    });
    const double walk = Best([&] {
        const double start = ThreadSeconds();
        std::vector<TQelTreeNode *> list;
        Walk(tree->Root(), list);
        return ThreadSeconds() - start;
    });
    std::printf("visible list of %d open nodes: bare walk %.4f s   RefreshVisibleNodes %.4f s   "
                "ratio %.2f (goal <= 2)\n",
                tree->VisibleNodesCount(), walk, refresh, refresh / walk);
}

struct TPlainNode {
    QString Text;
    QHash<QString, QString> Data;
};

void BuildFigure()
{
    size_t nodeBytes = 0, plainBytes = 0;
    const double nodes = Best([&] {
        const size_t before = HeapBytes();
        const double start = ThreadSeconds();
        auto tree = std::make_unique<TQelTree>();
        tree->BeginUpdate();
        for (int i = 0; i < CNodes; ++i) {
            TQelTreeNode *node = TQelTreeNode::CreateInsertItem(tree.get(), nullptr, QString());
            node->Ini.WriteString(QStringLiteral("Data"), QStringLiteral("id"), QString::number(i));
            node->Ini.WriteString(QStringLiteral("Data"), QStringLiteral("krzl"),
                                  QStringLiteral("K%1").arg(i));
            node->Ini.WriteString(QStringLiteral("Data"), QStringLiteral("bez"),
                                  QStringLiteral("Name %1").arg(i));
        }
        tree->EndUpdate();
        const double seconds = ThreadSeconds() - start;
        nodeBytes = (HeapBytes() - before) / CNodes;
        return seconds;
    });
    const double plain = Best([&] {
        const size_t before = HeapBytes();
        const double start = ThreadSeconds();
        std::vector<TPlainNode> list;
        for (int i = 0; i < CNodes; ++i) {
            TPlainNode &node = list.emplace_back();
            node.Data.insert(QStringLiteral("id"), QString::number(i));
            node.Data.insert(QStringLiteral("krzl"), QStringLiteral("K%1").arg(i));
            node.Data.insert(QStringLiteral("bez"), QStringLiteral("Name %1").arg(i));
        }
        const double seconds = ThreadSeconds() - start;
        plainBytes = (HeapBytes() - before) / CNodes;
        return seconds;
    });
    std::printf("build %d nodes with three values: plain structs %.4f s (%zu bytes a node)   tree "
                "nodes %.4f s "
                "(%zu bytes a node)   ratio %.2f (goal <= 3)\n",
                CNodes, plain, plainBytes, nodes, nodeBytes, nodes / plain);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    PaintFigure();
    RefreshFigure();
    BuildFigure();
    return 0;
}
