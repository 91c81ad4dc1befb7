// This file contains the scheduling of background threads (see
// uQelBackgroundThread.h).
#include "uQelBackgroundThread.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

void QelRunAsBackgroundThread()
{
    // A batch thread is not given the processor at its wake-up; its turn
    // comes with the scheduler's tick.  Five steps of lower priority give
    // it a third of a normal thread's share while both wait for a processor.
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    const int current = getpriority(PRIO_PROCESS, id_t(gettid()));
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(current + 5, 19));
}
