/*
 * Checks the text that the engine's number, boolean, template, date and time span formatting
 * yields, mostly by comparing tables of inputs with exact strings. Most calls are pure, but the N0
 * forms, including N0 inside Compose, read a group separator held as shared state. Tests that
 * depend on it therefore set it first and set it again before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Format.h"

namespace F = engine::Format;

namespace {

// Float keeps seven significant digits, so 123.456787 becomes 123.4568. The exponent form starts
// at 1E+07 above and 1E-05 below, while 9999999 and 0.0001 stay plain, and negative zero loses its
// sign.
TEST(FormatTest, FloatDefaultDecimalForm) {
    struct Case { float v; const char* text; };
    const Case cases[] = {
        {0.0f, "0"}, {-0.0f, "0"}, {0.14000001f, "0.14"}, {123.456787f, "123.4568"}, {1234567.75f, "1234568"},
        {0.00001f, "1E-05"}, {0.0001f, "0.0001"}, {10000000.0f, "1E+07"}, {9999999.0f, "9999999"},
        {-1.05f, "-1.05"}, {1.0f, "1"}, {60.0f, "60"}, {1.5e-10f, "1.5E-10"}, {3.4e38f, "3.4E+38"},
    };
    for (const Case& c : cases) EXPECT_EQ(F::Float(c.v), c.text) << c.v;
    EXPECT_EQ(F::Double(0.1), "0.1");
    EXPECT_EQ(F::Double(1.0 / 3), "0.333333333333333");
}

TEST(FormatTest, N0GroupsByTheLocaleSeparator) {
    F::SetGroupSeparator(",");
    struct Case { int64_t v; const char* text; };
    const Case cases[] = {{0, "0"}, {-5, "-5"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"},
                          {1234567, "1,234,567"}, {-1234567, "-1,234,567"},
                          {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) EXPECT_EQ(F::N0(c.v), c.text) << c.v;
    EXPECT_EQ(F::N0(2.5), "3");    // half away from zero
    EXPECT_EQ(F::N0(-2.5), "-3");
    // The sign is dropped once the value has rounded to zero.
    EXPECT_EQ(F::N0(-0.4), "0");
    EXPECT_EQ(F::N0(12345), "12,345");  // a plain int
    EXPECT_EQ(F::N0(1234.5f), "1,235");
    EXPECT_EQ(F::Int(-42), "-42");
    F::SetGroupSeparator(".");
    EXPECT_EQ(F::N0(int64_t{1234567}), "1.234.567");
    F::SetGroupSeparator("");
}

TEST(FormatTest, LocaleSeparators) {
    EXPECT_EQ(F::GroupSeparatorForLocale(""), ",");
    EXPECT_EQ(F::GroupSeparatorForLocale("C"), ",");
    EXPECT_EQ(F::GroupSeparatorForLocale("C.UTF-8"), ",");
    EXPECT_EQ(F::GroupSeparatorForLocale("en_US.UTF-8"), ",");
    EXPECT_EQ(F::GroupSeparatorForLocale("de_DE.UTF-8"), ".");
    EXPECT_EQ(F::GroupSeparatorForLocale("fr_FR"), "\xC2\xA0");
}

TEST(FormatTest, BoolsPaddingAndComposite) {
    EXPECT_EQ(F::Bool(true), "True");
    EXPECT_EQ(F::Bool(false), "False");
    // The arguments are strings, yet a numeric format still applies: 7 under 000 becomes 007.
    EXPECT_EQ(F::Compose("{0}{1:000}", {"Level", "7"}), "Level007");
    EXPECT_EQ(F::Compose("{0}-{1}", {"1", "12"}), "1-12");
    EXPECT_EQ(F::Compose("/settings.{0}.dat", {"1.0.7"}), "/settings.1.0.7.dat");
    // Doubled braces give one literal brace, and an index beyond the arguments stays in the text
    // as written.
    EXPECT_EQ(F::Compose("{{literal}} {2}", {"a"}), "{literal} {2}");
    // The width counts digits only, so the minus sign comes on top of the three.
    EXPECT_EQ(F::Padded(-7, 3), "-007");
    F::SetGroupSeparator(",");
    EXPECT_EQ(F::Compose("{0:N0} coins", {"12345"}), "12,345 coins");
    F::SetGroupSeparator("");
}

TEST(FormatTest, DatesAndTimeSpans) {
    EXPECT_EQ(F::DateTimeText(engine::DateTime::FromParts(2026, 12, 23, 14, 5, 9)), "12/23/2026 14:05:09");
    EXPECT_EQ(F::DateTimeText(engine::DateTime::MinValue()), "01/01/0001 00:00:00");
    EXPECT_EQ(F::TimeSpanText(engine::TimeSpan::FromSeconds(192)), "00:03:12");
    EXPECT_EQ(F::TimeSpanText(engine::TimeSpan::FromHours(26)), "1.02:00:00");
    // The raw count is in units of 100 nanoseconds: 15,000,000 of them are 1.5 seconds, printed
    // with seven decimals.
    EXPECT_EQ(F::TimeSpanText(engine::TimeSpan{-15'000'000}), "-00:00:01.5000000");
}

}  // namespace
