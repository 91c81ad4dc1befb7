// This file contains the form builder's notice box (see uQelFrmNoticeBox.h).
#include "uQelFrmNoticeBox.h"

#include "foQelDialog.h"

void TQelFrmNoticeBox::ShowNotice(const QString &ATitle, const QString &AText)
{
    TfrmQelDialog::ShowMessage(ATitle, AText);
}
