// This file contains the fixture of the page tests that read the data
// cache: the real data module on the platform tables (PlatformDataMainTest)
// with the process-wide caches made before each test and freed after it.
#pragma once

#include "uPlatformDataMain.h"
#include "uQelDataCache.h"

namespace qeltest {

class PlatformCachesTest : public PlatformDataMainTest {
protected:
    void SetUp() override
    {
        PlatformDataMainTest::SetUp();
        QelCreateCaches();
    }
    void TearDown() override
    {
        QelFreeCaches();
        PlatformDataMainTest::TearDown();
    }
};

} // namespace qeltest
