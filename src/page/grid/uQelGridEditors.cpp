// This file contains the inline editors of the grid (see uQelGridEditors.h).
#include "uQelGridEditors.h"

#include "uQelComboBox.h"
#include "uQelComboHelper.h"
#include "uQelEdit.h"
#include "uQelError.h"
#include "uQelGridMoves.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelSimpleGridWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>

// The lookup combo: its popup closing commits (or cancels) the edit.
class TQelGridCombo : public TQelComboBox {
public:
    using TQelComboBox::TQelComboBox;
    // Runs after the base class has closed the popup. ~TQelGridEditors empties it, because the
    // lambda put here captures the editors object.
    std::function<void()> OnPopupClosed;
    void hidePopup() override
    {
        // Read before the base call, which ends the dropped state. A call on a popup that is
        // already closed therefore raises no second commit.
        const bool wasDropped = IsDroppedDown();
        TQelComboBox::hidePopup();
        if (wasDropped && OnPopupClosed)
            OnPopupClosed();
    }
};

namespace {

bool IsGridKind(TQelPageSegmentType AType)
{
    return AType == stGrid || AType == stXGrid || AType == stXXGrid;
}

// True for Ctrl with Up, Down or a plus or minus key outside the number pad. The press and the
// release handler both ask this, so a key swallowed on press is the same one that acts on release.
bool IsCtrlFillKey(const QKeyEvent *AEvent)
{
    if (!(AEvent->modifiers() & Qt::ControlModifier))
        return false;
    return AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down ||
           QelIsMainPlusMinus(AEvent) != 0;
}

bool IsEnter(int AKey)
{
    return AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
}

} // namespace

// Creates the edit box, the combo and the message label once, hidden, and reuses them for each
// edit. The grid is their Qt parent and deletes them.
TQelGridEditors::TQelGridEditors(TQelSimpleGridWidget &AGrid)
    : FGrid(AGrid), FEdit(new TQelEdit(&AGrid)), FCombo(new TQelGridCombo(&AGrid)),
      FMessage(new QLabel(&AGrid))
{
    FEdit->hide();
    FEdit->Tab2Return = true;
    FEdit->installEventFilter(this);
    FCombo->hide();
    FCombo->setMaxVisibleItems(12);
    FCombo->TabCloses = true;
    FCombo->OnPopupClosed = [this] { QelPageEventEntry([this] { ComboClosed(); }); };
    // Qt closes the popup before it reports the pick: the pick is seen on
    // its way into the list (Enter, also the Tab the combo turns into it,
    // and a release on an item).
    QObject::connect(FCombo, &QComboBox::activated, this, [this] { FComboPicked = true; });
    // Both objects are needed: an item view gets its keys itself, while mouse events arrive at its
    // viewport.
    FCombo->view()->installEventFilter(this);
    FCombo->view()->viewport()->installEventFilter(this);
    FMessage->hide();
    FMessage->setAutoFillBackground(true);
    FMessage->setStyleSheet(QStringLiteral(
        "background:#fff3c4;color:#a00000;border:1px solid #a00000;padding:1px 4px"));
    // The application signal names the losing and the gaining widget, and FocusChanged needs both
    // to decide. With this as context the connection ends together with the object.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *AOld, QWidget *ANew) {
        QelPageEventEntry([&] { FocusChanged(AOld, ANew); });
    });
}

TQelGridEditors::~TQelGridEditors()
{
    // The combo belongs to the grid and can outlive this object; a popup closing later must not
    // call into it.
    FCombo->OnPopupClosed = nullptr;
}

TQelComboBox *TQelGridEditors::Combo() const
{
    return FCombo;
}

// Asks for the label's visibility because hiding it leaves the old text in place.
QString TQelGridEditors::Message() const
{
    return FMessage->isVisible() ? FMessage->text() : QString();
}

// Reads the grid's font and the cell's rectangle afresh on each call, so it serves for opening as
// well as for following the cell.
void TQelGridEditors::PlaceOver(QWidget *AEditor)
{
    const QRect rect = FGrid.CellWidgetRect(FEditCell);
    AEditor->setFont(FGrid.font());
    AEditor->setGeometry(rect);
    AEditor->raise();
}

// Returns silently when the selection, the cell or the column allows no editor, so callers look at
// Visible() afterwards. Otherwise it records the cell, its position and its read-only state, on
// which Commit, FollowCell and the key handlers rely until Close.
void TQelGridEditors::ShowEdit(bool ATyped, const QString &AChar)
{
    if (FVisible != ecNone)
        return;
    const int row = FGrid.SelectedRow(), col = FGrid.SelectedCol();
    TQelSimpleGrid &grid = FGrid.Grid();
    if (row < 0 || col < 0 || col >= grid.Columns().Count() || row >= grid.RowCount(rtDisplayData))
        return;
    TQelSgCell *cell = grid.Cells(rtDisplayData, col, row);
    TQelSgColumn *column = grid.Columns().Items(col);
    const TQelPageSegmentType segment = grid.SegmentType();
    // Toggled cells are changed in place, by a click in TQelGridMouse or by a key in the grid, and
    // get no editor.
    if (!cell || QelCellIsToggled(cell->CellType()) || QelColumnOpensNoEditor(column->CellType()))
        return;
    // A value list decides visibility for each cell, the grid kinds for the whole column.
    if (segment == stValueList && !cell->Visible())
        return;
    if (IsGridKind(segment) && !column->CellVisible)
        return;
    // A cell narrower or lower than 5 units leaves no room to edit; this also turns away an empty
    // rectangle.
    const QRectF rect = FGrid.Painter().DisplayRect(cell);
    if (rect.width() < 5 || rect.height() < 5)
        return;
    FEditCell = cell;
    FEditRow = row;
    FEditCol = col;
    FEditReadOnly = cell->ReadOnly();
    FMessage->hide();
    if (QelCellShowsCombo(cell->CellType())) {
        FCombo->clear();
        // Cleared on each opening. If the popup closes without a new pick, Commit finds false here
        // and leaves the cell alone.
        FComboPicked = false;
        FCombo->WithTabClosed = false;
        TQelComboHelper *list = nullptr;
        if (cell->GetLookupHelper(list, true) && list) {
            // Cells that store a key preselect by the key, the others by the name. NewText must
            // read back by the same rule.
            if (QelCellStoresKey(cell->CellType()))
                list->FillAndSet(FCombo, cell->Text());
            else
                list->FillAndSetName(FCombo, cell->Text());
        }
        // Set before the combo takes the focus and drops down, since ComboClosed, FocusChanged and
        // the event filter all act on FVisible.
        FVisible = ecCombo;
        PlaceOver(FCombo);
        FCombo->show();
        FCombo->setFocus();
        FCombo->showPopup();
    } else {
        FEdit->setReadOnly(FEditReadOnly);
        if (segment == stValueList) {
            // A limit of zero or less means none is set; 32767 is the default maximum of
            // QLineEdit.
            FEdit->setMaxLength(cell->MaxLength() > 0 ? cell->MaxLength() : 32767);
            FEditCellType = cell->CellType();
            FCharsIgnore = cell->CharsIgnore();
            FCharsAllowed = cell->CharsAllowed();
            FEdit->setEchoMode(cell->Password() ? QLineEdit::Password : QLineEdit::Normal);
        } else if (IsGridKind(segment)) {
            // For the grid kinds the length, type and character lists come from the column, and
            // the text is shown unmasked.
            FEdit->setMaxLength(column->CellMaxLength > 0 ? column->CellMaxLength : 32767);
            FEditCellType = column->CellType();
            FCharsIgnore = column->CellCharsIgnore;
            FCharsAllowed = column->CellCharsAllowed;
            FEdit->setEchoMode(QLineEdit::Normal);
        }
        FEdit->DataType = FEditCellType;
        FEdit->HasTab2Return = false;
        FVisible = ecEdit;
        if (ATyped) {
            // The typed character replaces the old text: 7 typed on a cell holding 123 opens the
            // box with 7 and the caret behind it.
            FEdit->setText(AChar);
            FEdit->setCursorPosition(int(AChar.size()));
        } else {
            FEdit->setText(cell->Text());
            // With everything selected, the first typed character replaces the old text.
            FEdit->selectAll();
        }
        PlaceOver(FEdit);
        FEdit->show();
        FEdit->setFocus();
    }
    if (TQelPage *page = grid.Parents.Page)
        page->SetStatus();
}

// A combo whose cell yields no lookup list gives back the cell's present text, so the commit
// carries the old value on.
QString TQelGridEditors::NewText()
{
    if (FVisible == ecEdit)
        return FEdit->text();
    TQelComboHelper *list = nullptr;
    if (!FEditCell->GetLookupHelper(list, false) || !list)
        return FEditCell->Text();
    return QelCellStoresKey(FEditCell->CellType()) ? list->GetGuid(FCombo) : list->GetName(FCombo);
}

// Raises the edit events and stores the text; false when the cell refused
// it or the grid went away meanwhile.
bool TQelGridEditors::Commit()
{
    // Both cases count as success: nothing is written and the editor may close.
    if (FEditReadOnly || (FVisible == ecCombo && !FComboPicked))
        return true;
    // A cell that left its place without the rows' hook (a column removed)
    // is not written.
    if (FGrid.Grid().CellIfAny(rtDisplayData, FEditCol, FEditRow) != FEditCell)
        return true;
    // The edit event can destroy the grid, so this local guard is tested before a member is
    // touched again.
    QPointer<TQelSimpleGridWidget> alive(&FGrid);
    TQelSgCell *cell = FEditCell;
    const TQelPageParents parents = cell->Parents();
    TQelPage *page = parents.Page;
    QString text = NewText();
    bool abort = false;
    if (page)
        page->DoEditEvent(parents, false, text, abort, QString(), text != cell->Text());
    if (!alive)
        return false;
    // Set by an inner HideEdit(false) while the event ran. Returning true lets the editor close
    // without storing the text.
    if (FCancelRequested)
        return true;
    if (cell->CellType() == ctDate)
        text = QelExpandDateText(text);
    // Worked out after the date completion and before the store, because afterwards the cell may
    // already hold the new text.
    const bool changed = text != cell->Text();
    // An EQelError from this one call counts as a refusal. Errors thrown by the two edit events
    // are not caught here and reach HideEdit, which closes the editor and passes them on.
    try {
        cell->SetTextChange(text, false, false, false);
    } catch (const EQelError &error) {
        ShowMessage(error.Message());
        return false;
    }
    FMessage->hide();
    if (page)
        page->DoEditEvent(parents, true, text, abort, QString(), changed);
    // The event after the edit can also remove the grid; HideEdit tests its own guard before it
    // goes on.
    return true;
}

// Runs inside Commit while HideEdit still holds FInHide, so the focus changes made here cannot
// start a second commit.
void TQelGridEditors::ShowMessage(const QString &AText)
{
    FMessage->setText(AText);
    // Within the grid, wrapped when it is longer than the grid is wide.
    const int room = std::max(80, FGrid.viewport()->width() - 4);
    FMessage->setWordWrap(false);
    FMessage->adjustSize();
    if (FMessage->width() > room) {
        FMessage->setWordWrap(true);
        FMessage->setFixedWidth(room);
        FMessage->setFixedHeight(FMessage->heightForWidth(room));
    } else {
        FMessage->setMinimumSize(0, 0);
        FMessage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        FMessage->adjustSize();
    }
    const QRect cell = FGrid.CellWidgetRect(FEditCell);
    // Shifts the label left when it would stick out on the right, but not nearer than 2 to the
    // left edge. With 400 of width, a label of 150 and a cell starting at 320, min(320, 250) gives
    // 250.
    const int left =
        std::max(2, std::min(cell.left(), FGrid.viewport()->width() - FMessage->width()));
    FMessage->move(left, cell.bottom() + 1);
    FMessage->raise();
    FMessage->show();
    if (FVisible == ecCombo) {
        // ecNone for the moment of hiding, so that ComboClosed and FocusChanged return at once if
        // the hiding sets them off.
        FVisible = ecNone;
        FCombo->hide();
        FVisible = ecEdit;
        FEdit->setText(NewText());
    }
    PlaceOver(FEdit);
    FEdit->show();
    FEdit->setFocus();
}

// Edit events and focus changes can call back in here while a commit runs. FInHide turns such an
// inner call into one that does nothing but report true, apart from noting a cancel.
bool TQelGridEditors::HideEdit(bool ASave)
{
    if (FInHide && !ASave)
        FCancelRequested = true; // an edit handler cleared the page
    if (FVisible == ecNone || FInHide)
        return true;
    FInHide = true;
    FCancelRequested = false;
    QPointer<TQelSimpleGridWidget> alive(&FGrid);
    bool ok = true;
    try {
        ok = !ASave || Commit();
    } catch (...) {
        // The text is stored and a command after the edit failed: the editor
        // closes before the error goes on, so that the grid can be edited
        // again.
        if (alive) {
            FInHide = false;
            Close();
        }
        throw;
    }
    // False as well when the grid is gone, which keeps callers from moving a selection in it.
    if (!alive)
        return false;
    FInHide = false;
    if (!ok) {
        // The combo's refused pick continues in the edit box.
        FVisible = ecEdit;
        return false;
    }
    // Read before Close, which resets both flags.
    const bool tabbed = (FVisible == ecCombo && FCombo->WithTabClosed) || FEdit->HasTab2Return;
    Close();
    if (tabbed)
        QelSelectNextCell(FGrid);
    return true;
}

void TQelGridEditors::Close()
{
    const bool wasCombo = FVisible == ecCombo;
    FCombo->WithTabClosed = false;
    FEdit->HasTab2Return = false;
    // Must come before the hiding below: closing the popup and moving the focus would otherwise be
    // taken for the end of an open edit and commit again.
    FVisible = ecNone;
    FEditCell = nullptr;
    FMessage->hide();
    FEdit->hide();
    // The qualified call bypasses the override in TQelGridCombo and with it OnPopupClosed.
    if (wasCombo && FCombo->IsDroppedDown())
        FCombo->TQelComboBox::hidePopup();
    FCombo->hide();
    FGrid.setFocus();
    // A flag left over from this edit would swallow the Enter release of the next one.
    EditByReturn = false;
    FGrid.Repaint();
    if (TQelPage *page = FGrid.Grid().Parents.Page)
        page->SetStatus();
}

// Does nothing while HideEdit runs, since a commit's events may cause a new layout in the middle
// of writing the cell.
void TQelGridEditors::FollowCell()
{
    if (FVisible == ecNone || FInHide)
        return;
    const QRectF rect = FGrid.Painter().DisplayRect(FEditCell);
    if (rect.isEmpty()) {
        HideEdit(true);
        return;
    }
    PlaceOver(FVisible == ecCombo ? static_cast<QWidget *>(FCombo) : FEdit);
}

// Sees the events before the list does. Tab is handled completely here; for Enter and a mouse
// release it only marks the pick and sets the index, then lets Qt close the popup, which leads to
// ComboClosed.
bool TQelGridEditors::ComboPickSeen(QEvent *AEvent)
{
    QAbstractItemView *view = FCombo->view();
    QModelIndex index;
    const int key =
        AEvent->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(AEvent)->key() : 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab picks the current item and goes on to the next cell.
        index = view->currentIndex();
        if (index.isValid()) {
            FComboPicked = true;
            FCombo->setCurrentIndex(index.row());
        }
        // Must be set before hidePopup: the closing popup runs ComboClosed and HideEdit, which
        // reads the flag to go on to the next cell.
        FCombo->WithTabClosed = true;
        QelPageEventEntry([this] { FCombo->hidePopup(); });
        return true;
    }
    if (IsEnter(key))
        index = view->currentIndex();
    else if (AEvent->type() == QEvent::MouseButtonRelease)
        index = view->indexAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
    // Other events, and a release beside the items, leave the pick flag as it is.
    if (!index.isValid())
        return false;
    FComboPicked = true;
    FCombo->setCurrentIndex(index.row());
    return false;
}

void TQelGridEditors::ComboClosed()
{
    if (FVisible == ecCombo)
        HideEdit(true);
}

// A null on either side means that no widget of this application held or got the focus, as when
// the user switches to another window; the edit then stays open.
void TQelGridEditors::FocusChanged(QWidget *AOld, QWidget *ANew)
{
    if (FVisible == ecNone || !ANew || !AOld)
        return;
    if (AOld != FEdit && AOld != FCombo)
        return;
    // The popup is a window of its own, which isAncestorOf on the grid does not reach, so the list
    // and its window are tested separately.
    if (ANew == &FGrid || FGrid.isAncestorOf(ANew) || FCombo->view()->isAncestorOf(ANew) ||
        ANew == FCombo->view()->window())
        return;
    HideEdit(true);
}

bool TQelGridEditors::FilterChar(QChar AChar, TQelPageCellType AType, TQelSgCell *ACell, bool AOpen)
{
    if (FCharsIgnore.contains(AChar))
        return false;
    if (!FCharsAllowed.isEmpty() && !FCharsAllowed.contains(AChar))
        return false;
    if (QelEditHasDateShortcuts(AType)) {
        // The letter stands for a whole day, written as dd.MM.yyyy. With the editor open it goes
        // into the box and is not yet committed; otherwise it goes straight into the cell. The
        // character itself is dropped in both cases.
        if (std::optional<QDate> day = QelDateShortcut(AChar, FEdit->Clock())) {
            const QString text = day->toString(QStringLiteral("dd.MM.yyyy"));
            if (AOpen) {
                FEdit->setText(text);
            } else if (ACell) {
                ACell->SetTextChange(text, true, false, false);
                FGrid.Repaint();
            }
            return false;
        }
    }
    return QelEditAccepts(AType, AChar);
}

// True keeps the key from the edit box. Enter, Esc and the fill keys are held back here because
// EditKeyRelease acts on them.
bool TQelGridEditors::EditKeyPress(QKeyEvent *AEvent)
{
    const int key = AEvent->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool back = key == Qt::Key_Backtab || (AEvent->modifiers() & Qt::ShiftModifier);
        // A refused text gives false, and the selection stays on the cell with its message.
        if (HideEdit(true)) {
            if (back)
                QelSelectPriorCell(FGrid);
            else
                QelSelectNextCell(FGrid);
        }
        return true;
    }
    if (IsEnter(key) || key == Qt::Key_Escape || IsCtrlFillKey(AEvent))
        return true;
    const QString text = AEvent->text();
    // The type filter and the date letters are the edit box's own.
    if (text.size() == 1 && text.at(0).isPrint() && !(AEvent->modifiers() & Qt::ControlModifier))
        return FCharsIgnore.contains(text.at(0)) ||
               (!FCharsAllowed.isEmpty() && !FCharsAllowed.contains(text.at(0)));
    return false;
}

bool TQelGridEditors::EditKeyRelease(QKeyEvent *AEvent)
{
    // A held key sends repeated releases; only the real one may act.
    if (AEvent->isAutoRepeat())
        return false;
    const int key = AEvent->key();
    if (IsEnter(key)) {
        // The grid took the press and opened the editor, so the release of that same Enter arrives
        // here and must not commit at once.
        if (EditByReturn) {
            EditByReturn = false;
            return true;
        }
        if (HideEdit(true))
            QelSelectNextRow(FGrid);
        return true;
    }
    if (key == Qt::Key_Escape) {
        HideEdit(false);
        return true;
    }
    if (IsCtrlFillKey(AEvent)) {
        if (FEditReadOnly) {
            HideEdit(false);
            return true;
        }
        // The fill reads its value from the cell, so the text has to be stored first; after a
        // refusal nothing is filled.
        if (HideEdit(true))
            QelFillColumnValues(FGrid, AEvent);
        return true;
    }
    return false;
}

// Listens only to the editor that is open; events of a hidden one pass through untouched.
bool TQelGridEditors::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (FVisible == ecCombo && (AObject == FCombo->view() || AObject == FCombo->view()->viewport()))
        return ComboPickSeen(AEvent);
    if (AObject != FEdit || FVisible != ecEdit)
        return false;
    bool eaten = false;
    if (AEvent->type() == QEvent::KeyPress)
        QelPageEventEntry([&] { eaten = EditKeyPress(static_cast<QKeyEvent *>(AEvent)); });
    else if (AEvent->type() == QEvent::KeyRelease)
        QelPageEventEntry([&] { eaten = EditKeyRelease(static_cast<QKeyEvent *>(AEvent)); });
    return eaten;
}
