// This file contains what the grid and value-list wizards share: their
// preview interpreter with its need-code and need-info answers, the
// preview's grid, relayout and refresh, the widgets both forms build their
// editors of, the lookup list and the Code tab with its two buttons.
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TQelComboHelper;
class TQelInterpreter;
class TQelPage;
class TQelSimpleGrid;

// A root interpreter of AKind named AName with every module, APanel as its
// parent panel, and the wizards' need-code (the command table, no cache)
// and need-info answers.
std::unique_ptr<TQelInterpreter> QelWizNewPreviewInterpreter(TQelInterType AKind,
                                                             const QString &AName, QWidget *APanel);
// The answers of the preview's need-info by the lower-cased name: "usrid",
// "rightusrid", "root", "usrroot", "usrini" and "ini" (the key AParam of
// "Userdata" and "Data"); empty for any other name or without a data module.
QString QelWizNeedInfo(const QString &AName, const QString &AParam);

// The preview program around ACode: the rights, AFrmLine, the page, its
// primary division and category "Preview", ACode, "#page_ready"; every line
// ended by CR LF.
QString QelWizPreviewProgram(const QString &AFrmLine, const QString &ACode);
// Runs AProgram in AInter without clearing its lists; the error text it
// raised (empty when none).  APage: the page the interpreter's form holds
// afterwards, none without one.
QString QelWizRunPreview(TQelInterpreter &AInter, const QString &AProgram, TQelPage *&APage);

// The grid of the page's first segment of its first category of its first
// primary division; none when there is none.
TQelSimpleGrid *QelWizFirstGrid(TQelPage *APage);
// Relayout: the grid's columns and then its segment laid out again.
void QelWizRelayout(TQelSimpleGrid *AGrid);
// Refresh: automatic sizing armed, cells recalculated, laid out again.
void QelWizRefreshPage(TQelPage *APage);

// The entries of the cell type box (an empty one first and last) and of
// the alignment box.
const QStringList &QelWizCellTypes();
const QStringList &QelWizAligns();

// The widget with its object name (the runner finds controls by name).
template <class TWidget>
TWidget *QelWizNamed(TWidget *AWidget, const QString &AName)
{
    AWidget->setObjectName(AName);
    return AWidget;
}
QPushButton *QelWizButton(QWidget *AParent, const QString &ACaption,
                          const QString &AName = QString());
QSpinBox *QelWizSpin(QWidget *AParent, const QString &AName, int AMin, int AMax, int AStep = 1);
QComboBox *QelWizCombo(QWidget *AParent, const QString &AName, const QStringList &AEntries);
// The combo's entry of exactly that text; none when it has none.
void QelWizSelectEntry(QComboBox *ACombo, const QString &AText);

// "ld" or "ls" in ALdLs: the hint of ALookup, and the data cache's list of
// lookup lists or special lists put into it; the list (none without the
// cache).
TQelComboHelper *QelWizFillLookupList(QComboBox *ALdLs, QComboBox *ALookup);

// The Code tab: "Restart", the note, "Add #page, #prim, #cat" and the memo
// AMemoName (made into AMemo).
QWidget *QelWizCreateCodeTab(QWidget *AContext, const QString &AMemoName, QPlainTextEdit *&AMemo,
                             std::function<void()> ARestart, std::function<void()> AAddPage);
// "Add #page, #prim, #cat": the three page lines before the memo's first
// line, the whole text (every line ended by CR LF) on the clipboard.
void QelWizAddPageLines(QPlainTextEdit *AMemo);
// "Restart": APanel back into AForm's layout when it sits elsewhere.
void QelWizTakePanelBack(QWidget *AForm, QWidget *APanel);

// The form's layout: pnlMain (made into APanel) filling AForm, with the tab
// control ATabsName (tabs at the bottom, at most ATabsHeight high, the tabs
// ATabs in order) above a splitter and the preview's panel pnlGrid.
struct TQelWizMainPanel {
    QWidget *Main = nullptr;
    QTabWidget *Tabs = nullptr;
    QWidget *Grid = nullptr;
};
TQelWizMainPanel QelWizCreateMainPanel(QWidget *AForm, const QString &ATabsName, int ATabsHeight,
                                       const std::vector<std::pair<QWidget *, QString>> &ATabs);

// The check box ANamed with its caption and hint.
QCheckBox *QelWizCheckBox(QWidget *AParent, const QString &AName, const QString &ACaption,
                          const QString &AHint = QString());
// The read-only box of the segment ("sorry, no live update").
QCheckBox *QelWizGridReadOnlyBox(QWidget *AParent);

// The lookup controls of a column or cell.
struct TQelWizLookupControls {
    QComboBox *LdLs = nullptr;
    QComboBox *Lookup = nullptr;
    QSpinBox *Length = nullptr;
    QLabel *LengthLabel = nullptr;
};
// The lookup box and list shown, and the length hidden, exactly for a
// lookup or lookuptext type; for those the command splits at its first
// "=": a first part that is "ls" (or, with AColumnNumbered, begins with
// "ls", as "ls2") chooses "ls", any other "ld"; the list is filled again
// and the part after "=" chooses its entry.  AHelper: the list behind the
// lookup list (unchanged for other types).
void QelWizShowLookupControls(const TQelWizLookupControls &AControls, TQelPageCellType AType,
                              const QString &ACommand, bool AColumnNumbered,
                              TQelComboHelper *&AHelper);

// "Code" clicked: the memo holds ACode, which goes to the clipboard.
void QelWizShowCode(QPlainTextEdit *AMemo, const QString &ACode);
