// Shared main of every test program: quiet console, a throw-away data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Setting the variable to anything, even to an empty value, turns the console log on.
    engine::Log::SetConsole(std::getenv("NABBER_TEST_LOG") != nullptr);
    std::string dir = (std::filesystem::temp_directory_path() / ("nabber-test-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    // Covers tests that do not choose a folder themselves, so they never write to the real one.
    engine::Storage::SetDataFolder(dir);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    // With an error code a failed removal does not throw, and the test result is still returned.
    std::filesystem::remove_all(dir, ec);
    return rc;
}
