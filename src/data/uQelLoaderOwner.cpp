// This file contains the owner's list of loaders (see uQelLoaderOwner.h).
#include "uQelLoaderOwner.h"

#include <QMetaObject>
#include <QObject>

// Keeps each started loader in the list until its run has ended, then frees it through a queued
// call on FContext, so the loader is not destroyed while its own Drain or Wait is still on the
// stack.
TQelLoaderOwner::TQelLoaderOwner() : FContext(std::make_unique<QObject>()) {}

TQelLoaderOwner::~TQelLoaderOwner()
{
    StopAndWait();
    FLoaders.clear();
}

TQelLoader *TQelLoaderOwner::Start(std::unique_ptr<TQelLoader> ALoader, TCompletion ACompletion)
{
    if (!ALoader || ALoader->IsTerminated())
        return nullptr;
    TQelLoader *loader = ALoader.get();
    loader->OnEnded = [this, completion = std::move(ACompletion)](TQelLoader &AEnded) {
        Ended(AEnded, completion);
    };
    // The list owns the loader before Start, because a run without a job ends at once and calls
    // Ended from inside Start; the returned pointer outlives that, as the free is queued.
    FLoaders.push_back(std::move(ALoader));
    loader->Start();
    return loader;
}

void TQelLoaderOwner::Ended(TQelLoader &ALoader, const TCompletion &ACompletion)
{
    if (ACompletion)
        ACompletion(ALoader);
    if (FFreePosted)
        return;
    FFreePosted = true;
    QMetaObject::invokeMethod(
        FContext.get(), [this] { FreeEnded(); }, Qt::QueuedConnection);
}

void TQelLoaderOwner::FreeEnded()
{
    FFreePosted = false;
    std::erase_if(FLoaders, [](const auto &ALoader) { return ALoader->Ended(); });
}

void TQelLoaderOwner::StopAndWait()
{
    // Every loader is asked to stop before the first wait, so they wind down side by side.
    for (const auto &loader : FLoaders)
        loader->RequestStop();
    for (const auto &loader : FLoaders)
        loader->Wait();
}

void TQelLoaderOwner::TerminateThreads()
{
    StopAndWait();
    // Freed later: a ready command may be running inside one of them.
    if (!FLoaders.empty() && !FFreePosted) {
        FFreePosted = true;
        QMetaObject::invokeMethod(
            FContext.get(), [this] { FreeEnded(); }, Qt::QueuedConnection);
    }
}
