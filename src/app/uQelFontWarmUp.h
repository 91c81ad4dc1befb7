// This file contains TQelFontWarmUp: fontconfig's start (its configuration
// files and the caches of the system's fonts), which Qt's font database
// waits for at the first text laid out, done on a thread of its own while
// the user-interface thread connects to the display and makes the
// application object.  It is the configuration Qt reads anyway (fontconfig's
// default one, which fontconfig makes once per process and may make from any
// thread); the fonts the program uses do not change.
//
// Made first thing in the main program; Wait() before the first widget, so
// that Qt never starts fontconfig a second time beside the thread.
#pragma once

#include <thread>

class TQelFontWarmUp {
public:
    TQelFontWarmUp();
    ~TQelFontWarmUp(); // waits as well
    TQelFontWarmUp(const TQelFontWarmUp &) = delete;
    TQelFontWarmUp &operator=(const TQelFontWarmUp &) = delete;

    // Returns when fontconfig has started.
    void Wait();

private:
    std::thread FThread;
};
