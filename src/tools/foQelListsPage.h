// This file contains TfrmQelListsPage, the "Lists" page of the code editor:
// line-list tools that turn a pasted list into SQL or QSL fragments.  The
// tools themselves are the pure functions of uQelListTools.h; the page
// reads its controls, calls one and shows the result.
//
//   +-- memUpper (the input) ---------+ [cmbList: tool page         v]   |
//   |                                 | +-- tcList --------------------+ |
//   |                                 | | "List and Line" | "Database" | |
//   +-- memLower (the result) --------+ | ... the page's controls      | |
//   |                                 | +------------------------------+ |
//   |                                 | [Flip Top <-> Bottom]            |
//   |                                 | [x] result -> Clipboard          |
//   +---------------------------------+----------------------------------+
//
// A memo's lines are its text blocks; an empty memo has none.  A tool that
// gives lines sets one memo line each (a line break inside a line starts
// another memo line); a tool that gives a text sets that text, whose line
// breaks separate its lines: a final one ends the last line and adds none
// ("x\r\ny\r\n" is the two lines x and y).  With "result ->
// Clipboard" ticked the result also goes to the clipboard: for "List ->
// Line" and "-> ('item1','item2',...)" the result text itself, for the two
// Base64 tools nothing, for every other tool the lower memo's new lines,
// each followed by CR LF.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TfrmQelListsPage : public QWidget {
public:
    explicit TfrmQelListsPage(QWidget *AParent);

    // The captions of the seven tool pages, in their order.
    static QStringList ToolPageNames();
    // The font size of both memos (the code editor's font size box).
    void SetMemoFontSize(int APointSize);

    // The memos' lines and texts as the tools read and set them.
    static QStringList MemoLines(const QPlainTextEdit &AMemo);
    static void SetMemoLines(QPlainTextEdit &AMemo, const QStringList &ALines);
    static void SetMemoText(QPlainTextEdit &AMemo, const QString &AText);

    // Handlers of the buttons and the page choice.
    void btnListsFlipClick();
    void btnListLs2LnClick();
    void btnListLn2LsClick();
    void btnListsDb1Click();
    void btnListsDbSelectClick(bool ACrLf);
    void btnListsDbUpsertClick();
    void btnListsDbUpsertDataClick();
    void btnListsDbUpsertCsvClick();
    void btnListSortInvertClick();
    void btnListSortAlphaClick(int AKind); // 0 alpha, 1 number, 2 date
    void btnListCropClick();
    void btnListCombineClick();
    void btnListBase64EClick();
    void btnListBase64DClick();
    void btnListsUpperClick(bool AUpper);
    void cmbListChange();
    void tcListChange();

    // The controls (all owned by the page through Qt parents).
    QPlainTextEdit *memUpper = nullptr;
    QPlainTextEdit *memLower = nullptr;
    QPushButton *btnListsFlip = nullptr;
    QCheckBox *cbListsClipboard = nullptr; // "result -> Clipboard"
    QComboBox *cmbList = nullptr;
    QTabWidget *tcList = nullptr;
    // "List and Line"
    QLineEdit *edtListSeparator = nullptr;
    QLineEdit *edtListQuote = nullptr;
    QCheckBox *cbListIgnoreEmpty = nullptr;
    QPushButton *btnListLs2Ln = nullptr;
    QPushButton *btnListLn2Ls = nullptr;
    // "Database"
    QPushButton *btnListsDb1 = nullptr;
    QPushButton *btnListsDbSelect = nullptr;
    QPushButton *btnListsDbSelectCr = nullptr;
    QPushButton *btnListsDbUpsert = nullptr;
    QPushButton *btnListsDbUpsertData = nullptr;
    QLineEdit *edtListsDbUpsertData = nullptr;
    QPushButton *btnListsDbUpsertCsv = nullptr;
    QSpinBox *spnListsDbUpsertCsv = nullptr;
    // "Sort"
    QPushButton *btnListSortInvert = nullptr;
    QPushButton *btnListSortAlpha = nullptr;
    QPushButton *btnListSortNumber = nullptr;
    QPushButton *btnListSortDate = nullptr;
    // "Crop"
    QCheckBox *cbListCropTrimLeft = nullptr;
    QCheckBox *cbListCropTrimRight = nullptr;
    QComboBox *cmbListCropVon = nullptr;
    QLineEdit *edtListCropVon = nullptr;
    QComboBox *cmbListCropBis = nullptr;
    QLineEdit *edtListCropBis = nullptr;
    QCheckBox *cbListCropAddEmpty = nullptr;
    QPushButton *btnListCrop = nullptr;
    // "Combine"
    QPlainTextEdit *memListCombine = nullptr;
    QPushButton *btnListCombine = nullptr;
    // "Encode / Decode"
    QPushButton *btnListBase64E = nullptr;
    QPushButton *btnListBase64D = nullptr;
    // "Upper, Lower..."
    QPushButton *btnListsUpper = nullptr;
    QPushButton *btnListsLower = nullptr;

private:
    QWidget *CreateListAndLinePage();
    QWidget *CreateDatabasePage();
    QWidget *CreateSortPage();
    QWidget *CreateCropPage();
    QWidget *CreateCombinePage();
    QWidget *CreateEncodePage();
    QWidget *CreateCasePage();
    QPushButton *AddButton(QWidget *AParent, const QString &ACaption, std::function<void()> AClick);

    QStringList UpperLines() const;
    // Results: into the lower memo; to the clipboard as the header says.
    void ShowLines(const QStringList &ALines);
    void ShowText(const QString &AText);
    void ShowTextCopiedAsIs(const QString &AText);
    void CopyLowerLines();
};
