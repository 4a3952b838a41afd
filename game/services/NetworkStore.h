#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Oxlumen::Gaming {

// The network provider's file in the data folder: the account of each server
// (its player and bearer token) and the outbox of submissions not yet taken
// by the server. One transaction per change, so a kill at any moment keeps
// every submission that was accepted. The file holds a secret, so it is made
// readable by its owner only. A damaged file is kept aside under a new name,
// never deleted; a file of a newer schema is refused and left as it is.
class NetworkStore {
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr const char* kFileName = "network.sqlite";
    // Submissions kept at most per server; past it the oldest are dropped (logged).
    static constexpr int64_t kMaxQueued = 5000;

    enum class OpenResult { Opened, Newer, Damaged, Locked, Failed };

    struct Account {
        std::string url;
        int64_t player = 0;
        std::string token;
        std::string name;
    };
    // One submission: player 0 waits for the next account of that server.
    struct Entry {
        int64_t seq = 0;
        std::string url;
        int64_t player = 0;
        std::string method;
        std::string path;
        std::string body;
        // Sent with every try, so the server can tell a repeat from a new submission.
        std::string requestId;
    };

    NetworkStore() = default;
    NetworkStore(const NetworkStore&) = delete;
    NetworkStore& operator=(const NetworkStore&) = delete;
    ~NetworkStore();

    OpenResult Open(const std::string& path, std::string* message);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    const std::string& asidePath() const { return aside_; }

    std::optional<Account> FindAccount(const std::string& url);
    // Stores the account of its server, replacing the one it had, and gives
    // the submissions waiting for an account (player 0) to it.
    bool PutAccount(const Account& account, std::string* error);
    // Forgets the server's account; its submissions wait for the next one.
    bool ForgetAccount(const std::string& url, std::string* error);

    // The new entry's sequence number, none when it was not written. The entry
    // gets a request id of its own (the one given is not used).
    std::optional<int64_t> Add(const Entry& entry, std::string* error);
    // The oldest waiting entries of that player, in order.
    std::vector<Entry> Pending(const std::string& url, int64_t player, int limit);
    bool Remove(int64_t seq, std::string* error);
    // Drops what a player still has waiting; the count dropped, -1 on failure.
    int64_t DropFor(const std::string& url, int64_t player, std::string* error);
    int64_t Count(const std::string& url);

private:
    class Statement;
    bool Exec(const char* sql, std::string* error);
    bool Run(const std::function<bool(std::string*)>& body, std::string* error);
    std::string LastError() const;
    // A statement found the file damaged: it is closed and kept aside.
    void Check(int rc);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string aside_;
    bool opening_ = false;  // the opening deals with damage itself
};

}  // namespace Oxlumen::Gaming
