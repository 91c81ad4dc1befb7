// This file contains what the routines of "#save" share about the rows
// they visit (see uQelFrmSaveRows.h).
#include "uQelFrmSaveRows.h"

#include "uQelFrmModule.h"
#include "uQelInterpreter.h"

QString TQelFrmSaveRows::RowOfTable(int ARow, const QString &ATable)
{
    return QStringLiteral("row %1 of table %2").arg(ARow).arg(ATable);
}

void TQelFrmSaveRows::LogNotSaved(TQelFrmModule &AModule, const QString &AWhat,
                                  const QString &AReason)
{
    AModule.Inter()->DoLog(QStringLiteral("W"),
                           QStringLiteral("#save: %1 not saved: %2").arg(AWhat, AReason));
}
