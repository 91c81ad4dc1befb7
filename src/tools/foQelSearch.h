// This file contains TfrmQelSearch, the search over the code items of the
// code editor; the editor holds two of them ("Search" and "Search2"), so
// two result lists stay side by side.
//
//   +----------------------------------------------------------------------+
//   | [edtSearch1] and [edtSearch2] [Search] [ ] Fav                        |
//   |                  [edtReplace] [Replace with] [edtReplaceWith]        |
//   | sgSearch: Name | Line | Code  (one row per found line)               |
//   +----------------------------------------------------------------------+
//
// Enter and F3 in the first term's edit search too.  A double click on a
// row shows its item on the editor's "Code" page with the caret at the
// start of the line.  The search and replace work on the editor's items
// (uQelCodeSearch.h); a replacement is stored by the editor's save buttons.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TfrmQelCode;
class TQelToolGrid;

class TfrmQelSearch : public QWidget {
public:
    // ACode: the code editor whose items are searched (not owned, outlives
    // the frame).
    TfrmQelSearch(TfrmQelCode &ACode, QWidget *AParent);

    void btnSearchClick();
    void btnReplaceClick();
    // Shows the item of result row ARow (from 0) at its line.
    void sgSearchCellDblClick(int ARow);

    QLineEdit *edtSearch1 = nullptr;
    QLineEdit *edtSearch2 = nullptr;
    QPushButton *btnSearch = nullptr;
    QCheckBox *cbFav = nullptr;
    QLineEdit *edtReplace = nullptr;
    QPushButton *btnReplace = nullptr;
    QLineEdit *edtReplaceWith = nullptr;
    TQelToolGrid *sgSearch = nullptr;

protected:
    // Enter and F3 in edtSearch1.
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    TfrmQelCode &FCode;
};
