#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Options of the executable that modules add for themselves (for example
// --level N or --dump-building), so the executable need not know them.
class CommandLine {
public:
    struct Option {
        std::string name;  // "--level"
        std::string arg;   // "N"; empty for a switch
        std::string help;
        // Checks the value; false rejects it (exit code 2).
        std::function<bool(const std::string&)> validate;
    };
    static void AddOption(Option o);
    static const std::vector<Option>& Options();

    // A command replaces the game loop: it runs after start-up and its return
    // value is the exit code (--check-floors, --dump-building).
    static void AddCommand(const std::string& optionName, std::function<int()> run);
    static std::function<int()> CommandFor(const std::string& optionName);

    // Values seen on the command line.
    static void Set(const std::string& name, const std::string& value);
    static bool Has(const std::string& name);
    static std::optional<std::string> Value(const std::string& name);
    static int IntValue(const std::string& name, int fallback);
    static void Clear();
    // Changes whenever a value is set or the values are cleared, so state
    // kept for one command line (one run) can tell a new one.
    static int Generation();
};

}  // namespace engine
