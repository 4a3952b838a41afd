/*
 * Holds JSON values as a Data tree and converts it from and to text through nlohmann's
 * ordered_json, which keeps members in file order. Reading scans the raw text for excess nesting,
 * parses it, then copies the result into Data recursively. Writing builds an ordered_json the same
 * way and dumps it.
 */
#include "engine/core/Data.h"

#include <nlohmann/json.hpp>

namespace engine {

const char* Data::KindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Number: return "number";
        case Kind::String: return "string";
        case Kind::Array: return "list";
        case Kind::Object: return "object";
    }
    return "?";
}

// Linear search in file order. The pointer aims into members_, so a later set that appends a
// member can leave it dangling.
const Data* Data::find(std::string_view key) const {
    for (auto& [k, v] : members_)
        if (k == key) return &v;
    return nullptr;
}

void Data::set(std::string key, Data value) {
    // A value of another kind is replaced whole by an empty object, so its old content and its
    // line are lost.
    if (kind_ != Kind::Object) { *this = Object(); }
    // A key already present keeps its place and only its value changes.
    for (auto& [k, v] : members_)
        if (k == key) { v = std::move(value); return; }
    members_.emplace_back(std::move(key), std::move(value));
}

const Data& Data::operator[](std::string_view key) const {
    // One shared Null stands in for missing members, so chained lookups such as d["a"]["b"] work
    // when "a" is absent.
    static const Data none;
    const Data* d = find(key);
    return d ? *d : none;
}

namespace {
using ojson = nlohmann::ordered_json;

Data FromJson(const ojson& j) {
    switch (j.type()) {
        case ojson::value_t::null: return Data();
        case ojson::value_t::boolean: return Data(j.get<bool>());
        // Integers become doubles too, so whole numbers beyond 2^53 can lose their last digits.
        case ojson::value_t::number_integer:
        case ojson::value_t::number_unsigned:
        case ojson::value_t::number_float: return Data(j.get<double>());
        case ojson::value_t::string: return Data(j.get<std::string>());
        case ojson::value_t::array: {
            Data d = Data::Array();
            for (auto& e : j) d.push_back(FromJson(e));
            return d;
        }
        case ojson::value_t::object: {
            Data d = Data::Object();
            for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), FromJson(it.value()));
            return d;
        }
        default: return Data();
    }
}

ojson ToOJson(const Data& d) {
    switch (d.kind()) {
        case Data::Kind::Null: return nullptr;
        case Data::Kind::Bool: return d.asBool();
        // Whole numbers below 9e15 go out as integers, so a 3 read from a file is written as 3 and
        // not as 3.0.
        case Data::Kind::Number: {
            double v = d.asNumber();
            if (v == static_cast<double>(static_cast<int64_t>(v)) && std::abs(v) < 9e15) return static_cast<int64_t>(v);
            return v;
        }
        case Data::Kind::String: return d.asString();
        case Data::Kind::Array: {
            ojson a = ojson::array();
            for (auto& e : d.items()) a.push_back(ToOJson(e));
            return a;
        }
        case Data::Kind::Object: {
            ojson o = ojson::object();
            for (auto& [k, v] : d.members()) o[k] = ToOJson(v);
            return o;
        }
    }
    return nullptr;
}
}  // namespace

namespace {
// Reading and freeing the tree recurses once a level: a damaged file nested
// thousands deep would run out of stack. Checked before parsing.
void CheckNesting(std::string_view text, const std::string& fileName) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 128 still passes; the 129th open bracket throws, with the line it stands on.
            if (++depth > kMaxJsonDepth)
                throw DataError(fileName + ":" + std::to_string(line) + ": nested more than " +
                                std::to_string(kMaxJsonDepth) + " levels deep");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}
}  // namespace

Data ParseJson(std::string_view text, const std::string& fileName) {
    CheckNesting(text, fileName);
    // Syntax errors are rethrown as DataError, the type CheckNesting throws, so one handler covers
    // both.
    try {
        return FromJson(ojson::parse(text.begin(), text.end()));
    } catch (const ojson::parse_error& e) {
        throw DataError(fileName + ": not valid JSON: " + e.what());
    }
}

std::string ToJson(const Data& d, int indent) { return ToOJson(d).dump(indent); }

}  // namespace engine
