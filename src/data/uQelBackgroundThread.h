// This file contains the scheduling of the threads that read for the
// user-interface thread in the background (the connections' slots, the
// loaders' own threads).
#pragma once

// Marks the calling thread as a background one: waking it (a job handed to
// it) no longer takes the processor from the thread that woke it, and
// where the processor is short the threads that work for the user (the
// user-interface thread, Qt's painting helpers) go first, so the user-
// interface thread starting ten loaders on a few cores is not pushed aside
// by each of them in turn.  An idle processor still serves it in full.
// Quietly nothing where the system refuses.
void QelRunAsBackgroundThread();
