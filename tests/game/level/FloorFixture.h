/*
 * Gives level tests a private asset root in which they can replace single floor or item files
 * while the rest still come from the real root. Set-up finds the real root before it adds the
 * private one. From then on each written file drops the cached designs, so the next load reads the
 * new text. Tear-down takes the root away before clearing the caches, so nothing read from it
 * reaches the next test.
 */
#pragma once
// Floor and item files in a throw-away asset root searched before the real one.
#include <filesystem>
#include <fstream>
#include <string>

#include "support/EngineFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameManager.h"
#include "level/BuildingPlan.h"
#include "level/FloorFile.h"

namespace leveltest {

inline void ClearLevelCaches() {
    engine::Resources::ClearCache();
    level::ClearFloorDesigns();
    level::ClearItemTemplates();
}

class FloorFixture : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();  // buildings are generated through the game's own state
        ClearLevelCaches();
        auto real = engine::Assets::Find("floors/FloorType-1.floor");
        ASSERT_TRUE(real) << "the real floor files are not found";
        // Two steps up from floors/FloorType-1.floor: the first drops the file name, the second
        // the floors folder, which leaves the asset root itself.
        realRoot_ = std::filesystem::path(*real).parent_path().parent_path().string();
        root_ = dataDir() + "/fixture-assets";
        std::filesystem::create_directories(root_ + "/floors");
        std::filesystem::create_directories(root_ + "/items");
        engine::Assets::AddRoot(root_, true);
    }
    void TearDown() override {
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        engine::Assets::RemoveRoot(root_);
        ClearLevelCaches();
        EngineTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the caches are dropped.
        std::ofstream(root_ + "/" + relative) << text;
        ClearLevelCaches();
    }
    std::string Real(const std::string& relative) {
        // A file that cannot be opened gives an empty string, not a failure.
        std::ifstream in(realRoot_ + "/" + relative);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A plain design: holes under columns 10-11, a star, one spawn point.
    static std::string Plain(int n, const std::string& extraHeader = "", const std::string& spawn = "InvisPotion 1") {
        // The extra header goes straight in front of "map:", so a non-empty one must end with its
        // own newline.
        return "design: " + std::to_string(n) + "\nfloorID: Floor_" + std::to_string(n) +
               "\nfloorUpperMask: all\nlevels: 0..1000\nlighting: Lit Dark\ntrigger: rows 0..0\n" + extraHeader +
               "map:\n"
               "  +--------------------+\n"
               "  |                    |\n"
               "  |   *   c    g       |\n"
               "  |   E                |\n"
               "  |  $                 |\n"
               "  |==========  ========|\n"
               "  +--------------------+\n"
               "spawn: " + spawn + "\n";
    }
    // Every design 2..25 plain, ceiling, top and ground from the real files.
    void PlainBuilding(const std::string& spawn = "InvisPotion 1") {
        for (int n = 2; n <= 25; ++n) Write("floors/FloorType-" + std::to_string(n) + ".floor", Plain(n, "", spawn));
    }

    std::string root_, realRoot_;
};

}  // namespace leveltest
