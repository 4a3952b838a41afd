#pragma once
// The HTTP contract under /v1: JSON in and out, errors as {"error": "..."}.
#include <httplib.h>

#include "Config.h"
#include "RateLimit.h"
#include "ScoreCap.h"
#include "Store.h"

namespace server {

// Bodies: a save file is well under a megabyte; every other body is a few fields.
inline constexpr size_t kMaxSaveBytes = 1u << 20;
inline constexpr size_t kMaxJsonBytes = 4096;
inline constexpr size_t kMaxNameBytes = 64;
inline constexpr size_t kMaxNameCharacters = 24;

class Api {
public:
    Api(const Config& config, Database& db);
    void Install(httplib::Server& http);

private:
    struct Request;

    void Register(Request& r);
    void NewLinkCode(Request& r);
    void ClaimLinkCode(Request& r);
    void PutSave(Request& r);
    void GetSave(Request& r);
    void SubmitScore(Request& r);
    void GetBoard(Request& r);
    void Unlock(Request& r);
    void Increment(Request& r);
    void ListAchievements(Request& r);
    void Time(Request& r);
    void Health(Request& r);

    const Config& config_;
    Database& db_;
    Store store_;
    ScoreCap caps_;
    RateLimit perToken_, perAddress_;
};

}  // namespace server
