/*
 * Checks how a cached answer about the connection is kept, renewed and handed out while a probe
 * runs in the background. The fixture puts in a probe whose answer, failure and hanging the tests
 * control, and a clock they move by hand. A question returns the last known answer at once and may
 * start a probe, so a new result shows on a later question, after WaitForProbe. Connectivity keeps
 * its state for the whole process, which is why it is reset before and after the fixture's tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/core/CommandLine.h"
#include "engine/platform/Clock.h"
#include "foundation/Globals.h"
#include "services/Connectivity.h"

using Oxlumen::Networking::Connectivity;

namespace {

// The probe runs on another thread than the test. The count, the address and hold are therefore
// written under the mutex, while answer and fail are atomic because the probe reads them outside
// the lock.
class ConnectivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Connectivity::Reset();
        Connectivity::SetProbe([this](const std::string& address) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++probes;
                lastAddress = address;
                // While hold is set the probe stays here, which plays a request that hangs. The
                // lock ends with this block, so the answer is given without it.
                released.wait(lock, [this] { return !hold; });
            }
            if (fail) throw std::runtime_error("no route");
            return answer.load();
        });
    }
    void TearDown() override {
        // A held probe must be let go first, as it waits on members of this fixture. The probe
        // function also captures the fixture and is taken out before the fixture is gone.
        Release();
        Connectivity::Reset();
        Connectivity::SetProbe(nullptr);
        engine::CommandLine::Clear();
    }
    // Asks, lets the probe that call started finish, and asks again.
    bool AskAndSettle() {
        Connectivity::IsInternetAvailable();
        EXPECT_TRUE(Connectivity::WaitForProbe(10));
        return Connectivity::IsInternetAvailable();
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        released.notify_all();
    }
    int Probes() {
        std::lock_guard<std::mutex> lock(mutex);
        return probes;
    }

    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 5, 1, 8, 0, 0)};
    std::mutex mutex;
    std::condition_variable released;
    bool hold = false;
    int probes = 0;
    std::atomic<bool> answer{true};
    std::atomic<bool> fail{false};
    std::string lastAddress;
};

TEST_F(ConnectivityTest, PositiveResultIsReusedForFiveMinutes) {
    EXPECT_TRUE(AskAndSettle());
    EXPECT_EQ(lastAddress, Oxlumen::Globals::ReliableInternetIpAddress);
    // At 4:59 the answer is still reused and no probe starts. One second later, at exactly 5:00,
    // it has expired.
    clock.clock.Advance(engine::TimeSpan::FromSeconds(4 * 60 + 59));
    EXPECT_TRUE(Connectivity::IsInternetAvailable());
    EXPECT_FALSE(Connectivity::IsProbing());
    EXPECT_EQ(Probes(), 1);
    clock.clock.Advance(engine::TimeSpan::FromSeconds(1));
    answer = false;
    // Expired: a new probe starts, and until it answers the last answer stands.
    EXPECT_TRUE(Connectivity::IsInternetAvailable());
    ASSERT_TRUE(Connectivity::WaitForProbe(10));
    EXPECT_EQ(Probes(), 2);
    EXPECT_FALSE(Connectivity::lastInternetAvailability);
}

TEST_F(ConnectivityTest, FailuresAreNeverCachedAndNeverRaise) {
    answer = false;
    EXPECT_FALSE(AskAndSettle());  // the second call started another probe
    ASSERT_TRUE(Connectivity::WaitForProbe(10));
    // Two questions made two probes: a negative answer is asked for again at once, without the
    // clock moving.
    EXPECT_EQ(Probes(), 2);
    clock.clock.Advance(engine::TimeSpan::FromSeconds(1));
    fail = true;
    // The exception thrown by the probe must end as a plain "not available" and not come out of
    // this call.
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
    ASSERT_TRUE(Connectivity::WaitForProbe(10));
    EXPECT_EQ(Probes(), 3);
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
}

// A probe that hangs never holds up the caller: it keeps the last answer,
// and only one probe runs at a time however often it asks.
TEST_F(ConnectivityTest, AHangingProbeNeverBlocksTheCaller) {
    EXPECT_TRUE(AskAndSettle());
    clock.clock.Advance(engine::TimeSpan::FromSeconds(6 * 60));
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = true;
    }
    answer = false;
    // A hundred questions while the probe hangs keep the old true and start one probe, so the
    // count below is 2: the first probe and the held one.
    for (int frame = 0; frame < 100; ++frame) EXPECT_TRUE(Connectivity::IsInternetAvailable());
    EXPECT_TRUE(Connectivity::IsProbing());
    // The probe is held, so this short wait runs out and says false.
    EXPECT_FALSE(Connectivity::WaitForProbe(0.01));
    Release();
    ASSERT_TRUE(Connectivity::WaitForProbe(10));
    EXPECT_EQ(Probes(), 2);
    EXPECT_FALSE(Connectivity::lastInternetAvailability);
}

TEST_F(ConnectivityTest, ProbeAddressIsASetting) {
    engine::CommandLine::Set("--probe-address", "http://probe.example/204");
    AskAndSettle();
    EXPECT_EQ(lastAddress, "http://probe.example/204");
}

// The server's health check wins over the general address while set; the
// handler hears of the way back after a failure, once.
TEST_F(ConnectivityTest, AServersAddressIsProbedAndItsReturnIsTold) {
    int back = 0;
    Connectivity::SetServiceAddress("http://127.0.0.1:9/healthz");
    Connectivity::SetReachableHandler([&] { ++back; });
    engine::CommandLine::Set("--probe-address", "http://probe.example/204");
    answer = false;
    EXPECT_FALSE(AskAndSettle());
    // Both addresses are set, and the service address is the one probed.
    EXPECT_EQ(lastAddress, "http://127.0.0.1:9/healthz");
    EXPECT_EQ(back, 0);
    answer = true;
    EXPECT_TRUE(AskAndSettle());
    // The change from false to true calls the handler once; the later true after six minutes
    // follows a true and leaves the count at 1.
    EXPECT_EQ(back, 1);
    clock.clock.Advance(engine::TimeSpan::FromSeconds(6 * 60));
    EXPECT_TRUE(AskAndSettle());
    EXPECT_EQ(back, 1) << "still reachable is no return";
    // The handler refers to the local counter and must be gone before the test returns. Without
    // the service address the command line's address counts again.
    Connectivity::SetReachableHandler(nullptr);
    Connectivity::SetServiceAddress("");
    EXPECT_EQ(Connectivity::ProbeAddress(), "http://probe.example/204");
}

TEST(ConnectivityDefaultTest, WithoutAProbeTheAnswerIsFalse) {
    Connectivity::Reset();
    Connectivity::SetProbe(nullptr);
    Connectivity::IsInternetAvailable();
    Connectivity::WaitForProbe(10);
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
    Connectivity::Reset();
}

}  // namespace
