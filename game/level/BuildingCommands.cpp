// nabber --dump-building, --check-floors: the building for designers and CI.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "level/BuildingPicture.h"
#include "level/BuildingPlan.h"
#include "level/BuildingScene.h"
#include "level/FloorChecks.h"

namespace level {
namespace {

// The level the options name; false when neither --level nor --tutorial is given.
bool SetupFromOptions(const char* command, LevelSetup& s, std::string& difficultyName) {
    // The name goes into the JSON, the number into the level setup: Easy is 1, Normal 2, Hard 3.
    // Any other name would count as 2, but the option's own check lets only these three through.
    difficultyName = engine::CommandLine::Value("--difficulty").value_or("Normal");
    float d = difficultyName == "Easy" ? 1.0f : difficultyName == "Hard" ? 3.0f : 2.0f;
    bool tutorial = engine::CommandLine::Has("--tutorial");
    if (!tutorial && !engine::CommandLine::Has("--level")) {
        std::fprintf(stderr, "nabber: %s needs --level N (or --tutorial)\n", command);
        return false;
    }
    // With --tutorial alone the level number falls back to 1.
    s = LevelSetup::For(engine::CommandLine::IntValue("--level", 1), d, tutorial);
    // Replaced only after the number has been worked out, so a --difficulty given along with
    // --tutorial still sets the number while the name reads "Tutorial".
    if (tutorial) difficultyName = "Tutorial";
    return true;
}

// Returns 2 when the options name no level, 1 when the building does not generate and 0 on
// success, so a script can tell wrong usage from a bad building. The error messages go to standard
// error and leave standard output to the JSON.
int DumpBuilding() {
    LevelSetup s;
    std::string diff;
    if (!SetupFromOptions("--dump-building", s, diff)) return 2;
    BuildingPlan p = GenerateBuilding(s);
    if (!p.ok) {
        std::fprintf(stderr, "nabber: the building of level %d does not generate: %s\n", s.levelNumber, p.error.c_str());
        return 1;
    }
    std::string json = BuildingJson(s, p, diff);
    // Writes exactly the bytes of the text, with no format characters interpreted and no line end
    // added.
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

// Uses the same return values as DumpBuilding. Here the option's value is the file to write, and
// standard output carries a one-line summary, whose columns and pixel size RenderBuilding fills in
// through the last argument.
int RenderBuildingCommand() {
    LevelSetup s;
    std::string diff;
    if (!SetupFromOptions("--render-building", s, diff)) return 2;
    std::string file = engine::CommandLine::Value("--render-building").value_or("");
    std::string error;
    BuildingPicture pic;
    if (!RenderBuilding(s, file, error, &pic)) {
        std::fprintf(stderr, "nabber --render-building: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: level %d, %d floors in %d column(s), %dx%d pixels\n", file.c_str(), s.levelNumber, s.totalFloors,
                pic.columns, pic.width, pic.height);
    return 0;
}

// Needs no level options, since it checks the designs as a whole. Every problem is printed before
// the method returns 1, so one run lists them all.
int CheckFloorsCommand() {
    auto problems = CheckFloors();
    // A problem without a file loses the leading "file: " part, separator included, and its line
    // begins at "design".
    for (auto& p : problems)
        std::fprintf(stderr, "%s%sdesign %s: %s: %s\n", p.file.c_str(), p.file.empty() ? "" : ": ", p.design.c_str(),
                     p.rule.c_str(), p.detail.c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "nabber --check-floors: %zu problem(s)\n", problems.size());
        return 1;
    }
    // Whether the chase can be won is played, not modelled: nabber --race-table.
    std::printf("floors ok: 25 designs, ceiling and ground floor; every building of levels 0-100 generates\n");
    return 0;
}

// Registers the options with their value checks and ties three of them to the functions above.
// --difficulty and --tutorial have no command of their own; SetupFromOptions reads them for the
// two commands that need a level.
NABBER_STARTUP {
    using engine::CommandLine;
    // --level N itself is the game's option (player/HeroOptions.cpp); the commands read it too.
    CommandLine::AddOption({"--difficulty", "Easy|Normal|Hard", "with --level N: play this run in that difficulty (the save keeps the player's); the building commands' (default Normal)",
                            [](const std::string& v) { return v == "Easy" || v == "Normal" || v == "Hard"; }});
    CommandLine::AddOption({"--tutorial", "", "the building commands: the tutorial's building", nullptr});
    // The JSON owns standard output: the log keeps to its file from the moment
    // the option is read (before start-up logs anything).
    CommandLine::AddOption({"--dump-building", "", "print the generated building of --level N as JSON",
                            [](const std::string&) {
                                // This check serves as a hook: it accepts any value and is there
                                // to switch the console log off while the command line is being
                                // read.
                                engine::Log::SetConsole(false);
                                return true;
                            }});
    CommandLine::AddOption({"--check-floors", "", "validate the floor designs (exit 1 naming design and rule)", nullptr});
    CommandLine::AddCommand("--dump-building", DumpBuilding);
    CommandLine::AddOption({"--render-building", "FILE.png", "draw the generated building of --level N into a picture",
                            [](const std::string& v) { return !v.empty(); }});
    CommandLine::AddCommand("--check-floors", CheckFloorsCommand);
    CommandLine::AddCommand("--render-building", RenderBuildingCommand);
}

}  // namespace
}  // namespace level
