// --autoplay SKILL: the autopilot plays the level of --level N. Headless, the
// run ends with the level and prints one result line, which --race-table reads.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/Autopilot.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"

namespace {

// Headless, a level the autopilot cannot get on in: given up after this many
// frames without a new floor (three minutes of play).
constexpr int kStuckFrames = 3 * 60 * 60;

std::string ResultLine(const AutoplayResult& r, const char* outcome) {
    char line[400];
    const int floor = r.caught ? r.totalFloors - std::max(0, r.caughtPosition) : 0;
    std::snprintf(line, sizeof line,
                  "autoplay result: level=%d difficulty=%s skill=%s outcome=%s floor=%d position=%d "
                  "afterLoot=%.1f leastLead=%.2f itemsUsed=%d itemsCarried=%d speed=%.2f frames=%d%s",
                  r.level, r.difficulty.c_str(), AutopilotSkillName(r.skill), outcome, floor,
                  r.caught ? r.caughtPosition : r.lowestPosition, r.secondsAfterLoot,
                  std::isfinite(r.leastLead) ? r.leastLead : 999.0f, r.itemsUsed, r.itemsCarried, r.platformSpeed,
                  r.frames, r.dead ? " dead=1" : "");
    return line;
}

void Report(const char* outcome) {
    const std::string line = ResultLine(LastAutoplayResult(), outcome);
    engine::Log::Info(line);
}

// Watches the scenes: the level's end is its result scene.
void WatchRun() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct State {
        bool armed = false;
        int lastPosition = -1, since = 0;
        int quitIn = 0;
    };
    auto state = std::make_shared<State>();
    engine::Runtime::Get().AddEndOfFrameHook([state] {
        auto& rt = engine::Runtime::Get();
        const std::string& scene = rt.activeSceneName();
        const bool headless = engine::CommandLine::Has("--headless");
        AutoplayResult& r = LastAutoplayResult();
        if (scene == "LevelScene") {
            state->armed = true;
            if (r.lowestPosition != state->lastPosition || !r.running) {
                state->lastPosition = r.lowestPosition;
                state->since = 0;
            } else if (++state->since > kStuckFrames && headless) {
                Report("stuck");
                rt.RequestQuit();
            }
            return;
        }
        // The result scene records the run (and saves) in its first frames.
        if (state->quitIn > 0 && --state->quitIn == 0) rt.RequestQuit();
        if (!state->armed) return;
        if (scene == "SuccessScene" || scene == "FailScene") {
            state->armed = false;
            Report(scene == "SuccessScene" ? "won" : "caught");
            if (headless) state->quitIn = 10;
        }
    });
}

// Takes n items along, as the overview would (as many of a kind as the
// difficulty allows), the strongest against the platforms first. They are a
// tester's gift: added to the stock first, what is left goes back to it.
void TakeItemsAlong(int n) {
    GameData& gd = GameManager::EnsureGameData();
    SettingsInfo* s = gd.settingsInfo.get();
    if (!s || n <= 0) return;
    const int perKind = std::max(1, static_cast<int>(s->difficultyLevel));
    for (int kind : {7, 6, 5, 4}) {
        InventoryItem& item = s->inventory[static_cast<size_t>(kind)];
        const int take = std::min(n, perKind);
        if (take <= 0) break;
        item.activeCount += take;
        n -= take;
    }
    s->inventoryNeedsSaving = true;
}

}  // namespace

std::shared_ptr<InputSource> MakeAutoplaySource() {
    using engine::CommandLine;
    auto name = CommandLine::Value("--autoplay");
    if (!name) return nullptr;
    AutopilotSkill skill = AutopilotSkill::Best;
    ParseAutopilotSkill(*name, skill);
    // The keyboard reading: ladders and dropping through are the player's too.
    Globals::ForceKeyboardInput = true;
    TakeItemsAlong(CommandLine::IntValue("--autoplay-items", 0));
    WatchRun();
    engine::Log::Info(std::string("the autopilot plays (") + AutopilotSkillName(skill) + ")");
    return std::make_shared<AutopilotInputSource>(skill);
}

NABBER_STARTUP {
    using engine::CommandLine;
    CommandLine::AddOption({"--autoplay", "best|newcomer",
                            "with --level N: the autopilot plays the hero (headless: prints the result and ends)",
                            [](const std::string& v) {
                                AutopilotSkill s;
                                return ParseAutopilotSkill(v, s);
                            }});
    CommandLine::AddOption({"--autoplay-items", "N",
                            "with --autoplay: take N items along (EMP devices first; a tester's gift to the stock)",
                            [](const std::string& v) {
                                return !v.empty() && v.size() <= 2 &&
                                       std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
                            }});
}
