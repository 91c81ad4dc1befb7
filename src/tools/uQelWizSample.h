// This file contains the sample run of the grid code generator page: the
// statement as the named query "command" on a connection, its parameters
// bound by name, and at most a few rows read as text.
#pragma once

#include "uQelCsvXlsGenerator.h"
#include "uQelFieldTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TQelWizSample {
    std::vector<TQelField> Fields;
    std::vector<QStringList> Rows; // every field as text
};

// The rows the sample grid shows at most.
constexpr int CQelWizSampleRows = 42;

// Runs ASql on the connection AConName with every parameter bound by name,
// in order; reads at most AMaxRows rows from the data layer.  Raises with
// the data layer's error (an unknown connection or parameter, SQL errors).
TQelWizSample QelWizOpenSample(const QString &AConName, const QString &ASql,
                               const std::vector<TQelGenParam> &AParams,
                               int AMaxRows = CQelWizSampleRows);
// The width of a sample column: the header text's width + 10, raised to
// 7 times the size (at most 40) of a character field whose size is known.
int QelWizSampleWidth(int AHeaderTextWidth, const TQelField &AField);
