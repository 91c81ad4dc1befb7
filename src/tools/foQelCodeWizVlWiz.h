// This file contains TfrmWizVlWiz, the value-list wizard of the code
// editor's "SimpleGrid Wizard" page: here the value-list code made straight
// from the field configuration ("Create VL").
#pragma once

#include "uQelWizardCode.h"

class TfrmWizVlWiz {
public:
    // One value-list line per used field, the caption in cell 1 and the
    // field in cell 2 (a class function).
    static QString GetVlCode(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
                             const QString &AWizSql, const QString &AConName);
};
