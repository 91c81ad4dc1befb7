// This file contains the in-memory loader views (see uMemoryLoaderViews.h).
#include "uMemoryLoaderViews.h"

#include <functional>
#include <stdexcept>

namespace qeltest {

// The reference points into the vector, so a later AddColumn can invalidate it. Finish setting up
// one column before adding the next.
TQelLoaderColumn &MemoryLoaderGrid::AddColumn(const QString &AFieldName, TQelDataQuelle AQuelle)
{
    TQelLoaderColumn column;
    column.CellFieldName = AFieldName;
    column.CellDataQuelle = AQuelle;
    Columns.push_back(column);
    return Columns.back();
}

int MemoryLoaderGrid::AddRow(const QStringList &ATexts)
{
    auto row = std::make_unique<MemoryRow>();
    // A row gets at least one cell per column and drops no text: with 3 columns, one text gives 3
    // cells, two of them empty; with 2 columns, four texts give 4 cells.
    row->Cells.resize(std::max(size_t(ATexts.size()), Columns.size()));
    for (int i = 0; i < ATexts.size(); ++i)
        row->Cells[size_t(i)].Text = ATexts.at(i);
    // The row's address serves as its handle. It stays the same when the unique_ptr moves into
    // Rows and when Rows grows, so handles survive further rows.
    FLive.insert(row.get());
    Rows.push_back(std::move(row));
    return int(Rows.size()) - 1;
}

// Access for the test itself: it grows a short row like CellOf but doesn't call Touch, so checking
// cells after closing the grid leaves TouchesAfterClose alone.
MemoryCell &MemoryLoaderGrid::Cell(int ARow, int ACol)
{
    MemoryRow &row = Row(ARow);
    if (size_t(ACol) >= row.Cells.size())
        row.Cells.resize(size_t(ACol) + 1);
    return row.Cells[size_t(ACol)];
}

void MemoryLoaderGrid::RemoveRow(int ARow)
{
    // The address has to leave FLive while the row still exists, since the next line destroys it.
    // From then on RowExists answers false and RowOf throws for that handle.
    FLive.erase(Rows.at(size_t(ARow)).get());
    Rows.erase(Rows.begin() + ARow);
}

// Const because the const queries count as touches too, hence the cast to raise the counter.
void MemoryLoaderGrid::Touch() const
{
    if (Closed)
        ++const_cast<MemoryLoaderGrid *>(this)->TouchesAfterClose;
}

// Looks the address up in FLive before anyone dereferences it, so a handle of a removed row ends
// in an exception instead of a read of freed memory.
MemoryRow *MemoryLoaderGrid::RowOf(TQelLoaderHandle ARow) const
{
    auto *row = reinterpret_cast<MemoryRow *>(ARow);
    if (!FLive.count(row))
        throw std::logic_error("a row handle that is gone");
    return row;
}

// The common way of the cell setters: one counted touch, the handle check, then growth of the row
// up to ACol. Setters that call RowOf afterwards add no second touch, because RowOf doesn't count.
// The reference holds until the row's cells grow again.
MemoryCell &MemoryLoaderGrid::CellOf(TQelLoaderHandle ARow, int ACol)
{
    Touch();
    MemoryRow *row = RowOf(ARow);
    if (size_t(ACol) >= row->Cells.size())
        row->Cells.resize(size_t(ACol) + 1);
    return row->Cells[size_t(ACol)];
}

TQelPageSegmentType MemoryLoaderGrid::SegmentType() const
{
    Touch();
    return Type;
}

int MemoryLoaderGrid::ColumnCount() const
{
    Touch();
    return int(Columns.size());
}

TQelLoaderColumn MemoryLoaderGrid::Column(int ACol) const
{
    Touch();
    return Columns.at(size_t(ACol));
}

// Ignores case and answers the first match when names repeat, or -1 when none fits.
int MemoryLoaderGrid::FieldName2Ix(const QString &AFieldName) const
{
    Touch();
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (Columns[i].CellFieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString MemoryLoaderGrid::DataKey(int AIndex) const
{
    Touch();
    // QStringList::value answers an empty string for an index outside the list, so asking for a
    // key that isn't there is allowed.
    return DataKeys.value(AIndex);
}

int MemoryLoaderGrid::DataRowCount() const
{
    Touch();
    return int(Rows.size());
}

TQelLoaderHandle MemoryLoaderGrid::GetDataRow(int ARow)
{
    Touch();
    // Asking for a row beyond the end creates it and those before it: with 2 rows, index 4 adds
    // rows 2, 3 and 4. ARow must not be negative.
    while (int(Rows.size()) <= ARow)
        AddRow();
    return reinterpret_cast<TQelLoaderHandle>(Rows[size_t(ARow)].get());
}

bool MemoryLoaderGrid::RowExists(TQelLoaderHandle ARow) const
{
    Touch();
    // Compares addresses without dereferencing, so this may be asked about a row that is already
    // gone, where the other row calls would throw.
    return FLive.count(reinterpret_cast<const MemoryRow *>(ARow)) > 0;
}

int MemoryLoaderGrid::CellCount(TQelLoaderHandle ARow) const
{
    Touch();
    return int(RowOf(ARow)->Cells.size());
}

QString MemoryLoaderGrid::CellText(TQelLoaderHandle ARow, int ACol) const
{
    Touch();
    const MemoryRow *row = RowOf(ARow);
    // Reading beyond the row's cells gives an empty text and, unlike CellOf, leaves the row's
    // length as it is.
    return size_t(ACol) < row->Cells.size() ? row->Cells[size_t(ACol)].Text : QString();
}

TQelLoaderCellFields MemoryLoaderGrid::CellFields(TQelLoaderHandle ARow, int ACol) const
{
    Touch();
    const MemoryRow *row = RowOf(ARow);
    if (size_t(ACol) >= row->Cells.size())
        return {};
    TQelLoaderCellFields fields = row->Cells[size_t(ACol)].Fields;
    // The cell's own Type replaces the one inside Fields, so a type set through SetCellType is
    // what the loader reads back.
    fields.CellType = row->Cells[size_t(ACol)].Type;
    return fields;
}

void MemoryLoaderGrid::SetCellText(TQelLoaderHandle ARow, int ACol, const QString &AText)
{
    CellOf(ARow, ACol).Text = AText;
    ++RowOf(ARow)->TextWrites;
}

void MemoryLoaderGrid::SetCellTextChange(TQelLoaderHandle ARow, int ACol, const QString &AText,
                                         bool AAlwaysChanged, bool /*AChangeWhileLoading*/,
                                         bool /*ALookupAsText*/)
{
    MemoryCell &cell = CellOf(ARow, ACol);
    // Has to be compared before the text is overwritten. Writing "a" over "a" without
    // AAlwaysChanged sets HasChanged to false, even if an earlier write had set it.
    const bool differs = cell.Text != AText;
    cell.Text = AText;
    cell.HasChanged = AAlwaysChanged || differs;
    ++RowOf(ARow)->TextWrites;
}

void MemoryLoaderGrid::SetCellHint(TQelLoaderHandle ARow, int ACol, const QString &AHint)
{
    CellOf(ARow, ACol).Hint = AHint;
}

void MemoryLoaderGrid::SetCellInserted(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    CellOf(ARow, ACol).Inserted = AValue;
}

void MemoryLoaderGrid::SetCellReadOnly(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    CellOf(ARow, ACol).ReadOnly = AValue;
}

void MemoryLoaderGrid::SetCellType(TQelLoaderHandle ARow, int ACol, TQelPageCellType AType)
{
    CellOf(ARow, ACol).Type = AType;
}

void MemoryLoaderGrid::SetCellCommand(TQelLoaderHandle ARow, int ACol, const QString &ACommand)
{
    CellOf(ARow, ACol).Command = ACommand;
}

void MemoryLoaderGrid::SetCellHasChanged(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    CellOf(ARow, ACol).HasChanged = AValue;
}

void MemoryLoaderGrid::SetRowInserted(TQelLoaderHandle ARow, bool AValue)
{
    Touch();
    RowOf(ARow)->RowInserted = AValue;
}

void MemoryLoaderGrid::SetRowDataKeyValue(TQelLoaderHandle ARow, const QString &AValue)
{
    Touch();
    RowOf(ARow)->DataKeyValue = AValue;
}

void MemoryLoaderGrid::RecalcCells()
{
    Touch();
    Events << "recalc";
}

void MemoryLoaderGrid::Repaint()
{
    Touch();
    Events << "repaint";
}

void MemoryLoaderGrid::ResizePage()
{
    Touch();
    Events << "resize";
}

void MemoryLoaderGrid::SetHeader(const QString &AText)
{
    Touch();
    Events << "header:" + AText;
}

// --- the tree -----------------------------------------------------------

MemoryNode &MemoryNode::Add(const QString &AKey, const QString &AC1)
{
    // AC1 is both the name of the caption value and the value itself: Add("7", "name") stores
    // Data/id = "7", Additional/c1 = "name" and Data/name = "name", so RenewCaption gives "name".
    auto node = std::make_unique<MemoryNode>();
    node->Ini["Data"]["id"] = AKey;
    if (!AC1.isEmpty()) {
        node->Ini["Additional"]["c1"] = AC1;
        node->Ini["Data"][AC1] = AC1;
    }
    Children.push_back(std::move(node));
    // The node lives on the heap, so this reference and the handles made from it stay valid when
    // siblings are added.
    return *Children.back();
}

// Walks depth first, each parent before its children, and leaves Root itself out. The lambda is
// held in a std::function so that it can call itself.
std::vector<TQelLoaderHandle> MemoryLoaderTree::NodesBelowRoot() const
{
    std::vector<TQelLoaderHandle> nodes;
    std::function<void(const MemoryNode &)> walk = [&](const MemoryNode &ANode) {
        for (const auto &child : ANode.Children) {
            nodes.push_back(reinterpret_cast<TQelLoaderHandle>(child.get()));
            walk(*child);
        }
    };
    walk(Root);
    return nodes;
}

// Searches a fresh walk of the tree by address, so it can be asked about a deleted node. The calls
// below dereference the handle unchecked and need a node that exists.
bool MemoryLoaderTree::NodeExists(TQelLoaderHandle ANode) const
{
    const std::vector<TQelLoaderHandle> nodes = NodesBelowRoot();
    return std::find(nodes.begin(), nodes.end(), ANode) != nodes.end();
}

QString MemoryLoaderTree::NodeValue(TQelLoaderHandle ANode, const QString &ASection,
                                    const QString &AName) const
{
    // value() on both levels gives an empty string for an unknown section or name and adds nothing
    // to the node, whereas the setter below creates what is missing.
    return reinterpret_cast<const MemoryNode *>(ANode)->Ini.value(ASection).value(AName);
}

void MemoryLoaderTree::SetNodeValue(TQelLoaderHandle ANode, const QString &ASection,
                                    const QString &AName, const QString &AValue)
{
    reinterpret_cast<MemoryNode *>(ANode)->Ini[ASection][AName] = AValue;
}

void MemoryLoaderTree::RenewCaption(TQelLoaderHandle ANode)
{
    auto *node = reinterpret_cast<MemoryNode *>(ANode);
    QStringList parts;
    // Two steps for each part: with Additional/c1 = "name" and Data/name = "Bolt", the part is
    // "Bolt"; with c2 leading to "M8", the caption becomes "Bolt M8". A missing c1 or c2 is left
    // out, without a stray blank.
    for (const QString &c : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        const QString name = node->Ini.value("Additional").value(c);
        if (!name.isEmpty())
            parts << node->Ini.value("Data").value(name);
    }
    node->Caption = parts.join(' ');
}

} // namespace qeltest
