#pragma once
// The game-services store in the states a player's machine can leave it in:
// held by another connection or process, read-only, with a damaged index or
// a damaged table page.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// One raw connection; every statement must succeed.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK) << path;
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void Exec(const std::string& sql) {
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << sql << ": " << (msg ? msg : "");
        sqlite3_free(msg);
    }
    int64_t Int(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int64_t v = -1;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }
    sqlite3* get() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A second connection of this process holding the store's exclusive lock
// (nobody else may even read) until Release or the end of the scope.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : db_(path) { db_.Exec("BEGIN EXCLUSIVE"); }
    ~HeldLock() {
        if (releaser_.joinable()) releaser_.join();
        Release();
    }
    void Release() {
        if (held_) db_.Exec("COMMIT");
        held_ = false;
    }
    // Lets go after a while, from another thread, as a copy finishing its write would.
    void ReleaseAfter(std::chrono::milliseconds wait) {
        releaser_ = std::thread([this, wait] {
            std::this_thread::sleep_for(wait);
            Release();
        });
    }

private:
    RawDb db_;
    bool held_ = true;
    std::thread releaser_;
};

// Another process holding the store's exclusive lock until the end of the scope.
class ProcessHoldingLock {
public:
    explicit ProcessHoldingLock(const std::string& path) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(go[1]);
            sqlite3* db = nullptr;
            char ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                          ? 1
                          : 0;
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            char c;
            while (read(go[0], &c, 1) > 0) {}  // until the parent closes its end
            _exit(0);  // the lock goes with the process
        }
        close(ready[1]);
        close(go[0]);
        release_ = go[1];
        char ok = 0;
        EXPECT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the other process could not lock " << path;
        close(ready[0]);
    }
    ~ProcessHoldingLock() {
        if (release_ >= 0) close(release_);
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

// While it lives, this thread obeys file permissions even as root, who
// would otherwise write a read-only file (test machines often run as root).
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~ObeyFilePermissions() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

// Rebuilds the leaderboard's index so that it holds only the entries above
// keepAbove while the schema still describes it as complete: what a damaged
// index looks like to SQLite. quick_check passes it; integrity_check does not.
inline void DamageScoreIndex(const std::string& path, int64_t keepAbove) {
    RawDb db(path);
    db.Exec("DROP INDEX scores_by_board");
    db.Exec("CREATE INDEX scores_by_board ON scores (board, value DESC) WHERE value > " + std::to_string(keepAbove));
    db.Exec("PRAGMA writable_schema = ON");
    db.Exec("UPDATE sqlite_master SET sql = 'CREATE INDEX scores_by_board ON scores (board, value DESC)' "
            "WHERE name = 'scores_by_board'");
}

// Breaks the first page of a table in place and marks the file as changed,
// so a connection that has it open reads the broken page on its next statement.
inline void DamageTablePage(const std::string& path, const std::string& table) {
    int64_t page = 0, pageSize = 0;
    {
        RawDb db(path);
        page = db.Int("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
        pageSize = db.Int("PRAGMA page_size");
    }
    ASSERT_GT(page, 1);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f);
    f.seekp((page - 1) * pageSize);
    std::vector<char> junk(static_cast<size_t>(pageSize), '\x7f');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    // The file change counter (bytes 24..27): other connections drop their cache.
    unsigned char counter[4];
    f.seekg(24);
    f.read(reinterpret_cast<char*>(counter), 4);
    counter[3] = static_cast<unsigned char>(counter[3] + 1);
    f.seekp(24);
    f.write(reinterpret_cast<char*>(counter), 4);
}

}  // namespace testsupport
