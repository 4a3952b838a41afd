#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A data-file value (what JSON can hold), members kept in file order. Scenes,
// templates and any other designer-facing format are read into this tree.
class Data {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Data() = default;
    Data(std::nullptr_t) {}
    Data(bool b) : kind_(Kind::Bool), bool_(b) {}
    Data(int v) : kind_(Kind::Number), number_(v) {}
    Data(int64_t v) : kind_(Kind::Number), number_(static_cast<double>(v)) {}
    Data(double v) : kind_(Kind::Number), number_(v) {}
    Data(float v) : kind_(Kind::Number), number_(v) {}
    Data(const char* s) : kind_(Kind::String), string_(s) {}
    Data(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    static Data Array() { Data d; d.kind_ = Kind::Array; return d; }
    static Data Object() { Data d; d.kind_ = Kind::Object; return d; }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    static const char* KindName(Kind k);

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }

    // Arrays.
    const std::vector<Data>& items() const { return items_; }
    std::vector<Data>& items() { return items_; }
    void push_back(Data d) { items_.push_back(std::move(d)); }
    size_t size() const { return kind_ == Kind::Object ? members_.size() : items_.size(); }
    const Data& operator[](size_t i) const { return items_.at(i); }

    // Objects.
    const std::vector<std::pair<std::string, Data>>& members() const { return members_; }
    const Data* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Data value);
    const Data& operator[](std::string_view key) const;  // null when missing

    // Line in the source file, 0 when unknown.
    int line = 0;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Data> items_;
    std::vector<std::pair<std::string, Data>> members_;
};

// A bad data file: the message names the file, the object path and the field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON text; errors name the file and the position. Lists and objects
// nested deeper than kMaxJsonDepth are refused (the game's files need 20).
constexpr int kMaxJsonDepth = 128;
Data ParseJson(std::string_view text, const std::string& fileName);
std::string ToJson(const Data& d, int indent = -1);

}  // namespace engine
