// This file contains TQelFontWarmUp (see uQelFontWarmUp.h).
#include "uQelFontWarmUp.h"

#include <fontconfig/fontconfig.h>

TQelFontWarmUp::TQelFontWarmUp() : FThread([] { FcInit(); }) {}

TQelFontWarmUp::~TQelFontWarmUp()
{
    Wait();
}

void TQelFontWarmUp::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
