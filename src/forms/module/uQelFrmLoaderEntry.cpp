// This file contains one loader thread of the form builder (see
// uQelFrmLoaderEntry.h).
#include "uQelFrmLoaderEntry.h"

#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelLoader.h"
#include "uQelLoaderGridView.h"
#include "uQelLoaderTreeView.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"

#include <QMetaObject>

// Carries one loader from its start to its completion step. Start gives the entry to the module
// and only then starts the loader; both the loader's end and a stop by the module lead to
// RunCompletion, which acts once. The entry then reports itself to LoaderEnded, and the module
// frees it later.
TQelFrmLoaderEntry::TQelFrmLoaderEntry(TQelFrmModule &AModule, TKind AKind,
                                       std::unique_ptr<TQelLoaderGridView> AView)
    : FModule(AModule), FKind(AKind), FView(std::move(AView))
{
    if (FView && FView->Segment())
        FPage = FView->Segment()->Parents.Page;
}

std::unique_ptr<TQelFrmLoaderEntry>
TQelFrmLoaderEntry::ForTree(TQelFrmModule &AModule, std::unique_ptr<TQelLoaderTreeView> AView)
{
    auto entry = std::make_unique<TQelFrmLoaderEntry>(AModule, lkTree, nullptr);
    entry->FTreeView = std::move(AView);
    return entry;
}

TQelFrmLoaderEntry::~TQelFrmLoaderEntry()
{
    // The handler holds a bare pointer to this entry, so it goes before the loader does.
    if (FLoader)
        FLoader->OnEnded = nullptr;
    FLoader.reset();
}

void TQelFrmLoaderEntry::SetLoader(std::unique_ptr<TQelLoader> ALoader)
{
    FLoader = std::move(ALoader);
}

void TQelFrmLoaderEntry::Start(TQelFrmModule &AModule, std::unique_ptr<TQelFrmLoaderEntry> AEntry)
{
    // Both pointers are taken before the move empties AEntry; SetLoader must have been called, as
    // the loader is used untested.
    TQelFrmLoaderEntry *entry = AEntry.get();
    TQelLoader *loader = entry->FLoader.get();
    loader->OnEnded = [entry](TQelLoader &) { entry->RunCompletion(false); };
    AModule.AdoptLoader(std::move(AEntry));
    loader->Start();
}

void TQelFrmLoaderEntry::RequestStop()
{
    FStopped = true;
    if (FLoader)
        FLoader->RequestStop();
}

void TQelFrmLoaderEntry::WaitEnded()
{
    // Wait runs the completion itself once the job has ended.
    if (FLoader)
        FLoader->Wait();
}

void TQelFrmLoaderEntry::RunCompletion(bool ADestroying)
{
    if (FDone)
        return;
    // Set before anything else runs: a ready command may stop the loads and so come back here.
    FDone = true;
    FInCompletion = true;
    // Its destructor runs on every way out, an exception included. FInCompletion falls only after
    // LoaderEnded, so the module cannot free the entry in between.
    struct TLeave {
        TQelFrmLoaderEntry &Entry;
        ~TLeave()
        {
            Entry.FModule.LoaderEnded(&Entry);
            Entry.FInCompletion = false;
        }
    } leave{*this};
    if (FStopped || ADestroying)
        return;
    if (FKind == lkData && FLoader && FLoader->Finished())
        RunReadyCommand();
    // The page repaints once the events queued so far have run.
    if (FKind == lkSegment && FPage)
        QMetaObject::invokeMethod(
            FPage.data(),
            [page = FPage] {
                if (page)
                    page->update();
            },
            Qt::QueuedConnection);
}

bool TQelFrmLoaderEntry::InCompletion() const
{
    return FInCompletion || (FLoader && FLoader->Draining());
}

bool TQelFrmLoaderEntry::ReadyCommandRuns(const QString &ACommand)
{
    const QString text = ACommand.trimmed();
    if (text.isEmpty())
        return false;
    bool number = false;
    // "12" does not run, "-1" does, and so does "12 a", which is no number; digits too many for 64
    // bits fail to convert and count as a command too.
    const qint64 value = text.toLongLong(&number);
    return !number || value == -1;
}

void TQelFrmLoaderEntry::RunReadyCommand()
{
    if (!ReadyCommandRuns(FReadyCommand))
        return;
    TQelInterpreterLevel::ExecInNewLevel(FReadyCommand, FModule.ExecInter(), FModule.Inter());
}
