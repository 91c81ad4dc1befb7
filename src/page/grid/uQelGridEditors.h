// This file contains TQelGridEditors, the inline editors of a grid widget:
// an edit box (TQelEdit) and a lookup combo (TQelComboBox), hidden children
// of the grid laid over the painted rectangle of the edited cell.
//
//   | editor key (edit box)  | press                   | release (no repeat)  |
//   |------------------------|-------------------------|----------------------|
//   | Tab, Shift+Tab         | commit, next/prior cell | -                    |
//   | Enter                  | swallowed               | commit, row down (not|
//   |                        |                         | the opening Enter)   |
//   | Esc                    | swallowed               | close without saving |
//   | Ctrl+Up/Down/plus/minus| swallowed               | commit, column fill  |
//   | printable character    | ignored/allowed chars   | -                    |
//
// A commit runs BeforeEdit, the six/eight-digit date completion, the cell's
// SetTextChange and AfterEdit.  A value the cell refuses keeps the editor
// open with the typed text and the message at the cell; the cell keeps its
// old value.  The combo commits when its popup closes, and only an item the
// user picked.  Focus leaving for a widget outside the grid commits.
#pragma once

#include "uQelTypes.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QLabel;
class TQelEdit;
class TQelComboBox;
class TQelGridCombo;
class TQelSgCell;
class TQelSimpleGridWidget;

class TQelGridEditors : public QObject {
public:
    explicit TQelGridEditors(TQelSimpleGridWidget &AGrid);
    ~TQelGridEditors() override;

    TQelClientEditComp Visible() const { return FVisible; }
    TQelEdit *Edit() const { return FEdit; }
    TQelComboBox *Combo() const;
    // The message of the last refused value; empty when none shows.
    QString Message() const;
    // Opens the editor over the selected cell; with ATyped the text is
    // AChar and the caret follows it.
    void ShowEdit(bool ATyped, const QString &AChar = QString());
    // Closes the open editor; false when the cell refused the text (the
    // editor stays open then).  An error of the edit's commands closes it
    // and goes on to the caller.
    bool HideEdit(bool ASave);
    // The editor over its cell again (scroll, layout); a cell no longer
    // painted commits.
    void FollowCell();
    // The editor key filter on one character: false when it is dropped.
    // Before the editor opens (AOpen false) a date letter goes into ACell.
    bool FilterChar(QChar AChar, TQelPageCellType AType, TQelSgCell *ACell, bool AOpen);
    bool EditByReturn = false;

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    bool EditKeyPress(QKeyEvent *AEvent);
    bool EditKeyRelease(QKeyEvent *AEvent);
    void ComboClosed();
    // A pick on its way into the combo's list; true when it was used here.
    bool ComboPickSeen(QEvent *AEvent);
    void FocusChanged(QWidget *AOld, QWidget *ANew);
    QString NewText();
    bool Commit();
    // Hides the editors and shows the grid again (the text is dealt with).
    void Close();
    void ShowMessage(const QString &AText);
    void PlaceOver(QWidget *AEditor);

    TQelSimpleGridWidget &FGrid;
    TQelEdit *FEdit;       // child of the grid
    TQelGridCombo *FCombo; // child of the grid
    QLabel *FMessage;      // child of the grid
    TQelClientEditComp FVisible = ecNone;
    int FEditRow = -1;
    int FEditCol = -1;
    TQelSgCell *FEditCell = nullptr; // not owned; valid while FVisible
    bool FEditReadOnly = false;
    bool FComboPicked = false;
    bool FInHide = false;
    bool FCancelRequested = false;
    QString FCharsIgnore, FCharsAllowed;
    TQelPageCellType FEditCellType = ctText;
};
