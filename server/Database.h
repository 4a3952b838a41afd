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
    // A connection found broken before anything was sent is made again and
    // fn runs once more; a commit whose outcome is unknown is not repeated.
    void Run(const std::function<void(pqxx::work&)>& fn);

    // Creates the tables when missing (one server at a time).
    void EnsureSchema();

private:
    std::unique_ptr<pqxx::connection> Acquire();
    void Release(std::unique_ptr<pqxx::connection> c);

    std::string connection_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int outstanding_ = 0, size_;
};

}  // namespace server
