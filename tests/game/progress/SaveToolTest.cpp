// savetool, run as the player or support would run it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PeerSupport.h"
#include "SampleRecords.h"
#include "progress/SettingsInfoCodec.h"

namespace {

namespace fs = std::filesystem;

// Runs the real binary through a shell command and judges it by its status, its captured output
// and the files it leaves. The files live in a directory named after the process id, so test
// processes running at once keep apart.
class SaveTool : public ::testing::Test {
protected:
    // The tests find savetool beside their own executable through /proc, which ties them to Linux.
    // A failed ASSERT here makes gtest skip the test body, so no command runs against a missing
    // binary.
    void SetUp() override {
        tool_ = fs::read_symlink("/proc/self/exe").parent_path() / "savetool";
        ASSERT_TRUE(fs::exists(tool_)) << "savetool is not built next to the tests";
        dir_ = fs::temp_directory_path() / ("nabber-savetool-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The tool's path is quoted here, while args goes in as shell text: callers quote their own
    // paths and may redirect with >. Without a redirect, pass out to search what the command
    // printed.
    int Tool(const std::string& args, std::string* out = nullptr) {
        return peer::Run("'" + tool_.string() + "' " + args, out);
    }
    std::string Path(const char* name) { return (dir_ / name).string(); }
    // A file that can't be opened yields an empty vector, which the comparison with a non-empty
    // encoding then reports.
    std::vector<uint8_t> Bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Put(const std::string& p, const std::vector<uint8_t>& b) {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    fs::path tool_, dir_;
};

TEST_F(SaveTool, DumpThenWriteGivesBackTheSameFile) {
    for (const auto& c : samples::Cases()) {
        SCOPED_TRACE(c.name);
        auto bytes = progress::EncodeSettings(*samples::Build(c));
        Put(Path("in.dat"), bytes);
        ASSERT_EQ(Tool("dump '" + Path("in.dat") + "' > '" + Path("dump.json") + "'"), 0);
        ASSERT_EQ(Tool("write '" + Path("dump.json") + "' '" + Path("out.dat") + "'"), 0);
        // The rewritten file must match byte for byte, so the JSON has to carry whatever the
        // encoding depends on, not just values that look alike.
        EXPECT_EQ(Bytes(Path("out.dat")), bytes);
    }
}

TEST_F(SaveTool, DumpShowsFieldsByName) {
    Put(Path("in.dat"), progress::EncodeSettings(*samples::Build(samples::Cases()[1])));
    std::string out;
    ASSERT_EQ(Tool("dump '" + Path("in.dat") + "'", &out), 0);
    // The last text runs over a line break, so it also pins the nesting and the four-space
    // indentation.
    for (const char* text : {"\"difficultyMode\": 2", "\"kind\": \"Utc\"", "\"Building\": 1", "\"itemType\": 0",
                             "\"ReportedDate\": null", "\"totalTimePlayed\": {\n    \"ticks\": 246913578"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST_F(SaveTool, CheckAndWriteNameWhatIsWrong) {
    std::string out;
    Put(Path("good.dat"), progress::EncodeSettings(*samples::Build(samples::Cases()[0])));
    EXPECT_EQ(Tool("check '" + Path("good.dat") + "'", &out), 0) << out;
    // One zero byte and a 32-bit 1 are the start of a stream header; the input stops there, so the
    // reader runs out of bytes.
    Put(Path("bad.dat"), {0, 1, 0, 0, 0});
    EXPECT_EQ(Tool("check '" + Path("bad.dat") + "'", &out), 1);
    EXPECT_NE(out.find("ends early"), std::string::npos) << out;

    ASSERT_EQ(Tool("dump '" + Path("good.dat") + "' > '" + Path("dump.json") + "'"), 0);
    std::ifstream in(Path("dump.json"));
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = json.find("\"coinBalance\": 1000");
    ASSERT_NE(at, std::string::npos);
    // The 19 characters replaced are exactly those of the text just found, so the JSON stays well
    // formed and only the value's type is wrong.
    json.replace(at, 19, "\"coinBalance\": true");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // savetool opens it.
    std::ofstream(Path("edited.json")) << json;
    EXPECT_EQ(Tool("write '" + Path("edited.json") + "' '" + Path("out.dat") + "'", &out), 1);
    EXPECT_NE(out.find("field coinBalance: an integer was expected"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(Path("out.dat")));
}

TEST_F(SaveTool, DumpOfOneEntryListedOverAndOverIsRefusedWithinItsBound) {
    // 100,000 list entries naming one stored achievement with a 100 KB id:
    // a 600 KB file that would print as 10 GB.
    auto record = samples::Build(samples::Cases()[0]);
    auto one = std::make_shared<Oxlumen::Gaming::Achievement>();
    one->Id = std::string(100 << 10, 'A');
    one->Type = Oxlumen::Gaming::AchievementType::Standard;
    // The entries share one pointer, so the object is stored once and the others become 5-byte
    // references: 500,000 bytes plus an id of 102,400 stays below the 716,800 allowed next.
    record->achievements.assign(100000, one);
    auto bytes = progress::EncodeSettings(*record);
    ASSERT_LT(bytes.size(), 700u << 10);
    Put(Path("shared.dat"), bytes);
    std::string out;
    EXPECT_EQ(Tool("dump '" + Path("shared.dat") + "'", &out), 1);
    EXPECT_NE(out.find("bytes of JSON, more than the"), std::string::npos) << out.substr(0, 200);
    EXPECT_EQ(out.find("difficultyMode"), std::string::npos) << "a part of the record was printed";
    // A few repeats print in full.
    record->achievements.resize(3);
    Put(Path("few.dat"), progress::EncodeSettings(*record));
    ASSERT_EQ(Tool("dump '" + Path("few.dat") + "' > '" + Path("few.json") + "'"), 0);
    std::ifstream in(Path("few.json"));
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t ids = 0;
    for (size_t at = json.find("\"Id\": \"AAAA"); at != std::string::npos; at = json.find("\"Id\": \"AAAA", at + 1)) ++ids;
    EXPECT_EQ(ids, 3u);
}

TEST_F(SaveTool, WriteRefusesARecordItsReaderWouldRefuse) {
    Put(Path("good.dat"), progress::EncodeSettings(*samples::Build(samples::Cases()[1])));
    ASSERT_EQ(Tool("dump '" + Path("good.dat") + "' > '" + Path("dump.json") + "'"), 0);
    std::ifstream in(Path("dump.json"));
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char *from, *to, *reason;
    };
    for (const Case& c : {Case{"\"difficultyMode\": 2", "\"difficultyMode\": 99", "difficultyMode: 99 is out of range"},
                          Case{"\"Stars\": 1", "\"Stars\": 7", "Stars: 7 is out of range"},
                          Case{"\"rewardsAccepted\": 3", "\"rewardsAccepted\": 8", "rewardsAccepted: 8 is out of range"}}) {
        // Each case starts from the untouched dump, so exactly one value is wrong at a time.
        std::string edited = json;
        auto at = edited.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        edited.replace(at, std::strlen(c.from), c.to);
        std::ofstream(Path("edited.json")) << edited;
        std::string out;
        EXPECT_EQ(Tool("write '" + Path("edited.json") + "' '" + Path("out.dat") + "'", &out), 1) << c.to;
        // This prefix tells a value refused by the record's own rules from JSON of the wrong type,
        // as in the coinBalance test.
        EXPECT_NE(out.find(std::string("the record would not read back: ")), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(Path("out.dat")));
    }
}

}  // namespace
