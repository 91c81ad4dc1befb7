/*
 * Keeps a tree of nodes, each with its own section and key values (Ini), and paints the opened
 * part of it as rows of equal height. RefreshVisibleNodes flattens the opened nodes into FVisible,
 * and painting, clicks, arrow keys and scrolling find their node there by index. Delete and
 * ClearChilds report to NodesFreed, which empties and rebuilds that list, while the selection is
 * held by a handle that turns null with its node. Adding a node does not rebuild the list, so a
 * caller refreshes afterwards or encloses the changes in BeginUpdate and EndUpdate.
 */
#include "uQelTree.h"

#include "uQelAlignLayout.h"
#include "uQelError.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Sections of a node's Ini: Data has the current field values, DB the values DbCancel copies back,
// Additional the settings such as caption columns and commands.
const QString CData = QStringLiteral("Data");
const QString CDB = QStringLiteral("DB");
const QString CAdditional = QStringLiteral("Additional");

// Nearest whole number, ties to even.
int RoundEven(double AValue)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(AValue));
}

QColor ToColor(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

// The panel the rows are painted on; its events are the tree's.
class TQelTreeDesk : public QWidget {
public:
    explicit TQelTreeDesk(TQelTree *ATree) : QWidget(ATree), FTree(ATree) {}

protected:
    void paintEvent(QPaintEvent *) override { FTree->PaintDesk(this); }
    // The position is in pixels of the desk; DeskMouseDown converts it to design units.
    void mousePressEvent(QMouseEvent *AEvent) override { FTree->DeskMouseDown(AEvent->position()); }

private:
    TQelTree *FTree;
};

} // namespace

TQelTreeNodeHandle::TQelTreeNodeHandle(const TQelTreeNode *ANode)
{
    if (!ANode)
        return;
    // The shared cell is made with the first handle and then used by all handles of this node. The
    // node owns it and handles refer to it weakly, so a handle never keeps a node alive.
    if (!ANode->FAlive)
        ANode->FAlive = std::make_shared<TQelTreeNode *>(const_cast<TQelTreeNode *>(ANode));
    FAlive = ANode->FAlive;
}

TQelTreeNode *TQelTreeNodeHandle::Get() const
{
    // Null comes from either of two states: the cell is gone with its node, or the node's
    // destructor has already emptied it.
    const auto alive = FAlive.lock();
    return alive ? *alive : nullptr;
}

// ---------------------------------------------------------------- node

TQelTreeNode::TQelTreeNode(TQelTree *ATree, TQelTreeNode *AParent)
    : FTree(ATree), FParent(AParent), FLevel(AParent ? AParent->FLevel + 1 : -1)
{
    // The root has level -1 and never gets a row, so its children are at level 0 and start at the
    // left edge.
    FOpened = AParent == nullptr; // the root is always open
}

TQelTreeNode::~TQelTreeNode()
{
    // Emptied before the members are destroyed, so that a handle asked while the subtree is being
    // freed already gives null.
    if (FAlive)
        *FAlive = nullptr;
    // The subtree goes with the vector; the tree hears of it from whoever
    // started the freeing.
}

TQelTreeNode *TQelTreeNode::CreateInsertItem(TQelTree *AOwner, TQelTreeNode *AParent,
                                             const QString &ACaption)
{
    TQelTreeNode *parent = AParent ? AParent : AOwner->Root();
    TQelTreeNode *node = parent->AddNode();
    node->Text = ACaption;
    return node;
}

TQelTreeNode *TQelTreeNode::AddNode()
{
    // Nodes are held by pointer, so their addresses stay valid when the vector grows. The new node
    // gets a row only with the next RefreshVisibleNodes.
    FChilds.push_back(std::make_unique<TQelTreeNode>(FTree, this));
    return FChilds.back().get();
}

void TQelTreeNode::Delete()
{
    // The root belongs to the tree and cannot be deleted this way.
    if (!FParent)
        return;
    auto &siblings = FParent->FChilds;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto &AChild) { return AChild.get() == this; });
    if (it == siblings.end())
        return;
    // Taken out of the list first, so that the list never holds a node
    // that is being freed.
    TQelTree *tree = FTree;
    std::unique_ptr<TQelTreeNode> self = std::move(*it);
    siblings.erase(it);
    // Frees this object; after it only locals such as tree may be used.
    self.reset();
    tree->NodesFreed();
}

void TQelTreeNode::ClearChilds()
{
    if (FChilds.empty())
        return;
    std::vector<std::unique_ptr<TQelTreeNode>> childs;
    // Moved to a local first, so that this node already counts no children while they are being
    // freed.
    childs.swap(FChilds);
    childs.clear();
    FTree->NodesFreed();
}

TQelTreeNode *TQelTreeNode::Childs(int AIndex) const
{
    // Unlike VisibleNodes, which returns null, a wrong index throws here; FindNode therefore
    // checks the range before calling.
    if (AIndex < 0 || AIndex >= ChildCount())
        throw EQelError(QStringLiteral("Tree node index %1 out of bounds (%2 children)")
                            .arg(AIndex)
                            .arg(ChildCount()));
    return FChilds[size_t(AIndex)].get();
}

int TQelTreeNode::NodeIndex() const
{
    if (!FParent)
        return -1;
    const auto &siblings = FParent->FChilds;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

QString TQelTreeNode::LookedUpPart(const QString &APart, const QString &ALd,
                                   const QString &ALs) const
{
    QString part = APart;
    if (!OnLookup)
        return part;
    // The two lookups form a chain: the result for ALd is the input for ALs. Each result starts
    // empty, so a handler that sets nothing leaves an empty part.
    if (!ALd.isEmpty()) {
        QString result;
        OnLookup(false, ALd, part, result);
        part = result;
    }
    if (!ALs.isEmpty()) {
        QString result;
        OnLookup(true, ALs, part, result);
        part = result;
    }
    return part;
}

QString TQelTreeNode::GetCaption() const
{
    // Additional names the two Data fields that form the caption. Parts "A1" and "Bolt" give "A1 -
    // Bolt"; if one is empty, the other stands alone without the dash.
    const QString column1 =
        Ini.ReadString(CAdditional, QStringLiteral("c1"), QStringLiteral("krzl"));
    const QString column2 =
        Ini.ReadString(CAdditional, QStringLiteral("c2"), QStringLiteral("bez"));
    const QString part1 =
        LookedUpPart(Ini.ReadString(CData, column1, QString()),
                     Ini.ReadString(CAdditional, QStringLiteral("ld1"), QString()),
                     Ini.ReadString(CAdditional, QStringLiteral("ls1"), QString()));
    const QString part2 =
        LookedUpPart(Ini.ReadString(CData, column2, QString()),
                     Ini.ReadString(CAdditional, QStringLiteral("ld2"), QString()),
                     Ini.ReadString(CAdditional, QStringLiteral("ls2"), QString()));
    QString caption = !part1.isEmpty() && !part2.isEmpty() ? part1 + QStringLiteral(" - ") + part2
                                                           : part1 + part2;
    // With both parts empty the present text is kept, for example the one given to
    // CreateInsertItem.
    if (caption.isEmpty())
        caption = Text;
    if (caption.contains(QLatin1Char('$')) && OnFunction)
        OnFunction(caption);
    return caption;
}

QString TQelTreeNode::GetSelectionCommand() const
{
    return Ini.ReadString(CAdditional, QStringLiteral("sel"), QString());
}

QString TQelTreeNode::GetOpenCommand() const
{
    return Ini.ReadString(CAdditional, QStringLiteral("open"), QString());
}

QString TQelTreeNode::GetTableName() const
{
    return Ini.ReadString(CAdditional, QStringLiteral("table"), QString());
}

bool TQelTreeNode::GetTreeFocus() const
{
    // A node without this setting counts as true.
    return Ini.ReadBoolJN(CAdditional, QStringLiteral("treefocus"), true);
}

QString TQelTreeNode::GetNodeValue(const QString &ASection, const QString &AName,
                                   const QString &ADefault) const
{
    if (!Ini.ValueExists(ASection, AName))
        return ADefault;
    return Ini.ReadString(ASection, AName, ADefault);
}

QString TQelTreeNode::GetNodeOrParentValue(const QString &ASection, const QString &AName,
                                           const QString &ADefault) const
{
    // Starts at this node and goes up to the root. The nearest node that has the key wins, and the
    // default is used only if none has it.
    for (const TQelTreeNode *node = this; node; node = node->FParent)
        if (node->Ini.ValueExists(ASection, AName))
            return node->Ini.ReadString(ASection, AName, ADefault);
    return ADefault;
}

bool TQelTreeNode::IsValue(const QString &AFieldName, const QString &AValue) const
{
    if (AFieldName.isEmpty())
        return false;
    // The comparison ignores case. A missing field reads as empty and therefore equals an empty
    // AValue.
    return Ini.ReadString(CData, AFieldName, QString()).compare(AValue, Qt::CaseInsensitive) == 0;
}

void TQelTreeNode::DbCancel()
{
    // With "ins" set the node is removed altogether; otherwise its stored values are restored.
    if (Ini.ReadBool(CAdditional, QStringLiteral("ins"), false)) {
        TQelTree *tree = FTree;
        // Taken before the selection moves, because only the handle can tell afterwards whether
        // this node still exists.
        const TQelTreeNodeHandle self(this);
        if (tree->Selected() == this)
            tree->SetSelected(FParent); // its handler may free this node
        if (TQelTreeNode *node = self.Get())
            node->Delete(); // rebuilds the visible list
        return;
    }
    QStringList keys;
    Ini.ReadSection(CDB, keys);
    // Only keys present in DB are written back; other fields in Data keep their current value.
    for (const QString &key : keys)
        if (!key.isEmpty())
            Ini.WriteString(CData, key, Ini.ReadString(CDB, key, QString()));
    Ini.WriteString(CAdditional, QStringLiteral("ins"), QStringLiteral("0"));
    // Has to follow the copying, since GetCaption reads the Data fields.
    Text = GetCaption();
}

void TQelTreeNode::SetOpened(bool AValue)
{
    // Set before the handler runs, so that it sees the new state through Opened.
    FOpened = AValue;
    TQelTree *tree = FTree;
    if (tree->OnOpenClose)
        tree->OnOpenClose(tree, this); // its handler may free this node
    // Rebuilt after the handler, so that children it adds to the node appear at once.
    tree->RefreshVisibleNodes();
}

// ---------------------------------------------------------------- tree

TQelTree::TQelTree(QWidget *AParent)
    : QWidget(AParent), FRoot(std::make_unique<TQelTreeNode>(this, nullptr)),
      FBar(new QScrollBar(Qt::Vertical, this)), FDesk(new TQelTreeDesk(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FDesk, 1);
    layout->addWidget(FBar);
    FBar->setRange(0, 0);
    FBar->hide();
    // Every change of the bar's value repaints the rows, whether it comes from the user or from
    // SetScrollValue.
    connect(FBar, &QScrollBar::valueChanged, this, [this] { Repaint(); });
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the desk goes to the tree, which handles the keys.
    FDesk->setFocusProxy(this);
}

TQelTree::~TQelTree()
{
    // Makes NodesFreed return at once, so that no list is built from a root that is being freed.
    FDestroying = true;
    FVisible.clear();
    FRoot.reset();
}

void TQelTree::NodesFreed()
{
    if (FDestroying)
        return;
    // The list must never point at a freed node, also while a fill runs.
    FVisible.clear();
    // Does nothing between BeginUpdate and EndUpdate; the list then stays empty until the last
    // EndUpdate.
    RefreshVisibleNodes();
}

TQelTree *TQelTree::Place(QWidget *AParent)
{
    // Aligned to fill the parent beside what the parent's aligned layout
    // already holds (the tree-page layout's button dock).
    auto *tree = new TQelTree(AParent);
    QelPlaceAligned(AParent, tree, TQelAlign::Client, QMarginsF(8, 8, 8, 8));
    return tree;
}

TQelTreeNode *TQelTree::VisibleNodes(int AIndex) const
{
    // DeskMouseDown and FindNode rely on null here for a click below the last row or a step past
    // the end.
    if (AIndex < 0 || AIndex >= VisibleNodesCount())
        return nullptr;
    return FVisible[size_t(AIndex)];
}

void TQelTree::RefreshVisibleNodes()
{
    if (FUpdateCount > 0)
        return; // the last EndUpdate rebuilds
    const size_t previous = FVisible.size();
    FVisible.clear();
    FVisible.reserve(previous);
    AppendVisible(*FRoot);
    // The number of whole rows that fit. With 10 fitting rows and 25 nodes the bar is shown and
    // its range becomes 0 to 15; if all nodes fit, the range is 0 to 0 and the bar is hidden.
    FBarViewport = int(DesignHeight(this)) / RowHeight;
    const int count = VisibleNodesCount();
    FBarShown = FBarViewport < count;
    FBarMax = FBarShown ? count : 0;
    // The position survives a rebuild as long as it is below the node count, otherwise the view
    // returns to the top. The bar limits it further: 20 becomes 15 in a range of 0 to 15.
    const int value = FBarShown && FBar->value() < count ? FBar->value() : 0;
    FBar->setRange(0, std::max(0, FBarMax - FBarViewport));
    FBar->setPageStep(std::max(1, FBarViewport));
    FBar->setValue(value);
    FBar->setVisible(FBarShown);
    Repaint();
}

void TQelTree::AppendVisible(const TQelTreeNode &ANode)
{
    // Parents come before their children. Nodes below a closed one are not reached and keep an old
    // VisibleIndex, so that index counts only for nodes in the list.
    for (const auto &child : ANode.FChilds) {
        child->VisibleIndex = int(FVisible.size());
        FVisible.push_back(child.get());
        if (child->FOpened)
            AppendVisible(*child);
    }
}

void TQelTree::BeginUpdate()
{
    ++FUpdateCount;
}

void TQelTree::EndUpdate()
{
    // Updates can be nested and only the outermost end rebuilds. A call without a matching
    // BeginUpdate is ignored.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    RefreshVisibleNodes();
}

void TQelTree::SetSelected(TQelTreeNode *AValue)
{
    // Stored before OnSelect, so that the handler already finds the new node through Selected.
    // Null clears the selection without calling the handler.
    FSelected = TQelTreeNodeHandle(AValue);
    if (AValue) {
        const TQelTreeNodeHandle selected(AValue);
        if (OnSelect && FTreeEnabled)
            OnSelect(this, AValue); // the handler may free the node
        // Asked again through the handle, because AValue may no longer be valid after the handler.
        const TQelTreeNode *node = selected.Get();
        if (node && FBarShown && FBarMax > RoundEven(DesignHeight(FBar) / RowHeight)) {
            double value = FBar->value();
            // Keeps one row visible above the node: with the view at 10, selecting row 10 scrolls
            // to 9. For row 0 this gives -1, which SetScrollValue raises to 0.
            if (value + 1 > node->VisibleIndex)
                value = node->VisibleIndex - 1;
            // Keeps the node within the upper four fifths of the view: with 10 fitting rows and
            // the view at 0, selecting row 12 scrolls to 4.
            if (node->VisibleIndex > value + 0.8 * FBarViewport)
                value = node->VisibleIndex - 0.8 * FBarViewport;
            SetScrollValue(RoundEven(value));
        }
    }
    Repaint();
}

void TQelTree::SilentTreeSelect(TQelTreeNode *ASelected)
{
    // Changes the selection only: no OnSelect, no scrolling and no repaint.
    FSelected = TQelTreeNodeHandle(ASelected);
}

bool TQelTree::FindNode(TQelTreeNode *ARef, TQelTreeFindMode AFind, TQelTreeNode *&AResult) const
{
    AResult = nullptr;
    if (!ARef)
        return false;
    switch (AFind) {
    case fmSelf:
        AResult = ARef;
        break;
    case fmNext:
    case fmPrior:
        // The root has no parent and so no siblings; the result stays null.
        if (TQelTreeNode *parent = ARef->ParentNode()) {
            const int index = ARef->NodeIndex() + (AFind == fmNext ? 1 : -1);
            if (index >= 0 && index < parent->ChildCount())
                AResult = parent->Childs(index);
        }
        break;
    case fmVisibleNext:
    case fmVisiblePrior: {
        // A node that is no longer in the list has no place in it: the next
        // one is the first visible node, the previous one none.
        const auto it = std::find(FVisible.begin(), FVisible.end(), ARef);
        const int index = it == FVisible.end() ? -1 : int(it - FVisible.begin());
        if (AFind == fmVisibleNext)
            AResult = VisibleNodes(index + 1);
        else if (index > 0)
            AResult = VisibleNodes(index - 1);
        break;
    }
    }
    return AResult != nullptr;
}

void TQelTree::SetTreeEnabled(bool AValue)
{
    // A disabled tree is painted at half opacity, ignores clicks on captions and does not call
    // OnSelect. Opening and closing and the arrow keys still work.
    FTreeEnabled = AValue;
    Repaint();
}

void TQelTree::PaintDesk(QWidget *ADesk)
{
    const TQelStyleColors &colors = QelStyleColors();
    QPainter painter(ADesk);
    painter.setRenderHint(QPainter::Antialiasing);
    QelScalePainter(painter, ADesk);
    painter.setOpacity(FTreeEnabled ? 1 : 0.5);
    // The painter is scaled, so everything below is in design units and the pixel width has to be
    // divided by the scale.
    const double width = ADesk->width() / QelScaleOf(ADesk);
    const double height = DesignHeight(ADesk);
    painter.fillRect(QRectF(-1, -1, width + 2, height + 2), ToColor(colors.BackgroundColor));
    const int rows = RoundEven(height / RowHeight);
    const int first = FBar->value();
    // One row more than the rounded count, so that a partly visible last row is painted too: a
    // height of 10.4 rows gives 10, and rows 0 to 10 are drawn.
    for (int i = 0; i <= rows && i + first < VisibleNodesCount(); ++i)
        PaintRow(painter, VisibleNodes(i + first), i, width);
}

void TQelTree::PaintRow(QPainter &APainter, const TQelTreeNode *ANode, int ARow,
                        double AWidth) const
{
    const TQelStyleColors &colors = QelStyleColors();
    // Each level is indented by one row height.
    const double left = ANode->Level() * RowHeight;
    const double top = ARow * RowHeight;
    const QRectF rect(left, top, AWidth - left, RowHeight);
    QPainterPath path;
    path.addRoundedRect(rect, 4, 4);
    APainter.fillPath(path,
                      ToColor(ANode == Selected() ? colors.Selection : colors.BackgroundColor));
    const QColor font = ToColor(colors.Text);
    // A node with an open command gets the triangle even while it has no children.
    if (ANode->ChildCount() > 0 || ANode->HasOpenCommand) {
        QPolygonF triangle;
        if (ANode->Opened())
            triangle << QPointF(left + 8.3, top + 13.7) << QPointF(left + 15, top + 7)
                     << QPointF(left + 15, top + 13.7);
        else
            triangle << QPointF(left + 9, top + 6) << QPointF(left + 9, top + 14)
                     << QPointF(left + 15, top + 10);
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(font);
        APainter.drawPolygon(triangle);
    }
    APainter.setPen(font);
    // The text starts one row height after the indent, leaving that square to the triangle;
    // DeskMouseDown draws the same line between opening and selecting.
    APainter.drawText(QRectF(left + RowHeight, top, AWidth - left - RowHeight, RowHeight),
                      Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ANode->Text);
}

void TQelTree::DeskMouseDown(QPointF APos)
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    const double factor = QelScaleOf(FDesk);
    // From pixels to design units to the row on screen; adding the bar's value gives the index in
    // FVisible.
    const int row = int(APos.y() / factor / RowHeight);
    TQelTreeNode *node = VisibleNodes(row + FBar->value());
    if (!node)
        return;
    // Everything left of the text opens or closes the node, the indent included: at level 2 that
    // is the width of three row heights.
    if (APos.x() / factor < (node->Level() + 1) * RowHeight)
        node->SetOpened(!node->Opened());
    else if (FTreeEnabled)
        SetSelected(node);
}

bool TQelTree::event(QEvent *AEvent)
{
    // Tab and Backtab would move the focus before keyPressEvent sees them.
    if (AEvent->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(AEvent));
        return true;
    }
    return QWidget::event(AEvent);
}

void TQelTree::keyPressEvent(QKeyEvent *AEvent)
{
    AEvent->accept(); // the tree swallows every key
    TQelTreeNode *selected = Selected();
    TQelTreeNode *found = nullptr;
    switch (AEvent->key()) {
    case Qt::Key_Left:
        if (selected && selected->Opened())
            selected->SetOpened(false);
        break;
    case Qt::Key_Right:
        if (selected && !selected->Opened())
            selected->SetOpened(true);
        break;
    case Qt::Key_Up:
        // Without a selection FindNode returns false, so Up and Down do nothing.
        if (FindNode(selected, fmVisiblePrior, found))
            SetSelected(found);
        break;
    case Qt::Key_Down:
        if (FindNode(selected, fmVisibleNext, found))
            SetSelected(found);
        break;
    default:
        break;
    }
}

void TQelTree::wheelEvent(QWheelEvent *AEvent)
{
    // Ignored unless the view really scrolls, so that at either end, or without a bar, the wheel
    // event goes on to the parent.
    AEvent->ignore();
    if (!FBarShown)
        return;
    const int delta = AEvent->angleDelta().y();
    const int value = FBar->value();
    if (delta < 0 && value < FBar->maximum()) {
        // One row per event, however large the delta is.
        SetScrollValue(value + 1);
        AEvent->accept();
    } else if (delta > 0 && value > FBar->minimum()) {
        SetScrollValue(value - 1);
        AEvent->accept();
    }
}

void TQelTree::SetScrollValue(int AValue)
{
    // The upper limit is the one RefreshVisibleNodes gives the bar, so callers may pass values
    // outside the range.
    FBar->setValue(std::clamp(AValue, 0, std::max(0, FBarMax - FBarViewport)));
}

void TQelTree::Repaint()
{
    // During an update no repaint is asked for; the last EndUpdate does it through
    // RefreshVisibleNodes.
    if (FUpdateCount == 0)
        FDesk->update();
}

double TQelTree::DesignHeight(const QWidget *AWidget) const
{
    // Pixels to design units: 300 pixels at a scale of 1.5 are 200.
    return AWidget->height() / QelScaleOf(AWidget);
}
