// Gates in floor designs: a column of bars, solid until its switch is
// pressed; the checks take it as closed, so a design never needs the switch.
#include <gtest/gtest.h>

#include <string>

#include "FloorFixture.h"
#include "enemies/Switch.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "level/FloorChecks.h"
#include "level/FloorFile.h"

using level::FloorDesign;
using level::ParseFloorFile;

namespace {

// Design 2 with its only hole (columns 13-14) behind a gate at column 10,
// its switch on the floor before it; the hero lands at columns 1-2.
std::string GatedDesign(const std::string& rows, const std::string& extra = "hazard: Switch None\n") {
    return "design: 2\nfloorID: Floor_2\nfloorUpperMask: all\nlevels: 0..1000\nlighting: Lit Dark\n"
           "trigger: rows 0..0\nmap:\n"
           "  +--------------------+\n" +
           rows +
           "  |=============  =====|\n"
           "  +--------------------+\n"
           "spawn: InvisPotion 1\n" +
           extra;
}
const std::string kGatedRows =
    "  |          D         |\n"
    "  |   *   c  D  g      |\n"
    "  |   E      D         |\n"
    "  |  $   X   D         |\n";

TEST(Gates, AGateFillsItsColumnAndNeedsItsOwnSwitch) {
    const FloorDesign d = ParseFloorFile(GatedDesign(kGatedRows), "gated.floor");
    EXPECT_EQ(d.gates, (std::vector<int>{10}));
    for (int row = 0; row < level::kFloorRows - 1; ++row) EXPECT_TRUE(d.Solid(10, row)) << row;
    EXPECT_EQ(d.Holes(), (std::vector<int>{13, 14}));

    struct Case { std::string text, problem; };
    const Case cases[] = {
        {GatedDesign(kGatedRows, "hazard: StaticEnemy Scorpion\n"), "1 gate(s) 'D' and 0 \"hazard: Switch\" line(s)"},
        {GatedDesign("  |                    |\n"
                     "  |   *   c     g      |\n"
                     "  |   E                |\n"
                     "  |  $   X             |\n"),
         "0 gate(s) 'D' and 1 \"hazard: Switch\" line(s)"},
        {GatedDesign("  |                    |\n"
                     "  |   *   c     g      |\n"
                     "  |   E      D         |\n"
                     "  |  $   X   D         |\n"),
         "map column 10: a gate 'D' fills its column of the room (rows 0-3)"},
        {"design: 2\nfloorID: Floor_2\nmap:\n  +--------------------+\n  |          D         |\n"
         "  |          D         |\n  |          D         |\n  |  X       D         |\n"
         "  |=========D===  =====|\n  +--------------------+\nhazard: Switch None\n",
         "a gate 'D' stands in the room, not in the slab row"},
    };
    for (const Case& c : cases) {
        try {
            ParseFloorFile(c.text, "bad.floor");
            ADD_FAILURE() << "no error for: " << c.problem;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("bad.floor:", 0), 0u) << e.what();
        }
    }
}

// The crossing check meets the gate closed: a design whose only way to its
// hole leads through a gate is refused, the same design without it passes.
TEST(Gates, TheChecksTakeTheGateAsClosed) {
    auto top = engine::Assets::Find("floors/FloorType-1.floor");
    ASSERT_TRUE(top);
    std::string text;
    ASSERT_TRUE(engine::Assets::ReadText(*top, text));
    const FloorDesign topDesign = ParseFloorFile(text, *top);
    std::string open = kGatedRows;
    for (char& ch : open)
        if (ch == 'D' || ch == 'X') ch = ' ';
    for (bool gated : {true, false}) {
        const FloorDesign d = ParseFloorFile(gated ? GatedDesign(kGatedRows) : GatedDesign(open, ""), "gated.floor");
        level::FloorSet set;
        set.designs.assign(26, nullptr);
        set.designs[1] = &topDesign;
        set.designs[2] = &d;
        bool crossable = true;
        for (auto& p : level::CheckFloorSet(set))
            if (p.design == "2" && p.rule == "crossable") crossable = false;
        EXPECT_EQ(crossable, !gated) << (gated ? "behind the gate" : "open");
    }
}

class GateInPlay : public leveltest::FloorFixture {};

// Design 11 holds the game's gate: its bars stop the hero (and a ray) until
// he touches the switch on the wall before it; then only the open frame stays.
TEST_F(GateInPlay, TheSwitchOfDesign11OpensItsGate) {
    engine::GameObject* floor = engine::Resources::Instantiate("Floors/FloorType-11");
    ASSERT_TRUE(floor);
    engine::Transform* closed = floor->transform()->Find("Gate-0/Closed");
    engine::Transform* open = floor->transform()->Find("Gate-0/Open");
    auto* sw = floor->GetComponentInChildren<Switch>();
    ASSERT_TRUE(closed && open && sw);
    EXPECT_EQ(sw->switchObject.get(), closed->gameObject());
    EXPECT_FLOAT_EQ(closed->position().x, level::CellX(17));
    const unsigned ground = engine::Layers::GetMask({"Ground"});
    // At the hero's height from the room's middle towards the far hole.
    auto blocked = [&] { return static_cast<bool>(engine::Physics2D::Raycast({0, 0.75f}, {1, 0}, 9, ground)); };
    Frames(1);
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(closed->gameObject()->GetComponent<engine::SpriteRenderer>()->isActiveAndEnabled());

    // He jumps under the switch (row 1, above the floor at column 16).
    engine::GameObject* hero = engine::NewObject("Hero");
    hero->SetTag("Player");
    hero->SetLayer(engine::Layers::NameToLayer("Player"));
    hero->AddComponent<engine::Rigidbody2D>();
    hero->AddComponent<engine::BoxCollider2D>()->SetSize({0.7f, 1.5f});
    const engine::Vec2 at = sw->transform()->position();
    EXPECT_FLOAT_EQ(at.x, level::CellX(16));
    EXPECT_GT(at.y, 1.5f);  // above his head standing: he must jump for it
    hero->transform()->SetPosition({at.x, at.y - 1.1f});
    Frames(2);
    EXPECT_FALSE(closed->gameObject()->activeSelf());
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(open->gameObject()->GetComponent<engine::SpriteRenderer>()->isActiveAndEnabled());
}

}  // namespace
