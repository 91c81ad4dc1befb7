// This file contains TfrmQelToolsPage, the "Tools" page of the code editor:
// five groups of small tools in a vertical scroll box.  The tools are the
// pure functions of uQelTextTools.h (and the data module's column
// conversion); the page reads its controls, calls one and shows the result.
//
//   +-- scroll box ------------------------------------------------------+
//   | Hash:              [source] [algorithm v] [Go] [result, read-only] |
//   | DB Column Convert: Indexfieldname, Columnname, Tablename,          |
//   |                    [conversion v] [Go]                             |
//   | Create GUID:       [Go] [result] [x] Copy to clipboard             |
//   | Encrypt:           [source ***] [key 111..999] [Go] [result]       |
//   |                    Decrypt...  [x] Copy to clipboard               |
//   |                    [Create Unit to Clipboard]                      |
//   | Basic Auth Header: [Username] [Password ***] [Go] [Authorization]  |
//   |                    [x] In QEL Field-Format  [x] Copy to clipboard  |
//   +--------------------------------------------------------------------+
//
// The secrets typed here (the Encrypt source, the password) echo as
// passwords; the check label says only whether the enciphered value
// deciphers to the source again.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmQelToolsPage : public QWidget {
public:
    explicit TfrmQelToolsPage(QWidget *AParent);

    void btnHashGoClick();
    void btnColumnConvertGoClick();
    void btnCreateGuidClick();
    void btnCryptGoClick();
    void btnCryptCreateUnitClick();
    void btnBasicAuthGoClick();

    // The controls (all owned by the page through Qt parents).
    QLineEdit *edtHashSource = nullptr;
    QComboBox *cmbHash = nullptr;
    QPushButton *btnHashGo = nullptr;
    QLineEdit *edtHashResult = nullptr;
    QLineEdit *edtColumnConvertIndex = nullptr;
    QLineEdit *edtColumnConvertColumn = nullptr;
    QLineEdit *edtColumnConvertTable = nullptr;
    QComboBox *cmbColumnConvert = nullptr;
    QPushButton *btnColumnConvertGo = nullptr;
    QPushButton *btnCreateGuid = nullptr;
    QLineEdit *edtGuid = nullptr;
    QCheckBox *cbGuidClipboard = nullptr;
    QLineEdit *edtCryptSource = nullptr;
    QSpinBox *spnCryptKey = nullptr;
    QPushButton *btnCryptGo = nullptr;
    QLineEdit *edtCryptResult = nullptr;
    QLabel *lblCryptCheck = nullptr;
    QCheckBox *cbCryptClipboard = nullptr;
    QPushButton *btnCryptCreateUnit = nullptr;
    QLineEdit *edtBasicAuthUser = nullptr;
    QLineEdit *edtBasicAuthPassword = nullptr;
    QPushButton *btnBasicAuthGo = nullptr;
    QLineEdit *edtBasicAuthResult = nullptr; // "Authorization"
    QCheckBox *cbBasicAuthQelField = nullptr;
    QCheckBox *cbBasicAuthClipboard = nullptr;

private:
    QGroupBox *CreateHashGroup();
    QGroupBox *CreateColumnConvertGroup();
    QGroupBox *CreateGuidGroup();
    QGroupBox *CreateCryptGroup();
    QGroupBox *CreateBasicAuthGroup();
};
