/*
 * Turns calendar dates into 100 ns tick counts and back, and answers "now" from an installed
 * source or else from the system clock. Both conversions go through a day count over 400-year eras
 * whose years begin in March, which puts the leap day last. SetSource swaps the one pointer that
 * UtcNow and LocalNow consult first.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
ClockSource* g_source = nullptr;

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe
    // 369, doy 306 and doe 135080, so the result is 719162 days.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;  // shift 1970 epoch to year 1
}
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * TimeSpan::kTicksPerSecond, kind};
}

void DateTime::ToParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    int64_t secs = ticks / TimeSpan::kTicksPerSecond;
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    hour = static_cast<int>(rem / 3600);
    minute = static_cast<int>(rem % 3600 / 60);
    second = static_cast<int>(rem % 60);
    // Undoes the shift of DaysFromCivil: day 719162 gives z 719468, doe 135080, yoe 369, doy 306
    // and mp 10, which is 1970-01-01 again.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

DateTime Clock::UtcNow() {
    if (g_source) return g_source->UtcNow();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return {DateTime::kUnixEpochTicks + ns / 100, DateTimeKind::Utc};
}

DateTime Clock::LocalNow() {
    if (g_source) return g_source->LocalNow();
    DateTime utc = UtcNow();
    // localtime_r wants whole seconds. Its offset, which includes daylight saving at that moment,
    // is added to the full ticks so the fraction of a second survives.
    std::time_t t = static_cast<std::time_t>((utc.ticks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond);
    std::tm local{};
    localtime_r(&t, &local);
    return {utc.ticks + static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond, DateTimeKind::Local};
}

// The pointer is kept, not owned: the source must live until it is replaced.
void Clock::SetSource(ClockSource* source) { g_source = source; }

}  // namespace engine
