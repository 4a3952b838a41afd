/*
 * Turns the command line into an Options struct and builds the help text, both from one table of
 * options. The parser looks each argument up in that table and among the options registered with
 * engine::CommandLine; the table's entry wins when both have the name. A value of the table goes
 * through its apply function into Options, a registered one through its validate function if it
 * has one. Either way the text is also stored with CommandLine::Set, where a command such as the
 * race table reads it later. The first bad argument ends the parse.
 */
#include "Options.h"

#include <charconv>
#include <functional>

#include "engine/core/CommandLine.h"
#include "services/ServicesChoice.h"

namespace {
struct OptionDef {
    const char* name;
    const char* arg;  // null: a switch
    const char* help;
    std::function<bool(Options&, const std::string&)> apply;
};

// Accepts only text that is a number from its first to its last character: "12" passes, while
// "12px", " 12", "+12" and "" fail. A number too big for an int fails too.
bool ToInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Splits at the first x, so "1024x768x2" leaves "768x2" for the height and fails in ToInt. w and h
// may already be changed when it returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ToInt(text.substr(0, x), w) && ToInt(text.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

namespace {
// Built on the first call and kept, so the pointers ParseOptions takes into it stay valid.
const std::vector<OptionDef>& Defs() {
    static const std::vector<OptionDef> defs = {
        {"--headless", nullptr, "no window and no audio device; a fixed frame time of 1/60 s",
         [](Options& o, const std::string&) { o.headless = true; return true; }},
        {"--frames", "N", "stop after N frames",
         [](Options& o, const std::string& v) { return ToInt(v, o.frames) && o.frames >= 0; }},
        {"--data-dir", "DIR", "keep the save file, preferences and log in DIR",
         [](Options& o, const std::string& v) { o.dataDir = v; return !v.empty(); }},
        {"--screenshot", "FILE.png", "save the last frame as a PNG picture",
         [](Options& o, const std::string& v) { o.screenshot = v; return !v.empty(); }},
        {"--scene", "NAME", "start in the scene NAME instead of the main menu (RenderDemo shows the art)",
         [](Options& o, const std::string& v) { o.scene = v; return !v.empty(); }},
        {"--window-size", "WxH", "the window's size in pixels (also of --headless --screenshot pictures), e.g. 1024x768",
         [](Options& o, const std::string& v) { return ParseSize(v, o.windowWidth, o.windowHeight); }},
        {"--check-layout", "WxH [WxH...]",
         "open every scene and window at each size (headless); exit 1 naming the scene, the element and the size "
         "of a control off screen, a text too big for its box, overlapping controls or a touch target under 44 px "
         "(844x390 counts as a phone)",
         [](Options& o, const std::string& v) {
             int w = 0, h = 0;
             if (!ParseSize(v, w, h)) return false;
             // Adds rather than replaces: ParseOptions calls this once for each size in the list.
             o.layoutSizes.push_back({w, h});
             return true;
         }},
        {"--touch-exceptions", "FILE", "the layout check: touch targets known to be too small, one 'Scene Element' a line",
         [](Options& o, const std::string& v) { o.touchExceptions = v; return !v.empty(); }},
        {"--layout-pictures", "DIR", "the layout check: save a picture of every scene and window it checks into DIR",
         [](Options& o, const std::string& v) { o.layoutPictures = v; return !v.empty(); }},
        {"--services-url", "URL|local",
         "use the game-services server at URL (http or https) from now on; local: the services on this computer",
         [](Options& o, const std::string& v) {
             o.servicesUrl = v;
             return Oxlumen::Gaming::ServicesChoice::Valid(v);
         }},
        {"--version", nullptr, "print the version and exit",
         [](Options& o, const std::string&) { o.version = true; return true; }},
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&) { o.help = true; return true; }},
    };
    return defs;
}
}  // namespace

std::string UsageText() {
    std::string s = "Usage: nabber [options]\n\nOptions:\n";
    auto row = [&](const std::string& name, const std::string& arg, const std::string& help) {
        std::string left = "  " + name + (arg.empty() ? "" : " " + arg);
        // "  --frames N" is 12 characters and is padded to 28; "  --check-layout WxH [WxH...]" is
        // 29 and gets two spaces instead, so its help still stands apart.
        if (left.size() < 28) left.resize(28, ' ');
        else left += "  ";
        s += left + help + "\n";
    };
    // A switch has a null arg, which a std::string cannot be built from.
    for (auto& d : Defs()) row(d.name, d.arg ? d.arg : "", d.help);
    for (auto& o : engine::CommandLine::Options()) row(o.name, o.arg, o.help);
    return s;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool inlineValue = false;
        // The first = splits, so "--data-dir=a=b" gives the value "a=b".
        if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            // Tells an empty value after the = from no value at all, so "--data-dir=" does not
            // swallow the next argument.
            inlineValue = true;
        }
        const OptionDef* def = nullptr;
        for (auto& d : Defs())
            if (a == d.name) def = &d;
        const engine::CommandLine::Option* extra = nullptr;
        for (auto& e : engine::CommandLine::Options())
            if (a == e.name) extra = &e;
        if (!def && extra) {
            if (!extra->arg.empty() && !inlineValue) {
                if (i + 1 >= argc) {
                    error = "option " + a + " needs a value (" + extra->arg + ")";
                    return std::nullopt;
                }
                value = argv[++i];
            } else if (extra->arg.empty() && inlineValue) {
                error = "option " + a + " takes no value";
                return std::nullopt;
            }
            // validate runs for a switch too, with an empty value, and may act at once:
            // --race-table silences the console log here.
            if (extra->validate && !extra->validate(value)) {
                error = "bad value '" + value + "' for " + a;
                return std::nullopt;
            }
            engine::CommandLine::Set(a, value);
            if (engine::CommandLine::CommandFor(a)) o.command = a;
            continue;
        }
        if (!def) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        if (def->arg && !inlineValue) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value (" + def->arg + ")";
                return std::nullopt;
            }
            value = argv[++i];
        } else if (!def->arg && inlineValue) {
            error = "option " + a + " takes no value";
            return std::nullopt;
        }
        if (!def->apply(o, value)) {
            error = "bad value '" + value + "' for " + a;
            return std::nullopt;
        }
        if (a == "--check-layout") {
            // More sizes may follow: every argument up to the next option.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                // With "--check-layout 1024x768 844x390 --frames 5" the first size went through
                // apply above; this loop takes 844x390 and stops at --frames.
                if (!def->apply(o, argv[i + 1])) {
                    error = std::string("bad value '") + argv[i + 1] + "' for " + a;
                    return std::nullopt;
                }
                ++i;
            }
        }
        // For --check-layout this stores the first size alone; the full list is in layoutSizes.
        engine::CommandLine::Set(a, value);
    }
    return o;
}
