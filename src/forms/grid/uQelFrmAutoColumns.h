// This file contains the automatic columns of a grid: a grid segment whose
// definition has no "#grd_col" line takes its columns from the record set
// its table, sql or add load opened, as "acy" of the data line says:
//
//   | acy              | columns                                          |
//   |------------------|--------------------------------------------------|
//   | standard (none)  | one per field, in field order                    |
//   | history, hist    | "qel_datechg" Date, "qel_shortname" User,        |
//   |                  | "progchg" Program; then the fields but the change |
//   |                  | fields and those the "NoShowList" answer names    |
//   | anything else    | none                                             |
//
// A field column is read-only, named, captioned and hinted by the
// lower-cased field name.  Text fields are 9 points per character of their
// declared size wide (a field without one counts as size 0), at least 40;
// above 120 the rest is stretch.  Other fields are 80 wide.
#pragma once

class TQelDataset;
class TQelFrmModule;
class TQelSimpleGrid;

class TQelFrmAutoColumns {
public:
    // Nothing when AGrid has a column already.
    static void AutoColumns(TQelFrmModule &AModule, TQelSimpleGrid &AGrid,
                            const TQelDataset &ADataSet);
};
