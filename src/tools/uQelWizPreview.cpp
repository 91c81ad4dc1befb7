// This file contains what the grid and value-list wizards share (see
// uQelWizPreview.h).
#include "uQelWizPreview.h"

#include "dmMain.h"
#include "uQelClipboard.h"
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelShellGuard.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelWizardCode.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Clears ACode first, so that without a data module the caller gets no code instead of what the
// list held before. The name is looked up in lower case.
void WizNeedCode(const QString &AName, QStringList &ACode)
{
    ACode.clear();
    if (TdataMain *dm = dataMain)
        dm->GetCommand(AName.toLower(), ACode);
}

} // namespace

std::unique_ptr<TQelInterpreter> QelWizNewPreviewInterpreter(TQelInterType AKind,
                                                             const QString &AName, QWidget *APanel)
{
    // The callback equips the root interpreter. Its two handlers capture nothing and reach the
    // data module through the global pointer at each call, so they do not depend on the wizard
    // form; only the panel is taken from the caller.
    return QelNewRootInterpreter(AKind, AName, [APanel](TQelInterpreter &ARoot) {
        ARoot.OnNeedCommand = [](TQelInterpreter *, const QString &ACommand, QStringList &ACode) {
            WizNeedCode(ACommand, ACode);
        };
        ARoot.OnNeedInfo = [](TQelInterpreter *, const QString &AInfoName, const QString &AParam,
                              QString &AInfo) { AInfo = QelWizNeedInfo(AInfoName, AParam); };
        ARoot.SetParentPanel(APanel);
    });
}

QString QelWizNeedInfo(const QString &AName, const QString &AParam)
{
    TdataMain *dm = dataMain;
    // Checked at each call, since the answers come from the global data module and an empty text
    // is the reply without one.
    if (!dm)
        return QString();
    const QString name = AName.toLower();
    if (name == u"usrid")
        return dm->UserGuid();
    if (name == u"rightusrid")
        return dm->RightUserId;
    if (name == u"root")
        return dm->Root();
    if (name == u"usrroot")
        return dm->UserRoot();
    // Only the question's name was lower-cased; AParam goes to the ini file as it was given. A
    // missing file and a missing key both give an empty text.
    if (name == u"usrini") {
        TStringIniFile *user = dm->UserIni();
        return user ? user->ReadString(QStringLiteral("Userdata"), AParam, QString()) : QString();
    }
    if (name == u"ini") {
        TStringIniFile *ini = dm->Ini();
        return ini ? ini->ReadString(QStringLiteral("Data"), AParam, QString()) : QString();
    }
    return QString();
}

QString QelWizPreviewProgram(const QString &AFrmLine, const QString &ACode)
{
    const QString crLf = QStringLiteral("\r\n");
    // The lines nest from the outside in, so ACode must follow "#cat" for its segment to fall into
    // the Preview category. A line end is added behind ACode in any case; code that already ends
    // in one merely leaves an empty line before "#page_ready".
    return QStringLiteral("#rights  n=frm   r_user=w") + crLf + AFrmLine + crLf +
           QStringLiteral("#page   y=dashhor") + crLf + QStringLiteral("#prim  as=Y") + crLf +
           QStringLiteral("#cat  as=Y      c=Preview") + crLf + ACode + crLf +
           QStringLiteral("#page_ready") + crLf;
}

QString QelWizRunPreview(TQelInterpreter &AInter, const QString &AProgram, TQelPage *&APage)
{
    QString error;
    // Turns the two expected kinds of exception into the returned text, so a mistake in the
    // previewed code does not leave this function as an exception.
    try {
        AInter.Execute(AProgram, false);
    } catch (const EQelError &E) {
        error = E.Message();
    } catch (const std::exception &E) {
        error = QString::fromUtf8(E.what());
    }
    // Fetched after an error too, so that a page built before the failing line can still be used.
    // The cast gives null when there is no such component or it is no page, which overwrites
    // whatever APage held before.
    APage = dynamic_cast<TQelPage *>(AInter.GetFrmComponent(QStringLiteral("page")));
    return error;
}

TQelSimpleGrid *QelWizFirstGrid(TQelPage *APage)
{
    // Each level is counted before its first item is taken, because a program that stopped early
    // can leave a page without divisions, categories or segments.
    if (!APage || APage->PrimaryDivs()->Count() == 0)
        return nullptr;
    TQelPageCategories *categories = APage->PrimaryDivs()->Items(0)->Categories();
    if (categories->Count() == 0 || categories->Items(0)->Segments()->Count() == 0)
        return nullptr;
    return categories->Items(0)->Segments()->Items(0)->SimpleGrid();
}

void QelWizRelayout(TQelSimpleGrid *AGrid)
{
    if (!AGrid || !AGrid->Parents.Segment)
        return;
    // The segment hands out its grid as a general widget; the cast skips the layout when it is of
    // another kind.
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(AGrid->Parents.Segment->Grid()))
        widget->GridLayout();
}

void QelWizRefreshPage(TQelPage *APage)
{
    if (!APage)
        return;
    // Automatic sizing has to be set before the cells are recalculated and the page is resized, as
    // the later steps work with the result of the earlier ones.
    APage->SetAutoSize();
    APage->RecalcCells();
    APage->Resize();
}

const QStringList &QelWizCellTypes()
{
    // Built once at the first call; the returned reference stays valid for the program's life. A
    // search for the empty text finds the first entry, not the last.
    static const QStringList types = {
        "",     "lookup", "lookuplive", "int",     "curr",  "curr4",    "guid",
        "link", "date",   "datemin",    "datesec", "bool",  "bool2",    "boolinv",
        "todo", "radio",  "triplus",    "triex",   "color", "colorhex", ""};
    return types;
}

const QStringList &QelWizAligns()
{
    static const QStringList aligns = {"l", "c", "r", "d2", "d4"};
    return aligns;
}

QPushButton *QelWizButton(QWidget *AParent, const QString &ACaption, const QString &AName)
{
    auto *button = new QPushButton(ACaption, AParent);
    // Inside a dialog a push button is otherwise an auto-default button, and Enter in an edit
    // field could click it.
    button->setAutoDefault(false);
    button->setObjectName(AName);
    return button;
}

QSpinBox *QelWizSpin(QWidget *AParent, const QString &AName, int AMin, int AMax, int AStep)
{
    auto *spin = new QSpinBox(AParent);
    spin->setObjectName(AName);
    // The range also sets the starting value: a new spin box holds 0, which moves to the nearest
    // bound, so a range from 1 to 10 starts at 1.
    spin->setRange(AMin, AMax);
    spin->setSingleStep(AStep);
    return spin;
}

QComboBox *QelWizCombo(QWidget *AParent, const QString &AName, const QStringList &AEntries)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->addItems(AEntries);
    return combo;
}

void QelWizSelectEntry(QComboBox *ACombo, const QString &AText)
{
    // findText gives -1 for an unknown text, and index -1 leaves the combo without a selection.
    ACombo->setCurrentIndex(ACombo->findText(AText, Qt::MatchExactly));
}

TQelComboHelper *QelWizFillLookupList(QComboBox *ALdLs, QComboBox *ALookup)
{
    // Any text other than "ls", also an empty one, chooses the lookup data.
    const bool special = ALdLs->currentText() == u"ls";
    ALookup->setToolTip(special ? QStringLiteral("LookupSpecial") : QStringLiteral("LookupData"));
    TQelComboHelper *helper =
        DataCache ? DataCache->GetSpecial(special ? QStringLiteral("system_special_lists")
                                                  : QStringLiteral("system_lookup_lists"))
                  : nullptr;
    // Emptied even without a helper, so that entries of the list chosen before do not stay under
    // the new hint.
    ALookup->clear();
    if (helper)
        helper->FillComboBox(ALookup);
    // Callers need the helper to select an entry by its key, as QelWizShowLookupControls does with
    // SetGuid.
    return helper;
}

QWidget *QelWizCreateCodeTab(QWidget *AContext, const QString &AMemoName, QPlainTextEdit *&AMemo,
                             std::function<void()> ARestart, std::function<void()> AAddPage)
{
    // The tab is made without a parent, so it belongs to the caller until it is put into a tab
    // control, which then takes it over.
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    auto *top = new QWidget(tab);
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton *restart =
        QelWizButton(top, QStringLiteral("Restart"), QStringLiteral("btnRestart"));
    QPushButton *addPage =
        QelWizButton(top, QStringLiteral("Add #page, #prim, #cat"), QStringLiteral("btnAddPage"));
    row->addWidget(restart);
    row->addWidget(new QLabel(QStringLiteral("(Text is already copied to clipboard.)"), top));
    row->addStretch(1);
    row->addWidget(addPage);
    // Assigned before the buttons are connected, so that a handler using the caller's memo pointer
    // finds it set.
    AMemo = new QPlainTextEdit(tab);
    AMemo->setObjectName(AMemoName);
    AMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(top);
    column->addWidget(AMemo, 1);
    QelConnectGuarded(restart, &QPushButton::clicked, AContext, std::move(ARestart));
    QelConnectGuarded(addPage, &QPushButton::clicked, AContext, std::move(AAddPage));
    return tab;
}

void QelWizAddPageLines(QPlainTextEdit *AMemo)
{
    QTextCursor cursor(AMemo->document());
    cursor.movePosition(QTextCursor::Start);
    // Inserting through a cursor leaves the rest of the text and the undo history alone, which
    // setPlainText would reset. Each call inserts the three lines again.
    cursor.insertText(QStringLiteral("#page   \n#prim  as=Y\n#cat  as=Y      c=\"\"\n"));
    QString text = AMemo->toPlainText();
    // The memo's plain text separates lines by a single LF, so "a", LF, "b" becomes "a", CR LF,
    // "b" without doubling a CR.
    text.replace(u'\n', QStringLiteral("\r\n"));
    QelClipboard().SetAsText(text);
}

void QelWizTakePanelBack(QWidget *AForm, QWidget *APanel)
{
    // A panel that is still in the form is left alone; adding it again would move it within the
    // layout. Otherwise the form must already have its layout, which QelWizCreateMainPanel makes.
    if (APanel->parent() == AForm)
        return;
    APanel->setParent(AForm);
    AForm->layout()->addWidget(APanel);
}

TQelWizMainPanel QelWizCreateMainPanel(QWidget *AForm, const QString &ATabsName, int ATabsHeight,
                                       const std::vector<std::pair<QWidget *, QString>> &ATabs)
{
    TQelWizMainPanel panel;
    panel.Main = new QWidget(AForm);
    // AForm must not have a layout yet, since a widget accepts only one. QelWizTakePanelBack later
    // relies on this one.
    auto *outer = new QVBoxLayout(AForm);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel.Main);
    auto *layout = new QVBoxLayout(panel.Main);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, panel.Main);
    panel.Tabs = QelWizNamed(new QTabWidget(splitter), ATabsName);
    panel.Tabs->setTabPosition(QTabWidget::South);
    panel.Tabs->setMaximumHeight(ATabsHeight);
    // addTab takes over each page, so the widgets in ATabs belong to the tab control from here on.
    for (const auto &[tab, caption] : ATabs)
        panel.Tabs->addTab(tab, caption);
    // The preview page aligns itself in the panel.
    panel.Grid = QelWizNamed(new QWidget(splitter), QStringLiteral("pnlGrid"));
    // Both widgets are already children of the splitter; adding them explicitly fixes their order,
    // tabs above and preview below.
    splitter->addWidget(panel.Tabs);
    splitter->addWidget(panel.Grid);
    // The splitter scales these sizes to its real height, while the maximum height set above still
    // limits the tabs. With ATabsHeight 200 the start is 200 to 400, and in a taller window the
    // preview takes the surplus.
    splitter->setSizes({ATabsHeight, 400});
    layout->addWidget(splitter);
    return panel;
}

QCheckBox *QelWizCheckBox(QWidget *AParent, const QString &AName, const QString &ACaption,
                          const QString &AHint)
{
    auto *box = QelWizNamed(new QCheckBox(ACaption, AParent), AName);
    box->setToolTip(AHint);
    return box;
}

QCheckBox *QelWizGridReadOnlyBox(QWidget *AParent)
{
    return QelWizCheckBox(AParent, QStringLiteral("cbGridReadOnly"), QStringLiteral("ReadOnly"),
                          QStringLiteral("ReadOnly of the complete grid  (sorry, no live update)"));
}

void QelWizShowLookupControls(const TQelWizLookupControls &AControls, TQelPageCellType AType,
                              const QString &ACommand, bool AColumnNumbered,
                              TQelComboHelper *&AHelper)
{
    const bool lookup = QelWizHasLookupList(AType);
    // The lookup pair and the length pair share one place in the editor: exactly one of them is
    // visible after each call.
    AControls.LdLs->setVisible(lookup);
    AControls.Lookup->setVisible(lookup);
    AControls.Length->setVisible(!lookup);
    AControls.LengthLabel->setVisible(!lookup);
    if (!lookup)
        return;
    // Without "=" the index is -1, and left(-1) gives the whole command, so a bare "ls" still
    // chooses the special lists. "ls2=KEY" gives "ls2", which counts as "ls" only with
    // AColumnNumbered.
    const qsizetype eq = ACommand.indexOf(u'=');
    const QString first = ACommand.left(eq);
    const bool special = AColumnNumbered ? first.startsWith(u"ls") : first == u"ls";
    // LdLs must hold "ld" at index 0 and "ls" at index 1. The index is set before the list is
    // filled, because QelWizFillLookupList reads the current text to choose the list.
    AControls.LdLs->setCurrentIndex(special ? 1 : 0);
    AHelper = QelWizFillLookupList(AControls.LdLs, AControls.Lookup);
    // The entry can be chosen only once the list is filled. A command without "=" names no key and
    // leaves the selection as the filling made it.
    if (AHelper && eq >= 0)
        AHelper->SetGuid(AControls.Lookup, ACommand.mid(eq + 1));
}

void QelWizShowCode(QPlainTextEdit *AMemo, const QString &ACode)
{
    // The clipboard gets ACode itself rather than the memo's text, because the memo would give its
    // CR LF line ends back as single LF.
    AMemo->setPlainText(ACode);
    QelClipboard().SetAsText(ACode);
}
