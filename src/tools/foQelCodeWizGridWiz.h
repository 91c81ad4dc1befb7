// This file contains TfrmWizGridWiz, the grid wizard of the code editor's
// "SimpleGrid Wizard" page: the grid code from the field configuration,
// run as a live preview in an interpreter of its own, refined on the
// preview's grid objects and written back as code.
//
//   +- pnlMain ------------------------------------------------------------+
//   | tcWizGridWiz: Grid | Column | Code          (tabs at the bottom)     |
//   |   Grid:   name, caption, line type, fixed columns, read-only,        |
//   |           buttons A I F X Y H, header/footer rows, Row, Copy, Clear  |
//   |   Column: lbColumns, the column editors, lbHf and the cell editors   |
//   |   Code:   Restart, Add #page #prim #cat, memWizGridWizCode           |
//   +- splitter -----------------------------------------------------------+
//   | pnlGrid: the preview page                                            |
//   +----------------------------------------------------------------------+
//
// The form is never shown as a window: the code editor makes it once and
// moves pnlMain into its page.  Every handler changes the preview straight
// away and refreshes it once.
#pragma once

#include "foQelCodeWizBase.h"
#include "uQelWizardCode.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TQelSgColumn;
class TQelSgRow;
struct TQelPageParents;

class TfrmWizGridWiz : public TfrmWizBase {
public:
    explicit TfrmWizGridWiz(QWidget *AParent = nullptr);
    ~TfrmWizGridWiz() override;

    // Grid code from the configuration (a class function).
    static QString GetGridCode(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
                               const QString &AWizSql, const QString &AWizDb,
                               const QString &AGridSeg)
    {
        return QelWizGridCode(AGrid, AParams, AWizSql, AWizDb, AGridSeg);
    }
    // Runs the preview program for the inputs and resets the editors.  A
    // program that fails is shown; the grid then stays empty.
    void Init(const TQelWizConfig &AGrid, const std::vector<TQelGenParam> &AParams,
              const QString &AWizSql, const QString &AWizDb);
    QString GetWizardCode() const override;
    // The preview program Init runs.
    static QString PreviewProgram(const TQelWizConfig &AGrid,
                                  const std::vector<TQelGenParam> &AParams, const QString &AWizSql,
                                  const QString &AWizDb);

    TQelSgColumn *EditedColumn() const { return FColumn; }
    // How many times the preview was refreshed (each change refreshes once).
    int RefreshCount() const { return FRefreshCount; }
    // Refresh: automatic sizing armed, cells recalculated, laid out again.
    void RefreshPreview();

    QTabWidget *tcWizGridWiz = nullptr;
    // Grid tab.
    QSpinBox *sbFixedColumnsCount = nullptr;
    QCheckBox *cbBtnActive = nullptr;
    QCheckBox *cbBtnInactive = nullptr;
    QCheckBox *cbBtnFilter = nullptr;
    QSpinBox *sbWizGridWizHeaderRowCount = nullptr;
    QSpinBox *sbWizGridWizFooterRowCount = nullptr;
    QSpinBox *sbWizGirdWizHeaderRow = nullptr;
    // Column tab.
    QListWidget *lbColumns = nullptr;
    QPushButton *btnGuid = nullptr;
    QPushButton *btnFnd = nullptr;
    QPushButton *btnPval = nullptr;
    QSpinBox *sbWidth = nullptr;
    QSpinBox *sbWidthStretch = nullptr;
    QListWidget *lbHf = nullptr;
    QLineEdit *edtHfCaption = nullptr;
    QLineEdit *edtHfHint = nullptr;
    QSpinBox *sbHfColSpan = nullptr;
    QComboBox *cmbHfType = nullptr;
    QComboBox *cmbHfAlign = nullptr;
    QLineEdit *edtHfCmd = nullptr;
    QLabel *lblHfCaption = nullptr;
    QLabel *lblHfHint = nullptr;
    QLabel *lblHfColSpan = nullptr;
    QLabel *lblHfType = nullptr;
    QLabel *lblHfAlign = nullptr;
    QLabel *lblHfCmd = nullptr;
    std::vector<QPushButton *> FHfAggregateButtons; // Count .. Med

    // The handlers the controls call (public for the runner).
    void tabColumnClick();
    void lbColumnsChange();
    void lbHfChange();
    void btnWizGridWizHeaderFieldNamesClick();
    void btnWizGridWizHeaderClearClick();
    void PageSelectCell(const TQelPageParents &ASender) override;
    void PageResizeCell(const TQelPageParents &ASender);

private:
    void FormCreate();
    void CreateInterpreter();
    QWidget *CreateGridTab();
    QWidget *CreateColumnTab();
    QWidget *CreateColumnEditors(QWidget *AParent);
    QWidget *CreateHfEditors(QWidget *AParent);
    void BindGridTab();
    void BindColumnEditors();
    void BindHfEditors();
    void ResetGridTab();
    void RebuildColumnList();
    void ShowColumn(TQelSgColumn *AColumn);
    void ShowLookupControls();
    void ShowHfCell();
    void Relayout();
    // Runs AChange on the edited column and refreshes, unless the editors
    // are being filled or no column is chosen.
    void ColumnChange(const std::function<void(TQelSgColumn &)> &AChange);
    // The same for the chosen header or footer cell of the edited column.
    void HfCellChange(const std::function<void(class TQelSgCell &)> &AChange);
    QString ColumnEntry(const TQelSgColumn &AColumn) const;
    TQelWizSegment SegmentSnapshot() const;
    std::vector<TQelWizColumn> ColumnSnapshot() const;

    TQelSgColumn *FColumn = nullptr; // not owned
    TQelSgRow *FHfQelRow = nullptr;  // not owned
    bool FFooter = false;
    int FHfRow = 0; // 1..3, 0 before a row is chosen
    int FRefreshDeferred = 0;
    bool FRefreshPending = false;
    int FRefreshCount = 0;
    QString FWizSql;
    QString FWizDB;
    TQelWizConfig FConfig;
};
