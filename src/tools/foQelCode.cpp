// This file contains the code editor window (see foQelCode.h).
#include "foQelCode.h"

#include "dmMain.h"
#include "foQelCodeWizPage.h"
#include "foQelCommandWizard.h"
#include "foQelDialog.h"
#include "foQelListsPage.h"
#include "foQelSearch.h"
#include "foQelSqlEditor.h"
#include "foQelSqlExec.h"
#include "foQelSqlOpen.h"
#include "foQelToolsPage.h"
#include "uQelCodeExport.h"
#include "uQelCodeMemo.h"
#include "uQelCodeTrees.h"
#include "uQelDataLayer.h"
#include "uQelDiscardQuestion.h"
#include "uQelError.h"
#include "uQelFindBar.h"
#include "uQelLinePrefix.h"
#include "uQelWindowPos.h"
#include "uQelIconFont.h"
#include "uQelInterpreterServices.h"
#include "uQelPageBar.h"
#include "uQelScale.h"
#include "uQelShellGuard.h"
#include "uQelToolGrid.h"
#include "uQelTypes.h"
#include "uStringIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs the code editor window: fourteen pages, a code tree and a favourites tree, and one editing
// panel that moves between the "Code" and "Fav" pages. Selecting an item reaches FillPanel through
// tvCodeChange, which points FSelectedData at the item; from then on edits in the panel go
// straight into that item until the next fill. Saving, reverting and reloading go through FTrees.
// FSelectedData must be cleared before the trees drop their items, so LoadCode and the destructor
// do that first.
const TfrmQelCode::TCodeBtnDef TfrmQelCode::CCodeBtnsDef[10] = {
    {"--", 5},      {"#sql", 1}, {"#sql2", 7}, {"#text", 2}, {"#text2", 8},
    {"#text3", 10}, {"#cmd", 3}, {"#cmd2", 6}, {"#cmd3", 9}, {"#code", 4},
};

namespace {

// The captions are also keys: SetActivePage, TabControl1Change and InitFrameOfPage compare against
// them, so a renamed page must be renamed there too. Their order must match the indices used in
// FormCreate.
const char *const KPages[] = {"Code",     "Fav",          "History",           "Search",
                              "Search2",  "Last Changes", "SimpleGrid Wizard", "SQL Exec",
                              "SQL Open", "SQL Open 2",   "SQL Open 3",        "SQL Select",
                              "Tools",    "Lists"};

QPushButton *IconButton(QWidget *AParent, char32_t ACodePoint, const QString &AName)
{
    auto *button = new QPushButton(AParent);
    // Inside a dialog a push button is an auto-default button unless told otherwise, and Enter in
    // one of the line edits could then click it.
    button->setAutoDefault(false);
    button->setToolTip(AName);
    button->setAccessibleName(AName);
    button->setFixedSize(30, 26);
    // The glyphs of these buttons are in the font's solid face; without the
    // font the button says what it does.
    if (QelIconAvailableSolid(ACodePoint)) {
        button->setFont(QelIconSolidFont(button->font()));
        const char32_t cp[] = {ACodePoint};
        button->setText(QString::fromUcs4(cp, 1));
    } else {
        const QString fallback = QelIconFallbackText(ACodePoint);
        button->setText(fallback.isEmpty() ? AName : fallback);
        // setFixedSize above fixed both limits at 30 pixels, so a text caption needs the minimum
        // raised and the maximum lifted. The height stays 26.
        button->setMinimumWidth(button->sizeHint().width());
        button->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    return button;
}

QPushButton *TextButton(QWidget *AParent, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setAutoDefault(false);
    return button;
}

template <class THandler>
void OnClick(QPushButton *AButton, QObject *AContext, THandler AHandler)
{
    QelConnectGuarded(AButton, &QPushButton::clicked, AContext, AHandler);
}

QHBoxLayout *Row(QWidget *AParent)
{
    auto *row = new QHBoxLayout(AParent);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    return row;
}

bool IsAdministrator()
{
    // Without a rights service the answer is no, and Execute then does not open the editor.
    const IQelUserRights *rights = QelUserRightsSlot.Get();
    return rights && rights->RightIsAdmin();
}

} // namespace

TfrmQelCode::TfrmQelCode(QWidget *AParent) : TfrmQelToolWindow(TQelToolWindowKind::twCode, AParent)
{
    // Being modal also makes the base class's showEvent skip its delayed raise and activation.
    setModal(true);
    // Replaces the 1000 by 700 that the base constructor took from the table.
    resize(1400, 620);
    FormCreate();
}

TfrmQelCode::~TfrmQelCode()
{
    // The index in the list is stored, not the point size: 3 stands for "12". Reordering the list
    // in CreateBottomRow would change what stored settings mean.
    if (TStringIniFile *user = QelUserIni())
        user->WriteInteger("Code", "FontSize", cmbCodeFontSize->currentIndex());
    // The panel lets go of the item and hears no more of the trees before
    // they free their items.
    tvCode->OnChange = nullptr;
    tvFav->OnChange = nullptr;
    FSelectedData = nullptr;
    // Released here while the tvCode and tvFav widgets still exist; as child widgets they are
    // deleted later, by the QWidget destructor.
    FTrees.reset();
}

void TfrmQelCode::FormCreate()
{
    // The fonts come before the pages because IconButton decides between glyph and text once, when
    // it makes the button.
    QelLoadIconFonts();
    auto *desk = new QVBoxLayout(pnlDesk);
    desk->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new QTabWidget(pnlDesk);
    // Its own bar is hidden (the page bar below stands for it); with scroll
    // buttons it asks for no width of its own.
    TabControl1->setUsesScrollButtons(true);
    desk->addWidget(TabControl1, 1);
    desk->addWidget(CreateBottomRow());

    TabControl1->addTab(CreateCodePage(), KPages[0]);
    TabControl1->addTab(CreateFavPage(), KPages[1]);
    TabControl1->addTab(CreateHistoryPage(), KPages[2]);
    for (int i = 0; i < 2; ++i) {
        FSearch[i] = new TfrmQelSearch(*this, nullptr);
        TabControl1->addTab(FSearch[i], KPages[3 + i]);
    }
    TabControl1->addTab(CreateLastChangesPage(), KPages[5]);
    FWizardPage = new TfrmWizPage;
    TabControl1->addTab(FWizardPage, KPages[6]);
    // Must run before the next lines, which add the pages it makes, and before the first
    // cmbCodeFontSizeChange, which passes the size on to these frames.
    CreateToolFrames();
    TabControl1->addTab(FPageSqlExec, KPages[7]);
    for (int i = 0; i < 3; ++i)
        TabControl1->addTab(FPageSqlOpen[i], KPages[8 + i]);
    TabControl1->addTab(FPageSqlSelect, KPages[11]);
    TabControl1->addTab(FramePage(FToolsPage), KPages[12]);
    TabControl1->addTab(FramePage(FListsPage), KPages[13]);
    // More pages than one row of tabs holds in a narrow or scaled window:
    // the page bar wraps them into rows, every name whole and in view.
    PageBar = new TQelPageBar(TabControl1, pnlDesk);
    desk->insertWidget(0, PageBar);

    // Both trees exist by now: CreateCodePage and CreateFavPage set tvCode and tvFav through the
    // reference parameter of CreateTreePage.
    FTrees = std::make_unique<TQelCodeTrees>(tvCode, tvFav);
    for (TQelTreeView *tree : {tvCode, tvFav})
        tree->OnChange = [this](TQelTreeView *ATree) { tvCodeChange(ATree); };
    // The panel has had no parent since CreateEditPanel; this puts it into the "Code" page, which
    // is the start page.
    MoveEditPanel(FCodeEditHost);
    cmbCodeFontSizeChange();
    TabControl1->setCurrentIndex(0);
    // Connected last, because adding the first tab already changes the current page, and
    // TabControl1Change needs the hosts, the panel and the tool frames.
    QelConnectGuarded(TabControl1, &QTabWidget::currentChanged, this,
                      [this] { TabControl1Change(); });
}

QWidget *TfrmQelCode::FramePage(QWidget *ADesk)
{
    // The desk is taken out of the window it was built in and shown inside a plain page, so a
    // frame can serve as a tab while its object keeps running the logic.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ADesk);
    ADesk->show();
    return page;
}

void TfrmQelCode::CreateToolFrames()
{
    FSqlExec = new TfrmSqlExec(this, TQelSqlExecHost::CodeEditor());
    FPageSqlExec = FramePage(FSqlExec->Desk());
    for (int i = 0; i < 3; ++i) {
        FSqlOpen[i] = new TfrmSqlOpen(this);
        FPageSqlOpen[i] = FramePage(FSqlOpen[i]->Desk());
    }
    FSqlSelect = new TfrmSqlEditor(this);
    FPageSqlSelect = FramePage(FSqlSelect->Desk());
    FToolsPage = new TfrmQelToolsPage(nullptr);
    FListsPage = new TfrmQelListsPage(nullptr);
}

void TfrmQelCode::InitFrameOfPage(const QString &APage)
{
    // A frame is set up at the first visit to its page and not again; pages that match none of the
    // captions below are left alone.
    if (FInitialisedPages.contains(APage))
        return;
    if (APage == u"SQL Exec") {
        FSqlExec->CreateSqlExecButtons(QelRequireDataMain().Driver().toLower());
    } else if (APage == u"SQL Select") {
        FSqlSelect->Init();
    } else if (APage.startsWith(u"SQL Open")) {
        // "SQL Open" has eight characters, so that page leaves an empty number and means index 0,
        // while "SQL Open 2" leaves "2" and means index 1.
        const QString number = APage.mid(8).trimmed();
        FSqlOpen[number.isEmpty() ? 0 : number.toInt() - 1]->Init();
    } else {
        return;
    }
    // Noted after the setup, so a setup that throws is tried again at the next visit.
    FInitialisedPages << APage;
}

QWidget *TfrmQelCode::CreateBottomRow()
{
    auto *bottom = new QWidget(pnlDesk);
    QHBoxLayout *row = Row(bottom);
    cmbCodeFontSize = new QComboBox(bottom);
    cmbCodeFontSize->addItems({"9", "10", "11", "12", "14", "16", "18", "24"});
    // Index 3 is "12", the same size that cmbCodeFontSizeChange falls back to. The signal is
    // connected further down, so this does not reach the memos and frames, which do not exist yet.
    cmbCodeFontSize->setCurrentIndex(3);
    row->addWidget(cmbCodeFontSize);
    row->addStretch(1);
    QPushButton *saveClose = TextButton(bottom, "Save all and close");
    QPushButton *saveRefresh = TextButton(bottom, "Save all and refresh tree");
    QPushButton *revertClose = TextButton(bottom, "Revert all and close");
    QPushButton *close = TextButton(bottom, "Close");
    for (QPushButton *b : {saveClose, saveRefresh, revertClose, close})
        row->addWidget(b);
    OnClick(saveClose, this, [this] { btnSaveClick(true); });
    OnClick(saveRefresh, this, [this] { btnSaveRefreshClick(); });
    OnClick(revertClose, this, [this] { btnSaveClick(false); });
    // reject is virtual, so this runs the override of this class with its question about unsaved
    // items.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QelConnectGuarded(cmbCodeFontSize, &QComboBox::currentIndexChanged, this,
                      [this] { cmbCodeFontSizeChange(); });
    return bottom;
}

QSplitter *TfrmQelCode::CreateTreePage(TQelTreeView *&ATree, QWidget *&AEditHost,
                                       const std::vector<TIconDef> &ATop,
                                       const std::vector<TIconDef> &ABottom)
{
    auto *page = new QSplitter(Qt::Horizontal);
    auto *left = new QWidget(page);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    auto addRow = [&](const std::vector<TIconDef> &AButtons) {
        auto *bar = new QWidget(left);
        QHBoxLayout *row = Row(bar);
        for (const TIconDef &def : AButtons) {
            QPushButton *button = IconButton(bar, def.CodePoint, def.Name);
            row->addWidget(button);
            // A definition without a handler still gets its button, which then does nothing. The
            // handler is copied into the connection because the definitions are temporary lists of
            // the caller.
            if (def.Click)
                OnClick(button, this, [click = def.Click] { click(); });
        }
        row->addStretch(1);
        return bar;
    };
    column->addWidget(addRow(ATop));
    auto *treeHost = new QWidget(left);
    // The new tree is handed back through the reference, so tvCode or tvFav is set as soon as this
    // returns.
    ATree = TQelTreeView::Place(treeHost);
    column->addWidget(treeHost, 1);
    if (!ABottom.empty())
        column->addWidget(addRow(ABottom));
    AEditHost = new QWidget(page);
    auto *hostLayout = new QVBoxLayout(AEditHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(left);
    page->addWidget(AEditHost);
    // The two widths add up to the 1400 of the constructor; the splitter shares out the real width
    // in this proportion.
    page->setSizes({320, 1080});
    return page;
}

QWidget *TfrmQelCode::CreateCodePage()
{
    QSplitter *page =
        CreateTreePage(tvCode, FCodeEditHost,
                       {{0xF067, "Add root item", [this] { btnRootClick(); }},
                        {0xF107, "Add sub item", [this] { btnSubClick(false); }},
                        {0xF1AD, "Command Wizard", [this] { btnProjectClick(); }}},
                       {{0xF56E, "Export", [this] { btnExportClick(); }},
                        {0xF56F, "Import", [this] { btnImportClick(); }},
                        {0xF101, "Expand all", [this] { btnCodeFullExpandClick(); }},
                        {0xF100, "Collapse all", [this] { btnCodeFullCollapseClick(); }},
                        {0xF01E, "Refresh tree", [this] { btnCodeRefreshClick(); }}});
    // The one editing panel is made here but not placed in the page: MoveEditPanel does that, and
    // moves it again when the page changes between "Code" and "Fav".
    pnlCodeEdit = CreateEditPanel();
    return page;
}

QWidget *TfrmQelCode::CreateFavPage()
{
    return CreateTreePage(tvFav, FFavEditHost,
                          {{0xF107, "Add sub item", [this] { btnSubClick(true); }},
                           {0xF01E, "Refresh tree", [this] { btnCodeRefreshClick(); }}},
                          {});
}

QWidget *TfrmQelCode::CreateEditPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *top = new QWidget(panel);
    QHBoxLayout *row = Row(top);
    btnCodeSave = TextButton(top, "Save");
    btnCodeSave->setToolTip("saves only this code");
    edtCodeId = new QLineEdit(top);
    edtCodeId->setReadOnly(true);
    edtCodeId->setPlaceholderText("ID");
    edtCodeName = new QLineEdit(top);
    edtCodeName->setPlaceholderText("Name");
    edtCodeParent = new QLineEdit(top);
    edtCodeParent->setPlaceholderText("Parent");
    cbCodeFav = new QCheckBox("Fav", top);
    btnRevert = TextButton(top, "Revert");
    btnGUID = TextButton(top, "GUID");
    row->addWidget(btnCodeSave);
    row->addWidget(new QLabel("ID", top));
    row->addWidget(edtCodeId, 2);
    row->addWidget(new QLabel("Name", top));
    row->addWidget(edtCodeName, 2);
    row->addWidget(new QLabel("Parent", top));
    row->addWidget(edtCodeParent, 2);
    row->addWidget(cbCodeFav);
    row->addWidget(btnRevert);
    row->addWidget(btnGUID);
    layout->addWidget(top);

    auto *body = new QWidget(panel);
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(2);
    pnlCodeButtons = new QWidget(body);
    pnlCodeButtons->setFixedWidth(78);
    for (int i = 0; i < 10; ++i) {
        QPushButton *b = TextButton(pnlCodeButtons, QString::fromLatin1(CCodeBtnsDef[i].Caption));
        b->setGeometry(9, 16, 60, 26);
        // LayoutCodeButtons places them, at the scale of their column.
        QelScaleKeepGeometry(b);
        // The position in FCodeBtns is the position in CCodeBtnsDef; LayoutCodeButtons and
        // btnCodeSql1Click rely on that to find a button's rank and caption.
        FCodeBtns.push_back(b);
        OnClick(b, this, [this, i] { btnCodeSql1Click(i); });
    }
    lblCodeLine = new QLabel("1", pnlCodeButtons);
    QelScaleKeepGeometry(lblCodeLine);
    auto *memoHost = new QWidget(body);
    auto *memoColumn = new QVBoxLayout(memoHost);
    memoColumn->setContentsMargins(0, 0, 0, 0);
    memoColumn->setSpacing(0);
    memCode = new TQelCodeMemo(memoHost);
    FindBar = new TQelFindBar(memCode, memoHost, memoHost);
    memoColumn->addWidget(memCode, 1);
    memoColumn->addWidget(FindBar);
    bodyRow->addWidget(pnlCodeButtons);
    bodyRow->addWidget(memoHost, 1);
    layout->addWidget(body, 1);

    // The filter hears the column's resize events and lays the prefix buttons out again for the
    // new height.
    pnlCodeButtons->installEventFilter(this);
    OnClick(btnCodeSave, this, [this] { btnCodeSaveClick(); });
    OnClick(btnRevert, this, [this] { btnRevertClick(); });
    OnClick(btnGUID, this, [this] { btnGUIDClick(); });
    QelConnectGuarded(cbCodeFav, &QCheckBox::toggled, this,
                      [this](bool AChecked) { cbCodeFavChange(AChecked); });
    // This also fires when FillPanel sets the text. FSelectedData is by then the item being shown,
    // so it just gets its own name back.
    QelConnectGuarded(edtCodeName, &QLineEdit::textChanged, this, [this](const QString &AText) {
        if (FSelectedData)
            FSelectedData->SetName(AText);
    });
    QelConnectGuarded(edtCodeParent, &QLineEdit::textChanged, this, [this](const QString &AText) {
        if (FSelectedData)
            FSelectedData->SetParent(AText);
    });
    // A keystroke only marks the item: its code is read from the memo when
    // it is needed.
    QelConnectGuarded(memCode, &QPlainTextEdit::textChanged, this, [this] {
        if (FSelectedData)
            FSelectedData->CodeEdited([memo = memCode] { return memo->CodeText(); });
    });
    QelConnectGuarded(memCode->verticalScrollBar(), &QScrollBar::valueChanged, this,
                      [this](int AValue) {
                          // FillPanel moves the scroll bar too; while its TCodeItemLoading is
                          // active, that movement must not overwrite the item's remembered scroll
                          // position.
                          if (FSelectedData && !TCodeItemLoading::Active())
                              FSelectedData->SetViewportY(AValue);
                          lblCodeLine->setText(QString::number(memCode->CaretLine()));
                      });
    QelConnectGuarded(memCode, &QPlainTextEdit::cursorPositionChanged, this,
                      [this] { lblCodeLine->setText(QString::number(memCode->CaretLine())); });
    return panel;
}

QWidget *TfrmQelCode::CreateHistoryPage()
{
    auto *page = new QSplitter(Qt::Horizontal);
    // sgHistSelectCell reads these columns by number, with User at 1, Parent at 2, Name at 3 and
    // Code at 4, and LoadHistory fills them in this order. A change here must be made in all three
    // places.
    sgHist = new TQelToolGrid(page, {"DateChange", "User", "Parent", "Name", "Code"}, 130);
    auto *right = new QWidget(page);
    auto *column = new QVBoxLayout(right);
    edtHistUser = new QLineEdit(right);
    edtHistName = new QLineEdit(right);
    edtHistParent = new QLineEdit(right);
    memHist = new QPlainTextEdit(right);
    for (QLineEdit *e : {edtHistUser, edtHistName, edtHistParent})
        e->setReadOnly(true);
    memHist->setReadOnly(true);
    memHist->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(new QLabel("User", right));
    column->addWidget(edtHistUser);
    column->addWidget(new QLabel("Name", right));
    column->addWidget(edtHistName);
    column->addWidget(new QLabel("Parent", right));
    column->addWidget(edtHistParent);
    column->addWidget(memHist, 1);
    page->addWidget(sgHist);
    page->addWidget(right);
    page->setSizes({700, 700});
    sgHist->OnRowSelected = [this](int ARow) { sgHistSelectCell(ARow); };
    return page;
}

QWidget *TfrmQelCode::CreateLastChangesPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    lblLastChanges = new QLabel(page);
    // A QLabel has no double-click signal, so eventFilter catches the double click that reloads
    // the list.
    lblLastChanges->installEventFilter(this);
    sgLastChanges = new TQelToolGrid(page, {"Name", "Last Change", "User"}, 220);
    column->addWidget(lblLastChanges);
    column->addWidget(sgLastChanges, 1);
    sgLastChanges->OnRowDoubleClicked = [this](int ARow) { sgLastChangesCellDblClick(ARow); };
    return page;
}

QWidget *TfrmQelCode::PageSqlOpen(int AIndex) const
{
    // AIndex counts from 1: 1 gives FPageSqlOpen[0] and 3 gives FPageSqlOpen[2], while 0 or 4
    // gives nullptr.
    return AIndex >= 1 && AIndex <= 3 ? FPageSqlOpen[AIndex - 1] : nullptr;
}

TfrmQelSearch *TfrmQelCode::Search(int AIndex) const
{
    // Counts from 1 as well, with two search pages: 2 gives FSearch[1], and 3 gives nullptr.
    return AIndex >= 1 && AIndex <= 2 ? FSearch[AIndex - 1] : nullptr;
}

TfrmSqlOpen *TfrmQelCode::SqlOpen(int AIndex) const
{
    return AIndex >= 1 && AIndex <= 3 ? FSqlOpen[AIndex - 1] : nullptr;
}

// --- Opening ---------------------------------------------------------------------------

void TfrmQelCode::Execute(const QString &AName)
{
    // Anybody who is not an administrator gets no window and no message.
    if (!IsAdministrator())
        return;
    // The items are loaded at the first opening; later openings keep what is in the trees,
    // including edits that were not saved.
    if (!FTrees->CodeLoaded())
        LoadCode();
    // The result is not needed: with an unknown name the editor opens with its selection as it
    // was.
    if (!AName.isEmpty())
        FindCommand(AName);
    exec();
}

void TfrmQelCode::StartupRestore()
{
    RestorePosition();
    // Tells showEvent that the position is already restored; otherwise the first show would
    // restore it again, with different defaults.
    FPosAusIni = true;
    if (TStringIniFile *user = QelUserIni()) {
        const int index = user->ReadInteger("Code", "FontSize", 3);
        // A stored index outside 0 to 7 is ignored and the size stays as it is. A changed index
        // reaches the memos through the combo box's signal.
        if (index >= 0 && index < cmbCodeFontSize->count())
            cmbCodeFontSize->setCurrentIndex(index);
    }
}

void TfrmQelCode::showEvent(QShowEvent *AEvent)
{
    // The stored place first: the base then fits it into the screen.
    if (!FPosAusIni) {
        // This branch is for a window shown without StartupRestore. The flag is set even without a
        // settings file, so the attempt is made once.
        FPosAusIni = true;
        if (TStringIniFile *user = QelUserIni())
            IniToFormPos(this, user, "Code", 10, 10, 400, 300);
    }
    TfrmQelToolWindow::showEvent(AEvent);
    FWizardPage->btnWizRestartClick(); // every show starts at the statement
    if (FInit)
        return;
    // Earlier calls from the resize filter returned at once because the window was not visible, so
    // the buttons get their first places here.
    LayoutCodeButtons(pnlCodeButtons->height());
    FWizardPage->PrepareWizardPage();
    // From now on TabControl1Change may load the "History" and "Last Changes" pages, which it
    // skips before the first show.
    FInit = true;
}

bool TfrmQelCode::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == pnlCodeButtons && AEvent->type() == QEvent::Resize)
        LayoutCodeButtons(pnlCodeButtons->height());
    if (AObject == lblLastChanges && AEvent->type() == QEvent::MouseButtonDblClick)
        QelShellGuard([this] { LoadLastChanges(); });
    // Both events are passed on, so the watched widgets still handle them as usual.
    return TfrmQelToolWindow::eventFilter(AObject, AEvent);
}

bool TfrmQelCode::GetData(TQelTreeViewItem *AItem, TCodeItemData *&AData)
{
    return TQelCodeTrees::GetData(AItem, AData);
}

bool TfrmQelCode::FindCommand(const QString &AName)
{
    TQelTreeViewItem *item = FTrees->FindCommand(AName);
    if (!item)
        return false;
    // The page comes first: while "Fav" is active, tvCodeChange ignores tvCode and the panel would
    // not show the item found.
    SetActivePage("Code");
    tvCode->SetQelSelected(item);
    // When Execute calls this before exec(), the memo is not visible yet and the focus is left
    // alone.
    if (memCode->isVisible())
        memCode->setFocus();
    return true;
}

void TfrmQelCode::LoadCode()
{
    // Emptying the panel first clears FSelectedData, which would otherwise point at an item that
    // the reload replaces.
    FillPanel(nullptr);
    FTrees->LoadCode();
    RefillFromActiveTree();
}

// --- The editing panel -----------------------------------------------------------------

void TfrmQelCode::MoveEditPanel(QWidget *AHost)
{
    if (pnlCodeEdit->parentWidget() == AHost)
        return;
    // Adding the panel to the new host's layout also changes its parent, which takes it out of the
    // other page.
    AHost->layout()->addWidget(pnlCodeEdit);
    pnlCodeEdit->show(); // a widget given a new parent starts hidden
}

void TfrmQelCode::FillPanel(TQelTreeViewItem *AItem)
{
    // The old item may still hold the callback that reads its code from the memo. It has to be
    // detached before ShowCode below, after which the memo holds another item's text.
    if (FSelectedData)
        FSelectedData->DetachCode();
    // Lives until the end of the method, so the signals caused by the filling below find
    // TCodeItemLoading active.
    TCodeItemLoading loading;
    TCodeItemData *shown = nullptr;
    GetData(AItem, shown);
    // Set before the fields are filled: their textChanged handlers write into FSelectedData, and
    // the new texts would otherwise land in the old item. Null, when nothing is selected, empties
    // the panel.
    FSelectedData = shown;
    edtCodeId->setText(shown ? shown->ID() : QString());
    edtCodeName->setText(shown ? shown->Name() : QString());
    edtCodeParent->setText(shown ? shown->Parent() : QString());
    {
        // Without the blocker, ticking the box for display would run cbCodeFavChange and store the
        // favourite again.
        const QSignalBlocker quiet(cbCodeFav);
        cbCodeFav->setChecked(shown && FTrees->IsFavourite(shown->Name()));
    }
    memCode->ShowCode(shown ? shown->Code() : QString());
    // Follows ShowCode because the scroll bar's range depends on the text; an earlier value could
    // be cut to the old range.
    memCode->verticalScrollBar()->setValue(shown ? int(shown->ViewportY()) : 0);
}

void TfrmQelCode::tvCodeChange(TQelTreeView *ATree)
{
    // Only the tree of the page that shows the panel fills it.
    const bool favPage = ActivePage() == u"Fav";
    // On "Code" a change in tvFav gives true != false and is ignored. On pages such as "History"
    // tvCode still fills the panel, although it is not in view.
    if ((ATree == tvFav) != favPage)
        return;
    FillPanel(ATree->QelSelected());
}

void TfrmQelCode::RefillFromActiveTree()
{
    FillPanel((ActivePage() == u"Fav" ? tvFav : tvCode)->QelSelected());
}

void TfrmQelCode::ShowMessage(const QString &AText)
{
    TfrmQelDialog::ShowMessage(QelRequireDataMain().ProgName(), AText, this);
}

// --- Export and import ------------------------------------------------------------------

namespace {

const QString KExportFilter = QStringLiteral("QSL Export *.qsl (*.qsl);;All files *.* (*.*)");

// The file the user chose in the open or save dialog; empty when the
// dialog was cancelled or cannot be shown.
QString ChooseExportFile(bool ASave)
{
    IQelFileDialogService *dialogs = QelFileDialogServiceSlot.Get();
    QString file;
    if (!dialogs)
        return file;
    const IQelFileDialogService::TOutcome outcome =
        ASave ? dialogs->ChooseSaveFileUnasked(KExportFilter, "qsl", file)
              : dialogs->ChooseFile(false, KExportFilter, "qsl", file);
    // Whatever the dialog left in file counts only with the outcome fdChosen; other outcomes give
    // the empty name that the callers take as a cancel.
    return outcome == IQelFileDialogService::fdChosen ? file : QString();
}

} // namespace

void TfrmQelCode::btnExportClick()
{
    TQelTreeViewItem *top = tvCode->QelSelected();
    if (!top)
        return;
    const QString file = ChooseExportFile(true);
    if (file.isEmpty())
        return;
    // The save dialog is the one named ChooseSaveFileUnasked, so the question about overwriting is
    // put here.
    if (QFileInfo::exists(file) &&
        !TfrmQelDialog::DialogYesNow(QelRequireDataMain().ProgName(),
                                     "File " + file + " already exists. Overwrite?", this))
        return;
    ExportCode(file, top);
}

void TfrmQelCode::ExportCode(const QString &AFileName, TQelTreeViewItem *ATop)
{
    QelWriteExportFile(AFileName, QelCodeExportText(ATop));
}

bool TfrmQelCode::HasUnsavedChanges() const
{
    // Goes through the items of FTrees and not just the one in the panel, since edits stay in an
    // item after another one is selected.
    for (const TCodeItemData *item : FTrees->AllItems())
        if (item->Changed())
            return true;
    return false;
}

void TfrmQelCode::btnImportClick()
{
    const QString file = ChooseExportFile(false);
    if (file.isEmpty())
        return;
    // Asked before anything is imported, because the LoadCode at the end replaces the items
    // together with their edits.
    if (HasUnsavedChanges() && !TfrmQelDialog::DialogYesNow(QelRequireDataMain().ProgName(),
                                                            "Revert all unsavedchanges?", this))
        return;
    int count = 0;
    try {
        TCodeItemData *selected = nullptr;
        // The ID of the item selected in tvCode is passed as the first parent; without a selection
        // it is empty.
        const QString firstParent =
            GetData(tvCode->QelSelected(), selected) ? selected->ID() : QString();
        count = QelImportExportBlocks(QelRequireDataMain(), QelReadExportFile(file), firstParent);
    } catch (const EQelError &E) {
        ShowMessage(E.Message());
        // After an error the trees are not reloaded, so the items on screen keep their edits.
        return;
    }
    LoadCode();
    ShowMessage(QString::asprintf("%d code items imported", count));
}

// --- Pages -------------------------------------------------------------------------------

void TfrmQelCode::SetActivePage(const QString &ACaption)
{
    for (int i = 0; i < TabControl1->count(); ++i)
        if (TabControl1->tabText(i) == ACaption)
            TabControl1->setCurrentIndex(i);
}

QString TfrmQelCode::ActivePage() const
{
    return TabControl1->tabText(TabControl1->currentIndex());
}

void TfrmQelCode::TabControl1Change()
{
    const QString page = ActivePage();
    // The panel is moved before it is filled, and filled from the tree of the new page, because
    // the two trees can have different items selected.
    if (page == u"Code") {
        MoveEditPanel(FCodeEditHost);
        FillPanel(tvCode->QelSelected());
    } else if (page == u"Fav") {
        MoveEditPanel(FFavEditHost);
        FillPanel(tvFav->QelSelected());
    } else if (page == u"History" && FInit) {
        LoadHistory();
    } else if (page == u"Last Changes" && FInit) {
        // An invalid date means the list was never loaded. After that, a visit reloads it when
        // more than five minutes have passed: at 300 seconds the old rows stay, at 301 they are
        // read again.
        if (!FLastChangesDate.isValid() ||
            FLastChangesDate.secsTo(QDateTime::currentDateTime()) > 5 * 60)
            LoadLastChanges();
    } else {
        InitFrameOfPage(page);
    }
}

void TfrmQelCode::LoadHistory()
{
    std::vector<QStringList> rows;
    // The ID comes from the panel, so the history belongs to the item last shown on "Code" or
    // "Fav".
    for (const TQelCodeHistoryRow &row : FTrees->LoadHistory(edtCodeId->text()))
        rows.push_back({row.DateChange, row.User, row.Parent, row.Name, row.Code});
    sgHist->SetRows(rows);
}

void TfrmQelCode::sgHistSelectCell(int ARow)
{
    if (ARow < 0 || ARow >= sgHist->DataRowCount())
        return;
    edtHistUser->setText(sgHist->Text(1, ARow));
    edtHistParent->setText(sgHist->Text(2, ARow));
    edtHistName->setText(sgHist->Text(3, ARow));
    memHist->setPlainText(QelCodeToMemo(sgHist->Text(4, ARow)));
}

void TfrmQelCode::LoadLastChanges()
{
    // The selected row is remembered by its name, since the same item can stand in another row
    // after the reload.
    const int current = sgLastChanges->SelectedRow();
    const QString remembered = current >= 0 && current < sgLastChanges->DataRowCount()
                                   ? sgLastChanges->Text(0, current)
                                   : QString();
    std::vector<QStringList> rows;
    for (const TQelLastChangeRow &row : FTrees->LoadLastChanges())
        rows.push_back({row.Name, row.LastChange, row.User});
    sgLastChanges->SetRows(rows);
    // Set after the rows were read, so a load that throws does not count and the next visit may
    // try again.
    FLastChangesDate = QDateTime::currentDateTime();
    lblLastChanges->setText(QStringLiteral("Letzte Änderung ") +
                            QLocale(QLocale::German, QLocale::Germany)
                                .toString(FLastChangesDate, QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // Selects the first row with the remembered name. If that name is gone, or nothing was
    // selected, the selection stays as SetRows left it.
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[r].at(0) == remembered && !remembered.isEmpty()) {
            if (r != sgLastChanges->SelectedRow())
                sgLastChanges->SetSelectedRow(r);
            break;
        }
}

void TfrmQelCode::sgLastChangesCellDblClick(int ARow)
{
    if (ARow >= 0 && ARow < sgLastChanges->DataRowCount())
        FindCommand(sgLastChanges->Text(0, ARow));
}

// --- Buttons -----------------------------------------------------------------------------

void TfrmQelCode::btnRootClick()
{
    FTrees->AddRoot();
}

void TfrmQelCode::btnSubClick(bool AFav)
{
    FTrees->AddSub(AFav ? tvFav : tvCode);
}

void TfrmQelCode::btnCodeRefreshClick(bool AAsk)
{
    // With AAsk false the trees are reloaded without a question, and unsaved edits are dropped.
    if (AAsk && !TfrmQelDialog::DialogYesNow(QelRequireDataMain().ProgName(),
                                             "Revert all unsavedchanges?", this))
        return;
    LoadCode();
}

void TfrmQelCode::btnCodeFullExpandClick()
{
    tvCode->expandAll();
}

void TfrmQelCode::btnCodeFullCollapseClick()
{
    tvCode->collapseAll();
}

void TfrmQelCode::btnCodeSaveClick()
{
    if (!FSelectedData)
        return;
    try {
        // A result of false is a refused save and an exception is a failed one. Both are reported,
        // and the item stays in the panel.
        if (!FTrees->SaveItem(*FSelectedData))
            ShowMessage(TQelCodeTrees::RefusedMessage(FSelectedData->Name()));
    } catch (const EQelError &E) {
        ShowMessage(E.Message());
    }
}

void TfrmQelCode::btnRevertClick()
{
    if (!FSelectedData)
        return;
    try {
        FTrees->RevertItem(*FSelectedData);
    } catch (const EQelError &E) {
        ShowMessage(E.Message());
    }
    // The fields still show the edited texts, so they are filled again from the item, also after
    // an error.
    RefillFromActiveTree();
}

void TfrmQelCode::reject()
{
    // "Close", Escape and the window's close button: unsaved items go back
    // to their stored values only when the user agrees; otherwise the
    // window stays open with them.
    bool close = false;
    // close becomes true in the last statement of the guarded block. A declined question returns
    // from the lambda and an exception leaves it early, and in both cases the window stays open.
    QelShellGuard([&] {
        if (HasUnsavedChanges()) {
            if (!QelConfirmDiscardChanges(this))
                return;
            QString failures;
            QStringList errors;
            // The argument false means revert; true, as in btnSaveRefreshClick, means save.
            FTrees->SaveOrRevertAll(false, failures, errors);
            RefillFromActiveTree();
        }
        close = true;
    });
    if (close)
        TfrmQelToolWindow::reject();
}

void TfrmQelCode::btnSaveClick(bool ASave)
{
    QString failures;
    QStringList errors;
    FTrees->SaveOrRevertAll(ASave, failures, errors);
    RefillFromActiveTree();
    for (const QString &error : std::as_const(errors))
        ShowMessage(error);
    if (!failures.isEmpty())
        ShowMessage(TQelCodeTrees::RefusedAllMessage(failures));
    // Closes when nothing was refused and nothing failed. accept() does not pass through reject(),
    // so no question about unsaved items follows.
    if (failures.isEmpty() && errors.isEmpty())
        accept();
}

void TfrmQelCode::btnSaveRefreshClick()
{
    QString failures;
    QStringList errors;
    FTrees->SaveOrRevertAll(true, failures, errors);
    // Both lists must be empty before the reload below, which would discard the edits of the items
    // that were not saved.
    if (!failures.isEmpty() || !errors.isEmpty()) {
        // A refused save keeps its edits: no reload, the window stays.
        RefillFromActiveTree();
        for (const QString &error : std::as_const(errors))
            ShowMessage(error);
        if (!failures.isEmpty())
            ShowMessage(TQelCodeTrees::RefusedAllMessage(failures));
        return;
    }
    LoadCode();
}

void TfrmQelCode::btnGUIDClick()
{
    memCode->InsertAtCaret(QStringLiteral("  d=") + NewGuidString());
}

void TfrmQelCode::btnCodeSql1Click(int ADefinition)
{
    // The blank belongs to the prefix and keeps similar ones apart: "#sql " is not the beginning
    // of a line that starts with "#sql2 ".
    ToggleLinePrefix(QString::fromLatin1(CCodeBtnsDef[ADefinition].Caption) + u' ', memCode);
}

void TfrmQelCode::btnProjectClick()
{
    QelRunCommandWizard(this, *FTrees, [this](const QString &AText) { ShowMessage(AText); });
}

void TfrmQelCode::cbCodeFavChange(bool AChecked)
{
    if (!FSelectedData)
        return;
    // The favourite is stored under the item's name, and FillPanel looks it up by the name as
    // well.
    FTrees->SetFavourite(FSelectedData->Name(), AChecked);
}

void TfrmQelCode::cmbCodeFontSizeChange()
{
    bool ok = false;
    int size = cmbCodeFontSize->currentText().toInt(&ok);
    // A text that is not a number gives 12 points.
    SetFontSize(ok ? size : 12);
}

void TfrmQelCode::SetFontSize(int ASize)
{
    // The cast gives both list entries the same pointer type, which the braced list in a
    // range-based for needs.
    for (QPlainTextEdit *memo : {static_cast<QPlainTextEdit *>(memCode), memHist}) {
        QFont font = memo->font();
        font.setPointSize(ASize);
        memo->setFont(font);
    }
    FSqlExec->SetFontSize(ASize);
    for (TfrmSqlOpen *open : FSqlOpen)
        open->SetFontSize(ASize);
    FSqlSelect->SetFontSize(ASize);
    FListsPage->SetMemoFontSize(ASize);
}

void TfrmQelCode::LayoutCodeButtons(int AColumnHeight, bool AForce)
{
    // A hidden window is left alone unless AForce is set; the first showEvent makes up for it.
    if (!isVisible() && !AForce)
        return;
    // Design units of the column at its scale, placed in its pixels.
    const double f = QelScaleOf(pnlCodeButtons);
    const auto place = [f](QWidget *AWidget, int AX, int AY, int AW, int AH) {
        AWidget->setGeometry(QelScaled(AX, f), QelScaled(AY, f), QelScaled(AW, f),
                             QelScaled(AH, f));
    };
    const int height = int(AColumnHeight / f);
    // The number of buttons that fit, at 34 units each after 30 are set aside. A height of 200
    // gives 170 / 34 = 5, and 370 or more gives at least 10, enough for the whole column.
    const int fit = (height - 30) / 34;
    int y = 16;
    for (int i = 0; i < 10; ++i) {
        QPushButton *button = FCodeBtns[size_t(i)];
        // Rank is the priority in a short column, not the position. With fit 5 the buttons "--",
        // "#sql", "#text", "#cmd" and "#code" remain, at y 16, 48, 80, 112 and 144; "#text3", with
        // rank 10, is the first to go.
        if (CCodeBtnsDef[i].Rank > fit) {
            button->hide();
        } else {
            place(button, 9, y, 60, 26);
            button->show();
            y += 32;
        }
        // Adds a gap after "--", "#sql2", "#text3" and "#cmd3", the last of each group. It is
        // added even when that button is hidden, so the groups stay apart; with five or fewer
        // buttons the room is saved.
        if (fit > 5 && (i == 0 || i == 2 || i == 5 || i == 8))
            y += 6;
    }
    // The line number sits at the bottom of the column, or right below the last button when that
    // reaches further down. At height 200 this is max(176, 178) = 178.
    place(lblCodeLine, 9, std::max(y, height - 22), 60, 20);
}
