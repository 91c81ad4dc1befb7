// This file contains what the two wizard forms share (see foQelCodeWizBase.h).
#include "foQelCodeWizBase.h"

#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterCustomModule.h"
#include "uQelPage.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

// The constructor makes no widgets, so the editor pointers stay null until a derived form calls
// the Create methods. cbGridReadOnly, pnlMain and FInter are not made by this class at all: the
// derived form has to set them before LaySegmentEditors, RunPreview or ReleasePreview uses them.
TfrmWizBase::TfrmWizBase(QWidget *AParent) : QWidget(AParent) {}

// Defined here because the unique_ptr FInter needs the complete TQelInterpreter to delete it, and
// the header only declares that class.
TfrmWizBase::~TfrmWizBase() = default;

void TfrmWizBase::CreateSegmentEditors(QWidget *ATab)
{
    edtName = Named(new QLineEdit(ATab), QStringLiteral("edtName"));
    edtCaption = Named(new QLineEdit(ATab), QStringLiteral("edtCaption"));
    cmbLineType = QelWizCombo(
        ATab, QStringLiteral("cmbLineType"),
        {"sf - single fixed", "ss - single stretch", "mf - multi fixed", "ms - multi stretch"});
}

void TfrmWizBase::LaySegmentEditors(QGridLayout *AGrid, QWidget *ATab,
                                    std::initializer_list<std::pair<const char *, QWidget *>> AMore)
{
    // The fixed editors take rows 0 to 2. With two editors in AMore these get rows 3 and 4, and
    // cbGridReadOnly lands in row 5.
    int row = 0;
    const auto add = [&](const char *ACaption, QWidget *AEditor) {
        AGrid->addWidget(new QLabel(QString::fromLatin1(ACaption), ATab), row, 0);
        AGrid->addWidget(AEditor, row++, 1);
    };
    add("Name", edtName);
    add("Caption", edtCaption);
    add("LineType", cmbLineType);
    for (auto [caption, editor] : AMore)
        add(caption, editor);
    // The lambda has already moved row past the last editor. The check box goes into the editors'
    // column without a label in column 0.
    AGrid->addWidget(cbGridReadOnly, row, 1);
}

QGroupBox *TfrmWizBase::CreateButtonBoxes(QWidget *ATab, std::initializer_list<TButtonBox> AFirst)
{
    auto *buttons = new QGroupBox(QStringLiteral(" Buttons: "), ATab);
    auto *buttonColumn = new QVBoxLayout(buttons);
    // Each definition carries the address of a member pointer, because the box does not exist yet;
    // the new box is stored through it, which is how cbBtnXls and its neighbours get their values.
    const auto add = [&](const TButtonBox &ABox) {
        *ABox.Box =
            QelWizCheckBox(buttons, QString::fromLatin1(ABox.Name),
                           QString::fromLatin1(ABox.Caption), QString::fromLatin1(ABox.Hint));
        buttonColumn->addWidget(*ABox.Box);
    };
    for (const TButtonBox &box : AFirst)
        add(box);
    for (const TButtonBox &box : {
             TButtonBox{&cbBtnXls, "cbBtnXls", "X - XLS", "Export in xlsx, xle,ods, csv"},
             TButtonBox{&cbBtnPdf, "cbBtnPdf", "Y - PDF", "Export as PDF"},
             TButtonBox{&cbBtnHistory, "cbBtnHistory", "H - History", "Opens the history dialog"},
         })
        add(box);
    return buttons;
}

QString
TfrmWizBase::TickedButtons(std::initializer_list<std::pair<QCheckBox *, QChar>> AFirst) const
{
    // The letters follow the order of the definitions, not the order of ticking: X and H ticked
    // after an empty AFirst give "XH". The boxes must exist, so CreateButtonBoxes has to run
    // first.
    QString letters;
    const auto add = [&](QCheckBox *ABox, QChar ALetter) {
        if (ABox->isChecked())
            letters += ALetter;
    };
    for (const auto &[box, letter] : AFirst)
        add(box, letter);
    add(cbBtnXls, u'X');
    add(cbBtnPdf, u'Y');
    add(cbBtnHistory, u'H');
    return letters;
}

void TfrmWizBase::CreateCellEditorWidgets(QWidget *ABox)
{
    cmbCellType = QelWizCombo(ABox, QStringLiteral("cmbCellType"), QelWizCellTypes());
    cmbCellAlign = QelWizCombo(ABox, QStringLiteral("cmbCellAlign"), QelWizAligns());
    cmbLdLs = QelWizCombo(ABox, QStringLiteral("cmbLdLs"), {"ld", "ls"});
    // Starts without entries; FillLookupList fills it according to cmbLdLs.
    cmbLookup = QelWizCombo(ABox, QStringLiteral("cmbLookup"), {});
    cmbLookup->setToolTip(QStringLiteral("LookupData"));
    sbLength = QelWizSpin(ABox, QStringLiteral("sbLength"), 0, 999);
    lblLength = new QLabel(QStringLiteral("l"), ABox);
    cbNoData = Named(new QCheckBox(QStringLiteral("nd"), ABox), QStringLiteral("cbNoData"));
    cbReadOnly = Named(new QCheckBox(QStringLiteral("ro"), ABox), QStringLiteral("cbReadOnly"));
    cmbCharacterType = QelWizCombo(ABox, QStringLiteral("cmbCharacterType"), {"l", "n", "u"});
    edtCharsIgnore = Named(new QLineEdit(ABox), QStringLiteral("edtCharsIgnore"));
    cmbNV = QelWizCombo(ABox, QStringLiteral("cmbNV"), {"", "nv", "nvi", "nvic", "nvc"});
    edtNV = Named(new QLineEdit(ABox), QStringLiteral("edtNV"));
}

QWidget *TfrmWizBase::CreateCodeTab()
{
    return QelWizCreateCodeTab(
        this, QStringLiteral("memWizGridWizCode"), memWizGridWizCode, [this] { btnRestartClick(); },
        [this] { btnAddPageClick(); });
}

// ---- the lookup list and the character case ----------------------------------

void TfrmWizBase::FillLookupList()
{
    // The former state is restored instead of setting false, so a call made while the editors are
    // already locked does not unlock them too early.
    const bool locked = FEditorLock;
    FEditorLock = true;
    // ChosenLookup later asks this helper for the key of the chosen entry, so helper and list have
    // to be replaced together.
    FHelper = QelWizFillLookupList(cmbLdLs, cmbLookup);
    FEditorLock = locked;
}

void TfrmWizBase::ShowLookupFor(TQelPageCellType AType, const QString &ACommand,
                                bool AColumnNumbered)
{
    const bool locked = FEditorLock;
    FEditorLock = true;
    QelWizShowLookupControls({cmbLdLs, cmbLookup, sbLength, lblLength}, AType, ACommand,
                             AColumnNumbered, FHelper);
    FEditorLock = locked;
}

TfrmWizBase::TLookupChoice TfrmWizBase::ChosenLookup(const QString &ANumber) const
{
    // Before a lookup list has been filled there is no helper and the key is empty. The command is
    // still built then: "ld" with number 2 gives "ld2=".
    const QString key = FHelper ? FHelper->GetGuid(cmbLookup) : QString();
    const bool special = cmbLdLs->currentText() == u"ls";
    TLookupChoice choice;
    choice.Helper = !DataCache ? nullptr
                    : special  ? DataCache->GetSpecial(key)
                               : DataCache->GetLookup(key);
    choice.Command = (special ? QStringLiteral("ls") : QStringLiteral("ld")) + ANumber + u'=' + key;
    return choice;
}

int TfrmWizBase::ChosenCharCase() const
{
    const QString entry = cmbCharacterType->currentText();
    // Any entry other than "l" and "u" counts as normal case, which matches the fallback to "n" in
    // ShowCharCase.
    return entry == u"l" ? ccLowerCase : entry == u"u" ? ccUpperCase : ccNormal;
}

void TfrmWizBase::ShowCharCase(int ACase)
{
    QelWizSelectEntry(cmbCharacterType, ACase == ccUpperCase   ? QStringLiteral("u")
                                        : ACase == ccLowerCase ? QStringLiteral("l")
                                                               : QStringLiteral("n"));
}

// ---- the preview -------------------------------------------------------------

QString TfrmWizBase::RunPreview(const QString &AProgram, TQelPage *&APage)
{
    // Cleared before the run, so that a failed one does not leave Grid() and PreviewPage()
    // pointing at the previous preview.
    FGrid = nullptr;
    FPage = nullptr;
    APage = nullptr;
    const QString error = QelWizRunPreview(*FInter, AProgram, APage);
    // A page can come back together with an error. It still gets its click handler and reaches the
    // caller through APage, but FPage and FGrid stay null.
    if (APage) {
        APage->OnSelectCell = [this](const TQelPageParents &ASender) {
            QelShellGuard([&] { PageSelectCell(ASender); });
        };
        if (error.isEmpty()) {
            FPage = APage;
            FGrid = QelWizFirstGrid(APage);
        }
    }
    return error;
}

QString TfrmWizBase::RunGeneratedPreview(const std::function<QString()> &AProgram, TQelPage *&APage)
{
    QString program;
    try {
        program = AProgram();
    } catch (const EQelError &E) {
        // The empty program is run for its side effects: it drops the former preview's pointers
        // and sets APage. Its own result is ignored, since the refusal is the error to show.
        // Exceptions other than EQelError pass through to the caller.
        RunPreview(QString(), APage);
        return E.Message();
    }
    return RunPreview(program, APage);
}

void TfrmWizBase::ReleasePreview()
{
    // The host may have moved the panel into its own page. Taking it back makes it a child of this
    // form again, so it is destroyed together with the form.
    if (pnlMain->parent() != this)
        pnlMain->setParent(this);
    // Both pointers refer to objects that go with the interpreter, so they are cleared before it
    // is reset.
    FGrid = nullptr;
    FPage = nullptr;
    FInter.reset();
}

// ---- the Code tab ------------------------------------------------------------

void TfrmWizBase::tabCodeClick()
{
    // The code is generated anew at each call, so it reflects the preview's state at that moment.
    QelWizShowCode(memWizGridWizCode, GetWizardCode());
}

void TfrmWizBase::btnAddPageClick()
{
    QelWizAddPageLines(memWizGridWizCode);
}

void TfrmWizBase::btnRestartClick()
{
    // The panel has to be back in this form before the host's step runs. OnRestart is optional,
    // and calling an empty std::function would throw.
    QelWizTakePanelBack(this, pnlMain);
    if (OnRestart)
        OnRestart();
}
