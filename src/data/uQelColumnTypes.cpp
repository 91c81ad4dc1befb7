// This file contains the column-type cache (see uQelColumnTypes.h).
#include "uQelColumnTypes.h"

const TQelColumnTypeList *TQelColumnTypes::Find(const QString &ATable) const
{
    const auto it = FTables.find(ATable.toLower());
    return it == FTables.end() ? nullptr : &it->second;
}

const TQelColumnTypeList &TQelColumnTypes::Store(const QString &ATable, const TQelDataset &AFields)
{
    TQelColumnTypeList list;
    for (int i = 0; i < AFields.FieldCount(); ++i) {
        const TQelField &f = AFields.Field(i);
        list.append({f.Name.toLower(), QelColumnLetter(f.Kind)});
    }
    return FTables[ATable.toLower()] = list;
}

QChar TQelColumnTypes::Letter(const TQelColumnTypeList &AList, const QString &AColumn)
{
    const QString name = AColumn.toLower();
    for (const auto &col : AList) {
        if (col.first == name)
            return col.second;
    }
    return u'S';
}
