// This file contains the pure code generation of the "SimpleGrid Wizard"
// page and its grid and value-list wizards: the statement scan, the
// captions, the grid and value-list code from the configuration rows, and
// the grid code written back from a snapshot of the preview.
//
// A configuration row is ten cells in the order of TQelWizConfigCol.  With
// the used rows (id, Id) and (user_name, User Name), no parameters, the
// statement "select * from t" and the connection "default",
// QelWizGridCode gives (every line ended by CR LF):
//
//     #grd_seg   frc=0   fcc=1   clt=ss   n=grid
//     #grd_col   f=id   c1="Id"
//     #grd_col   f=user_name   c1="User Name"
//     #sql select * from t
//     #grd_data   q=sql   t=
#pragma once

#include "uQelCsvXlsGenerator.h"
#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// The columns of the field configuration grid, read by position.
enum TQelWizConfigCol {
    wcUse,
    wcFieldName,
    wcCaption,
    wcWidth,
    wcStretch,
    wcLength,
    wcType,
    wcAlign,
    wcReadOnly,
    wcData,
    wcCount
};

// One configuration row: wcCount cells (missing cells read as empty).
using TQelWizConfigRow = QStringList;
using TQelWizConfig = std::vector<TQelWizConfigRow>;

// The parameters of a statement, one per occurrence, in text order, by the
// data layer's placeholder rule; a "{" right after a name starts its value
// up to the next "}", whatever it holds, single quotes removed.  The names
// are scanned in the statement without its value parts, the one that runs:
// ":c{Bad:Homburg} and x = :d{--'}" gives (c, Bad:Homburg) and (d, --).
std::vector<TQelGenParam> QelWizScanParams(const QString &ASql);
// The statement without its "{...}" value parts (a stray "}" dropped too).
QString QelWizStripValues(const QString &ASql);
// Whether the wizards offer a lookup list ("ld" or "ls") for a cell type
// and write it into the code: lookup and lookup text only.  This is the
// wizards' own question, narrower than QelCellHasFixedList: a lookup
// status column or cell gets no list choice and no "ld"/"ls" piece, and
// a live lookup takes its list from its live command, never from them.
bool QelWizHasLookupList(TQelPageCellType AType);
// The caption of a field: its lower-cased name with the first character
// and every character after a "_" upper-cased, the "_" a blank.
QString QelWizFieldNameToCaption(const QString &AFieldName);
// The configuration row of a result column: use, name, caption, the
// read-only mark of the first column and the sample value.
TQelWizConfigRow QelWizConfigRow(const QString &AFieldName, int AIndex, const QString &AData);
// The cell of a configuration row, empty when it has none.
QString QelWizCell(const TQelWizConfigRow &ARow, TQelWizConfigCol ACol);
// The fields as the CSV and spreadsheet generators read them.
std::vector<TQelGenField> QelWizGenFields(const TQelWizConfig &AConfig);

// Grid code from the configuration; AGridSeg ends the segment line.
QString QelWizGridCode(const TQelWizConfig &AConfig, const std::vector<TQelGenParam> &AParams,
                       const QString &AWizSql, const QString &AWizDb, const QString &AGridSeg);
// Value-list code from the configuration.
QString QelWizVlCode(const TQelWizConfig &AConfig, const std::vector<TQelGenParam> &AParams,
                     const QString &AWizSql, const QString &AConName);

// A header or footer cell of a preview column.
struct TQelWizHfCell {
    QString Text;
    QString Hint;
    QString Command;
    int ColSpan = 1;
    TQelAlignment Alignment = taLeftJustify;
    TQelPageCellType CellType = ctText;
};

// A preview column as the code from the preview reads it.
struct TQelWizColumn {
    QString FieldName;
    QString HintFieldName;
    TQelPageCellType CellType = ctText;
    QString LookupCmd; // "ld=KEY" or "ls=KEY"
    int MaxLength = 0;
    double Width = 0;
    double Stretch = 0;
    TQelAlignment Alignment = taLeftJustify;
    bool NoData = false;
    bool ReadOnly = false;
    QString CharsIgnore;
    TQelNullValueAction NullValueAction = nvNone;
    QString NullValue;
    std::vector<TQelWizHfCell> Header; // header rows 1..n
    std::vector<TQelWizHfCell> Footer; // footer rows 1..n
};

// The Grid tab's settings.
struct TQelWizSegment {
    int HeaderRowCount = 1;
    int FooterRowCount = 0;
    int FixedColumnsCount = 1;
    QString LineType = QStringLiteral("ss"); // two letters
    QString Name = QStringLiteral("grid");
    QString Caption;
    QString Buttons; // the ticked letters in the order A, I, F, X, Y, H
    bool ReadOnly = false;
};

// Grid code from the preview: the segment line, a column line per column
// with the pieces of every header and footer row it has, the statement and
// the data line (without parameter values).
QString QelWizPreviewCode(const TQelWizSegment &ASegment,
                          const std::vector<TQelWizColumn> &AColumns, const QString &AWizSql,
                          const QString &AWizDb);

// A cell of the value-list preview as the code from the preview reads it.
struct TQelWizVlCell {
    QString FieldName;
    QString Text;
    bool ReadOnly = false; // the cell, its column or its segment
    QString HintFieldName;
    int ColSpan = 1;
    TQelPageCellType CellType = ctText;
    QString LookupCmd; // "ld<n>=KEY" or "ls<n>=KEY"
    int MaxLength = 0;
    TQelAlignment Alignment = taLeftJustify;
    bool NoData = false;
    QString CharsIgnore;
    TQelNullValueAction NullValueAction = nvNone;
    QString NullValue;
};

// The VL tab's settings and the preview's columns.
struct TQelWizVlSegment {
    QString LineType = QStringLiteral("ss"); // two letters
    QString Name = QStringLiteral("vl");
    QString ColCount = QStringLiteral("2"); // as the count box shows it
    QString Caption;
    QString Buttons; // the ticked letters in the order X, Y, H
    bool ReadOnly = false;
    std::vector<std::pair<double, double>> Columns; // width and stretch
};

// Value-list code from the preview: the segment line with every column's
// width (and stretch above 0.5), a "#vl_line" per data row with the pieces
// of each of its cells, the statement and the data line without parameter
// values, naming the connection AConName unless it is empty or "default".
//
//     #vl_seg   clt=ss   n=vl   cc=2   w1=100   w2=300   wst2=300
//     #vl_line   c1="Name"   f2=name   ro2=Y
QString QelWizVlPreviewCode(const TQelWizVlSegment &ASegment,
                            const std::vector<std::vector<TQelWizVlCell>> &ARows,
                            const QString &AWizSql, const QString &AConName);
