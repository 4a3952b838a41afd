/*
 * Keeps registered options, commands and the values seen on the command line in one shared state
 * object. The three are held apart: Set stores what it is given without looking at the option list
 * or calling validate.
 */
#include "engine/core/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace engine {
namespace {
struct State {
    std::vector<CommandLine::Option> options;
    std::map<std::string, std::function<int()>> commands;
    std::map<std::string, std::string> values;
    int generation = 0;
};
// Built on first use, so another file's static initialiser can register options before this file's
// own statics would exist.
State& S() {
    static State s;
    return s;
}
}  // namespace

void CommandLine::AddOption(Option o) {
    // Two parts of the game claiming one option would depend on start-up order.
    for (auto& e : S().options)
        if (e.name == o.name) {
            std::fprintf(stderr, "nabber: the option %s is defined twice; the first one stays\n", o.name.c_str());
            return;
        }
    S().options.push_back(std::move(o));
}
const std::vector<CommandLine::Option>& CommandLine::Options() { return S().options; }

void CommandLine::AddCommand(const std::string& optionName, std::function<int()> run) { S().commands[optionName] = std::move(run); }
// Gives an empty function when no command has that name, so test the result before calling it.
std::function<int()> CommandLine::CommandFor(const std::string& optionName) {
    auto it = S().commands.find(optionName);
    return it == S().commands.end() ? nullptr : it->second;
}

void CommandLine::Set(const std::string& name, const std::string& value) {
    S().values[name] = value;
    ++S().generation;
}
bool CommandLine::Has(const std::string& name) { return S().values.count(name) != 0; }
std::optional<std::string> CommandLine::Value(const std::string& name) {
    auto it = S().values.find(name);
    if (it == S().values.end()) return std::nullopt;
    return it->second;
}
// The whole text must be a number that fits: "12" gives 12, while "12x", "+5" and an empty value
// give the fallback.
int CommandLine::IntValue(const std::string& name, int fallback) {
    auto v = Value(name);
    if (!v) return fallback;
    int out = fallback;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    return (r.ec == std::errc() && r.ptr == v->data() + v->size()) ? out : fallback;
}
// Registered options and commands stay; the generation goes up and is not reset.
void CommandLine::Clear() {
    S().values.clear();
    ++S().generation;
}
int CommandLine::Generation() { return S().generation; }

}  // namespace engine
