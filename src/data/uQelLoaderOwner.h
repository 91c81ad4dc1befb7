// This file contains TQelLoaderOwner, the form builder's list of running
// loaders: it starts a loader that Init accepted, hands the end to the
// owner's completion on the user-interface thread and frees the loader
// after it (never from inside the loader's own hand-over); TerminateThreads
// asks every loader to stop and then waits for each, before the page, its
// grids or the tree are cleared or freed.
#pragma once

#include "uQelLoader.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;

class TQelLoaderOwner {
public:
    using TCompletion = std::function<void(TQelLoader &ALoader)>;

    TQelLoaderOwner();
    ~TQelLoaderOwner(); // stops, waits and frees every loader
    TQelLoaderOwner(const TQelLoaderOwner &) = delete;
    TQelLoaderOwner &operator=(const TQelLoaderOwner &) = delete;

    // Takes the loader, sets its completion and starts it; a loader whose
    // stop was requested is dropped unstarted.
    TQelLoader *Start(std::unique_ptr<TQelLoader> ALoader, TCompletion ACompletion = {});
    // Stops every loader and waits for each; they are freed right after.
    void TerminateThreads();
    // Loaders in the list (running, or ended and not yet freed).
    int Count() const { return int(FLoaders.size()); }

private:
    void Ended(TQelLoader &ALoader, const TCompletion &ACompletion);
    void FreeEnded();
    void StopAndWait();
    std::vector<std::unique_ptr<TQelLoader>> FLoaders;
    std::unique_ptr<QObject> FContext; // receives the deferred frees
    bool FFreePosted = false;
};
