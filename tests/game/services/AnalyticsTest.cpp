// Each analytics event as one JSON line of analytics.jsonl, with its parameters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "level/LevelInfo.h"
#include "services/AnalyticsManager.h"
#include "services/DailyRewardManager.h"
#include "services/LocalAnalyticsService.h"

namespace {

using namespace servicestest;
using Oxlumen::NabberNed::Analytics::AnalyticsManager;
using nlohmann::json;

// Events go through AnalyticsManager, and the tests read back what reached analytics.jsonl in the
// data folder. SetUp puts in no service of its own, so what is tested is the manager's default way
// to that file.
class AnalyticsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameManager::EnsureGameData();
        AnalyticsManager::SetService(nullptr);
    }
    // Parses each line by itself, so an event spread over two lines makes json::parse throw and
    // the test fail. A file that does not exist gives an empty list.
    std::vector<json> Lines() {
        std::ifstream in(dataDir() + "/analytics.jsonl");
        std::vector<json> out;
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    // Puts the record into the state in which a level has just ended. The scores are written after
    // PrepareNewLevel, so that they stand whatever it does to the score slots: 1 holds coins, 2
    // gems and 3 stars.
    void Play(int level, DifficultyMode mode, int coins, int gems, int stars) {
        auto& gd = *GameManager::gameData;
        gd.settingsInfo->difficultyMode = mode;
        gd.levelInfo->PrepareNewLevel(1, level);
        gd.levelInfo->levelScores[1] = coins;
        gd.levelInfo->levelScores[2] = gems;
        gd.levelInfo->levelScores[3] = stars;
    }
};

TEST_F(AnalyticsTest, LevelEventsCarryTheLevelTheScoresAndTheCount) {
    auto& settings = *GameManager::gameData->settingsInfo;
    Play(12, DifficultyMode::Hard, 300, 100, 3);
    settings.IncrementLevelsPassed();
    settings.IncrementLevelsPassed();  // the second pass
    // The passes are counted before the event is sent, because the event reports the count as it
    // stands: two increments give PassedLevels 2.
    AnalyticsManager::SendLevelPassedData();
    Play(7, DifficultyMode::Normal, 20, 0, 1);
    settings.IncrementLevelsFailed();
    AnalyticsManager::SendLevelFailedData();
    Play(0, DifficultyMode::Normal, 0, 0, 0);  // the tutorial
    // No failure was counted for level 0, so its event must say 0 although level 7 has failed once
    // by now: the count belongs to the level played.
    AnalyticsManager::SendLevelFailedData();

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "LevelPassed");
    // The time is that of the fixture's clock, not of the machine, which is why it can be compared
    // exactly.
    EXPECT_EQ(lines[0]["time"], "2026-12-24T20:00:00Z");
    // LevelScore is the sum of the three scores: 300 + 100 + 3 = 403. Comparing the whole object
    // also catches a parameter too many.
    EXPECT_EQ(lines[0]["parameters"], (json{{"LevelPassed", "Level012"}, {"CoinScore", 300}, {"GemScore", 100},
                                            {"StarScore", 3}, {"LevelScore", 403}, {"DifficultyMode", "Hard"},
                                            {"PassedLevels", 2}}));
    EXPECT_EQ(lines[1]["event"], "LevelFailed");
    EXPECT_EQ(lines[1]["parameters"], (json{{"LevelFailed", "Level007"}, {"CoinScore", 20}, {"GemScore", 0},
                                            {"StarScore", 1}, {"LevelScore", 21}, {"DifficultyMode", "Normal"},
                                            {"FailedLevels", 1}}));
    EXPECT_EQ(lines[2]["parameters"]["LevelFailed"], "Level000");
    EXPECT_EQ(lines[2]["parameters"]["FailedLevels"], 0);
    // Level numbers are padded to three digits, so 0 gives Level000 while 100 needs no padding.
    EXPECT_EQ(AnalyticsManager::LevelName(100), "Level100");
}

TEST_F(AnalyticsTest, ShopAndRewardEvents) {
    AnalyticsManager::SendSuccessPurchaseData("com.oxlumen.clock.x3");
    AnalyticsManager::SendNotEnoughBalanceData("com.oxlumen.emp.x5");
    // Day 4 of a streak collected in the window.
    auto& settings = *GameManager::gameData->settingsInfo;
    // Three days are taken and the last was 25 hours before the fixture's 20:00 on the 24th, so
    // the streak goes on with day 4, worth 12 coins. The record is filled before the window is
    // made, because the window works out its offer when it opens.
    settings.rewardsAccepted = 3;
    settings.lastRewardedDate = engine::DateTime::FromParts(2026, 12, 23, 19, 0, 0);
    auto* w = engine::NewObject("DailyRewardWindow")->AddComponent<Oxlumen::NabberNed::DailyRewards::DailyRewardManager>();
    w->AcceptReward("com.oxlumen.12coins");

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "SuccessPurchase");
    EXPECT_EQ(lines[0]["parameters"], (json{{"ProductID", "com.oxlumen.clock.x3"}}));
    EXPECT_EQ(lines[1]["event"], "NotEnoughBalance");
    EXPECT_EQ(lines[1]["parameters"], (json{{"ProductID", "com.oxlumen.emp.x5"}}));
    EXPECT_EQ(lines[2]["event"], "RewardAccepted");
    EXPECT_EQ(lines[2]["parameters"],
              (json{{"RewardId", "com.oxlumen.12coins"}, {"CoinsRewarded", 12}, {"RewardDay", "Day4"}}));
}

TEST_F(AnalyticsTest, TextsThatAreNotJsonSafeStayOneLine) {
    // The quote and the line break must be escaped, or the event would end early or fall into two
    // lines. The byte 0xff is not valid UTF-8, which a JSON writer may refuse.
    AnalyticsManager::SendSuccessPurchaseData("a\"b\nc\xff");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    std::string id = lines[0]["parameters"]["ProductID"];
    // Compares just the five characters before the invalid byte (a, quote, b, line break, c),
    // which leaves open what stands in for that byte.
    EXPECT_EQ(id.substr(0, 5), "a\"b\nc");
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenDropsEventsQuietly) {
    // The parent folders do not exist, so the file cannot be created. The service is built
    // directly to give it this path.
    Oxlumen::NabberNed::Analytics::LocalAnalyticsService service(dataDir() + "/missing/folder/analytics.jsonl");
    service.CustomEvent("LevelPassed", {});
    service.CustomEvent("LevelPassed", {});
    int warnings = 0;
    for (auto& l : log.lines()) warnings += l.level == engine::LogLevel::Warning ? 1 : 0;
    // Two events are dropped but one warning is logged: a lasting failure must not fill the log
    // with a line per event.
    EXPECT_EQ(warnings, 1);
}

// A line cut off by a full disk is ended before the next event, so every
// later line still reads as one event.
TEST_F(AnalyticsTest, ATornLastLineIsEndedBeforeTheNextEvent) {
    const std::string torn = "{\"time\":\"2026-12-24T19:00:00Z\",\"event\":\"LevelPas";
    // The three starting files are a torn line alone, a whole line followed by a torn one, and an
    // empty file.
    for (const std::string& before : {torn, "{\"event\":\"Whole\"}\n" + torn, std::string()}) {
        SCOPED_TRACE(before);
        {
            // The inner block closes the stream, so the bytes are in the file before the service
            // appends to it. Truncating removes what the previous case left.
            std::ofstream out(dataDir() + "/analytics.jsonl", std::ios::binary | std::ios::trunc);
            out << before;
        }
        AnalyticsManager::SendSuccessPurchaseData("com.oxlumen.clock.x3");
        AnalyticsManager::SendSuccessPurchaseData("com.oxlumen.emp.x5");
        std::ifstream in(dataDir() + "/analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 2u);
        // Counted from the end, since the files start with one, two or no lines. With the torn
        // line alone there are three lines, and index 3 - 3 = 0 is the torn one, unchanged.
        EXPECT_EQ(json::parse(lines[lines.size() - 2])["parameters"]["ProductID"], "com.oxlumen.clock.x3");
        EXPECT_EQ(json::parse(lines.back())["parameters"]["ProductID"], "com.oxlumen.emp.x5");
        if (!before.empty()) {
            EXPECT_EQ(lines[lines.size() - 3], torn);
        }
    }
}

// Something other than a file in its place (a FIFO nobody reads) is refused
// at once and named; the game goes on.
TEST_F(AnalyticsTest, AFifoInTheFilesPlaceIsRefusedWithoutBlocking) {
    const std::string path = dataDir() + "/analytics.jsonl";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    Oxlumen::NabberNed::Analytics::LocalAnalyticsService service;
    // Opening a FIFO for writing blocks until somebody reads it. The event is therefore sent from
    // another thread, and the test can give up after five seconds instead of hanging.
    auto done = std::async(std::launch::async, [&] { service.CustomEvent("LevelPassed", {}); });
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A reader that opens without blocking releases the writer. This has to come before FAIL
        // returns, because the destructor of a future from std::async waits for its thread.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // lets the stuck writer go
        done.wait();
        ::close(fd);
        FAIL() << "the event waited for a reader of the FIFO";
    }
    EXPECT_TRUE(log.Contains("Analytics: cannot append to " + path + " (not a regular file); events are dropped"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The refused FIFO is still there: the service has not replaced it with a file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
