// This file contains TfrmQelDbDebug, the modal window in which a developer
// sees, and confirms or skips, a statement, query or upsert before the data
// module sends it, while the matching check box of the debug column is
// ticked. The callers fill it; it keeps only its layout and its position
// (section "Debug DB", restored at its first showing).
#pragma once

#include "uQelToolWindow.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TfrmQelDbDebug : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmQelDbDebug(QWidget *AParent = nullptr);

    // Shows ATextto confirm with the check box ACheckText ticked; true when
    // the developer chose "Execute". AChecked gets the box's final state.
    bool Confirm(const QString &ACheckText, const QString &AText, bool &AChecked);
    // The same for a web answer that is neither JSON nor XML: AText is added
    // below the lines the memo shows already.
    bool ConfirmAppended(const QString &ACheckText, const QString &AText, bool &AChecked);

    QPlainTextEdit *memLog = nullptr;
    QCheckBox *cbLog = nullptr;
    QPushButton *btnExec = nullptr;
    QPushButton *btnSkip = nullptr;

private:
    bool ShowModal(const QString &ACheckText, bool &AChecked);

    bool FPosAusIni = false; // the position has been restored
};
