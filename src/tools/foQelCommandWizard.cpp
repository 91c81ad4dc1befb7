// This file contains the code editor's "Command Wizard" (see
// foQelCommandWizard.h).
#include "foQelCommandWizard.h"

#include "dmMain.h"
#include "uQelCodeTrees.h"
#include "uQelCommandTemplates.h"
#include "uQelControls.h"
#include "uQelError.h"
#include "uQelFormsServices.h"
#include "uQelScale.h"
#include "uQelTextRules.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unscaled dialog size: the fixed control positions in the constructor are laid out for it, and
// FormShow multiplies it by the current scale, so a control moved beyond it would be cut off.
constexpr int KDesignWidth = 385;
constexpr int KDesignHeight = 392;

} // namespace

TfrmCommandWizard::TfrmCommandWizard(QWidget *ACodeEditor) : FCodeEditor(ACodeEditor)
{
    setWindowTitle(QStringLiteral("Command Wizard "));
    resize(KDesignWidth, KDesignHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    pnlDesk->setObjectName(QStringLiteral("pnlDesk"));
    outer->addWidget(pnlDesk);

    ListBox1 = new QListWidget(pnlDesk);
    ListBox1->setGeometry(16, 24, 345, 216);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1 = new QLabel(QStringLiteral("Command Name"), pnlDesk);
    Label1->setGeometry(16, 264, 345, 17);
    Edit1 = new QLineEdit(pnlDesk);
    Edit1->setGeometry(16, 288, 345, 22);
    btnOk = new QPushButton(QStringLiteral("Ok"), pnlDesk);
    btnOk->setGeometry(192, 336, 80, 33);
    // No entry is current yet, so the button starts disabled; ListBox1Change sets its state from
    // then on.
    btnOk->setEnabled(false);
    btnOk->setDefault(true);
    btnAbort = new QPushButton(QStringLiteral("Abort"), pnlDesk);
    btnAbort->setGeometry(280, 336, 80, 33);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbort, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before FormShow fills the list, so a change of the current row during filling also
    // updates btnOk.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Change(); });
}

bool TfrmCommandWizard::Execute(QString &ASelCommand, QString &ANewName, QWidget *ACodeEditor)
{
    TfrmCommandWizard dialog(ACodeEditor);
    dialog.FormShow();
    if (QelDialogService().ExecModal(dialog, dkScript, dialog.windowTitle(), QString()) != daOk)
        return false;
    ANewName = QelTrim(dialog.Edit1->text());
    const QListWidgetItem *selected = dialog.ListBox1->currentItem();
    if (selected)
        ASelCommand = selected->text();
    // btnOk does not depend on Edit1, so the name is checked only here: a name of blanks trims to
    // empty and gives false, although both arguments have been assigned by then.
    return selected && !ANewName.isEmpty();
}

void TfrmCommandWizard::FormShow()
{
    const double scale = QelMainScalePercent() / 100.0;
    QelApplyScale(pnlDesk, scale);
    // Computed from the design constants, not the current size; the fixed 11 and 31 pixels are not
    // scaled. At 150 percent the width is int(577.5) + 11 = 588 and the height 588 + 31 = 619.
    resize(int(scale * KDesignWidth) + 11, int(scale * KDesignHeight) + 31);
    if (FCodeEditor)
        move(FCodeEditor->pos() + QPoint(20, 20));
    ListBox1->clear();
    ListBox1->addItems(QelTemplateNames(QelRequireDataMain()));
}

void TfrmCommandWizard::ListBox1Change()
{
    const QListWidgetItem *selected = ListBox1->currentItem();
    btnOk->setEnabled(selected && !selected->text().isEmpty());
}

void QelRunCommandWizard(QWidget *ACodeEditor, TQelCodeTrees &ATrees,
                         const std::function<void(const QString &AText)> &AShowMessage)
{
    QString templateName, newName;
    if (!TfrmCommandWizard::Execute(templateName, newName, ACodeEditor))
        return;
    // The dialog has closed before this block, so only expansion errors of type EQelError become a
    // message; other exception types pass to the caller.
    try {
        QelExpandCommandTemplate(ATrees, templateName, newName);
    } catch (const EQelError &E) {
        AShowMessage(E.Message());
    }
}

TQelTreeViewItem *QelExpandCommandTemplate(TQelCodeTrees &ATrees, const QString &ATemplate,
                                           const QString &ANewName)
{
    TQelTreeView *tree = ATrees.tvCode();
    tree->SetQelSelected(nullptr);
    // A parent has to be added before its children: value() yields null for an id not seen yet,
    // and AddMade then gets no parent item.
    QHash<QString, TQelTreeViewItem *> shown; // id -> its tree item
    TQelTreeViewItem *first = nullptr;
    auto add = [&](const TQelTemplateItem &AItem) {
        TQelTreeViewItem *item = ATrees.AddMade(shown.value(AItem.Parent), AItem.ID, AItem.Name,
                                                AItem.Code, AItem.Parent);
        shown.insert(AItem.ID, item);
        // Selecting at the first item, not after the expansion, keeps it selected when a later row
        // raises.
        if (!first) {
            first = item;
            tree->SetQelSelected(first);
        }
    };
    // The callback holds references to shown, first and tree, so the expansion must not outlive
    // this function.
    TQelTemplateExpansion expansion(QelRequireDataMain(), ATemplate, ANewName, add);
    expansion.CreateFromTemplate(ATemplate, QString());
    return first;
}
