// nabber --race-table: the chase measured by play. Each level is played
// headless by the autopilot against the real platforms, one child process of
// this executable per run (as many at once as --jobs says), and the table
// prints what happened; promises of which runs must be won make it exit 1
// when one breaks. Not in the browser, which has no processes to start.
#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace {

// The index into this array and the next is what Run and Promise store, and the names go to the
// child as they stand. RaceTableCommand tests for mode 2 with skill 0 to hand out items, so a new
// order has to change those tests too.
const char* kModes[] = {"Easy", "Normal", "Hard"};
const char* kSkills[] = {"best", "newcomer"};
// The chase's targets: best wins every level without items from stock in
// Easy and Normal, with at most 3 in Hard; a newcomer the first levels.
const char* kTargetPromises = "best:Easy:1-100,best:Normal:1-100,best:Hard:1-100,newcomer:Easy:1-20,newcomer:Normal:1-5";

// One game to play and what came of it. The defaults describe a run that never reported: with done
// false, Cell prints "no result" and the run counts as not won.
struct Run {
    int level = 0, mode = 0, skill = 0;
    int items = 0;  // taken along from stock
    // Filled from the child's result line.
    bool done = false, won = false;
    std::string outcome = "crashed";
    int floor = 0, position = 0, itemsUsed = 0;
    double afterLoot = 0, leastLead = 0, speed = 0;
};

struct Promise {
    int skill = 0, mode = 0, from = 1, to = 100;
};

// Reads "3-7" as 3 to 7 and "5" as 5 to 5; both ends must lie in 1 to 1000, and "7-3", "3-" and
// "-5" fail. from and to may be changed even when it fails.
bool ParseRange(const std::string& s, int& from, int& to) {
    auto dash = s.find('-');
    auto num = [](std::string_view v, int& out) {
        auto r = std::from_chars(v.data(), v.data() + v.size(), out);
        return r.ec == std::errc() && r.ptr == v.data() + v.size() && out >= 1 && out <= 1000;
    };
    // The assignment yields to itself, so the second call parses the same text into it.
    if (dash == std::string::npos) return num(s, from) && num(s, to = from);
    return num(std::string_view(s).substr(0, dash), from) && num(std::string_view(s).substr(dash + 1), to) && from <= to;
}

int IndexOf(const char* const* names, int n, const std::string& v) {
    for (int i = 0; i < n; ++i)
        if (v == names[i]) return i;
    return -1;
}

// "best:Easy:1-100,newcomer:Normal:1-5"; false on a fault.
bool ParsePromises(const std::string& text, std::vector<Promise>& out) {
    // "none" leaves the list empty, so no lost run can make the exit code 1.
    if (text == "none") return true;
    std::stringstream in(text == "target" ? kTargetPromises : text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        std::stringstream parts(item);
        std::string skill, mode, range;
        // "best:Hard:1-100" becomes skill 0, mode 2, levels 1 to 100. The last getline takes the
        // rest of the item, so a further colon ends up in the range and fails there.
        if (!std::getline(parts, skill, ':') || !std::getline(parts, mode, ':') || !std::getline(parts, range)) return false;
        Promise p;
        p.skill = IndexOf(kSkills, 2, skill);
        p.mode = IndexOf(kModes, 3, mode);
        if (p.skill < 0 || p.mode < 0 || !ParseRange(range, p.from, p.to)) return false;
        out.push_back(p);
    }
    return true;
}

// Linux keeps a link to the running executable here; an empty string on failure makes
// RaceTableCommand stop with 1.
std::string SelfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Starts one run; the child's output goes to file.
pid_t Start(const std::string& exe, const Run& r, const std::string& dir) {
    // Each run gets a data folder of its own, so runs played at once do not share a save file.
    std::vector<std::string> args = {exe, "--headless", "--level", std::to_string(r.level), "--difficulty", kModes[r.mode],
                                     "--autoplay", kSkills[r.skill], "--data-dir", dir};
    if (r.items > 0) {
        args.push_back("--autoplay-items");
        args.push_back(std::to_string(r.items));
    }
    // Made before the fork, since the child's open creates the file but no folder.
    std::filesystem::create_directories(dir);
    const std::string out = dir + "/run.out";
    pid_t pid = fork();
    // The parent leaves here with the child's id, or -1 when fork failed; everything below runs in
    // the child.
    if (pid != 0) return pid;
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        // Standard output and error share the file, so ReadResult finds the result line there and
        // RaceTableCommand can print the errors of a failed run.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(exe.c_str(), argv.data());
    // Reached only when execv failed. _exit leaves the parent's buffered output, copied by fork,
    // unwritten, and 127 shows up in the table as "exit-127".
    _exit(127);
}

// Looks for the mark anywhere in a line and reads the name=value words after it; with several such
// lines the last one counts. No file or no such line leaves the defaults in place.
void ReadResult(Run& r, const std::string& dir) {
    std::ifstream in(dir + "/run.out");
    std::string line;
    const std::string mark = "autoplay result: ";
    while (std::getline(in, line)) {
        auto at = line.find(mark);
        if (at == std::string::npos) continue;
        std::stringstream words(line.substr(at + mark.size()));
        std::string w;
        std::map<std::string, std::string> kv;
        while (words >> w)
            if (auto eq = w.find('='); eq != std::string::npos) kv[w.substr(0, eq)] = w.substr(eq + 1);
        r.done = true;
        r.outcome = kv["outcome"];
        r.won = r.outcome == "won";
        r.floor = std::atoi(kv["floor"].c_str());
        r.position = std::atoi(kv["position"].c_str());
        r.itemsUsed = std::atoi(kv["itemsUsed"].c_str());
        r.afterLoot = std::atof(kv["afterLoot"].c_str());
        r.leastLead = std::atof(kv["leastLead"].c_str());
        r.speed = std::atof(kv["speed"].c_str());
    }
}

// A win fills 27 characters when the item count has one digit: "won " 4, the time with its s 7, "
// lead " 6, the lead 5, " it " 4 and the count 1. The table pads shorter cells to the same width.
std::string Cell(const Run& r) {
    char s[64];
    if (r.won) std::snprintf(s, sizeof s, "won %6.1fs lead %5.1f it %d", r.afterLoot, r.leastLead, r.itemsUsed);
    else if (r.done && r.outcome == "caught") std::snprintf(s, sizeof s, "caught fl %3d  %5.1fs it %d", r.floor, r.afterLoot, r.itemsUsed);
    else std::snprintf(s, sizeof s, "%-27s", r.done ? r.outcome.c_str() : "no result");
    return s;
}

// Reads the options, plays the runs in child processes, then prints the table, the summary and the
// broken promises from the collected runs. Returns 2 for a bad range or promise, 1 when it cannot
// start or a promise breaks, else 0.
int RaceTableCommand() {
    using engine::CommandLine;
    int from = 1, to = 100;
    if (auto v = CommandLine::Value("--levels"); v && !ParseRange(*v, from, to)) {
        std::fprintf(stderr, "nabber --race-table: bad --levels '%s' (FROM-TO, 1-1000)\n", v->c_str());
        return 2;
    }
    std::vector<int> modes = {0, 1, 2}, skills = {0, 1};
    if (auto v = CommandLine::Value("--difficulty")) modes = {IndexOf(kModes, 3, *v)};
    if (auto v = CommandLine::Value("--skill")) skills = {IndexOf(kSkills, 2, *v)};
    std::vector<Promise> promises;
    const std::string promiseText = CommandLine::Value("--promise").value_or("target");
    if (!ParsePromises(promiseText, promises)) {
        std::fprintf(stderr, "nabber --race-table: bad --promise '%s' (SKILL:MODE:FROM-TO,..., or target)\n",
                     promiseText.c_str());
        return 2;
    }
    int jobs = CommandLine::IntValue("--jobs", 0);
    // sysconf gives -1 when it cannot tell, which max turns into one job.
    if (jobs <= 0) jobs = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    const std::string exe = SelfPath();
    if (exe.empty()) {
        std::fprintf(stderr, "nabber --race-table: cannot find this program's own file\n");
        return 1;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "nabber-race-XXXXXX").string();
    // mkdtemp writes the real name over the six X in tmpl, so root may be copied only after it.
    if (!mkdtemp(tmpl.data())) {
        std::fprintf(stderr, "nabber --race-table: cannot make a temporary folder\n");
        return 1;
    }
    const std::string root = tmpl;

    // Level, then mode, then skill: the table prints a level's cells in this order and its header
    // loops the same way. The default is 100 levels by 3 modes by 2 skills, 600 runs.
    std::vector<Run> runs;
    for (int level = from; level <= to; ++level)
        for (int m : modes)
            for (int k : skills) {
                Run r;
                r.level = level;
                r.mode = m;
                r.skill = k;
                r.items = (k == 0 && m == 2) ? 3 : 0;
                runs.push_back(r);
            }
    const auto t0 = std::chrono::steady_clock::now();
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto dirOf = [&](size_t i) { return root + "/run-" + std::to_string(i); };
    // Fills the free places, then waits for one child to end. With 4 jobs and 600 runs, four start
    // at once and each one that ends makes room for the next.
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            pid_t pid = Start(exe, runs[next], dirOf(next));
            // A failed fork is tried again after the next child ends. With none running, wait
            // fails below and the remaining runs stay "no result".
            if (pid < 0) break;
            running[pid] = next++;
        }
        int status = 0;
        pid_t pid = wait(&status);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Run& r = runs[it->second];
        ReadResult(r, dirOf(it->second));
        // A run that did not end cleanly is no win, whatever it printed first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            r.won = false;
            // Without done, Cell would show "no result" instead of the exit code or signal.
            r.done = true;
            r.outcome = WIFEXITED(status) ? "exit-" + std::to_string(WEXITSTATUS(status))
                                          : "signal-" + std::to_string(WTERMSIG(status));
            std::fprintf(stderr, "nabber --race-table: level %d %s %s ended with %s; its output:\n", r.level,
                         kModes[r.mode], kSkills[r.skill], r.outcome.c_str());
            // The end of its output: where a crash or a sanitizer says why.
            std::ifstream out(dirOf(it->second) + "/run.out");
            std::deque<std::string> tail;
            for (std::string line; std::getline(out, line);) {
                tail.push_back(line);
                if (tail.size() > 30) tail.pop_front();
            }
            for (auto& line : tail) std::fprintf(stderr, "  %s\n", line.c_str());
        }
        running.erase(it);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    // A folder that cannot be removed sets ec instead of throwing, so the table is still printed.
    std::filesystem::remove_all(root, ec);

    // The table: one line per level, one column per difficulty and skill.
    std::string head = "level floors";
    for (int m : modes)
        for (int k : skills) {
            char h[64];
            std::snprintf(h, sizeof h, " | %-6s %-8s%s", kModes[m], kSkills[k], (k == 0 && m == 2) ? " (3 items)" : "");
            std::string col = h;
            // 30 is the " | " and the 27 characters of each cell below.
            col.resize(30, ' ');
            head += col;
        }
    std::printf("race after the loot, played by the autopilot (won: seconds after the loot, least lead in units; "
                "caught: the floor; it: items used)\n%s\n", head.c_str());
    for (int level = from; level <= to; ++level) {
        // 50 floors at level 1, 95 at level 10, and 500 from level 91 on.
        std::printf("%5d %6d", level, std::min(500, 50 + 5 * (level - 1)));
        for (auto& r : runs)
            if (r.level == level) std::printf(" | %-27s", Cell(r).c_str());
        std::printf("\n");
    }
    // Summary: levels won, and the least lead per band of ten levels.
    std::printf("\nsummary (levels won; per band of levels the least lead of the runs won, in units, and how many were caught)\n");
    for (int m : modes)
        for (int k : skills) {
            int won = 0, played = 0;
            std::string bands;
            // Level 10 falls in band 0 and level 11 in band 1. For --levels 5-12 the labels still
            // read 1-10 and 11-20, though only the played levels count.
            for (int b = (from - 1) / 10; b <= (to - 1) / 10; ++b) {
                // 1e9 stands for no win yet; a band that keeps it prints "-".
                double least = 1e9;
                int lost = 0, inBand = 0;
                for (auto& r : runs)
                    if (r.mode == m && r.skill == k && (r.level - 1) / 10 == b) {
                        ++inBand;
                        if (r.won) least = std::min(least, r.leastLead);
                        else ++lost;
                    }
                if (!inBand) continue;
                char s[80];
                const int n = least < 1e9 ? std::snprintf(s, sizeof s, " %d-%d: %.1f", b * 10 + 1, b * 10 + 10, least)
                                          : std::snprintf(s, sizeof s, " %d-%d: -", b * 10 + 1, b * 10 + 10);
                if (lost) std::snprintf(s + n, sizeof s - static_cast<size_t>(n), " (%d caught)", lost);
                bands += std::string(s) + ";";
            }
            for (auto& r : runs)
                if (r.mode == m && r.skill == k) {
                    ++played;
                    won += r.won;
                }
            if (!bands.empty()) bands.pop_back();
            std::printf("%-6s %-8s won %3d of %3d:%s\n", kModes[m], kSkills[k], won, played, bands.c_str());
        }
    int broken = 0;
    // Only runs that were in the list are tested, so a promise about other levels cannot break. By
    // default a newcomer's loss in Normal at level 6, or in Hard, leaves the exit code alone.
    for (auto& r : runs)
        for (auto& p : promises)
            if (p.skill == r.skill && p.mode == r.mode && r.level >= p.from && r.level <= p.to && !r.won) {
                if (!broken) std::printf("\n");
                std::printf("promise broken: %s %s level %d (%s:%s:%d-%d): %s\n", kSkills[r.skill], kModes[r.mode], r.level,
                            kSkills[p.skill], kModes[p.mode], p.from, p.to, Cell(r).c_str());
                ++broken;
            }
    std::printf("\n%zu runs in %.1f s with %d jobs; %s\n", runs.size(), seconds, jobs,
                broken ? (std::to_string(broken) + " promised run(s) lost").c_str() : "every promise played holds");
    return broken ? 1 : 0;
}

}  // namespace

// Registers the command and its options, so that ParseOptions knows them and UsageText lists them.
// --levels and --promise have no check of their own; RaceTableCommand parses them and returns 2 on
// a fault.
NABBER_STARTUP {
    using engine::CommandLine;
    CommandLine::AddOption({"--race-table", "",
                            "play levels headless with the autopilot against the platforms and print the table "
                            "(--levels, --difficulty, --skill, --promise, --jobs); exit 1 when a promise breaks",
                            [](const std::string&) {
                                engine::Log::SetConsole(false);
                                return true;
                            }});
    CommandLine::AddOption({"--levels", "FROM-TO", "the race table's levels (default 1-100)", nullptr});
    CommandLine::AddOption({"--skill", "best|newcomer", "the race table's autopilot (default both)",
                            [](const std::string& v) { return v == "best" || v == "newcomer"; }});
    CommandLine::AddOption({"--promise", "SKILL:MODE:FROM-TO,...",
                            "the runs the race table must win (default target: best every level in each difficulty, "
                            "with 3 items in Hard; newcomer Easy 1-20, Normal 1-5)",
                            nullptr});
    CommandLine::AddOption({"--jobs", "N", "runs the race table plays at once (default: the processors)",
                            [](const std::string& v) {
                                // 0 is refused, so RaceTableCommand can use it for "not given".
                                int n = 0;
                                auto r = std::from_chars(v.data(), v.data() + v.size(), n);
                                return r.ec == std::errc() && r.ptr == v.data() + v.size() && n >= 1 && n <= 256;
                            }});
    CommandLine::AddCommand("--race-table", RaceTableCommand);
}

#endif  // !__EMSCRIPTEN__
