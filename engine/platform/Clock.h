/*
 * Holds durations and instants as 64-bit tick counts, and the replaceable "now" that Clock hands
 * out. A DateTime's kind travels with it through arithmetic but affects neither comparisons nor
 * differences. Clock asks the installed ClockSource, and ScopedClock puts a ManualClock there for
 * as long as the scope lasts.
 */
#pragma once
#include <compare>
#include <cstdint>

namespace engine {

// .NET-style time values: 100-nanosecond ticks since 0001-01-01.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    int64_t ticks = 0;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 864'000'000'000;
    // The cast drops a part of a tick, towards zero; 0.25 s gives 2,500,000 ticks. FromHours and
    // FromDays come through here too.
    static constexpr TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
    static constexpr TimeSpan FromHours(double h) { return FromSeconds(h * 3600); }
    static constexpr TimeSpan FromDays(double d) { return FromSeconds(d * 86400); }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    constexpr double TotalHours() const { return TotalSeconds() / 3600; }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
    constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // 719,162 days from year 1 to 1970-01-01, times kTicksPerDay.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // The last tick of 9999-12-31, one short of 3,652,059 whole days.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    static constexpr DateTime MinValue() { return {0, DateTimeKind::Unspecified}; }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Utc);
    void ToParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    // Cuts back to midnight of the same day by removing the remainder of a day; the kind stays.
    DateTime Date() const { return {ticks - ticks % TimeSpan::kTicksPerDay, kind}; }
    constexpr DateTime operator+(TimeSpan s) const { return {ticks + s.ticks, kind}; }
    constexpr DateTime operator-(TimeSpan s) const { return {ticks - s.ticks, kind}; }
    // Plain tick difference: local minus UTC for the same moment yields the zone offset, not zero.
    constexpr TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
    // Compared by ticks only, as .NET does.
    constexpr bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    // Written out because a defaulted comparison would also order by kind and disagree with
    // operator== above.
    constexpr auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

// Where "now" comes from; tests install a ManualClock and move it.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual DateTime UtcNow() = 0;
    virtual DateTime LocalNow() = 0;
};

class Clock {
public:
    static DateTime UtcNow();
    static DateTime LocalNow();
    static void SetSource(ClockSource* source);  // null: the system clock
};

class ManualClock : public ClockSource {
public:
    // Both readings derive from utc_, so Set and Advance move them together. The kind of the given
    // time is ignored; with an offset of two hours, 12:00 UTC reads as 14:00 local.
    explicit ManualClock(DateTime utc, TimeSpan localOffset = {}) : utc_(utc), offset_(localOffset) {}
    DateTime UtcNow() override { return {utc_.ticks, DateTimeKind::Utc}; }
    DateTime LocalNow() override { return {utc_.ticks + offset_.ticks, DateTimeKind::Local}; }
    void Set(DateTime utc) { utc_ = utc; }
    void Advance(TimeSpan by) { utc_.ticks += by.ticks; }

private:
    DateTime utc_;
    TimeSpan offset_;
};

// Installs a manual clock for the life of a scope.
class ScopedClock {
public:
    // The member is built before its address is handed to Clock, and stays at that address until
    // the destructor takes it out again.
    explicit ScopedClock(DateTime utc, TimeSpan localOffset = {}) : clock(utc, localOffset) { Clock::SetSource(&clock); }
    // Goes back to the system clock, not to a source that was installed earlier.
    ~ScopedClock() { Clock::SetSource(nullptr); }
    ManualClock clock;
};

}  // namespace engine
