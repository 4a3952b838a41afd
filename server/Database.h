#pragma once
// A fixed pool of PostgreSQL connections shared by the HTTP workers. A lost
// connection is made again on its next use, so the server lives through a
// database restart; what failed meanwhile is answered 503 and retried by the
// client.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <pqxx/pqxx>

namespace server {

// The database cannot be reached or lost the connection mid-request.
struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Database {
public:
    Database(std::string connection, int size);
    ~Database();

    // Runs fn in a transaction of its own on a pooled connection; fn commits.
    // A connection lost before the commit is made again and fn runs once
    // more (the database dropped what it had done); a commit whose outcome
    // is unknown is not repeated.
    void Run(const std::function<void(pqxx::transaction_base&)>& fn) { Run(fn, true); }
    // The same for one statement, which is atomic by itself: no BEGIN and
    // COMMIT round trips.
    void RunOne(const std::function<void(pqxx::transaction_base&)>& fn) { Run(fn, false); }

    // Creates the tables when missing (one server at a time).
    void EnsureSchema();

private:
    void Run(const std::function<void(pqxx::transaction_base&)>& fn, bool transaction);
    std::unique_ptr<pqxx::connection> Acquire();
    void Release(std::unique_ptr<pqxx::connection> c);

    std::string connection_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int outstanding_ = 0, size_;
};

}  // namespace server
