/*
 * Isolates tests from one another by resetting the runtime and the input both before and after
 * each one, and by giving each a data folder of its own. A derived fixture that overrides SetUp or
 * TearDown has to call the base version too.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"

namespace testsupport {

// A clean runtime, no input held and an empty data folder for every test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        engine::Input::Reset();
        // The process id keeps test programs that run in parallel out of each other's folders.
        dataDir_ = (std::filesystem::temp_directory_path() /
                    ("nabber-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                     std::to_string(::getpid())))
                       .string();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Storage::SetDataFolder(dataDir_);
        // Reloaded only after the folder is set, so that preferences of the previous test do not
        // linger.
        engine::Preferences::Reload();
    }
    void TearDown() override {
        engine::Runtime::Get().Reset();
        engine::Input::Reset();
        std::error_code ec;
        // The error code overload keeps a failed clean-up from throwing.
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Runs n frames of dt seconds each.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine::Runtime::Get().Tick(dt);
    }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
};

}  // namespace testsupport
