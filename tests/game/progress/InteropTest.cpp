// Our save files against the platform's own binary serializer (a C# peer run
// with Mono): same bytes for the same record, and each side reads the other's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PeerSupport.h"
#include "SampleRecords.h"
#include "progress/SettingsInfoCodec.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, which is why tests assert that the peer's
// bytes are not empty before comparing them.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// At most 24 bytes, fewer near the end: 10 bytes read from 4 give 6 pairs, and a start at or past
// the end gives an empty string. The buffer just holds two digits, a space and the terminator.
std::string Hex(const std::vector<uint8_t>& b, size_t at) {
    std::string s;
    char buf[4];
    for (size_t i = at; i < std::min(b.size(), at + 24); ++i) {
        std::snprintf(buf, sizeof buf, "%02x ", b[i]);
        s += buf;
    }
    return s;
}

// Where two byte strings first differ, with the bytes from there.
std::string FirstDifference(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
    // If one string is the beginning of the other, this ends as the shorter length: sizes 100 and
    // 103 with equal starts report 100.
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    // Shows up to eight matching bytes before the difference: one at 20 is dumped from 12, one at
    // 5 from 0. The test for i < 8 keeps the unsigned subtraction from wrapping.
    size_t from = i < 8 ? 0 : i - 8;
    return "sizes " + std::to_string(ours.size()) + " / " + std::to_string(theirs.size()) + ", first difference at " +
           std::to_string(i) + "\n ours:   " + Hex(ours, from) + "\n theirs: " + Hex(theirs, from);
}

// Exchanges files with the peer in one folder: it writes <case>.peer.dat once for the suite, and
// the last test adds <case>.ours.dat for it to check. An empty exe_ means the peer cannot be used,
// and why_ then holds the reason.
class Interop : public ::testing::Test {
protected:
    // Only records a failure; SetUp turns it into a failure or skip for each test.
    static void SetUpTestSuite() {
        exe_ = peer::Executable(fs::path(__FILE__).parent_path() / "peer", &why_);
        if (exe_.empty()) return;
        dir_ = fs::path(exe_).parent_path() / "files";
        // The folder must exist before the peer is told to write into it.
        fs::create_directories(dir_);
        std::string out;
        if (peer::Run("mono '" + exe_ + "' make '" + dir_.string() + "'", &out) != 0) {
            why_ = "the peer could not write its files: " + out;
            // From here on a peer that failed to run counts the same as one that is absent.
            exe_.clear();
        }
    }
    // The peer is part of the test packages, so its absence is a failure, not
    // a skip; NABBER_SKIP_PEER=1 skips on purpose on a machine without Mono.
    void SetUp() override {
        if (!exe_.empty()) return;
        // Both outcomes below keep the test body from running, so no test reads files the peer
        // never wrote.
        const char* skip = std::getenv("NABBER_SKIP_PEER");
        if (skip && std::string(skip) == "1") GTEST_SKIP() << "NABBER_SKIP_PEER=1: " << why_;
        FAIL() << "interop with the platform serializer cannot be checked: " << why_;
    }
    static void TearDownTestSuite() {
        // The files folder lies beside the executable, so removing the executable's folder takes
        // both.
        if (!exe_.empty()) fs::remove_all(fs::path(exe_).parent_path());
    }
    static fs::path PeerFile(const samples::Case& c) { return dir_ / (std::string(c.name) + ".peer.dat"); }

    // Static because SetUpTestSuite fills them before any test object exists, and each test gets a
    // new object.
    static inline std::string exe_, why_;
    static inline fs::path dir_;
};

TEST_F(Interop, OurBytesAreThePeersBytesForTheSameRecord) {
    for (const auto& c : samples::Cases()) {
        SCOPED_TRACE(c.name);
        auto ours = progress::EncodeSettings(*samples::Build(c));
        auto theirs = ReadBytes(PeerFile(c));
        ASSERT_FALSE(theirs.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the place of the difference.
        EXPECT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
    }
}

// What the peer declares for the optional date, which the byte comparison
// above depends on: the type of the first entry's value.
TEST_F(Interop, ThePeerDeclaresTheOptionalDateAfterTheFirstEntry) {
    // Stops at the comma after the type name, so the assembly details that follow do not matter.
    const std::string nullable = "System.Nullable`1[[System.DateTime,";
    // 0x0f is 15, the length of "System.DateTime", as the format writes it before a string. With
    // it the search cannot match the same name inside the longer nullable type name.
    const std::string date = std::string(1, '\x0f') + "System.DateTime";
    auto has = [](const std::vector<uint8_t>& b, const std::string& s) {
        return std::search(b.begin(), b.end(), s.begin(), s.end()) != b.end();
    };
    struct Expect {
        const char* name;
        bool achievementClass, declaredAsDate;
    };
    // "fresh" must contain neither declaration, "small" and "oneundated" only the nullable one,
    // "firstdated" and "onedated" only the plain date.
    for (const Expect& e : {Expect{"fresh", false, false}, Expect{"small", true, false},
                            Expect{"firstdated", true, true}, Expect{"onedated", true, true},
                            Expect{"oneundated", true, false}}) {
        SCOPED_TRACE(e.name);
        auto theirs = ReadBytes(dir_ / (std::string(e.name) + ".peer.dat"));
        ASSERT_FALSE(theirs.empty());
        // The field's name is written with its class, so finding it shows that the class is in the
        // file.
        EXPECT_EQ(has(theirs, "<ReportedDate>k__BackingField"), e.achievementClass);
        EXPECT_EQ(has(theirs, date), e.declaredAsDate);
        EXPECT_EQ(has(theirs, nullable), e.achievementClass && !e.declaredAsDate);
    }
}

TEST_F(Interop, WeReadThePeersFilesToTheSameValues) {
    for (const auto& c : samples::Cases()) {
        SCOPED_TRACE(c.name);
        auto theirs = ReadBytes(PeerFile(c));
        auto read = progress::DecodeSettings(theirs);
        ASSERT_TRUE(read);
        auto diffs = samples::Differences(*samples::Build(c), *read);
        // The message is built only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(diffs.empty()) << diffs.size() << " fields differ, first: " << diffs.front();
        // The level is not part of the stored data, so a decoded record has 0 whatever the sample
        // held.
        EXPECT_EQ(read->difficultyLevel, 0.0f);
    }
}

TEST_F(Interop, ThePeerReadsOurFilesToTheSameValues) {
    for (const auto& c : samples::Cases())
        WriteBytes(dir_ / (std::string(c.name) + ".ours.dat"), progress::EncodeSettings(*samples::Build(c)));
    // One run checks the whole folder, so our files must all be written before it.
    std::string out;
    int rc = peer::Run("mono '" + exe_ + "' check '" + dir_.string() + "'", &out);
    EXPECT_EQ(rc, 0) << out;
    // Exit code 0 alone would also pass if the peer had skipped a case, hence one OK line is
    // required for each.
    for (const auto& c : samples::Cases()) EXPECT_NE(out.find(std::string("OK ") + c.name), std::string::npos) << out;
}

}  // namespace
