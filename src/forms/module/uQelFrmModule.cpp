// This file contains the "frm" module's life and the module operations
// other units call (see uQelFrmModule.h).
#include "uQelFrmModule.h"

#include "foQelDialog.h"
#include "uQelConsoleMemo.h"
#include "uQelButtonDock.h"
#include "uQelFrmLoader.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelSplitter.h"
#include "uQelError.h"
#include "uQelTextRules.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

// Keeps the module's form objects, its loaders and the steps tied to a command run. Around each
// run of its own interpreter it first forgets, then applies, the postponed tree selection and dock
// refresh. Loaders move from the thread list to the ended list when their completion step reports,
// and a queued call frees them once that step has left the stack. Stopping them asks, waits and
// then completes whatever is still listed, which the destructor does before it lets go of anything
// else.
TQelFrmModule::TQelFrmModule() = default;

void TQelFrmModule::ProcessMessages()
{
    QCoreApplication::processEvents();
}

TQelFrmModule::~TQelFrmModule()
{
    // Nothing of a loader may reach the module once it is gone.
    StopLoaders(true);
    // StopLoaders has moved the owned loaders it completed to the ended list; they are freed here
    // instead of waiting for the queued call.
    FOwnedLoaders.clear();
    FEndedLoaders.clear();
    // The page may wait for its deferred deletion: it must not call back,
    // and its pictures' views go to their store while the module exists.
    if (FPage) {
        FPage->HandOverViews();
        if (FUnbindPage)
            FUnbindPage(*FPage);
    }
    if (FTree) {
        // The tree is not freed here, so its handlers must not lead back to the module.
        FTree->OnSelect = nullptr;
        FTree->OnOpenClose = nullptr;
    }
    FPageFailed.clear();
    FTreeNodeList.clear();
    FreeNamedObjects(FXGridCols);
    FreeNamedObjects(FXXGridCols);
    ClearGridObjectList();
    FreeNamedObjects(FDefNodes);
    FreeNamedObjects(FEditList);
    FCompList.clear();
}

void TQelFrmModule::FreeNamedObjects(TQelNamedObjects &AList)
{
    // The loop works on a local list, so a destructor that reaches the member list finds it empty
    // and cannot disturb the walk.
    TQelNamedObjects list = std::move(AList);
    AList.clear();
    for (auto &entry : list)
        delete entry.second.data();
}

void TQelFrmModule::FreeNamedObjectsLater(TQelNamedObjects &AList)
{
    TQelNamedObjects list = std::move(AList);
    AList.clear();
    for (auto &entry : list) {
        QObject *object = entry.second.data();
        if (!object)
            continue;
        // deleteLater acts only when the event loop gets its turn; until then the widget would
        // stay on screen.
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->hide();
        object->deleteLater();
    }
}

TQelPage *TQelFrmModule::Page() const
{
    return FPage.data();
}
TQelTree *TQelFrmModule::Tree() const
{
    return FTree.data();
}
TQelSplitter *TQelFrmModule::QelSplitter() const
{
    return FQelSplitter.data();
}
TQelSingleSplitter *TQelFrmModule::QelSingleSplitter() const
{
    return FQelSingleSplitter.data();
}
TQelConsoleMemo *TQelFrmModule::ConsoleMemo() const
{
    return FConsoleMemo.data();
}
QPlainTextEdit *TQelFrmModule::CommandMemo() const
{
    return FCommandMemo.data();
}
QPushButton *TQelFrmModule::CommandButton() const
{
    return FCommandButton.data();
}
QPushButton *TQelFrmModule::ClearButton() const
{
    return FClearButton.data();
}
QWidget *TQelFrmModule::CheckMemo() const
{
    return FCheckMemo.data();
}
QWidget *TQelFrmModule::PanelHint() const
{
    return FPanelHint.data();
}

QObject *TQelFrmModule::GetFormObject(TQelFrmObject AFormObject)
{
    switch (AFormObject) {
    case foTree:
        return FTree.data();
    case foPage:
        return FPage.data();
    default:
        return nullptr;
    }
}

void TQelFrmModule::AddGridObjectList(QObject *AObject)
{
    // No null enters the list; ClearGridObjectList relies on this when it calls deleteLater on
    // each object untested.
    if (AObject)
        FGridObjectList.emplace_back(AObject);
}

void TQelFrmModule::ClearGridObjectList(bool ALater)
{
    std::vector<std::unique_ptr<QObject>> list = std::move(FGridObjectList);
    FGridObjectList.clear();
    // With ALater each object is released to the event loop; otherwise the local list deletes them
    // all as it leaves the scope.
    if (ALater)
        for (std::unique_ptr<QObject> &object : list)
            object.release()->deleteLater();
}

void TQelFrmModule::RegisterModule(TQelInterpreter *AInter)
{
    TQelInterpreterCustomModule::RegisterModule(AInter);
    AInter->OnReturn2Tab = [this](TQelCustomInterpreter *ASender) { InterReturn2Tab(ASender); };
}

void TQelFrmModule::DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                                  const QString &)
{
    // Runs of any other interpreter must neither drop nor apply what this one has postponed.
    if (AInter != FInter)
        return;
    if (AEvent == ieBeforeExec) {
        FTreeSelectNode = TQelTreeNodeHandle();
        return;
    }
    if (AEvent != ieAfterExec)
        return;
    // However often a run asks for it, the docks are refreshed once, at its end.
    if (FRefreshDocks) {
        if (FQelSplitter)
            FQelSplitter->RefreshDocks();
        else if (FQelSingleSplitter)
            FQelSingleSplitter->RefreshDocks();
        FRefreshDocks = false;
    }
    TQelTreeNode *node = FTreeSelectNode.Get();
    // Cleared before the selection is made, so a run started by selecting the node does not find
    // the old request. The tree is compared because the run may have replaced it.
    FTreeSelectNode = TQelTreeNodeHandle();
    if (node && FTree && node->Tree() == FTree.data())
        FTree->SetSelected(node);
}

QObject *TQelFrmModule::GetFrmComponent(const QString &AType)
{
    const QString type = QelLower(AType);
    if (type == u"page")
        return FPage.data();
    if (type == u"tree")
        return FTree.data();
    return nullptr;
}

void TQelFrmModule::InterReturn2Tab(TQelCustomInterpreter *)
{
    if (!FGridRefreshAfterReturn)
        return;
    QString command;
    // A tree takes precedence: when it has no selected node the command stays empty, even if there
    // is a page with a refresh command.
    if (FTree) {
        if (const TQelTreeNode *selected = FTree->Selected())
            command = selected->GetSelectionCommand();
    } else if (FPage) {
        command = FPageRefreshCommand;
    }
    if (command.isEmpty())
        return;
    // An event of the main window: an error ends the command and is reported.
    try {
        TQelInterpreterLevel::ExecInNewLevel(command, FExecInter, FInter);
    } catch (...) {
        FInter->ReportEventError(QelCurrentErrorMessage());
    }
}

TQelButtonDock *TQelFrmModule::FindParentDock(const QString &ADefault, const QString &ACaller)
{
    QString place;
    TQelButtonDock *dock = nullptr;
    // With the double splitter "f" gives the first dock and "b" the second, and any other place is
    // logged as not found. The single splitter has one dock, so the parameter is not read at all.
    if (FQelSplitter) {
        place = FindParamStringLower(QStringLiteral("p"), ADefault);
        if (place == u"f")
            dock = FQelSplitter->Dock1();
        else if (place == u"b")
            dock = FQelSplitter->Dock2();
    } else if (FQelSingleSplitter) {
        dock = FQelSingleSplitter->Dock1();
    }
    if (!dock)
        FInter->LogError(ACaller + QStringLiteral(", Parent not found: ") + place);
    return dock;
}

void TQelFrmModule::ClearPage()
{
    // Dropped before the page empties itself, so that code run by Clear finds none of these
    // pointers still set.
    FLastPrim = nullptr;
    FLastCat = nullptr;
    FLastSeg = nullptr;
    FCellCalcGrid = nullptr;
    FLiveCell = nullptr;
    FLiveLookupHelper = nullptr;
    if (FPage)
        FPage->Clear();
}

TQelPageSegment *TQelFrmModule::FindSegment(const QString &ACaller)
{
    const QString name = FindParamStringReplaced(QStringLiteral("i"), QString());
    if (name.isEmpty())
        FInter->LogError(QStringLiteral("FindSegment (%1) - Parameter i not set").arg(ACaller));
    return FPage ? FPage->PrimaryDivs()->FindSegmentByName(name) : nullptr;
}

void TQelFrmModule::AddLoader(IQelFrmLoader *ALoader)
{
    // Listed but not owned: LoaderEnded takes such a loader off the list and leaves its freeing to
    // the caller.
    FThreadList.push_back(ALoader);
}

void TQelFrmModule::AdoptLoader(std::unique_ptr<IQelFrmLoader> ALoader)
{
    FThreadList.push_back(ALoader.get());
    FOwnedLoaders.push_back(std::move(ALoader));
}

void TQelFrmModule::LoaderEnded(IQelFrmLoader *ALoader)
{
    // Unlisting comes first, for owned and unowned loaders alike; StopLoaders reads from the list
    // whether a completion is still due.
    FThreadList.erase(std::remove(FThreadList.begin(), FThreadList.end(), ALoader),
                      FThreadList.end());
    const auto owned =
        std::find_if(FOwnedLoaders.begin(), FOwnedLoaders.end(),
                     [ALoader](const auto &AOwned) { return AOwned.get() == ALoader; });
    if (owned == FOwnedLoaders.end())
        return;
    // Its completion is still on the stack: it is freed on a later turn.
    FEndedLoaders.push_back(std::move(*owned));
    FOwnedLoaders.erase(owned);
    // One queued call frees every loader that ends before it arrives.
    if (FLoaderFreePosted)
        return;
    // The queued call is bound to this object, and Qt discards it when the object is destroyed, so
    // it cannot reach a module that is gone.
    if (!FLoaderContext)
        FLoaderContext = std::make_unique<QObject>();
    FLoaderFreePosted = true;
    QMetaObject::invokeMethod(
        FLoaderContext.get(), [this] { FreeEndedLoaders(); }, Qt::QueuedConnection);
}

void TQelFrmModule::FreeEndedLoaders()
{
    // Reset first, so that a loader ending during this call can post the next one.
    FLoaderFreePosted = false;
    // One whose completion runs further down the stack (a ready command
    // that processes events) stays for the next turn.
    std::vector<std::unique_ptr<IQelFrmLoader>> ended;
    // Loaders still in their completion go back to the member list, which must not be the one
    // being walked.
    ended.swap(FEndedLoaders);
    for (auto &loader : ended) {
        if (loader->InCompletion())
            FEndedLoaders.push_back(std::move(loader));
    }
    // Frees the others before the test below, since freeing a loader may itself add to the ended
    // list or post a call.
    ended.clear();
    if (!FEndedLoaders.empty() && !FLoaderFreePosted) {
        FLoaderFreePosted = true;
        QMetaObject::invokeMethod(
            FLoaderContext.get(), [this] { FreeEndedLoaders(); }, Qt::QueuedConnection);
    }
}

void TQelFrmModule::StopLoaders(bool ADestroying)
{
    // A copy, because completions shorten the list during the loops: with A and B listed, waiting
    // for A may leave only B, and the walk still reaches B.
    const std::vector<IQelFrmLoader *> loaders = FThreadList;
    // All are asked before the first wait, so the workers wind down side by side and the waits do
    // not add up.
    for (IQelFrmLoader *loader : loaders)
        loader->RequestStop();
    for (IQelFrmLoader *loader : loaders)
        loader->WaitEnded();
    // The queued completions cannot arrive while this thread waits: run them.
    for (IQelFrmLoader *loader : loaders)
        if (std::find(FThreadList.begin(), FThreadList.end(), loader) != FThreadList.end())
            loader->RunCompletion(ADestroying);
    FThreadList.clear();
}
