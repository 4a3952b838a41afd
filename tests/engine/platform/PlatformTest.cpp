/*
 * Pins down the platform layer by running it against the fixture's real data folder and checking
 * exact values, file contents and messages. Much of what it touches is process-wide: the clock,
 * the stored preferences, the program identity, the environment and the injected write fault. Each
 * test that changes the clock, the identity or the fault therefore puts it back, by a scoped
 * object or by hand. The file tests share one pattern: write, look at the result on disk through a
 * fresh read or a directory listing, then make sure that a refused call changed nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Clock.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "engine/platform/Storage.h"
#include "support/EngineFixture.h"

using namespace engine;

class PlatformTest : public testsupport::EngineTest {};

// A level must be the same building on every device: this sequence is pinned.
TEST_F(PlatformTest, GeneratorSequenceIsPinned) {
    // A second generator with the same seed shows repeatability, but both would still agree if the
    // algorithm changed. The literal list below is what catches that.
    Random r(150);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.NextInt(0, 100));
    Random again(150);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(again.NextInt(0, 100), ints[i]);
    EXPECT_EQ(ints, (std::vector<int>{9, 69, 2, 89, 85, 68, 50, 68}));
    Random d(7);
    EXPECT_DOUBLE_EQ(d.NextDouble(), 0.56046209139966585);
}

TEST_F(PlatformTest, GeneratorRanges) {
    Random r(1);
    for (int i = 0; i < 10000; ++i) {
        // The upper bound is exclusive, so -3 to 4 gives -3 through 3. The doubles are drawn from
        // the same generator in between, which mixes both kinds of draw in one sequence.
        int v = r.NextInt(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        double d = r.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // An empty range and a reversed one both give the lower bound: (5, 5) and (5, 2) return 5.
    EXPECT_EQ(r.NextInt(5, 5), 5);
    EXPECT_EQ(r.NextInt(5, 2), 5);
}

TEST_F(PlatformTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    std::string f = Storage::Join(dataDir(), "save.dat");
    ASSERT_TRUE(Storage::WriteAtomic(f, std::string("first")));
    ASSERT_TRUE(Storage::WriteAtomic(f, std::string("second!")));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Storage::ReadAll(f, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second!");
    // A limit refuses a larger file before reading it, and names it.
    std::string tooBig;
    // The limit is inclusive. "second!" has 7 bytes, so a limit of 7 reads it and a limit of 6
    // refuses it.
    EXPECT_TRUE(Storage::ReadAll(f, bytes, nullptr, 7));
    EXPECT_FALSE(Storage::ReadAll(f, bytes, &tooBig, 6));
    EXPECT_EQ(tooBig, f + ": 7 bytes, more than the 6 such a file may have");
    // Counts what is in the folder: save.dat alone gives 1, and a temporary file left by either
    // write would make it 2.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir())) { (void)e; ++files; }
    EXPECT_EQ(files, 1);
    std::string err;
    // Missing parent folders are not created; the write fails and says so.
    EXPECT_FALSE(Storage::WriteAtomic(dataDir() + "/no/such/dir/x", std::string("x"), &err));
    EXPECT_NE(err.find("cannot create"), std::string::npos);
    // The target already exists, here because it is the source itself, so the copy must refuse.
    EXPECT_FALSE(Storage::CopyNoOverwrite(f, f, &err));
    EXPECT_TRUE(Storage::CopyNoOverwrite(f, f + ".copy"));
    EXPECT_TRUE(Storage::Delete(f + ".copy"));
    EXPECT_FALSE(Storage::Exists(f + ".copy"));
}

TEST_F(PlatformTest, PreferencesPersistInTheDataFolder) {
    // A default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Preferences::GetInt("OptedInGameServices", -1), -1);
    Preferences::SetInt("OptedInGameServices", 1);
    // Reloading makes the checks below depend on what reached the file, not on values still held
    // in memory.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("OptedInGameServices"), 1);
    EXPECT_TRUE(Preferences::HasKey("OptedInGameServices"));
    Preferences::DeleteKey("OptedInGameServices");
    // The deletion has to reach the file too, or this reload would bring the key back.
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("OptedInGameServices"));
}

// A short text (a server's address) is kept beside the numbers; a long one is refused.
TEST_F(PlatformTest, PreferencesKeepShortTexts) {
    LogCapture log;
    ASSERT_TRUE(Preferences::SetString("ServicesUrl", "https://scores.example.org"));
    Preferences::SetInt("Fullscreen", 1);
    EXPECT_FALSE(Preferences::SetString("Long", std::string(2049, 'x')));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("ServicesUrl"), "https://scores.example.org");
    EXPECT_EQ(Preferences::GetInt("Fullscreen"), 1);
    // A number asked for as text gives the caller's default, not "1".
    EXPECT_EQ(Preferences::GetString("Fullscreen", "none"), "none");
    // Checked after the reload, so the refused text is known not to have reached the file either.
    EXPECT_FALSE(Preferences::HasKey("Long"));
    EXPECT_FALSE(log.Contains("kept as")) << "a file with a text is not set aside";
    Preferences::DeleteKey("ServicesUrl");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("ServicesUrl"));
}

namespace {
// A failed read gives a marker text, so a missing file cannot pass for an empty one in a
// comparison.
std::string ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    return Storage::ReadAll(path, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string("<none>");
}
}  // namespace

// A preferences file the game cannot use is kept aside whole before anything
// is written over it; the values it could read stay, the rest are refused.
TEST_F(PlatformTest, UnusablePreferencesFileIsKeptAsideAndSaid) {
    // The name of the kept file ends in the time it was set aside, so the clock is fixed to make
    // that name predictable.
    ScopedClock clock(DateTime::FromParts(2026, 12, 23, 14, 5, 9));
    struct Case {
        const char* what;
        std::string text;
        int reducedFlashing;  // what the file now reads as
        int jumpKey;
        // Text that must turn up in the log while the file is being read.
        const char* logged;
    };
    // The oversize text is 15 bytes of valid JSON and 1048576 spaces, 1048591 in all, so its size
    // alone condemns it. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; it must read
    // as 0 instead. In the last two cases the file parses, so KeyJump keeps its 44 while the bad
    // value beside it is dropped.
    const Case cases[] = {
        {"damaged", "{\"ReducedFlashing\": 1, \"KeyJump\": 44", 0, 0, "is unreadable"},
        {"not an object", "[1, 2]", 0, 0, "not a JSON object"},
        {"oversize", "{\"KeyJump\": 44}" + std::string((1 << 20), ' '), 0, 0,
         "1048591 bytes, more than the 1048576 a preferences file may have"},
        {"out of range", "{\"ReducedFlashing\": 4294967297, \"KeyJump\": 44}", 0, 44,
         "ReducedFlashing = 4294967297"},
        {"not an integer", "{\"ReducedFlashing\": 1.5, \"KeyJump\": 44}", 0, 44, "ReducedFlashing = 1.5"},
    };
    const std::string aside = Preferences::FilePath() + ".unreadable.20261223-140509";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still, so all cases share one kept-aside name. Without this removal a
        // round could find the file of the round before.
        std::filesystem::remove(aside);
        ASSERT_TRUE(Storage::WriteAtomic(Preferences::FilePath(), c.text));
        Preferences::Reload();
        // Capturing starts after Reload, so the messages expected below must come from the first
        // value asked for: that is when the file is read.
        LogCapture log;
        EXPECT_EQ(Preferences::GetInt("ReducedFlashing"), c.reducedFlashing);
        EXPECT_EQ(Preferences::GetInt("KeyJump"), c.jumpKey);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.texts().empty() ? "" : log.texts().back());
        EXPECT_TRUE(log.Contains("kept as " + aside));
        EXPECT_EQ(ReadFile(aside), c.text);
        // The next write keeps only what was good; the kept file stays as it was.
        Preferences::SetInt("Fullscreen", 1);
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("KeyJump"), c.jumpKey);
        EXPECT_EQ(Preferences::GetInt("Fullscreen"), 1);
        EXPECT_EQ(ReadFile(aside), c.text);
        Preferences::DeleteAll();
    }
}

// Output files are written only as regular files: whatever else stands at
// the path is refused, named and left exactly as it was.
TEST_F(PlatformTest, OutputFilesAreWrittenOnlyAsRegularFiles) {
    namespace fs = std::filesystem;
    const std::string dir = dataDir();
    // Opening a pipe for writing normally blocks until a reader comes, and there is none here. A
    // write that opened the path before looking at its type would hang the test.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder");
    const bool device = ::mknod((dir + "/device").c_str(), S_IFCHR | 0644, ::makedev(1, 7)) == 0;  // as /dev/full
    for (const char* name : {"fifo", "folder", "device"}) {
        if (std::string(name) == "device" && !device) continue;  // making a device needs root
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        struct stat before {};
        // lstat describes the entry itself and follows no link. Its mode holds the file type and
        // st_rdev the device number, so comparing both afterwards shows that nothing was put in
        // the entry's place.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        std::string err;
        EXPECT_FALSE(OutputFile::CheckPath(path, &err));
        EXPECT_FALSE(OutputFile::Write(path, std::string("picture"), &err));
        EXPECT_EQ(err, path + " is not a regular file; it is left as it is");
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    std::string err;
    // The message names the missing folder as well as the file, and the folder is not made.
    EXPECT_FALSE(OutputFile::Write(dir + "/no/such/folder/x.png", std::string("x"), &err));
    EXPECT_EQ(err, "cannot write " + dir + "/no/such/folder/x.png: the folder " + dir + "/no/such/folder does not exist");
    // A file is replaced whole; a link to one is followed and stays a link.
    ASSERT_TRUE(OutputFile::Write(dir + "/shot.png", std::string("first")));
    fs::create_symlink(dir + "/shot.png", dir + "/link.png");
    // The write must land in shot.png. Renaming a new file onto link.png itself would turn the
    // link into a plain file and leave "first" in shot.png.
    ASSERT_TRUE(OutputFile::Write(dir + "/link.png", std::string("second")));
    EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
    EXPECT_EQ(ReadFile(dir + "/shot.png"), "second");
    // The temporary name is the final name with the process id added, so a leftover would stand
    // beside the link's target.
    EXPECT_FALSE(fs::exists(dir + "/shot.png.tmp-" + std::to_string(::getpid())));
}

TEST_F(PlatformTest, DatesAreDotNetTicks) {
    DateTime d = DateTime::FromParts(2026, 12, 23, 14, 5, 9);
    // A tick is 100 nanoseconds, counted from the first day of year 1. This is 739972 whole days
    // of 864000000000 ticks, plus 50709 seconds (14:05:09) of 10000000 ticks.
    EXPECT_EQ(d.ticks, 639336315090000000LL);
    int y, mo, da, h, mi, s;
    d.ToParts(y, mo, da, h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, da, h, mi, s}), (std::vector<int>{2026, 12, 23, 14, 5, 9}));
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
    // The second argument is the distance of local time from UTC, which the subtraction below
    // gives back as 2 hours.
    ScopedClock clock(d, TimeSpan::FromHours(2));
    EXPECT_EQ(Clock::UtcNow(), d);
    EXPECT_EQ((Clock::LocalNow() - Clock::UtcNow()).TotalHours(), 2.0);
    clock.clock.Advance(TimeSpan::FromDays(1));
    // Date drops the time of day, so 14:05:09 on the 24th compares equal to midnight.
    EXPECT_EQ(Clock::UtcNow().Date(), DateTime::FromParts(2026, 12, 24));
}

TEST_F(PlatformTest, DeviceIdIsAStableAppSpecificHash) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string id = DeviceId::FromMachineId("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id, DeviceId::FromMachineId("0123456789abcdef0123456789abcdef"));
    // The machine id is this run of 16 digits twice over, so not finding it shows that the raw id
    // does not appear in the result.
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceId::Get(), DeviceId::Get());
    EXPECT_EQ(AppInfo::Version(), "1.0.8");
}

// The program names itself; the engine takes its data folder and device id
// from that name and keeps the ids of saves already made under it.
TEST_F(PlatformTest, TheProgramsIdentityNamesTheDataFolderAndSaltsTheDeviceId) {
    // The identity and the environment belong to the whole process, so both are remembered here
    // and put back at the end.
    const AppIdentity before = AppInfo::Identity();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned. After that the
    // pointer serves just to tell a variable that was unset from one that was empty.
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    const std::string machine = "0123456789abcdef0123456789abcdef";

    AppInfo::SetIdentity({"Nabber Ned", "NabberNed", "com.oxlumen.nabberned"});
    EXPECT_EQ(Storage::DefaultDataFolder(), "/tmp/xdg/NabberNed");
    // A pinned value: a change to how the id is derived would give existing players a different
    // one. The machine id stays the same below, so the other result there comes from the identity
    // alone.
    EXPECT_EQ(DeviceId::FromMachineId(machine), "a346bc9607c7fb77db06c579f46e0729");
    AppInfo::SetIdentity({"Other Game", "OtherGame", "org.example.other"});
    EXPECT_EQ(AppInfo::ProductName(), "Other Game");
    EXPECT_EQ(Storage::DefaultDataFolder(), "/tmp/xdg/OtherGame");
    EXPECT_NE(DeviceId::FromMachineId(machine), "a346bc9607c7fb77db06c579f46e0729");

    AppInfo::SetIdentity(before);
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

// A save cut off by a kill leaves NAME.tmp-PID beside the file: the next
// start removes those of processes that are gone and keeps everything else.
TEST_F(PlatformTest, StartRemovesTemporaryFilesOfKilledSaves) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs none of the test program's exit handlers and
    // flushes no output copied from the parent. It must then be waited for, because an ended child
    // keeps its process id until it is reaped.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // a process that is gone
    // The parent of the test process stands for another program that is still running, whose
    // unfinished save must not be touched.
    const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
    auto path = [&](const std::string& name) { return Storage::Join(dataDir(), name); };
    std::vector<std::string> stale = {"preferences.json.tmp-" + dead, "settings.1.0.8.dat.tmp-" + dead,
                                      "settings.1.0.7.dat.tmp-" + std::to_string(::getpid())};  // a pid reused
    // These stay because the process is alive, what follows ".tmp-" is not a number or is empty,
    // or no file name stands before it.
    std::vector<std::string> kept = {"preferences.json", "settings.1.0.8.dat", "preferences.json.tmp-" + alive,
                                     "notes.tmp-abc", "run.input.tmp-", ".tmp-" + dead};
    for (const auto& n : stale) ASSERT_TRUE(Storage::WriteAtomic(path(n), std::string("x")));
    for (const auto& n : kept) ASSERT_TRUE(Storage::WriteAtomic(path(n), std::string("x")));
    auto removed = Storage::RemoveStaleTemporaryFiles();
    // A folder is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(removed.begin(), removed.end());
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(removed, stale);
    for (const auto& n : stale) EXPECT_FALSE(Storage::Exists(path(n))) << n;
    for (const auto& n : kept) EXPECT_TRUE(Storage::Exists(path(n))) << n;
}

namespace {
// A file that cannot be read shows up as "<missing>" in a failed comparison, distinct from an
// empty one.
std::string Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    return Storage::ReadAll(path, bytes) ? std::string(bytes.begin(), bytes.end()) : "<missing>";
}
// Gives the whole content of a folder in sorted order, so an exact comparison also catches a
// forgotten temporary file.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}
// Ends the injected fault however the test ends.
struct FaultGuard {
    // The fault is shared by all later writes in the process. A failed ASSERT returns from the
    // test at once, so a reset at the end of the body would be skipped.
    ~FaultGuard() { Storage::SetWriteFault(nullptr); }
};
}  // namespace

// Each replace keeps the file it replaced, as a second name of the same data.
TEST_F(PlatformTest, ReplaceKeepsThePreviousFileWholeBesideTheNewOne) {
    std::string f = Storage::Join(dataDir(), "save.dat"), prev = f + ".bak";
    std::string why;
    ASSERT_TRUE(Storage::WriteAtomicKeepingPrevious(f, {'o', 'n', 'e'}, prev, nullptr, &why));
    EXPECT_FALSE(Storage::Exists(prev)) << "nothing was replaced yet";
    ASSERT_TRUE(Storage::WriteAtomicKeepingPrevious(f, {'t', 'w', 'o'}, prev, nullptr, &why));
    EXPECT_EQ(Read(f), "two");
    EXPECT_EQ(Read(prev), "one");
    // The third write shows that an older .bak gives way: "one" is gone and "two" takes its place.
    ASSERT_TRUE(Storage::WriteAtomicKeepingPrevious(f, {'t', 'h', 'r', 'e', 'e'}, prev, nullptr, &why));
    EXPECT_EQ(Read(f), "three");
    EXPECT_EQ(Read(prev), "two");
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(Names(dataDir()), (std::vector<std::string>{"save.dat", "save.dat.bak"}));
}

// A write that fails as on a full disk leaves both files as they were and no
// temporary file; a file rewritten in place needs no space and keeps its size.
TEST_F(PlatformTest, FailedWritesLeaveEveryFileAsItWas) {
    FaultGuard guard;
    std::string f = Storage::Join(dataDir(), "save.dat"), prev = f + ".bak", status = Storage::Join(dataDir(), "status");
    ASSERT_TRUE(Storage::WriteAtomic(f, std::string("one")));
    ASSERT_TRUE(Storage::WriteAtomicKeepingPrevious(f, {'t', 'w', 'o'}, prev));
    ASSERT_TRUE(Storage::WriteAtomic(status, std::string("ok....")));
    // The function returns the error number to fail with, or 0 to let the write go on. It is asked
    // about the final path, not the temporary one, so the status file is unaffected for now.
    Storage::SetWriteFault([&](const std::string& path) { return path == f ? ENOSPC : 0; });
    std::string err;
    EXPECT_FALSE(Storage::WriteAtomicKeepingPrevious(f, {'t', 'h', 'r', 'e', 'e'}, prev, &err));
    EXPECT_EQ(err, "cannot write " + f + ".tmp-" + std::to_string(::getpid()) + ": No space left on device");
    EXPECT_FALSE(Storage::WriteAtomic(f, std::string("three"), &err));
    EXPECT_EQ(Read(f), "two");
    EXPECT_EQ(Read(prev), "one");

    // "failed" has exactly the 6 bytes of "ok....", which is why the status text is padded with
    // dots. "longer!" has 7 and is refused below.
    EXPECT_TRUE(Storage::OverwriteInPlace(status, {'f', 'a', 'i', 'l', 'e', 'd'}, &err)) << err;
    EXPECT_EQ(Read(status), "failed");
    EXPECT_FALSE(Storage::OverwriteInPlace(status, {'l', 'o', 'n', 'g', 'e', 'r', '!'}, &err));
    EXPECT_EQ(Read(status), "failed") << "a size that does not fit is refused, not grown into";
    EXPECT_FALSE(Storage::OverwriteInPlace(status + "2", {'x'}, &err));
    EXPECT_FALSE(Storage::Exists(status + "2")) << "nothing is created";
    // From here writes to any path fail. "saved!" again has the right 6 bytes, so the fault is the
    // one reason left for a refusal.
    Storage::SetWriteFault([](const std::string&) { return EROFS; });
    EXPECT_FALSE(Storage::OverwriteInPlace(status, {'s', 'a', 'v', 'e', 'd', '!'}, &err));
    EXPECT_EQ(err, "cannot write " + status + ": Read-only file system");
    EXPECT_EQ(Names(dataDir()), (std::vector<std::string>{"save.dat", "save.dat.bak", "status"}));
}
