// This file contains the value-list wizard (see foQelCodeWizVlWiz.h).
#include "foQelCodeWizVlWiz.h"

QString TfrmWizVlWiz::GetVlCode(const TQelWizConfig &AGrid,
                                const std::vector<TQelGenParam> &AParams, const QString &AWizSql,
                                const QString &AConName)
{
    return QelWizVlCode(AGrid, AParams, AWizSql, AConName);
}
