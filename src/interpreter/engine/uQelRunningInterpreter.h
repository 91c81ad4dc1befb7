// This file contains the record of which root interpreter's code runs on
// the thread, for a layer below the modules that reports on its own (a
// database connection that was opened again logs there).
//
//     const TQelRunningRoot running(root);   in the one place code runs
//     if (TQelInterpreter *root = QelRunningRoot()) root->DoLog("I", ...);
#pragma once

class TQelInterpreter;

// The root whose code runs innermost on this thread; none outside every run.
TQelInterpreter *QelRunningRoot();

// Makes ARoot the running root while it lives; the outer one comes back.
class TQelRunningRoot {
public:
    explicit TQelRunningRoot(TQelInterpreter &ARoot);
    ~TQelRunningRoot();
    TQelRunningRoot(const TQelRunningRoot &) = delete;
    TQelRunningRoot &operator=(const TQelRunningRoot &) = delete;

private:
    TQelInterpreter *FOuter; // not owned
};
