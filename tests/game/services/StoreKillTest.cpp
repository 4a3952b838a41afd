// The store survives a kill at any moment: a child process writes one
// transaction after another and is killed at random points; the database
// then opens and holds exactly the last committed state.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "services/GameServicesStore.h"
#include "support/EngineFixture.h"

namespace {

using Oxlumen::Gaming::GameServicesStore;

// Each round i writes, in one transaction, two achievements and a score
// carrying i, then a saved game of 200 KB carrying i in its own; then tells
// the parent.
[[noreturn]] void WriteForever(const std::string& path, int tell) {
    GameServicesStore store;
    if (store.Open(path, nullptr) != GameServicesStore::OpenResult::Opened) _exit(3);
    auto counter = store.Achievement("counter");
    int32_t i = counter ? counter->steps : 0;
    for (;;) {
        ++i;
        std::string error;
        bool ok = store.Transaction(
            [&](std::string* e) {
                return store.PutAchievement({"counter", i, 0, false, std::nullopt}, e) &&
                       store.AddScore({"board", "Ned", i, engine::DateTime{}}, e) &&
                       store.PutAchievement({"counter-copy", i, 0, false, std::nullopt}, e);
            },
            &error);
        if (!ok) _exit(4);
        GameServicesStore::SavedGameRow row;
        row.name = "slot";
        row.description = std::to_string(i);
        row.data.assign(200 * 1024, static_cast<uint8_t>(i % 251));
        if (!store.PutSavedGame(row, &error)) _exit(5);
        if (write(tell, &i, sizeof i) != sizeof i) _exit(6);
    }
}

class StoreKillTest : public testsupport::EngineTest {};

TEST_F(StoreKillTest, KilledWriterLeavesTheLastCommittedState) {
    const std::string path = dataDir() + "/" + GameServicesStore::kFileName;
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    int32_t committed = 0;  // the state found after the previous kill
    int32_t lastTold = 0;   // the last round any writer reported as done
    for (int round = 0; round < 12; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteForever(path, fds[1]);
        }
        close(fds[1]);
        // Once the writer is under way (one round done, however slow the disk),
        // it dies at a random moment of a later write.
        int32_t told = 0;
        bool anyTold = read(fds[0], &told, sizeof told) == sizeof told;
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        while (read(fds[0], &told, sizeof told) == sizeof told) anyTold = true;
        close(fds[0]);
        if (anyTold) lastTold = told;
        int32_t reported = anyTold ? told : committed;

        GameServicesStore store;
        std::string message;
        ASSERT_EQ(store.Open(path, &message), GameServicesStore::OpenResult::Opened) << message;
        auto counter = store.Achievement("counter");
        int32_t steps = counter ? counter->steps : 0;
        // What the writer reported is there; at most the one commit it had no time to report is more.
        EXPECT_GE(steps, reported) << "round " << round;
        EXPECT_LE(steps, reported + 1) << "round " << round;
        // Both rows of one transaction, or neither.
        auto copy = store.Achievement("counter-copy");
        EXPECT_EQ(copy ? copy->steps : 0, steps);
        EXPECT_EQ(store.BestScore("board", "Ned").value_or(0), steps);
        // The saved game is one whole version, written after its round's counter.
        if (auto slot = store.SavedGame("slot")) {
            int32_t version = std::stoi(slot->description);
            EXPECT_LE(version, steps) << "round " << round;
            EXPECT_GE(version, lastTold) << "round " << round;
            ASSERT_EQ(slot->data.size(), 200u * 1024);
            EXPECT_EQ(slot->data.front(), version % 251);
            EXPECT_EQ(slot->data.back(), version % 251);
        }
        committed = steps;
    }
    EXPECT_GE(committed, 12);
}

}  // namespace
