#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/CommandLine.h"
#include "engine/platform/Clock.h"
#include "foundation/Globals.h"
#include "services/Connectivity.h"

using Oxlumen::Networking::Connectivity;

namespace {

class ConnectivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Connectivity::Reset();
        Connectivity::SetProbe([this](const std::string& address) {
            ++probes;
            lastAddress = address;
            if (fail) throw std::runtime_error("no route");
            return answer;
        });
    }
    void TearDown() override {
        Connectivity::SetProbe(nullptr);
        Connectivity::Reset();
        engine::CommandLine::Clear();
    }
    engine::ScopedClock clock{engine::DateTime::FromParts(2026, 5, 1, 8, 0, 0)};
    int probes = 0;
    bool answer = true;
    bool fail = false;
    std::string lastAddress;
};

TEST_F(ConnectivityTest, PositiveResultIsReusedForFiveMinutes) {
    EXPECT_TRUE(Connectivity::IsInternetAvailable());
    EXPECT_EQ(lastAddress, Oxlumen::Globals::ReliableInternetIpAddress);
    clock.clock.Advance(engine::TimeSpan::FromSeconds(4 * 60 + 59));
    EXPECT_TRUE(Connectivity::IsInternetAvailable());
    EXPECT_EQ(probes, 1);
    clock.clock.Advance(engine::TimeSpan::FromSeconds(1));
    answer = false;
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
    EXPECT_EQ(probes, 2);
}

TEST_F(ConnectivityTest, FailuresAreNeverCachedAndNeverRaise) {
    answer = false;
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
    clock.clock.Advance(engine::TimeSpan::FromSeconds(1));
    fail = true;
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
    EXPECT_EQ(probes, 2);
}

TEST_F(ConnectivityTest, ProbeAddressIsASetting) {
    engine::CommandLine::Set("--probe-address", "http://probe.example/204");
    Connectivity::IsInternetAvailable();
    EXPECT_EQ(lastAddress, "http://probe.example/204");
}

TEST(ConnectivityDefaultTest, WithoutAProbeTheAnswerIsFalse) {
    Connectivity::Reset();
    EXPECT_FALSE(Connectivity::IsInternetAvailable());
}

}  // namespace
