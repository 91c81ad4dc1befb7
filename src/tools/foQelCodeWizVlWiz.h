// This file contains TfrmWizVlWiz, the value-list wizard of the code
// editor's "SimpleGrid Wizard" page: the value-list code made straight from
// the field configuration ("Create VL"), run as a live preview in an
// interpreter of its own, edited column by column and cell by cell on the
// preview's objects and written back as code.
//
//   +- pnlMain ------------------------------------------------------------+
//   | tcWizVlWiz: VL | Cell | Code                 (tabs at the bottom)     |
//   |   VL:   name, caption, line type, read-only, buttons X Y H,          |
//   |         Count, sgColumns (number, Width, Stretch), 0 -10 +10 ...     |
//   |   Cell: the cell editors, "Column && Row" with Delete Row            |
//   |   Code: Restart, Add #page #prim #cat, memWizGridWizCode             |
//   +- splitter -----------------------------------------------------------+
//   | pnlGrid: the preview page                                            |
//   +----------------------------------------------------------------------+
//
// The form is never shown as a window: the code editor makes it once and
// moves pnlMain into its page.  The field values the cell editors show are
// read from the preview's value-list query, looked up by its name
// ("WizVlWiz~" + the segment's connection) each time they are needed.
#pragma once

#include "foQelCodeWizBase.h"
#include "uQelWizardCode.h"

#include <functional>
#include <limits>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TQelPageSegment;
class TQelSgCell;
struct TQelPageParents;

class TfrmWizVlWiz : public TfrmWizBase {
public:
    explicit TfrmWizVlWiz(QWidget *AParent = nullptr);
    ~TfrmWizVlWiz() override;

    // One value-list line per used field, the caption in cell 1 and the
    // field in cell 2 (a class function).
    static QString GetVlCode(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
                             const QString &AWizSql, const QString &AConName)
    {
        return QelWizVlCode(AGrid, AParams, AWizSql, AConName);
    }
    // The preview program Init runs.
    static QString PreviewProgram(const TQelWizConfig &AGrid,
                                  const std::vector<TQelGenParam> &AParams, const QString &AWizSql,
                                  const QString &AConName);
    // Runs the preview program for the inputs and resets the editors.  A
    // program that fails is shown; the grid then stays empty.
    void Init(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
              const QString &AWizSql, const QString &AConName);
    QString GetWizardCode() const override;

    TQelSgCell *EditedCell() const { return FCell; } // none before a click

    QTabWidget *tcWizVlWiz = nullptr;
    // VL tab.
    QSpinBox *sbColCount = nullptr;
    QTableWidget *sgColumns = nullptr;
    // Cell tab.
    QLineEdit *edtCellCaption = nullptr;
    QSpinBox *sbColSpan = nullptr;
    QLabel *lblColumn = nullptr;
    QSpinBox *sbColWidth = nullptr;
    QSpinBox *sbColStretch = nullptr;
    QLabel *lblRow = nullptr;
    QPushButton *btnDeleteRow = nullptr;

    // The handlers the controls call (public for the runner).
    void tabVLClick();
    void sbColCountChange(int AValue);
    void sgColumnsEditingDone(int ARow, int ACol);
    // The buttons beside sgColumns: the amount added to the table's current
    // cell, CSetZero for "0".
    static constexpr int CSetZero = std::numeric_limits<int>::min();
    void btnWidthClick(int AAdd);
    void btnDeleteRowClick();
    void PageSelectCell(const TQelPageParents &ASender) override;
    void ShowCell(TQelSgCell *ACell);

private:
    void FormCreate();
    QWidget *CreateVlTab();
    QWidget *CreateCellTab();
    QWidget *CreateCellEditors(QWidget *AParent);
    QGroupBox *CreateColumnAndRow(QWidget *AParent);
    void BindVlTab();
    void BindCellEditors();
    void BindCellFlags();
    void ApplyButtons();
    void FillColumnTable();
    void ShowLookupControls();
    void ClearCellEditors();
    void RefreshPreview();
    // Runs AChange on the shown cell, then relayout and refresh (AFull) or
    // refresh only; nothing while the editors are filled or before a cell
    // is shown.
    void CellChange(const std::function<void(TQelSgCell &)> &AChange, bool AFull = true);
    TQelPageSegment *Segment() const;
    // The text of field AField in the first record of the preview's query;
    // AFound false when there is no such query, record or field.
    QString FieldText(const QString &AField, bool &AFound) const;
    TQelWizVlSegment SegmentSnapshot() const;
    std::vector<std::vector<TQelWizVlCell>> RowSnapshot() const;

    TQelSgCell *FCell = nullptr; // not owned; none after its row or column went
    int FCol = -1;
    int FRow = -1;
    bool FTableLock = false; // sgColumns is being filled
    QString FWizSql;
    QString FConName;
};
