/*
 * Turns numbers, dates and time spans into .NET-style text and fills positional patterns with it.
 * Floats and doubles share General, and the N0 forms share Grouped, which asks GroupSeparator for
 * the separator on each call. That separator is an override, guarded by a mutex, or else comes
 * from the locale environment. Compose receives arguments already turned into text and reads whole
 * numbers back when a placeholder asks for padding or grouping.
 */
#include "engine/core/Format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/core/Diagnostics.h"

namespace engine::Format {

namespace {

// "%.Ng" gives the right digits and switch points; .NET writes the exponent
// as "E+07" / "E-05" (at least two digits, upper case).
std::string General(double v, int digits) {
    // These are handled first because printf spells them "nan" and "inf", and writes negative zero
    // as "-0".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0) return "0";  // also -0
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    std::string s = buf;
    size_t e = s.find('e');
    if (e == std::string::npos) return s;
    // Rebuilds the exponent: 1e7 at 7 digits prints as "1e+07", split into "1", "+" and "07" and
    // joined as "1E+07". Zeros are stripped only down to two digits.
    std::string mant = s.substr(0, e);
    char sign = s[e + 1];
    std::string exp = s.substr(e + 2);
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

// The mutex and the override are function-local statics, so they exist on first use even when
// called during static initialisation.
std::mutex& SepMutex() {
    static std::mutex m;
    return m;
}
std::optional<std::string>& SepOverride() {
    static std::optional<std::string> s;
    return s;
}

// Takes the sign apart from the magnitude so that the lowest int64_t fits. GroupSeparator locks
// SepMutex, so a caller must not hold it.
std::string Grouped(uint64_t magnitude, bool negative) {
    std::string digits = std::to_string(magnitude);
    std::string sep = GroupSeparator();
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before a digit when a multiple of three digits remain: for 1234567 that
        // is at i = 1 and i = 4, giving "1,234,567". The i > 0 test keeps "123456" from starting
        // with one.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return negative && magnitude != 0 ? "-" + out : out;
}

}  // namespace

// Seven digits hide the noise of widening to double: 0.1f gives "0.1", not "0.100000001".
std::string Float(float value) { return General(static_cast<double>(value), 7); }
std::string Double(double value) { return General(value, 15); }
std::string IntText(int64_t value) { return std::to_string(value); }

std::string N0Integer(int64_t value) {
    // Negating in unsigned arithmetic avoids signed overflow for the lowest int64_t, whose
    // magnitude is 9223372036854775808.
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return Grouped(mag, value < 0);
}

std::string N0(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Rounds the magnitude, so 2.5 gives "3" and -2.5 gives "-3"; -0.4 becomes 0 and Grouped drops
    // its sign.
    double r = std::round(std::fabs(value));  // half away from zero
    // Values from here up approach the uint64_t limit of about 1.84e19, where the cast below would
    // be undefined. They are printed without grouping; the largest double has 309 digits, which
    // buf can hold.
    if (r >= 1.8e19) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", r);
        // GCC 12 reports memcpy overlap inside std::string when text is put before
        // a string ("+" + s): a false report of its -Wrestrict, a fault of GCC 12.
        NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
        return (value < 0 ? "-" : "") + std::string(buf);
        NABBER_GCC_IGNORE_END
    }
    return Grouped(static_cast<uint64_t>(r), value < 0);
}

std::string Bool(bool value) { return value ? "True" : "False"; }

std::string Padded(int64_t value, int digits) {
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string s = std::to_string(mag);
    // The width counts digits only, without the sign: Padded(-7, 3) gives "-007". Longer numbers
    // are never cut.
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

std::string DateTimeText(DateTime value) {
    int y, mo, d, h, mi, s;
    value.ToParts(y, mo, d, h, mi, s);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", mo, d, y, h, mi, s);
    return buf;
}

std::string TimeSpanText(TimeSpan value) {
    int64_t t = value.ticks;
    bool neg = t < 0;
    uint64_t u = neg ? 0 - static_cast<uint64_t>(t) : static_cast<uint64_t>(t);
    // Ticks are ten-millionths of a second. 936,000,000,000 ticks are 93600 seconds: one day and
    // 7200 seconds over, written "1.02:00:00".
    uint64_t frac = u % 10'000'000;
    uint64_t secs = u / 10'000'000;
    uint64_t days = secs / 86400;
    secs %= 86400;
    char buf[96];
    int n = 0;
    if (days > 0)
        n = std::snprintf(buf, sizeof buf, "%s%llu.%02llu:%02llu:%02llu", neg ? "-" : "", (unsigned long long)days,
                          (unsigned long long)(secs / 3600), (unsigned long long)(secs / 60 % 60),
                          (unsigned long long)(secs % 60));
    else
        n = std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%02llu", neg ? "-" : "", (unsigned long long)(secs / 3600),
                          (unsigned long long)(secs / 60 % 60), (unsigned long long)(secs % 60));
    // Appended at n, the end of the text so far. All seven digits are kept, so half a second ends
    // in ".5000000".
    if (frac != 0 && n > 0) std::snprintf(buf + n, sizeof buf - n, ".%07llu", (unsigned long long)frac);
    return buf;
}

std::string Compose(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    const std::string* a = args.begin();
    size_t count = args.size();
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, or "{{0}}" would be read as one. A lone
        // "}" is copied as it is.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c != '{') { out += c; continue; }
        size_t close = pattern.find('}', i);
        // Without a closing brace the rest of the pattern is copied unchanged.
        if (close == std::string_view::npos) { out += pattern.substr(i); break; }
        std::string_view inner = pattern.substr(i + 1, close - i - 1);
        std::string_view fmt;
        if (size_t colon = inner.find(':'); colon != std::string_view::npos) {
            fmt = inner.substr(colon + 1);
            inner = inner.substr(0, colon);
        }
        // An index has one to three digits; anything else marks the placeholder as not valid.
        bool ok = !inner.empty() && inner.size() < 4;
        size_t idx = 0;
        for (char d : inner) {
            if (d < '0' || d > '9') { ok = false; break; }
            idx = idx * 10 + static_cast<size_t>(d - '0');
        }
        if (!ok || idx >= count) { out += pattern.substr(i, close - i + 1); i = close; continue; }
        const std::string& arg = a[idx];
        bool zeros = !fmt.empty() && fmt.find_first_not_of('0') == std::string_view::npos;
        char* end = nullptr;
        // An argument counts as whole only if strtoll reaches its end: "3.5" stops at the point
        // and is inserted unchanged. Empty text leaves end null, so it is not taken for 0.
        long long num = arg.empty() ? 0 : std::strtoll(arg.c_str(), &end, 10);
        bool whole = end && *end == '\0';
        if (zeros && whole)
            out += Padded(num, static_cast<int>(fmt.size()));
        else if (fmt == "N0" && whole)
            out += N0Integer(num);
        else
            out += arg;
        // Jumps to the closing brace; the loop's ++i then steps past it.
        i = close;
    }
    return out;
}

std::string GroupSeparatorForLocale(std::string_view locale) {
    // Keeps only the language part, so "de_DE.UTF-8" and "de-AT" both become "de".
    std::string lang(locale.substr(0, locale.find_first_of("_.@-")));
    for (auto& ch : lang) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lang.empty() || lang == "c" || lang == "posix" || lang == "en" || lang == "ja" || lang == "zh" ||
        lang == "ko" || lang == "he" || lang == "th" || lang == "hi")
        return ",";
    static const char* dot[] = {"de", "nl", "it", "es", "pt", "da", "id", "tr", "el", "ro", "sl", "hr", "sr", "vi"};
    for (const char* l : dot)
        if (lang == l) return ".";
    // French, Nordic and Slavic locales group with a no-break space.
    static const char* space[] = {"fr", "ru", "pl", "cs", "sk", "sv", "nb", "nn", "no", "fi", "uk", "hu", "bg", "et", "lv", "lt"};
    for (const char* l : space)
        if (lang == l) return "\xC2\xA0";
    // Languages in none of the lists get the comma.
    return ",";
}

std::string GroupSeparator() {
    {
        // The override is copied out under the lock, which is released before the environment is
        // read.
        std::lock_guard<std::mutex> lock(SepMutex());
        if (SepOverride()) return *SepOverride();
    }
    // The first variable that is set and not empty decides, in POSIX order of precedence.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return GroupSeparatorForLocale(v);
    }
    return ",";
}

void SetGroupSeparator(std::string separator) {
    std::lock_guard<std::mutex> lock(SepMutex());
    if (separator.empty())
        SepOverride().reset();
    else
        SepOverride() = std::move(separator);
}

}  // namespace engine::Format
