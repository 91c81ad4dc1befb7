// This file contains the wizards' shared step parts (see
// uToolsRunWizardControls.h).
#include "uToolsRunWizardControls.h"

#include "foQelCode.h"
#include "foQelCodeWizPage.h"
#include "uQelError.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"
#include "uToolsRunSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// AStep is the bare family name, such as "gw", because " set" is added here; the caller must not
// pass its own text that already ends in " set".
bool YesNo(const QString &AStep, const QString &AWord)
{
    if (AWord != u"yes" && AWord != u"no")
        throw EQelError(AStep + QStringLiteral(" set: yes or no"));
    return AWord == u"yes";
}

QString Marked(bool ACurrent, const QString &AText)
{
    return (ACurrent ? QStringLiteral("> ") : QString()) + AText;
}

void ListTable(const QTableWidget &ATable)
{
    for (int row = 0; row < ATable.rowCount(); ++row) {
        QStringList cells;
        // A cell without an item becomes an empty text, so the later cells keep their column in
        // the printed line.
        for (int col = 0; col < ATable.columnCount(); ++col)
            cells << (ATable.item(row, col) ? ATable.item(row, col)->text() : QString());
        cells[0] = Marked(row == ATable.currentRow(), cells.value(0));
        ToolsRunPrintLine(cells);
    }
}

} // namespace

TfrmWizPage &ToolsRunWizardPage()
{
    // The flag belongs to the process, not to the window, and is set before the preparation
    // starts, so a call made from within the preparation gets the page without starting it again.
    static bool prepared = false;
    TfrmWizPage &page = *ToolsRunCodeWindow().WizardPage();
    if (!prepared) {
        prepared = true;
        page.PrepareWizardPage();
        page.tcWizard->setCurrentIndex(0);
    }
    return page;
}

// The whole text must be a decimal number that fits an int: "12x" and an empty text raise.
// Negative numbers and 0 pass, so a caller that subtracts 1 to get an index has to check the range
// itself.
int ToolsRunNumber(const QString &AStep, const QString &AText)
{
    bool ok = false;
    const int value = AText.toInt(&ok);
    if (!ok)
        throw EQelError(AStep + QStringLiteral(": not a number: ") + AText);
    return value;
}

// The search goes through all levels below APanel but does not consider APanel itself.
QWidget &ToolsRunWizControl(QWidget &APanel, const QString &AStep, const QString &AName)
{
    QWidget *control = APanel.findChild<QWidget *>(AName);
    if (!control)
        throw EQelError(AStep + QStringLiteral(": no control ") + AName);
    return *control;
}

void ToolsRunWizSet(QWidget &APanel, const QString &AStep, const QStringList &AArgs)
{
    const QString step = AStep + QStringLiteral(" set");
    ToolsRunNeedArgs(step, AArgs, 3);
    QWidget &control = ToolsRunWizControl(APanel, AStep, AArgs.at(1));
    // What a user cannot change, the runner does not change either.
    if (!control.isEnabled())
        throw EQelError(step + QStringLiteral(": disabled ") + AArgs.at(1));
    const QString value = AArgs.at(2);
    if (auto *edit = qobject_cast<QLineEdit *>(&control)) {
        edit->setText(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(&control)) {
        const int index = combo->findText(value, Qt::MatchExactly);
        if (index < 0)
            throw EQelError(step + QStringLiteral(": no entry ") + value);
        combo->setCurrentIndex(index);
        // Setting the index from code does not emit activated, and setting the index already shown
        // emits no change either. Emitting it here runs the handlers of a user's choice in both
        // cases.
        emit combo->activated(index);
    } else if (auto *spin = qobject_cast<QSpinBox *>(&control)) {
        // A number outside the spin box's range raises nothing; setValue moves it to the nearest
        // bound.
        spin->setValue(ToolsRunNumber(step, value));
    } else if (auto *box = qobject_cast<QCheckBox *>(&control)) {
        box->setChecked(YesNo(AStep, value));
    } else if (auto *list = qobject_cast<QListWidget *>(&control)) {
        // With several equal entries the first one becomes current.
        const QList<QListWidgetItem *> found = list->findItems(value, Qt::MatchExactly);
        if (found.isEmpty())
            throw EQelError(step + QStringLiteral(": no entry ") + value);
        list->setCurrentItem(found.first());
    } else {
        throw EQelError(step + QStringLiteral(": cannot set ") + AArgs.at(1));
    }
}

// The object name wins over the caption, so a button whose caption equals another button's object
// name is reached only by its own object name. Captions are compared as stored, including any &
// that marks a shortcut key.
void ToolsRunWizClick(QWidget &APanel, const QString &AStep, const QStringList &AArgs)
{
    const QString step = AStep + QStringLiteral(" click");
    ToolsRunNeedArgs(step, AArgs, 2);
    const QString name = AArgs.at(1);
    QPushButton *button = APanel.findChild<QPushButton *>(name);
    if (!button) {
        for (QPushButton *b : APanel.findChildren<QPushButton *>()) {
            if (b->text() != name)
                continue;
            // A button already found by caption means this is the second match; the step raises
            // rather than click whichever comes first.
            if (button)
                throw EQelError(step + QStringLiteral(": more than one ") + name);
            button = b;
        }
    }
    if (!button)
        throw EQelError(step + QStringLiteral(": no button ") + name);
    // On a disabled button click() does nothing, so the step then ends without an error, unlike
    // "set", which refuses a disabled control.
    button->click();
}

void ToolsRunWizList(QWidget &APanel, const QString &AStep, const QStringList &AArgs)
{
    const QString step = AStep + QStringLiteral(" list");
    ToolsRunNeedArgs(step, AArgs, 2);
    QWidget &control = ToolsRunWizControl(APanel, AStep, AArgs.at(1));
    if (auto *list = qobject_cast<QListWidget *>(&control)) {
        // Without a current entry currentRow() is -1, which equals no index, so no line gets the
        // mark.
        for (int i = 0; i < list->count(); ++i)
            ToolsRunPrint(Marked(i == list->currentRow(), list->item(i)->text()));
    } else if (auto *combo = qobject_cast<QComboBox *>(&control)) {
        for (int i = 0; i < combo->count(); ++i)
            ToolsRunPrint(Marked(i == combo->currentIndex(), combo->itemText(i)));
    } else if (auto *table = qobject_cast<QTableWidget *>(&control)) {
        ListTable(*table);
    } else {
        throw EQelError(step + QStringLiteral(": no list ") + AArgs.at(1));
    }
}

void ToolsRunWizPrintGrid(TQelSimpleGrid *AGrid, const QString &AStep)
{
    if (!AGrid)
        throw EQelError(AStep + QStringLiteral(" grid: no preview grid"));
    const struct {
        TQelGridRowType Type;
        const char *Letter;
    } kinds[] = {{rtHeader, "h"}, {rtData, "d"}, {rtFooter, "f"}};
    // The kinds are printed in this fixed order and numbered from 1 within each: one header row,
    // two data rows and no footer give h1, d1 and d2.
    for (const auto &kind : kinds) {
        for (int row = 0; row < AGrid->RowCount(kind.Type); ++row) {
            QStringList cells{QString::fromLatin1(kind.Letter) + QString::number(row + 1)};
            for (int col = 0; col < AGrid->Columns().Count(); ++col) {
                const TQelSgCell *cell = AGrid->CellIfAny(kind.Type, col, row);
                // A missing cell still adds an empty field, so each line has one field per column
                // after its row label.
                cells << (cell ? cell->Text() : QString());
            }
            ToolsRunPrintLine(cells);
        }
    }
}
