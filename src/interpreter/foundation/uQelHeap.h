// This file contains the process's heap policy.
#pragma once

// Keeps freed heap memory in the process, up to 64 MiB at the top of the
// heap, instead of handing it back to the system at every free, and serves
// every block from the heap rather than from a mapping of its own.  A
// dataset or grid of 100,000 rows that is freed and read again would
// otherwise fault all its pages in anew each time, which costs more than
// reading the rows; so would the text of a 10 MB JSON document, which
// grows past the largest size the allocator can be told to keep (32 MiB).  Small blocks are merged with their free neighbours
// when they are freed, not kept apart in the allocator's fast lists: a
// tree or grid of a million small blocks freed at once would otherwise
// leave them all in those lists, to be merged in one pass over memory
// at the next large request, which costs a quarter of reading a 10 MB
// JSON text.  Called once by each program's main, first thing.
void QelKeepFreedHeap();

// Hands the freed memory at the top of the heap and the freed pages inside
// it back to the system once, for example after the start-up, whose
// passing work would otherwise stay resident under the policy above.
void QelReleaseFreedHeap();
