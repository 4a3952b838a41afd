#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Graphic.h"
#include "foundation/abaseEntity.h"
#include "items/CollectPop.h"
#include "items/Collectible.h"
#include "items/ScoreHandler.h"
#include "support/ItemFixture.h"

namespace {

using engine::Format::Float;

// What the pick-ups and the collectibles announce, in order.
struct Heard {
    std::vector<std::string> lines;
    int scoreUpdates = 0;
    void Invis(const MSG_Invisibility& m) { lines.push_back("Invisibility " + Float(m.invisibleTime)); }
    void Boost(const MSG_Adrenaline& m) { lines.push_back("Adrenaline " + Float(m.boostLength) + " " + Float(m.speedBoost)); }
    void Bullet(const MSG_BulletTime& m) { lines.push_back("BulletTime " + Float(m.bulletTimeLength)); }
    void Emp(const MSG_Emp& m) { lines.push_back("Emp " + engine::Format::Bool(m.empActive) + " " + Float(m.empLength)); }
    void Score(const MSG_ScoreUpdate&) { ++scoreUpdates; }
};

class CollectibleTest : public testsupport::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& bus = MsgBus::MessageBus::Instance();
        bus.Subscribe<MSG_Invisibility>(&heard, &Heard::Invis);
        bus.Subscribe<MSG_Adrenaline>(&heard, &Heard::Boost);
        bus.Subscribe<MSG_BulletTime>(&heard, &Heard::Bullet);
        bus.Subscribe<MSG_Emp>(&heard, &Heard::Emp);
        bus.Subscribe<MSG_ScoreUpdate>(&heard, &Heard::Score);
    }
    // A head-up display score: the handler finds the text below it.
    engine::Text* ScoreText() {
        auto* score = engine::NewObject("Score");
        auto* label = engine::NewObject("Label", score->transform());
        auto* text = label->AddComponent<engine::Text>();
        score->AddComponent<ScoreHandler>();
        return text;
    }
    // Frames until the object is gone (at most n).
    void FramesUntilGone(engine::GameObject* go, int n = 30) {
        engine::Ref<engine::GameObject> ref(go);
        for (int i = 0; i < n && ref; ++i) Frames(1);
    }
    static std::vector<engine::WorldText*> Pops() {
        std::vector<engine::WorldText*> out;
        for (auto* t : engine::Runtime::Get().FindObjectsOfType<engine::WorldText>())
            if (t->gameObject()->name() == "Pop") out.push_back(t);
        return out;
    }
    Heard heard;
};

TEST_F(CollectibleTest, ACoinOfTenAndAGemOfFiftyCountScoreAndShowSixty) {
    engine::Text* text = ScoreText();
    Frames(1);
    EXPECT_EQ(text->text, "0");
    Body(0);
    engine::Ref<engine::GameObject> coin(Place("Items/Coin", 0)), gem(Place("Items/Gem", 0.3f));
    Frames(3);
    EXPECT_FALSE(coin);
    EXPECT_FALSE(gem);
    EXPECT_EQ(info().collectibleCount, (std::vector<int32_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info().levelScores, (std::vector<int32_t>{0, 10, 50, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info().levelScore(), 60);
    EXPECT_EQ(text->text, "60");
    EXPECT_EQ(heard.scoreUpdates, 2);
    EXPECT_EQ(Sounding("CoinCollect"), 1);
    EXPECT_EQ(Sounding("GemCollect"), 1);

    // Each left a pop of its value that rises, fades and goes.
    auto pops = Pops();
    ASSERT_EQ(pops.size(), 2u);
    std::vector<std::string> values = {pops[0]->text, pops[1]->text};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::string>{"+10", "+50"}));
    engine::Ref<engine::GameObject> pop(pops[0]->gameObject());
    const float y0 = pop->transform()->position().y;
    Frames(20);
    ASSERT_TRUE(pop);
    EXPECT_GT(pop->transform()->position().y, y0 + 0.5f);
    EXPECT_LT(pop->GetComponent<engine::WorldText>()->color.a, 0.8f);
    Frames(30);
    EXPECT_FALSE(pop);

    // A star: its own counter, a hundred points.
    engine::Ref<engine::GameObject> star(Place("Items/Star", 0));
    EXPECT_TRUE(star->CompareTag("Star"));
    Frames(3);
    EXPECT_FALSE(star);
    EXPECT_EQ(info().collectibleCount[3], 1);
    EXPECT_EQ(info().levelScore(), 160);
    EXPECT_EQ(text->text, "160");
    EXPECT_EQ(Sounding("StarCollect"), 1);
}

// Each pick-up is counted under its own kind with its value, announces itself
// (the EMP through its effect's start) and starts its effect for its length.
TEST_F(CollectibleTest, EachPickUpCountsAnnouncesAndStartsItsEffect) {
    struct Case {
        const char* path;
        int kind;
        EffectType effect;
        float length;
        const char* heard;
        const char* sound;
    };
    // The time machine last: the world slows under it.
    const Case cases[] = {
        {"Items/InvisibilityPotion", 4, EffectType::Invisibility, 5, "Invisibility 5", "Potion"},
        {"Items/AdrenalinePotion", 5, EffectType::Adrenaline, 2, "Adrenaline 2 1.5", "Potion"},
        {"Items/EmpDevice", 7, EffectType::EMP, 2, "Emp True 2", "EMPBlastOn"},
        {"Items/Clock", 6, EffectType::Clock, 2, "BulletTime 2", "TickTock"},
    };
    Prepare(3, false);  // the EMP device appears from level 3
    engine::GameObject* hero = Body(-100);
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        heard.lines.clear();
        GameManager::soundManager->StopAudio();
        x += 10;
        engine::GameObject* item = Place(c.path, x);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetComponent<abaseEntity>()->gameEntity, static_cast<GameEntities>(c.kind));
        hero->transform()->SetPosition({x, 0});
        engine::Ref<engine::GameObject> ref(item);
        FramesUntilGone(item);
        EXPECT_FALSE(ref);
        EXPECT_EQ(info().collectibleCount[static_cast<size_t>(c.kind)], 1);
        EXPECT_EQ(info().levelScores[static_cast<size_t>(c.kind)], 25);
        EXPECT_EQ(heard.lines, (std::vector<std::string>{c.heard}));
        const aEffect* e = effects->FindEffect(c.effect);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->effectTimer, c.length, 0.1f);
        EXPECT_EQ(Sounding(c.sound), 1);
    }
    EXPECT_EQ(info().levelScore(), 100);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.25f);

    // A second invisibility potion while the first runs adds its five seconds.
    const float left = effects->FindEffect(EffectType::Invisibility)->effectTimer;
    engine::LogCapture log;
    engine::GameObject* again = Place("Items/InvisibilityPotion", x);
    FramesUntilGone(again);
    EXPECT_EQ(info().collectibleCount[4], 2);
    EXPECT_NEAR(effects->FindEffect(EffectType::Invisibility)->effectTimer, left + 5, 0.2f);
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - Stacking Effect Type: Invisibility"));
}

// Only the hero takes an item, and only while the item is active (a hidden
// one is inactive too); nothing else is counted, announced or started.
TEST_F(CollectibleTest, OnlyTheHeroTakesAnActiveItem) {
    Body(0);
    engine::GameObject* coin = Place("Items/Coin", 0);
    coin->GetComponent<Collectible>()->active = false;
    engine::GameObject* potion = Place("Items/InvisibilityPotion", 0);
    potion->GetComponent<Collectible>()->set_isVisible(false);
    Body(20, "Enemy");
    engine::GameObject* gem = Place("Items/Gem", 20);
    engine::Ref<engine::GameObject> a(coin), b(potion), c(gem);
    Frames(5);
    EXPECT_TRUE(a && b && c);
    EXPECT_EQ(info().collectibleCount, (std::vector<int32_t>(10, 0)));
    EXPECT_EQ(info().levelScore(), 0);
    EXPECT_EQ(heard.scoreUpdates, 0);
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_TRUE(effects->activeEffects.empty());
    EXPECT_TRUE(Pops().empty());
}

// The score text follows MSG_ScoreUpdate, in "N0"; writing the score shows the
// level's own; the handler leaves the bus when it goes.
TEST_F(CollectibleTest, TheScoreTextFollowsScoreUpdates) {
    engine::Text* text = ScoreText();
    Frames(1);
    auto* handler = engine::GameObject::Find("Score")->GetComponent<ScoreHandler>();
    EXPECT_EQ(handler->scoreText.get(), text);
    info().levelScores[1] = 12000;
    info().levelScores[2] = 345;
    EXPECT_EQ(text->text, "0");  // only on the message
    MsgBus::MessageBus::Instance().Publish(MSG_ScoreUpdate());
    EXPECT_EQ(text->text, "12,345");
    EXPECT_EQ(handler->score(), 12345);
    info().levelScores[9] = 1000000;
    handler->set_score(7);
    EXPECT_EQ(text->text, "1,012,345");
    const size_t before = MsgBus::MessageBus::Instance().HandlerCount<MSG_ScoreUpdate>();
    engine::DestroyImmediate(engine::GameObject::Find("Score"));
    EXPECT_EQ(MsgBus::MessageBus::Instance().HandlerCount<MSG_ScoreUpdate>(), before - 1);
}

}  // namespace
