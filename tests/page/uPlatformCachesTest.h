// This file contains the fixture of the page tests that read the data
// cache: the real data module on the platform tables (ScratchDbTest) with
// the process-wide caches made before each test and freed after it.
#pragma once

#include "uQelDataCache.h"
#include "uScratchDbTest.h"

namespace qeltest {

class PlatformCachesTest : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        QelCreateCaches();
    }
    void TearDown() override
    {
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
};

} // namespace qeltest
