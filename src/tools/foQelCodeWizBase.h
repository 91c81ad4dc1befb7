// This file contains TfrmWizBase, what the grid wizard and the value-list
// wizard of the code editor's "SimpleGrid Wizard" page share: the preview
// (its interpreter, page and grid), the segment editors both show (name,
// caption, line type, read-only and the export buttons X, Y and H), the
// editors of a column or cell with the lookup list behind them, and the
// Code tab with its buttons.
//
// The form is never shown as a window: the code editor makes it once and
// moves pnlMain into its page.
#pragma once

#include "uQelWizPreview.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TQelComboHelper;
class TQelInterpreter;
class TQelPage;
class TQelSimpleGrid;
struct TQelPageParents;

class TfrmWizBase : public QWidget {
public:
    ~TfrmWizBase() override;

    // The code from the preview's current state.
    virtual QString GetWizardCode() const = 0;
    // A cell of the preview clicked.
    virtual void PageSelectCell(const TQelPageParents &ASender) = 0;

    TQelInterpreter *Inter() const { return FInter.get(); }
    TQelSimpleGrid *Grid() const { return FGrid; }  // none before a page
    TQelPage *PreviewPage() const { return FPage; } // none before a page
    // "Restart": pnlMain back into this form, then the host's step.
    std::function<void()> OnRestart;

    QWidget *pnlMain = nullptr;
    QWidget *pnlGrid = nullptr;
    // The segment.
    QLineEdit *edtName = nullptr;
    QLineEdit *edtCaption = nullptr;
    QComboBox *cmbLineType = nullptr;
    QCheckBox *cbGridReadOnly = nullptr;
    QCheckBox *cbBtnXls = nullptr;
    QCheckBox *cbBtnPdf = nullptr;
    QCheckBox *cbBtnHistory = nullptr;
    // The column or cell.
    QLineEdit *edtCellFieldName = nullptr;
    QLineEdit *edtCellHintFieldName = nullptr;
    QComboBox *cmbCellType = nullptr;
    QComboBox *cmbCellAlign = nullptr;
    QComboBox *cmbLdLs = nullptr;
    QComboBox *cmbLookup = nullptr;
    QSpinBox *sbLength = nullptr;
    QLabel *lblLength = nullptr;
    QCheckBox *cbNoData = nullptr;
    QCheckBox *cbReadOnly = nullptr;
    QComboBox *cmbCharacterType = nullptr;
    QLineEdit *edtCharsIgnore = nullptr;
    QComboBox *cmbNV = nullptr;
    QLineEdit *edtNV = nullptr;
    // Code tab.
    QPlainTextEdit *memWizGridWizCode = nullptr;

    // The handlers of the Code tab (public for the runner).
    void tabCodeClick();
    void btnAddPageClick();
    void btnRestartClick();

protected:
    explicit TfrmWizBase(QWidget *AParent);

    // The widget with its object name (the runner finds controls by name).
    template <class TWidget>
    static TWidget *Named(TWidget *AWidget, const QString &AName)
    {
        return QelWizNamed(AWidget, AName);
    }

    // edtName, edtCaption and cmbLineType on ATab.
    void CreateSegmentEditors(QWidget *ATab);
    // Those three in AGrid's first rows beside their captions, then the
    // editors AMore the same way and cbGridReadOnly below them.
    void LaySegmentEditors(QGridLayout *AGrid, QWidget *ATab,
                           std::initializer_list<std::pair<const char *, QWidget *>> AMore);
    // A check box of the segment's buttons, made into *Box.
    struct TButtonBox {
        QCheckBox **Box;
        const char *Name;
        const char *Caption;
        const char *Hint;
    };
    // The group " Buttons: " on ATab: the boxes AFirst, then X, Y and H.
    QGroupBox *CreateButtonBoxes(QWidget *ATab, std::initializer_list<TButtonBox> AFirst);
    // The letters of the ticked boxes: those of AFirst, then X, Y and H.
    QString TickedButtons(std::initializer_list<std::pair<QCheckBox *, QChar>> AFirst) const;
    // cmbCellType, cmbCellAlign, cmbLdLs, cmbLookup, sbLength, lblLength,
    // cbNoData, cbReadOnly, cmbCharacterType, edtCharsIgnore, cmbNV and
    // edtNV on ABox, in that order.
    void CreateCellEditorWidgets(QWidget *ABox);
    QWidget *CreateCodeTab();

    // The lookup list filled again for the entry of cmbLdLs (FHelper).
    void FillLookupList();
    // The lookup controls for a column or cell of AType with the lookup
    // command ACommand (see QelWizShowLookupControls).
    void ShowLookupFor(TQelPageCellType AType, const QString &ACommand, bool AColumnNumbered);
    // The list chosen in cmbLookup, none without the data cache, and its
    // command: "ld" or "ls", ANumber, "=" and the list's key.
    struct TLookupChoice {
        TQelComboHelper *Helper = nullptr;
        QString Command;
    };
    TLookupChoice ChosenLookup(const QString &ANumber) const;
    // The character case (a TQelCharCase value) cmbCharacterType chooses,
    // and the entry chosen for ACase.
    int ChosenCharCase() const;
    void ShowCharCase(int ACase);

    // Runs AProgram in the preview interpreter (see QelWizRunPreview); the
    // page's cell clicks go to PageSelectCell, and without an error the
    // page and its first grid become the preview's.
    QString RunPreview(const QString &AProgram, TQelPage *&APage);
    // As RunPreview with the program AProgram writes; a configuration it
    // refuses to write (a value QSL cannot hold) gives no preview and the
    // refusal as the error.
    QString RunGeneratedPreview(const std::function<QString()> &AProgram, TQelPage *&APage);
    // For the destructors: pnlMain back into this form, and then the
    // interpreter (whose page lies on pnlGrid) gone.
    void ReleasePreview();

    std::unique_ptr<TQelInterpreter> FInter;
    TQelPage *FPage = nullptr;          // the preview page, not owned
    TQelSimpleGrid *FGrid = nullptr;    // not owned
    TQelComboHelper *FHelper = nullptr; // the data cache's, not owned
    bool FEditorLock = false;           // the editors are being filled: their changes go nowhere
};
