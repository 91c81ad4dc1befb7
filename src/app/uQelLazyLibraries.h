// This file contains the loading of the program's feature libraries at their
// first use.  The transfers (libcurl, libssh), the directory (libldap), the
// statement cancelling of PostgreSQL (libpq), the SQLite calls of the data
// layer, bar codes (zint), workbooks (libxlsxwriter), archives (minizip) and
// the SHA-512 variants (libcrypto) are reached through the entry points of
// uQelLazyLibraries.S, which the program links in their place (with
// --as-needed the libraries are then not loaded at the start): the first
// call of a function loads its library and looks the function up; later
// calls jump to it directly.  Tests and runners link the libraries as usual.
//
// A library that cannot be loaded, or lacks the function, makes that call
// raise EQelError naming the library and the reason (the call does not run;
// a later call tries again).
#pragma once

// One function of a library, as uQelLazyLibraries.S lays it out.
struct TQelLazySymbol {
    void **Slot;         // where its entry jumps through
    const char *Library; // the library's file name ("libcurl.so.4")
    const char *Name;    // the function's name
};

// The resolver of the entries: the function's address, which it also puts
// into the slot; on failure a function that raises the error.
extern "C" void *QelLazyResolve(const TQelLazySymbol *ASymbol);
