// This file contains IQelFrmLoader, a loader thread as the form builder
// lists it: the form builder asks it to stop, waits for its worker to end
// and runs its completion step on the user-interface thread.
//
// The completion step normally arrives as a queued call on the user-
// interface thread.  A form that goes away (the next "#frm", the module's
// end) must not wait for such a call: the user-interface thread is the one
// waiting, so the call could never arrive.  It stops every loader, joins
// each worker and then runs the pending completion directly; the queued
// call, when it comes later, finds the step done and does nothing.
#pragma once

class IQelFrmLoader {
public:
    virtual ~IQelFrmLoader() = default;
    // Asks the worker to end between rows; returns at once.
    virtual void RequestStop() = 0;
    // Blocks until the worker has ended (it never waits for this thread).
    virtual void WaitEnded() = 0;
    // Runs the completion step now unless it ran already; ADestroying: the
    // module is going, so the step runs no ready command.  The step tells
    // the module that the loader ended (TQelFrmModule::LoaderEnded).
    virtual void RunCompletion(bool ADestroying) = 0;
    // True while its completion step runs (it must not be freed then).
    virtual bool InCompletion() const { return false; }
};
