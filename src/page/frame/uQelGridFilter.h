// This file contains the grid filter: the filter statement read once for a
// grid, and the row test each data row passes or fails.
//
// The statement is ini text with one section per filtered column, named
// by the column's section name (its caption, else the text of its cell in
// header row 0; line breaks become one blank, the name is trimmed):
//
//     [Name]
//     filter=PartCi      operator key, exact with case; empty: no filter
//     wert_1=ab          value 1
//     wert_2=            value 2 (Between and v1orv2)
//
// The column's cell type picks the comparison group; the first column
// that fails ends the test.  The cell value is the caption shown for the
// lookup kinds (QelCellShowsCombo: a key is never compared, the caption the
// user sees is) and the stored text for all others.
//
//   | operator           | text       | number       | date         | bool     |
//   |--------------------|------------|--------------|--------------|----------|
//   | Equal              | same text  | same number  | same instant | same J/N |
//   | EqualCi            | case-blind | same number  | same instant | same J/N |
//   | List, ListCi       | value 1 contains the cell | as text | fails | as text |
//   | Start, StartCi     | cell starts with value 1  | as text | fails | as text |
//   | Part, PartCi       | cell contains value 1     | as text | fails | as text |
//   | empty, notempty    | the cell value is (not) empty, in every group       |
//   | > >= < <=          | fails      | cell against value 1        | fails    |
//   | Between            | fails      | value 1 <= cell <= value 2  | fails    |
//   | v1orv2             | equals value 1 or value 2 (text, number, date)    |
//   | any other          | fails in every group                              |
//
// "Ci" variants lower-case both sides character by character; an empty
// search text is never contained.  Numbers are amounts of four decimals
// and dates date-times, both read by the value layer; in those groups a
// cell or a value 1 that does not read fails every operator but empty and
// notempty, and Between fails while value 2 does not read.  Columns of
// other types (memo, radio, colour, ...) never fail.
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <optional>
#include <vector>

class TQelSgRow;
class TQelSimpleGrid;

// One operator of the filter dialog's list: its key in the statement and
// its caption in the dialog.
struct TQelFilterOperator {
    QString Key;
    QString Caption;
};

// The operators in the dialog's order (without the empty entry).
const std::vector<TQelFilterOperator> &QelFilterOperators();

// A header text as a section name: line breaks become one blank, the text
// is trimmed.
QString QelFilterName(const QString &AText);
// The section name of column ACol: its caption, else its header row 0 text.
QString QelFilterSectionName(const TQelSimpleGrid &AGrid, int ACol);

class TQelGridFilter {
public:
    // Reads AStatement for the columns of AGrid: each column's operator and
    // values, parsed once.
    TQelGridFilter(const TQelSimpleGrid &AGrid, const QString &AStatement);

    // True when no column can fail a row.
    bool IsEmpty() const { return FTests.empty(); }
    bool RowMatchesFilter(const TQelSgRow &ARow) const;

private:
    enum TGroup { fgText, fgNumber, fgDate, fgBool };
    enum TOperator {
        opEqual,
        opEqualCi,
        opList,
        opListCi,
        opStart,
        opStartCi,
        opPart,
        opPartCi,
        opEmpty,
        opNotEmpty,
        opGreater,
        opGreaterEqual,
        opLess,
        opLessEqual,
        opBetween,
        opV1OrV2,
        opOther
    };
    // A value read as an amount (ten-thousandths) or as a date-time; empty
    // when it does not read.
    struct TValue {
        qint64 Amount = 0;
        double DateTime = 0;
    };
    using TReading = std::optional<TValue>;
    struct TColumnTest {
        int Col = 0;
        TGroup Group = fgText;
        TOperator Operator = opOther;
        bool Caption = false; // compare the cell's caption
        QString Value1, Value2;
        QString Lower1; // value 1 lower-cased
        TReading Reading1, Reading2;
        bool Bool1 = false;
    };

    static std::optional<TGroup> GroupOf(TQelPageCellType AType);
    static TOperator OperatorOf(const QString &AKey);
    static TReading Read(TGroup AGroup, const QString &AText);
    // Negative, 0 or positive as A lies before, on or after B.
    static int Compare(TGroup AGroup, const TValue &A, const TValue &B);
    static bool TextPasses(const TColumnTest &ATest, const QString &ACell);
    static bool ReadingPasses(const TColumnTest &ATest, const QString &ACell);
    static bool BoolPasses(const TColumnTest &ATest, const QString &ACell);
    static bool Passes(const TColumnTest &ATest, const QString &ACell);

    std::vector<TColumnTest> FTests; // left to right
};
