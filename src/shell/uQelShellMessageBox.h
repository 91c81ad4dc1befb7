// This file contains TQelShellMessageBox, the program's modal message box as
// the interpreter's message box service (IQelMessageBoxService): every error
// shown to the user reaches it through QelShowErrorMessage.  The main
// program registers one for its whole run, the main window's bridge one
// while the window lives.
#pragma once

#include "uQelInterpreterServices.h"

class TQelShellMessageBox : public IQelMessageBoxService {
public:
    // A modal box with an OK button over the main window (when there is
    // one), titled with the program's name; returns when it is closed.
    void ShowError(const QString &AText) override;
};
