// This file contains TQelFrmNoticeBox, the form builder's message box as
// the data layer's notice service (a loader's error box, for one): the
// title and the text in the program's message dialog, which goes through
// the dialog service like every modal step.
#pragma once

#include "uQelDataServices.h"

class TQelFrmNoticeBox : public IQelNoticeService {
public:
    void ShowNotice(const QString &ATitle, const QString &AText) override;
};
