#include "uQelHeap.h"

#include <malloc.h>

void QelKeepFreedHeap()
{
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_MMAP_MAX, 0); // larger blocks too: the threshold cannot go higher
    mallopt(M_MXFAST, 0);
}

void QelReleaseFreedHeap()
{
    malloc_trim(0);
}
