// This file contains TQelDatasetFieldSource, the current row of an open
// record set as Fields2IniData of the interpreter reads it: a field name
// (without regard to case) gives the field's text, NULL the empty text.
// Field positions are looked up once per name.
#pragma once

#include "uQelCustomInterpreter.h"
#include "uQelDataset.h"

#include <QHash>

class TQelDatasetFieldSource : public IQelFieldSource {
public:
    explicit TQelDatasetFieldSource(const TQelDataset &ADataset) : FDataset(ADataset) {}
    // False when the record set has no such field or its cursor is past
    // the end.
    bool FieldValue(const QString &AName, const QString &, QString &AValue) const override
    {
        auto found = FIndexes.constFind(AName);
        if (found == FIndexes.constEnd())
            found = FIndexes.insert(AName, FDataset.FieldIndex(AName));
        if (*found < 0 || FDataset.Eof())
            return false;
        AValue = FDataset.AsString(*found);
        return true;
    }

private:
    const TQelDataset &FDataset;
    mutable QHash<QString, int> FIndexes; // field name as asked -> position
};
