// This file contains the columns of a diagram.  Column 0 is the x column:
// its field gives the x value of a row and its type decides whether the x
// axis is a date axis; its caption, colour and opacity are not drawn.
// Columns 1 to n-1 are the series, drawn and listed in the legend in this
// order.
//
//     #dia_col f=day y=date                 column 0: the x values, dates
//     #dia_col f=amount c=Amount cl=red     column 1: a series
//
// A column keeps the whole parameter text of the line that defined it
// (ParamLine) and, for a grid source, the index of its source column
// (ColIx, -1 until a load sets it).
#pragma once

#include "uQelColors.h"
#include "uQelPageParents.h"
#include "uQelTypes.h"

#include <QString>
#include <memory>
#include <vector>

class TQelDiaColumn {
public:
    // A column of the collection AParents.DiaColumns (its record copied,
    // DiaColumn set to the column itself).
    explicit TQelDiaColumn(const TQelPageParents &AParents);
    TQelDiaColumn(const TQelDiaColumn &) = delete;
    TQelDiaColumn &operator=(const TQelDiaColumn &) = delete;

    TQelPageParents Parents;
    QString Caption;   // the legend text of a series
    QString FieldName; // field of the query; for a grid also a column number
    // Fill colour of bars, stroke colour of lines and of the legend box.
    TAlphaColor Color = 0;
    QString ParamLine; // the line's whole parameter text
    qint32 ColIx = -1; // source column in a source grid
    TQelDiaColumnType ColumnType = dtString;
    float Alpha = 1; // opacity of the series' bars and lines, 0 to 1
};

class TQelDiaColumns {
public:
    // The columns of the diagram AParents.Dia (its record copied,
    // DiaColumns set to the collection).
    explicit TQelDiaColumns(const TQelPageParents &AParents);
    ~TQelDiaColumns();
    TQelDiaColumns(const TQelDiaColumns &) = delete;
    TQelDiaColumns &operator=(const TQelDiaColumns &) = delete;

    TQelPageParents Parents;
    int Count() const { return int(FItems.size()); }
    // The column at AIndex; an index outside the collection is an error.
    TQelDiaColumn *Items(int AIndex) const;
    // Appends a new column.
    TQelDiaColumn *Add();
    // Appends a new column with the three values.
    TQelDiaColumn *AddColumn(const QString &AFieldName, const QString &ACaption,
                             TAlphaColor AColor);
    // A new column at AIndex (0 to Count).
    TQelDiaColumn *Insert(int AIndex);
    // Without AItem a new column is appended (AIndex does not count);
    // otherwise AItem, a column of this or another collection, moves to
    // AIndex of this one (the end for an index below 0) and takes this
    // collection's record.  An index outside the collection is an error.
    TQelDiaColumn *AddItem(TQelDiaColumn *AItem, int AIndex);

private:
    // Takes the column out of the collection it belongs to; its owner.
    static std::unique_ptr<TQelDiaColumn> Extract(TQelDiaColumn &AItem);
    void Adopt(TQelDiaColumn &AItem);

    std::vector<std::unique_ptr<TQelDiaColumn>> FItems; // owned
};
