// This file contains the running root of the thread (see
// uQelRunningInterpreter.h).
#include "uQelRunningInterpreter.h"

#include <utility>

namespace {

thread_local TQelInterpreter *GRunningRoot = nullptr; // not owned

} // namespace

TQelInterpreter *QelRunningRoot()
{
    return GRunningRoot;
}

TQelRunningRoot::TQelRunningRoot(TQelInterpreter &ARoot)
    : FOuter(std::exchange(GRunningRoot, &ARoot))
{
}

TQelRunningRoot::~TQelRunningRoot()
{
    GRunningRoot = FOuter;
}
