// This file contains the code editor's "Command Wizard": TfrmCommandWizard,
// the template dialog in which the developer picks a template and types the
// new command name, and the run of the button, which expands the chosen
// template into new items of the code tree.
//
//   +-- pnlDesk (385 x 392 at scale 1, scaled by the scale bar) --------+
//   |  ListBox1 (16,24  345 x 216): the top-level template names         |
//   |                                                                    |
//   |  Label1 "Command Name"                                             |
//   |  Edit1 (16,288  345 x 22)                                          |
//   |                               [Ok] (192,336)   [Abort] (280,336)   |
//   +--------------------------------------------------------------------+
//
// "Ok" is enabled only while the selected entry's text is not empty.  The
// modal step goes through the dialog service (uQelFormsServices.h).
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQelCodeTrees;
class TQelTreeViewItem;

class TfrmCommandWizard : public QDialog {
public:
    // A dialog without owner; ACodeEditor (not owned, may be null) is the
    // window it is placed beside.
    explicit TfrmCommandWizard(QWidget *ACodeEditor);

    // Shows the dialog modally.  False when it closed other than by "Ok"
    // (both arguments unchanged).  Otherwise ANewName is Edit1's text
    // trimmed and, with a selected entry, ASelCommand its text; true only
    // with a selected entry and a new name that is not empty.
    static bool Execute(QString &ASelCommand, QString &ANewName, QWidget *ACodeEditor);

    // The dialog's start, run before it is shown: the main window's scale,
    // the place 20 px right of and below the code editor's top-left corner,
    // and the template names (database errors propagate).
    void FormShow();
    void ListBox1Change();

    QWidget *pnlDesk = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;

private:
    QWidget *FCodeEditor; // not owned
};

// "Command Wizard": the dialog beside ACodeEditor (not owned, may be null),
// then the chosen template expanded under the new name into ATrees' code
// tree (QelExpandCommandTemplate); nothing when the dialog gives no choice.
// An error of the expansion goes to AShowMessage and the items made before
// it stay; an error of the dialog's start raises.
void QelRunCommandWizard(QWidget *ACodeEditor, TQelCodeTrees &ATrees,
                         const std::function<void(const QString &AText)> &AShowMessage);
// Makes the items of template ATemplate under the new name ANewName at the
// top of ATrees' code tree and selects the first (no selection when the
// template has no row).  Database errors and a template that refers to
// itself raise; the items made before stay.
TQelTreeViewItem *QelExpandCommandTemplate(TQelCodeTrees &ATrees, const QString &ATemplate,
                                           const QString &ANewName);
