#pragma once
// The hazards' fixture: a level at 25 floors with its effect queue, a sound
// output, a hero box far from everything, and the stun and game-over
// messages written down in order.
#include <string>

#include "foundation/MessageBus.h"
#include "support/LevelFixture.h"

namespace hazardtest {

class HazardTest : public testsupport::LevelTest {
protected:
    HazardTest() : LevelTest(Parts{.level = 25, .effects = true, .light = false, .sound = true, .hero = true, .physics = false}) {}
    void SetUp() override {
        LevelTest::SetUp();
        Note<MSG_Stunned>([](const MSG_Stunned& m) { return "stunned " + std::to_string(m.stunLength); });
        Note<MSG_GameOver>([](const MSG_GameOver&) { return std::string("game over"); });
    }
};

}  // namespace hazardtest
