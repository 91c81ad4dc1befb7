// This file contains TQelFrmLoaderEntry, one loader thread the form builder
// started: it owns the loader and the loader's view of its grid (or, for
// "#tree_fillthread", of its tree), enters the
// module's thread list right before the start and leaves it in its
// completion step; the module frees it after that (never inside its own
// hand-over).
//
//     user-interface thread
//     Start: listed, loader started
//     ... the loader applies its rows, then its end step
//     completion: the ready command of a data loader that finished
//                 (a segment loader's runs in its end step), the page's
//                 repaint queued; LoaderEnded
//
// A stop ("#page_fill", "#frm", the module's end) joins the loader; after
// it no row is applied, no end step and no ready command runs.
#pragma once

#include "uQelFrmLoader.h"

#include <QPointer>
#include <QString>
#include <memory>

class TQelFrmModule;
class TQelLoader;
class TQelLoaderGridView;
class TQelLoaderTreeView;
class TQelPage;

class TQelFrmLoaderEntry : public IQelFrmLoader {
public:
    enum TKind { lkData, lkSegment, lkTree };

    TQelFrmLoaderEntry(TQelFrmModule &AModule, TKind AKind,
                       std::unique_ptr<TQelLoaderGridView> AView);
    ~TQelFrmLoaderEntry() override;
    TQelFrmLoaderEntry(const TQelFrmLoaderEntry &) = delete;
    TQelFrmLoaderEntry &operator=(const TQelFrmLoaderEntry &) = delete;

    // A tree loader's entry (kind lkTree; no ready command, the loader
    // repaints the tree itself).
    static std::unique_ptr<TQelFrmLoaderEntry> ForTree(TQelFrmModule &AModule,
                                                       std::unique_ptr<TQelLoaderTreeView> AView);
    // The view the loader writes through (owned by the entry).
    TQelLoaderGridView &View() const { return *FView; }
    TQelLoaderTreeView &TreeView() const { return *FTreeView; }
    // Takes the loader (prepared already, not started).
    void SetLoader(std::unique_ptr<TQelLoader> ALoader);
    // The data loader's ready command (see ReadyCommandRuns).
    void SetReadyCommand(const QString &ACommand) { FReadyCommand = ACommand; }
    // Lists the entry in the module's thread list and starts its loader.
    static void Start(TQelFrmModule &AModule, std::unique_ptr<TQelFrmLoaderEntry> AEntry);

    void RequestStop() override;
    void WaitEnded() override;
    void RunCompletion(bool ADestroying) override;
    // Also while the loader's end step runs (its ready command may stop
    // the loads and process events).
    bool InCompletion() const override;

    // Whether a ready command runs: not when empty, nor when it reads as a
    // whole number other than -1.
    static bool ReadyCommandRuns(const QString &ACommand);

private:
    void RunReadyCommand();

    TQelFrmModule &FModule;
    TKind FKind;
    // Declared before the loader: the loader, which may still apply a row
    // when it goes, is freed first.
    std::unique_ptr<TQelLoaderGridView> FView;
    std::unique_ptr<TQelLoaderTreeView> FTreeView;
    std::unique_ptr<TQelLoader> FLoader;
    QPointer<TQelPage> FPage;
    QString FReadyCommand;
    bool FStopped = false;
    bool FDone = false;
    bool FInCompletion = false;
};
