// The local advert service: its two placements and the three outcomes.
#include <gtest/gtest.h>

#include "services/Advertisement.h"
#include "services/LocalAdvertService.h"

namespace {

using namespace Oxlumen::NabberNed::Adverts;

// Plays the card and answers as told, or keeps it open.
class TestPresenter : public AdvertPresenter {
public:
    // Answers inside the call when `answer` is set, so the service hears the result before Show
    // returns. With no answer the card stays open.
    void Present(const HouseAdvert& advert, bool canSkip, std::function<void(ShowResult)> done) override {
        shown.push_back(advert.id);
        skippable = canSkip;
        // Kept even after an answer, so a test can report later, or a second time.
        pending = done;
        if (answer) done(*answer);
    }
    std::optional<ShowResult> answer;
    std::vector<std::string> shown;
    bool skippable = false;
    std::function<void(ShowResult)> pending;
};

class AdvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        presenter = std::make_shared<TestPresenter>();
        LocalAdvertService::SetPresenter(presenter);
        // Drops a service left by an earlier test. The one handed out afterwards is expected to
        // use the presenter installed above.
        Advertisement::SetService(nullptr);
    }
    // The presenter is held statically, so it would otherwise reach into the next test.
    void TearDown() override { LocalAdvertService::SetPresenter(nullptr); }
    std::vector<ShowResult> Show(const std::string& placement) {
        std::vector<ShowResult> results;
        // The callback writes to a local vector, so it must run before Show returns: either the
        // presenter answers at once or the advert is refused.
        Advertisement::Service().Show(placement, [&results](ShowResult r) { results.push_back(r); });
        return results;
    }
    std::shared_ptr<TestPresenter> presenter;
};

TEST_F(AdvertTest, OutcomesReachTheCallerOncePerPlacement) {
    ASSERT_TRUE(Advertisement::Service().IsInitialized());
    EXPECT_TRUE(Advertisement::Service().IsReady());
    struct Case {
        const char* placement;
        ShowResult answer;
        bool skippable;
    };
    // The order matters, since the cards shown are compared over the whole table: four shows give
    // two turns of each card, whatever the placement.
    const Case cases[] = {
        {"skippableVideo", ShowResult::Finished, true},
        {"skippableVideo", ShowResult::Skipped, true},
        {"rewardedVideo", ShowResult::Finished, false},
        {"rewardedVideo", ShowResult::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + ShowResultName(c.answer));
        presenter->answer = c.answer;
        // Comparing the whole list catches a missing result as well as a repeated one.
        EXPECT_EQ(Show(c.placement), std::vector<ShowResult>{c.answer});
        EXPECT_EQ(presenter->skippable, c.skippable);
    }
    // The house cards take turns.
    EXPECT_EQ(presenter->shown, (std::vector<std::string>{"shop", "dailyRewards", "shop", "dailyRewards"}));
}

TEST_F(AdvertTest, WithoutACardOrAPlacementTheAdvertFails) {
    // The presenter has no answer set here, so this Failed can only come from the service.
    EXPECT_EQ(Show("bannerVideo"), std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(Advertisement::Service().IsReady("bannerVideo"));
    LocalAdvertService::SetPresenter(nullptr);
    EXPECT_FALSE(Advertisement::Service().IsReady("rewardedVideo"));
    EXPECT_EQ(Show("rewardedVideo"), std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdvertTest, ACardReportsOnceAndOneCardShowsAtATime) {
    std::vector<ShowResult> results;
    Advertisement::Service().Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    ASSERT_TRUE(presenter->pending);
    EXPECT_FALSE(Advertisement::Service().IsReady());
    EXPECT_EQ(Show("skippableVideo"), std::vector<ShowResult>{ShowResult::Failed});  // one is showing
    presenter->pending(ShowResult::Finished);
    // The second report on the same card must be dropped, leaving just Finished in the list.
    presenter->pending(ShowResult::Skipped);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_TRUE(Advertisement::Service().IsReady());
}

}  // namespace
