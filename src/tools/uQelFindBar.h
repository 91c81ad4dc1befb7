// This file contains TQelFindBar, the find and replace bar below the code
// memo, and the keys that open it:
//
//   Ctrl+F  find (the selection, when there is one, becomes the text)
//   F3 / Shift+F3  next / previous match (wrapping around)
//   Ctrl+H  find and replace; "Replace all" is one undo step
//   Ctrl+G  go to line
//   Escape  closes the bar, back to the memo
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TQelFindBar : public QWidget {
public:
    // A hidden bar for AMemo; AKeys is the widget whose children get the keys.
    TQelFindBar(QPlainTextEdit *AMemo, QWidget *AKeys, QWidget *AParent);

    void ShowFind();
    void ShowReplace();
    void ShowGoTo();
    // The next (or previous) match of the find text, selected; false when
    // there is none.
    bool FindNext(bool ABackward = false);
    // Replaces the selected match and finds the next one.
    void ReplaceOne();
    // Every match replaced in one undo step; the count.
    int ReplaceAll();
    // Goes to the line of the line edit.
    void GoToLine();

    QLineEdit *edtFind = nullptr;    // owned by the bar
    QLineEdit *edtReplace = nullptr; // owned by the bar
    QLineEdit *edtLine = nullptr;    // owned by the bar
    QCheckBox *cbMatchCase = nullptr;
    QLabel *lblStatus = nullptr;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void ShowRow(bool AReplace, bool AGoTo);
    bool Matches(const QString &ASelected) const;

    QPlainTextEdit *FMemo; // not owned
    QWidget *FReplaceRow = nullptr;
    QWidget *FFindRow = nullptr;
    QWidget *FLineRow = nullptr;
};
