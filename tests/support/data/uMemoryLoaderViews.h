// This file contains in-memory grids and trees as the background loaders
// see them (uQelDataServices.h), for the loader tests: plain rows of plain
// cells, every write counted, and a closed flag that counts any later
// touch (a page closed during a load must not be touched again).
#pragma once

#include "uQelDataServices.h"

#include <QMap>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

namespace qeltest {

struct MemoryCell {
    QString Text, Hint, Command;
    bool Inserted = false, ReadOnly = false, HasChanged = false;
    TQelPageCellType Type = ctText;
    TQelLoaderCellFields Fields;
};

struct MemoryRow {
    std::vector<MemoryCell> Cells;
    bool RowInserted = false;
    QString DataKeyValue;
    int TextWrites = 0; // SetCellText and SetCellTextChange calls on the row
};

class MemoryLoaderGrid : public IQelLoaderGrid {
public:
    explicit MemoryLoaderGrid(TQelPageSegmentType AType = stGrid) : Type(AType) {}

    // Adds a column with its field name and data source.
    TQelLoaderColumn &AddColumn(const QString &AFieldName, TQelDataQuelle AQuelle = dqThread);
    // Adds a data row with these cell texts; its index.
    int AddRow(const QStringList &ATexts = {});
    MemoryRow &Row(int ARow) { return *Rows.at(size_t(ARow)); }
    MemoryCell &Cell(int ARow, int ACol);
    QString Text(int ARow, int ACol) { return Cell(ARow, ACol).Text; }
    void RemoveRow(int ARow);

    TQelPageSegmentType Type;
    std::vector<TQelLoaderColumn> Columns;
    QStringList DataKeys;
    std::vector<std::unique_ptr<MemoryRow>> Rows;
    QStringList Events;  // "repaint", "recalc", "resize", "header:<text>", in order
    bool Closed = false; // the page was closed
    int TouchesAfterClose = 0;

    TQelPageSegmentType SegmentType() const override;
    int ColumnCount() const override;
    TQelLoaderColumn Column(int ACol) const override;
    int FieldName2Ix(const QString &AFieldName) const override;
    QString DataKey(int AIndex) const override;
    int DataRowCount() const override;
    TQelLoaderHandle GetDataRow(int ARow) override;
    bool RowExists(TQelLoaderHandle ARow) const override;
    int CellCount(TQelLoaderHandle ARow) const override;
    QString CellText(TQelLoaderHandle ARow, int ACol) const override;
    TQelLoaderCellFields CellFields(TQelLoaderHandle ARow, int ACol) const override;
    void SetCellText(TQelLoaderHandle ARow, int ACol, const QString &AText) override;
    void SetCellTextChange(TQelLoaderHandle ARow, int ACol, const QString &AText,
                           bool AAlwaysChanged, bool AChangeWhileLoading,
                           bool ALookupAsText) override;
    void SetCellHint(TQelLoaderHandle ARow, int ACol, const QString &AHint) override;
    void SetCellInserted(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetCellReadOnly(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetCellType(TQelLoaderHandle ARow, int ACol, TQelPageCellType AType) override;
    void SetCellCommand(TQelLoaderHandle ARow, int ACol, const QString &ACommand) override;
    void SetCellHasChanged(TQelLoaderHandle ARow, int ACol, bool AValue) override;
    void SetRowInserted(TQelLoaderHandle ARow, bool AValue) override;
    void SetRowDataKeyValue(TQelLoaderHandle ARow, const QString &AValue) override;
    void RecalcCells() override;
    void Repaint() override;
    void ResizePage() override;
    void SetHeader(const QString &AText) override;

private:
    void Touch() const;
    MemoryRow *RowOf(TQelLoaderHandle ARow) const;
    MemoryCell &CellOf(TQelLoaderHandle ARow, int ACol);
    std::set<const MemoryRow *> FLive;
};

struct MemoryNode {
    QMap<QString, QMap<QString, QString>> Ini; // section -> name -> value
    QString Caption;
    std::vector<std::unique_ptr<MemoryNode>> Children;
    MemoryNode &Add(const QString &AKey, const QString &AC1 = QString());
};

// The tree below Root; a node's caption is its "Data" values under the
// names of "Additional" c1 and c2, joined by a blank.
class MemoryLoaderTree : public IQelLoaderTree {
public:
    MemoryNode Root;
    int Repaints = 0;

    std::vector<TQelLoaderHandle> NodesBelowRoot() const override;
    bool NodeExists(TQelLoaderHandle ANode) const override;
    QString NodeValue(TQelLoaderHandle ANode, const QString &ASection,
                      const QString &AName) const override;
    void SetNodeValue(TQelLoaderHandle ANode, const QString &ASection, const QString &AName,
                      const QString &AValue) override;
    void RenewCaption(TQelLoaderHandle ANode) override;
    void Repaint() override { ++Repaints; }
};

} // namespace qeltest
