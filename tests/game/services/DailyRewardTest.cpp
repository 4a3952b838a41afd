// The daily-reward streak: what the window offers when it opens, and what a
// collection credits, saves and announces.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "engine/core/GameObject.h"
#include "foundation/Globals.h"
#include "foundation/MessageBus.h"
#include "progress/SaveFile.h"
#include "services/AnalyticsManager.h"
#include "services/DailyRewardManager.h"

namespace {

using namespace servicestest;
using Oxlumen::NabberNed::DailyRewards::DailyRewardManager;
using engine::TimeSpan;

// Each test moves the fixture's clock and opens windows by hand. Coins, streak length and last
// date live in the settings record, so a newly opened window goes on from what an earlier one
// collected.
class DailyRewardTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameManager::EnsureGameData();
        Oxlumen::NabberNed::Analytics::AnalyticsManager::SetService(nullptr);
        // The bus is shared by the whole process and keeps this subscription until TearDown
        // removes it. Left in place, a later message would call a fixture that is gone.
        MsgBus::MessageBus::Instance().Subscribe<MSG_RewardAccepted>(this, &DailyRewardTest::OnReward);
    }
    void TearDown() override {
        MsgBus::MessageBus::Instance().Unsubscribe<MSG_RewardAccepted>(this, &DailyRewardTest::OnReward);
        ServicesTest::TearDown();
    }
    void OnReward(const MSG_RewardAccepted&) { ++announced; }
    SettingsInfo& Record() { return *GameManager::gameData->settingsInfo; }
    // Opens the window as the main menu would.
    DailyRewardManager* Open() {
        // The offer is worked out as the component is added, so the record and the clock must be
        // set before this call.
        auto* go = engine::NewObject("DailyRewardWindow");
        return go->AddComponent<DailyRewardManager>();
    }
    // The offered day (1..7) or 0, and the number of check marks shown.
    std::pair<int, int> Shown(const DailyRewardManager& w) {
        // The pair sums up the screen: {4, 3} means day 4 is offered and three days are ticked.
        // More than one button shows as day -1, which no test expects.
        int day = 0, marks = 0;
        for (int i = 0; i < 7; ++i) {
            if (w.screen().acceptButtons[i]) day = day ? -1 : i + 1;  // more than one would be a fault
            marks += w.screen().checkMarks[i] ? 1 : 0;
        }
        return {day, marks};
    }
    // Presses the button of the offered day.
    void Collect(DailyRewardManager& w) {
        // Day n pays 3 * n coins, and its id stands at index n - 1: day 4 is the id with 12 coins.
        static const char* ids[] = {"com.oxlumen.3coins",  "com.oxlumen.6coins",  "com.oxlumen.9coins", "com.oxlumen.12coins",
                                    "com.oxlumen.15coins", "com.oxlumen.18coins", "com.oxlumen.21coins"};
        int day = Shown(w).first;
        // A failed ASSERT leaves just this helper, not the test that called it; it mainly keeps
        // ids[day - 1] from being read at index -1.
        ASSERT_GE(day, 1) << "no reward offered";
        w.AcceptReward(ids[day - 1]);
    }
    // A streak of n days collected one day apart, the last one now.
    void Streak(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves between collections but not after the last one, so a streak of 3
            // takes 48 hours and the caller counts on from the moment of the last collection.
            if (i) clock.clock.Advance(TimeSpan::FromHours(24));
            Collect(*Open());
        }
    }
    int announced = 0;
};

TEST_F(DailyRewardTest, FirstCollectionCreditsSavesAndAnnouncesOnce) {
    auto* w = Open();
    // A record without collections offers day 1 with no check marks.
    EXPECT_EQ(Shown(*w), std::make_pair(1, 0));
    EXPECT_EQ(w->screen().coinsAvailable, "0");
    w->AcceptReward("com.oxlumen.3coins");
    EXPECT_TRUE(log.Contains("ProcessReward: PASS. Reward: 'com.oxlumen.3coins'"));
    EXPECT_EQ(Record().coinBalance, 3);
    EXPECT_EQ(Record().rewardsAccepted, 1);
    EXPECT_EQ(Record().lastRewardedDate, engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Shown(*w), std::make_pair(0, 1));  // the pressed button is gone
    EXPECT_EQ(w->screen().coinsAvailable, "3");
    std::string error;
    // Reads the settings file back, since the collection has to save by itself: nothing else in
    // this test does.
    auto saved = progress::ReadSettingsFile(Globals::SettingsFilePath, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->coinBalance, 3);
    EXPECT_EQ(saved->rewardsAccepted, 1);

    // Twice in one day is refused, whichever button is pressed.
    clock.clock.Advance(TimeSpan::FromHours(23));
    // After 23 hours the day is not over, so the same id, the id of the next day and an unknown
    // one are all refused without a credit or a message.
    w->AcceptReward("com.oxlumen.3coins");
    w->AcceptReward("com.oxlumen.6coins");
    w->AcceptReward("com.oxlumen.unknown");
    EXPECT_EQ(Record().coinBalance, 3);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Record().rewardsAccepted, 1) << "no day counted";
}

// The next day opens 24 hours after the last collection. At 47 hours the streak still goes on,
// while at 50 it starts again with day 1.
TEST_F(DailyRewardTest, StreakGoesOnRestartsOrWaitsByTheHoursSinceTheLastCollection) {
    struct Case {
        const char* name;
        int collected;  // days of the streak collected, the last one at 20:00
        double hoursLater;
        std::pair<int, int> offeredAndMarks;
        // The days paid add up: 3 + 6 + 9 = 18 for three days, 45 for five, 63 for six and 84 for
        // seven.
        int balance;  // coins after the streak, before anything else
    };
    // After day 7 there is no day 8: 30 hours later day 1 is offered without marks, but at 20
    // hours the seven marks still show and nothing is offered.
    const Case cases[] = {
        {"day 3, next morning", 3, 12, {0, 3}, 18},
        {"day 3, that evening", 3, 24, {4, 3}, 18},
        {"day 5, a missed day", 5, 50, {1, 0}, 45},
        {"day 7, 30 hours later", 7, 30, {1, 0}, 84},
        {"day 7, 20 hours later", 7, 20, {0, 7}, 84},
        {"day 6, 47 hours later", 6, 47, {7, 6}, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one record, so each starts with no coins, no days and a last date that
        // stands for no collection yet. The clock goes back to the same evening as well.
        Record().coinBalance = 0;
        Record().rewardsAccepted = 0;
        Record().lastRewardedDate = engine::DateTime::MinValue();
        clock.clock.Set(engine::DateTime::FromParts(2026, 12, 1, 20, 0, 0));
        Streak(c.collected);
        EXPECT_EQ(Record().coinBalance, c.balance);
        clock.clock.Advance(TimeSpan::FromHours(c.hoursLater));
        auto* w = Open();
        EXPECT_EQ(Shown(*w), c.offeredAndMarks);
    }
}

TEST_F(DailyRewardTest, RestartedStreakPaysDayOneAgain) {
    Streak(5);
    clock.clock.Advance(TimeSpan::FromHours(50));
    auto* w = Open();
    Collect(*w);
    // The five days before the gap paid 45 coins, which stay. The new day 1 adds 3, and the day
    // count goes back to 1 instead of on to 6.
    EXPECT_EQ(Record().coinBalance, 3 + 6 + 9 + 12 + 15 + 3);
    EXPECT_EQ(Record().rewardsAccepted, 1);
}

TEST_F(DailyRewardTest, TheWindowsButtonsAndCheckMarksFollowTheScreen) {
    auto* go = engine::NewObject("DailyRewardWindow");
    // An inactive object lets the test fill the record and attach the widgets after adding the
    // component; UpdateScreen is then called directly.
    go->SetActive(false);  // laid out first, woken after
    auto* w = go->AddComponent<DailyRewardManager>();
    Record().rewardsAccepted = 2;
    // The 23rd at 19:00 is 25 hours before the fixture's clock, so with two days taken day 3 is
    // open: buttons 1 and 2 disappear, and their marks show.
    Record().lastRewardedDate = engine::DateTime::FromParts(2026, 12, 23, 19, 0, 0);
    auto button = [&](const char* name) { return engine::NewObject(name)->AddComponent<engine::Button>(); };
    auto mark = [&](const char* name) { return engine::NewObject(name)->AddComponent<engine::Image>(); };
    // Just the first three days get widgets, so UpdateScreen also has to run with the other days
    // unassigned.
    w->reward3Coins = button("b1"), w->reward6Coins = button("b2"), w->reward9Coins = button("b3");
    w->reward3CoinsCheckMark = mark("m1"), w->reward6CoinsCheckMark = mark("m2"), w->reward9CoinsCheckMark = mark("m3");
    w->coinsAvailable = engine::NewObject("coins")->AddComponent<engine::Text>();
    Record().coinBalance = 1234;
    w->UpdateScreen();
    EXPECT_FALSE(w->reward3Coins->gameObject()->activeSelf());
    EXPECT_FALSE(w->reward6Coins->gameObject()->activeSelf());
    EXPECT_TRUE(w->reward9Coins->gameObject()->activeSelf());
    EXPECT_TRUE(w->reward3CoinsCheckMark->gameObject()->activeSelf());
    EXPECT_TRUE(w->reward6CoinsCheckMark->gameObject()->activeSelf());
    EXPECT_FALSE(w->reward9CoinsCheckMark->gameObject()->activeSelf());
    EXPECT_EQ(w->coinsAvailable->text, "1234");  // plain decimal, no group separator
}

TEST_F(DailyRewardTest, ALastCollectionInTheFutureCountsAsToday) {
    // Day 1 collected, then the clock stepped back a little or a lot: nothing
    // is paid until the clock is a day past that collection again.
    Streak(1);
    const engine::DateTime collected = Record().lastRewardedDate;
    // The steps reach from 0.02 hours, which is 72 seconds, to 30 days. They include 24 and 48
    // hours, where a difference taken without its sign would look like a day passed or a streak
    // missed.
    for (double hoursBack : {0.02, 1.0, 23.0, 24.0, 25.0, 48.0, 24.0 * 30}) {
        SCOPED_TRACE(hoursBack);
        // Goes back to the moment of collection first, so that the steps are not added to one
        // another.
        clock.clock.Set(collected);
        clock.clock.Advance(TimeSpan::FromHours(-hoursBack));
        EXPECT_TRUE(Record().HasRewardBeenAcceptedToday());  // the menu's badge stays off
        auto* w = Open();
        EXPECT_EQ(Shown(*w), std::make_pair(0, 1));
        // Day 2 is the day the streak would pay next, and it is refused while the clock stands
        // before the last collection.
        w->AcceptReward("com.oxlumen.6coins");
        EXPECT_EQ(Record().coinBalance, 3);
        EXPECT_EQ(Record().rewardsAccepted, 1);
        EXPECT_EQ(Record().lastRewardedDate, collected);
    }
    // The one message is from the collection in Streak(1); the refused tries sent none.
    EXPECT_EQ(announced, 1);
    clock.clock.Set(collected);
    clock.clock.Advance(TimeSpan::FromHours(24));
    EXPECT_EQ(Shown(*Open()), std::make_pair(2, 1));
}

// The total is a signed 32-bit number that ends at 2147483647. A credit that would pass it has to
// stop there and not wrap round to a negative balance.
TEST_F(DailyRewardTest, TheCreditStopsAtTheTopOfTheCoinTotal) {
    struct Case {
        int32_t before;
        int day;  // the streak day collected
        int32_t after;
    };
    // 2147483646 + 3 and 2147483640 + 21 both pass the top and end at it, whereas 2147483640 + 3 =
    // 2147483643 fits and is paid in full.
    const Case cases[] = {
        {2147483646, 1, 2147483647},
        {2147483647, 1, 2147483647},
        {2147483640, 7, 2147483647},
        {2147483640, 1, 2147483643},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Builds the state that offers the wanted day: one day fewer taken and, for a day after
        // the first, a last collection 25 hours ago.
        Record().rewardsAccepted = c.day - 1;
        Record().lastRewardedDate = engine::DateTime::MinValue();
        clock.clock.Advance(TimeSpan::FromHours(30));
        if (c.day > 1) Record().lastRewardedDate = engine::Clock::UtcNow() - TimeSpan::FromHours(25);
        Record().coinBalance = c.before;
        auto* w = Open();
        ASSERT_EQ(Shown(*w).first, c.day);
        Collect(*w);
        EXPECT_EQ(Record().coinBalance, c.after);
        std::string error;
        auto saved = progress::ReadSettingsFile(Globals::SettingsFilePath, &error);
        ASSERT_TRUE(saved) << error;
        // The file and the screen must show the same capped total as the record.
        EXPECT_EQ(saved->coinBalance, c.after);
        EXPECT_EQ(w->screen().coinsAvailable, std::to_string(c.after));
    }
}

}  // namespace
