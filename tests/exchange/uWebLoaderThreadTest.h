// This file contains the fixture of the loader-thread tests that also ask
// the loopback HTTP peer: one peer for each test suite, its start checked
// before each test.
#pragma once

#include "uHttpPeer.h"
#include "uLoaderThreadTest.h"

namespace qeltest {

class WebLoaderThreadTest : public LoaderThreadTest {
protected:
    static void SetUpTestSuite() { Peer = new HttpPeer(false); }
    static void TearDownTestSuite()
    {
        delete Peer;
        Peer = nullptr;
    }
    void SetUp() override
    {
        LoaderThreadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_FALSE(Peer->Plain.isEmpty()) << "the peer did not start";
    }

    static inline HttpPeer *Peer = nullptr;
};

} // namespace qeltest
