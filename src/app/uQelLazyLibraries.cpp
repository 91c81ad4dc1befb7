// This file contains the resolver of the feature libraries' entry points (see
// uQelLazyLibraries.h).
#include "uQelLazyLibraries.h"

#include "uQelError.h"

#include <QString>
#include <dlfcn.h>

namespace {

// Why the last resolving on this thread failed.
thread_local QString MissingText;

// Stands in for a function that could not be found: it is jumped to with the
// call's arguments, which it ignores, and raises the error to the caller.
[[noreturn]] void RaiseMissing()
{
    throw EQelError(MissingText);
}

} // namespace

extern "C" void *QelLazyResolve(const TQelLazySymbol *ASymbol)
{
    // The library stays loaded; dlopen counts the later calls.
    void *library = dlopen(ASymbol->Library, RTLD_NOW | RTLD_LOCAL);
    void *address = library ? dlsym(library, ASymbol->Name) : nullptr;
    if (!address) {
        const char *reason = dlerror();
        MissingText =
            QStringLiteral("The library %1 is needed here and could not be loaded: %2")
                .arg(QString::fromLatin1(ASymbol->Library),
                     reason
                         ? QString::fromLocal8Bit(reason)
                         : QStringLiteral("%1 not found").arg(QString::fromLatin1(ASymbol->Name)));
        return reinterpret_cast<void *>(&RaiseMissing);
    }
    __atomic_store_n(ASymbol->Slot, address, __ATOMIC_RELEASE);
    return address;
}
