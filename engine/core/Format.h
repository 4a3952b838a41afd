#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/Clock.h"

namespace engine {

// .NET-style text forms of values, so log lines and screens read the same on
// every platform.
namespace Format {

// Default decimal form of a 32-bit float: up to 7 significant digits, trailing
// zeros dropped, scientific form ("1E-05", "1E+07") outside 0.0001 <= |x| < 1e7.
std::string Float(float value);
// The same for a double, with up to 15 significant digits.
std::string Double(double value);
// Plain decimal integer.
std::string IntText(int64_t value);
template <class I, class = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
std::string Int(I value) { return IntText(static_cast<int64_t>(value)); }
// "N0": digits grouped by the current locale's separator, no decimals
// (a float or double is rounded half away from zero).
std::string N0Integer(int64_t value);
template <class I, class = std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
std::string N0(I value) { return N0Integer(static_cast<int64_t>(value)); }
std::string N0(double value);
// "True" / "False".
std::string Bool(bool value);
// Zero-padded decimal, as "{0:000}" writes it: Padded(7, 3) -> "007".
std::string Padded(int64_t value, int digits);
// Invariant date and time, "12/23/2026 14:05:09" (MM/dd/yyyy HH:mm:ss).
std::string DateTimeText(DateTime value);
// A time span as "[-][d.]hh:mm:ss[.fffffff]": "00:03:12", "1.02:00:00".
std::string TimeSpanText(TimeSpan value);

// Composite format with positional placeholders: "{0}-{1}", "{1:000}" pads
// a numeric argument to three digits, "{0:N0}" groups it; "{{" and "}}" are literal braces. A
// placeholder without argument is kept as written.
std::string Compose(std::string_view pattern, std::initializer_list<std::string> args);

// The group separator that N0 uses. Taken from the locale environment
// (LC_ALL, LC_NUMERIC, LANG): "," for English or an unset locale.
std::string GroupSeparator();
// Overrides the separator (tests, a settings screen); empty: back to the locale.
void SetGroupSeparator(std::string separator);
// The separator a locale name ("de_DE.UTF-8") uses.
std::string GroupSeparatorForLocale(std::string_view locale);

}  // namespace Format
}  // namespace engine
