// This file contains the grid cache's save and restore of a grid's rows.
#include "uQelGridCache.h"

#include "uQelDataCache.h"
#include "uQelSimpleGrid.h"

// Copies a grid's data rows into a cache entry and writes them back into a grid later, both under
// the grid's own GridCache key. Saving sizes the entry to the current columns and rows before
// filling it cell by cell. Restoring walks the dimensions stored in the entry, not those of the
// grid, and matches cells purely by column and row position.
void SaveGridCache(TQelDataCache &ACache, TQelSimpleGrid &AGrid)
{
    if (AGrid.GridCache.isEmpty())
        return;
    TQelGridSegmentCache &entry = ACache.GridCacheEntry(AGrid.GridCache);
    int cols = AGrid.Columns().Count();
    int rows = AGrid.RowCount(rtData);
    entry.SetDimensions(cols, rows);
    for (int r = 0; r < rows; ++r) {
        TQelSgRow *row = AGrid.Rows(rtData, r);
        for (int c = 0; c < cols; ++c) {
            TQelSgCell *cell = row->GetCell(c);
            TQelGridSegmentCacheCell &saved = entry.GetCell(c, r);
            saved.Text = cell->Text();
            saved.DataKeyValue = cell->DataKeyValue();
            saved.DataKeyColValue = cell->DataKeyColValue();
            // The two row flags are stored again with each cell of the row, so a row without
            // columns keeps neither.
            saved.RowInserted = row->RowInserted;
            saved.HasChanged = cell->HasChanged();
            saved.Inserted = cell->Inserted();
            saved.RowHasChanged = row->HasChanged();
        }
    }
}

bool LoadGridCache(TQelDataCache &ACache, TQelSimpleGrid &AGrid)
{
    TQelGridSegmentCache *entry =
        AGrid.GridCache.isEmpty() ? nullptr : ACache.FindGridCache(AGrid.GridCache);
    if (!entry)
        return false;
    bool anyChanged = false;
    for (int r = 0; r < entry->RowCount(); ++r) {
        TQelSgRow *row = AGrid.Rows(rtData, r);
        for (int c = 0; c < entry->ColCount(); ++c) {
            const TQelGridSegmentCacheCell &saved = entry->GetCell(c, r);
            TQelSgCell *cell = row->GetCell(c);
            cell->SetPlainText(saved.Text);
            // Skipped when the saved and the current key are both empty; an empty saved key still
            // clears a filled one.
            if (!saved.DataKeyValue.isEmpty() || !cell->DataKeyValue().isEmpty())
                cell->SetDataKeyValue(saved.DataKeyValue);
            if (!saved.DataKeyColValue.isEmpty() || !cell->DataKeyColValue().isEmpty())
                cell->SetDataKeyColValue(saved.DataKeyColValue);
            cell->StoreHasChanged(saved.HasChanged);
            cell->SetInserted(saved.Inserted);
            row->RowInserted = saved.RowInserted;
            row->StoreHasChanged(saved.RowHasChanged);
            // One changed cell or row is enough to mark the whole grid.
            anyChanged = anyChanged || saved.HasChanged || saved.RowHasChanged;
        }
    }
    // The grid's flag is raised here but not lowered: restoring unchanged rows leaves it as it
    // was.
    if (anyChanged)
        AGrid.SetHasChanged(true);
    return true;
}
