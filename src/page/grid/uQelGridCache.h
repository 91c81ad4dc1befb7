// This file contains the grid cache's two operations on a grid: keeping its
// data rows under the grid's cache key and restoring them.
#pragma once

class TQelDataCache;
class TQelSimpleGrid;

// Stores every data cell's text, keys and changed flags and its row's
// inserted and changed flags under AGrid.GridCache; nothing without a key.
void SaveGridCache(TQelDataCache &ACache, TQelSimpleGrid &AGrid);
// Restores the rows saved under AGrid.GridCache through the plain setters;
// false for an empty key or one never saved.
bool LoadGridCache(TQelDataCache &ACache, TQelSimpleGrid &AGrid);
