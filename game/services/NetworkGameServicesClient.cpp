/*
 * Connects the game to a game server over HTTP and keeps reports in a local store until the server
 * has settled them. A report is checked against the catalogue, written to the store by Submit and
 * sent by SendNext, one entry at a time, so an outage or a restart leaves it queued. Requests go
 * through Request, whose wrapper keeps offline_ up to date; Pump and Online use that flag to
 * resume sending. A stored account, a new registration and a claimed link code all end in
 * SignedIn, which reads the server's time and starts the queue. Callbacks hold a weak reference to
 * alive_, because an answer can come after the client is gone.
 */
#include "services/NetworkGameServicesClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Storage.h"
#include "services/NetworkReplies.h"
#include "services/RewardClock.h"

namespace Oxlumen::Gaming {

namespace {

using namespace network;
using NabberNed::DailyRewards::RewardClock;


// Seconds on the steady clock, so a change of the system's date neither shortens nor stretches a
// wait. The value has no meaning as a date; it is only compared with retryAt_.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// No answer, or one that says to come back later: the submission waits.
bool Retryable(int status) { return status == 0 || status == 429 || status >= 500; }

constexpr const char* kUnreachableNotice =
    "The game services' server cannot\nbe reached. Your results wait on\nthis device; the next start\nsigns you in.";
constexpr const char* kRefusedNotice = "The game services' server refused\nthe sign-in (the log says why).";
constexpr const char* kStoreNotice =
    "The game services' records could\nnot be opened (the log says why).\nThe next start tries again.";
// A short reason handed to the link-code callbacks; the notices above go into trouble_ instead.
constexpr const char* kUnreachable = "SERVER NOT REACHABLE";

// The server's host (and port) as the player may read it: no scheme, path or
// user name.
std::string Host(const std::string& url) {
    // Without "://" the search starts at 0, so "host:80/x" gives "host:80". A missing end takes
    // the rest of the string.
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' is the one that ends the user part, so an '@' inside that part does not leave a
    // piece of it on screen.
    if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    return host;
}

// The slot name is put into the request path unescaped, so it may hold only characters that need
// no escaping there, 1 to 64 of them. A '/' or '?' would address something else.
bool ValidSlot(const std::string& slot) {
    if (slot.empty() || slot.size() > 64) return false;
    return std::all_of(slot.begin(), slot.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    });
}

// Reads the revision from an ETag such as "12", with or without its quotes. A missing tag, a weak
// one (W/"12") or a number with something after it ("12a" uses 2 of 3 characters) gives 0, which
// Write in turn treats as no base revision.
int64_t Revision(const engine::HttpResponse& r) {
    std::string tag = r.Header("etag");
    // The size check comes first: a lone quote is both front and back, and size() - 2 would wrap
    // around.
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
    try {
        size_t used = 0;
        int64_t v = std::stoll(tag, &used);
        return used == tag.size() && v >= 0 ? v : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

// Accepts an address with a lower-case http or https scheme and at least one character after it.
// The size comparison also keeps url[s.size()] inside the string.
bool NetworkGameServicesClient::ValidUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        std::string s = scheme;
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            // A host, and nothing that would end the address or start a header.
            return url.size() <= 1024 && url[s.size()] != '/' &&
                   std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
        }
    }
    return false;
}

// Trailing slashes are cut for two reasons: request paths begin with one, and url_ is the key
// under which the store files accounts and submissions, so the same server written with and
// without a slash would count as two.
NetworkGameServicesClient::NetworkGameServicesClient(std::string url, std::string storePath, Transport send)
    : url_(std::move(url)), storePath_(std::move(storePath)), send_(std::move(send)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
    std::string error;
    // A missing or bad catalogue does not stop the client: sign-in still works, but the Find
    // methods return null and reports end with false.
    auto path = engine::Assets::Find(LocalGameServicesClient::kCatalogueFile);
    auto catalogue = path ? LocalGameServicesClient::LoadCatalogue(*path, &error) : std::nullopt;
    if (catalogue)
        catalogue_ = std::move(*catalogue);
    else
        engine::Log::Error("Game services: " + (path ? error : std::string("the catalogue is not in the game's data")) +
                           "; no achievement or leaderboard can be reported");
}

NetworkGameServicesClient::NetworkGameServicesClient(std::string url, Catalogue catalogue, std::string storePath,
                                                     Transport send)
    : url_(std::move(url)), catalogue_(std::move(catalogue)), storePath_(std::move(storePath)), send_(std::move(send)) {
    while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// The frame hook finds the client gone and does nothing (the runtime may be
// gone before a client kept to the end). Completions still owed are dropped
// as a cancelled request's are; their submissions stay in the outbox.
NetworkGameServicesClient::~NetworkGameServicesClient() { RewardClock::Forget(this, true); }

// Worked out anew on each call, so with an empty storePath_ the result follows the data folder;
// OpenStore compares it with the open store's path to notice a change.
std::string NetworkGameServicesClient::StorePath() const {
    return storePath_.empty() ? engine::Storage::Join(engine::Storage::DataFolder(), NetworkStore::kFileName) : storePath_;
}

// Null for an unknown id. The pointer leads into catalogue_ and holds only while that vector is
// left alone. The achievement reports call this before they build a path, so only ids from the
// catalogue end up in a request.
const LocalGameServicesClient::AchievementDefinition* NetworkGameServicesClient::FindAchievement(const std::string& id) const {
    for (auto& d : catalogue_.achievements)
        if (d.id == id) return &d;
    return nullptr;
}

const LocalGameServicesClient::LeaderboardDefinition* NetworkGameServicesClient::FindLeaderboard(const std::string& id) const {
    for (auto& d : catalogue_.leaderboards)
        if (d.id == id) return &d;
    return nullptr;
}

void NetworkGameServicesClient::Initialize(bool) {
    // A hook_ of 0 or more means the hook is already there, so a second call adds none. With a
    // transport passed in there is no hook, and Pump has to be called from outside.
    if (hook_ < 0 && !send_) {
        // With the real transport the frame drives the retries.
        std::weak_ptr<bool> alive = alive_;
        hook_ = engine::Runtime::Get().AddEndOfFrameHook([this, alive] {
            if (!alive.expired()) Pump();
        });
    }
}

bool NetworkGameServicesClient::OpenStore() {
    // An open store is kept only while its path is still the current one.
    if (store_.IsOpen() && store_.path() == StorePath()) return true;
    // Only the default location is created here; a path given to the constructor is the caller's
    // to prepare.
    if (storePath_.empty()) engine::Storage::EnsureDataFolder();
    std::string message;
    auto result = store_.Open(StorePath(), &message);
    if (result == NetworkStore::OpenResult::Opened) return true;
    engine::Log::Error(message);
    // Only damage earns a second try, and only one; other failures return false and leave the
    // caller to report them.
    if (result == NetworkStore::OpenResult::Damaged) {
        // Kept aside: a new one starts at once, so nothing more is lost.
        if (store_.Open(StorePath(), &message) == NetworkStore::OpenResult::Opened) return true;
        engine::Log::Error(message);
    }
    return false;
}

// Builds the request and wraps the answer so that the connection state is updated before the
// caller's callback runs. If the client is gone by then, the callback is dropped uncalled.
void NetworkGameServicesClient::Request(const std::string& method, const std::string& path, std::string body,
                                        bool withToken, Answer answer,
                                        std::vector<std::pair<std::string, std::string>> headers) {
    engine::HttpRequest request;
    request.method = method;
    request.url = url_ + path;
    request.body = std::move(body);
    request.headers = std::move(headers);
    // A PUT brings its own content type (Write sends raw bytes), so JSON is assumed only for other
    // methods with a body.
    if (!request.body.empty() && method != "PUT") request.headers.emplace_back("Content-Type", "application/json");
    if (withToken && account_) request.headers.emplace_back("Authorization", "Bearer " + account_->token);
    std::weak_ptr<bool> alive = alive_;
    auto wrapped = [this, alive, answer = std::move(answer)](const engine::HttpResponse& r) {
        // Must come before any use of a member: this may already be destroyed.
        if (alive.expired()) return;
        // Without an answer the server's clock is not known to go on.
        if (!r.answered()) RewardClock::Forget(this);
        if (Retryable(r.status)) {
            // Set before the callback runs, so that a Submit made from it sees the outage. A 429
            // also counts as offline here, although the server did answer.
            offline_ = true;
        } else if (offline_) {
            // Any answer that is not retryable ends the outage, even a 401 or 404. The flag is
            // cleared first so the callback can go on sending, and Online comes last because the
            // callback may have signed the player out, which Online checks.
            offline_ = false;
            Info("the server answers again");
            answer(r);
            Online();
            return;
        }
        answer(r);
    };
    if (send_)
        send_(std::move(request), std::move(wrapped));
    else
        engine::Http::Send(std::move(request), std::move(wrapped));
}

// ---- sign-in ----

void NetworkGameServicesClient::Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> done) {
    // A repeated call is answered from the current state and starts nothing. asking_ stays set
    // from the server check through the name prompt to the registration's answer, so two sign-ins
    // cannot overlap.
    if (signedIn_) return done(SignInStatus::Success);
    if (asking_) return done(SignInStatus::AlreadyInProgress);
    trouble_.reset();
    if (!OpenStore()) {
        trouble_ = SignInTrouble{kStoreNotice, true};
        return done(SignInStatus::Failed);
    }
    account_ = store_.FindAccount(url_);
    // The stored token is enough to sign in without waiting for the server, so this path also
    // works offline.
    if (account_) {
        // A returning device is signed in at once; the server checks its token.
        // What was reported while signed out (an offline start) is its own.
        std::string error;
        if (!store_.PutAccount(*account_, &error))
            engine::Log::Error("Game services: the submissions made while signed out stay unowned: " + error);
        playerName_ = account_->name;
        // Set before done, so the callback already finds the client signed in.
        signedIn_ = true;
        done(SignInStatus::Success);
        SignedIn(false);
        CheckToken();
        return;
    }
    // The first time: make sure the server is there before asking a name.
    asking_ = true;
    Request("GET", "/healthz", "", false, [this, done](const engine::HttpResponse& r) {
        // Ending here clears asking_; otherwise later attempts would get AlreadyInProgress.
        if (r.status != 200) {
            asking_ = false;
            Warn("the server " + url_ + " cannot be reached for a sign-in: " + Why(r));
            trouble_ = SignInTrouble{kUnreachableNotice, true};
            return done(SignInStatus::NetworkError);
        }
        std::string suggested = LocalGameServicesClient::SystemUserName();
        auto prompt = LocalGameServicesClient::InstalledSignInPrompt();
        if (!prompt) {
            Info("no sign-in window; registering as " + suggested);
            return Register(suggested, done);
        }
        // Request's own check covers only the moment its answer arrives. The prompt can stay open
        // much longer, so its callback checks again before it touches a member.
        std::weak_ptr<bool> alive = alive_;
        prompt->AskForServer(suggested, Host(url_), [this, alive, suggested, done](std::optional<std::string> answer) {
            if (alive.expired()) return done(SignInStatus::Canceled);
            if (!answer) {
                asking_ = false;
                return done(SignInStatus::Canceled);
            }
            // No answer cancels the sign-in, while a name that cleans to nothing falls back to the
            // suggested one.
            std::string name = LocalGameServicesClient::CleanName(*answer);
            Register(name.empty() ? suggested : name, done);
        });
    });
}

// Creates a player on the server and stores the returned id and token. The name kept is the one
// that was sent, not one read from the reply.
void NetworkGameServicesClient::Register(const std::string& name, const std::function<void(SignInStatus)>& done) {
    Request("POST", "/v1/players", json{{"name", name}}.dump(), false, [this, name, done](const engine::HttpResponse& r) {
        // Cleared before the reply is judged, so every outcome below leaves the client ready for
        // another attempt.
        asking_ = false;
        json j = Body(r);
        // contains() is false for JSON that is not an object, so a reply of another shape ends
        // here without an exception.
        if (r.status != 201 || !j.contains("player") || !j["player"].is_number_integer() || !j.contains("token") ||
            !j["token"].is_string()) {
            Warn("the server " + url_ + " did not register the player: " + Why(r));
            trouble_ = SignInTrouble{Retryable(r.status) ? kUnreachableNotice : kRefusedNotice, true};
            return done(Retryable(r.status) ? SignInStatus::NetworkError : SignInStatus::Failed);
        }
        NetworkStore::Account account{url_, j["player"].get<int64_t>(), j["token"].get<std::string>(), name};
        std::string error;
        // The account is stored before the client counts as signed in: a token held only in memory
        // would be lost at the next start.
        if (!store_.PutAccount(account, &error)) {
            engine::Log::Error("Game services: the account was not stored: " + error);
            trouble_ = SignInTrouble{kStoreNotice, true};
            return done(SignInStatus::Failed);
        }
        account_ = account;
        playerName_ = name;
        Info("registered as player " + std::to_string(account.player) + " on " + url_);
        signedIn_ = true;
        done(SignInStatus::Success);
        SignedIn(true);
    });
}

// The common end of a returning sign-in, a registration and a claimed link code. The refresher is
// registered with this as its owner, the same key that the Forget calls use.
void NetworkGameServicesClient::SignedIn(bool) {
    signedIn_ = true;
    RewardClock::SetRefresher([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) FetchTime();
    }, this);
    FetchTime();
    if (onOnline_) onOnline_();
    Flush();
}

// Asks the server for the current time and hands it to RewardClock. If the reply is unusable, the
// clock is left as it was.
void NetworkGameServicesClient::FetchTime() {
    Request("GET", "/v1/time", "", false, [this](const engine::HttpResponse& r) {
        json j = Body(r);
        // Seconds since 1970, within what a DateTime holds.
        constexpr int64_t kLast = 253402300799;  // 9999-12-31T23:59:59Z
        if (r.status == 200 && j.contains("unix") && j["unix"].is_number_integer()) {
            // Not named "unix": the browser's compiler defines that as a macro.
            const int64_t epochSeconds = j["unix"].get<int64_t>();
            // The range is checked before the multiplication by ticks; 86400, for example, becomes
            // 1970-01-02. signedIn_ is checked because a sign-out can happen while the request is
            // under way, and its answer must not restore a clock that SignOut has just forgotten.
            if (epochSeconds > 0 && epochSeconds <= kLast && signedIn_) {
                RewardClock::Trust(engine::DateTime::FromParts(1970, 1, 1) +
                                       engine::TimeSpan{epochSeconds * engine::TimeSpan::kTicksPerSecond},
                                   this);
                return;
            }
        }
        if (r.answered()) Info("the server's time was not read: " + Why(r));
    });
}

// The result is ignored here, so a refused token has to be dealt with inside FetchAchievements.
void NetworkGameServicesClient::CheckToken() {
    FetchAchievements([](bool) {});
}

// Called when the server answers 401. It removes the account from the store and from memory but
// leaves queued submissions alone. The state is cleared before FailWaiting, so the completions it
// calls already see a signed-out client.
void NetworkGameServicesClient::ForgetAccount(const std::string& why) {
    Warn("the server no longer takes this device's sign-in (" + why + "); it is forgotten, and what waits is kept "
         "for the next sign-in");
    std::string error;
    if (!store_.ForgetAccount(url_, &error)) engine::Log::Error("Game services: the account was not forgotten: " + error);
    account_.reset();
    signedIn_ = false;
    playerName_.clear();
    // Both caches belong to the forgotten player and must not be shown to the next one.
    achievements_.reset();
    boards_.clear();
    FailWaiting();
    RewardClock::Forget(this);
    // IsConnected is shared by all clients, so only the installed one may clear it.
    if (&GameServices::Client() == this) GameServices::IsConnected = false;
}

// Unlike ForgetAccount, this leaves the account in the store, so the next Authenticate signs in
// again without asking a name. An answer still under way finds account_ empty and changes nothing
// in the queue.
void NetworkGameServicesClient::SignOut() {
    signedIn_ = false;
    RewardClock::Forget(this);
    playerName_.clear();
    account_.reset();
    FailWaiting();
    store_.Close();
}

// ---- the outbox ----

int64_t NetworkGameServicesClient::Queued() { return OpenStore() ? store_.Count(url_) : 0; }

// Stores the submission first and sends it afterwards. done(true) means the server accepted it;
// done(false) may mean refused, not stored, or merely still queued, so a caller must not report
// the same thing again on false.
void NetworkGameServicesClient::Submit(const std::string& path, std::string body, std::function<void(bool)> done) {
    if (!OpenStore()) {
        engine::Log::Error("Game services: " + path + " was not sent: the network store cannot be opened");
        if (done) done(false);
        return;
    }
    std::string error;
    // Player 0 marks a submission made without an account. Authenticate stores the account again
    // at sign-in so that such entries get an owner.
    auto seq = store_.Add({0, url_, account_ ? account_->player : 0, "POST", path, std::move(body), {}}, &error);
    if (!seq) {
        engine::Log::Error("Game services: " + path + " was not queued: " + error);
        if (done) done(false);
        return;
    }
    if (!signedIn_ || !account_) {
        Info(path + " queued until the next sign-in");
        if (done) done(false);
        return;
    }
    // During an outage new reports are only stored until retryAt_, so a burst of them does not
    // become a burst of failing requests.
    if (offline_ && Now() < retryAt_) {
        Info(path + " queued until the server answers");
        if (done) done(false);
        return;
    }
    // Registered before Flush, because a transport may answer within the call. The key is the
    // entry's own number, as the entry being sent may be an older one.
    if (done) waiting_[*seq] = std::move(done);
    Flush();
}

// Answers false to everyone still waiting; the submissions themselves stay in the store. The map
// is moved out first because a completion may submit again and would otherwise change it during
// the loop.
void NetworkGameServicesClient::FailWaiting() {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    if (!waiting.empty()) Info(std::to_string(waiting.size()) + " submission(s) queued until the server answers");
    for (auto& [seq, done] : waiting)
        if (done) done(false);
}

// Starts sending, or joins the run in progress. The function passed in runs when that run ends for
// whatever reason, also when nothing was sent, so it cannot take an empty queue for granted.
void NetworkGameServicesClient::Flush(std::function<void()> then) {
    if (then) afterFlush_.push_back(std::move(then));
    if (!sending_) SendNext();
}

// Sends the oldest step of a chain: each final answer removes its entry and calls this again until
// nothing is pending or a failure stops it. At most one submission is under way.
void NetworkGameServicesClient::SendNext() {
    // The flag is cleared and the list moved out before the functions run, so they may call Flush
    // themselves.
    auto finish = [this] {
        sending_ = false;
        auto after = std::move(afterFlush_);
        afterFlush_.clear();
        for (auto& f : after) f();
    };
    if (!signedIn_ || !account_ || !store_.IsOpen()) return finish();
    // Asks only for this player's entries; another player's must not go out under this token.
    auto next = store_.Pending(url_, account_->player, 1);
    if (next.empty()) return finish();
    sending_ = true;
    NetworkStore::Entry entry = next.front();
    int64_t player = account_->player;
    // The same id on every try: the server applies the submission once.
    std::vector<std::pair<std::string, std::string>> headers;
    if (!entry.requestId.empty()) headers.emplace_back("Idempotency-Key", entry.requestId);
    Request(entry.method, entry.path, entry.body, true, [this, entry, player, finish](const engine::HttpResponse& r) {
        // The account can change while the request is under way. The answer is then left unused;
        // an entry still in the store goes out later with the same id, so it is not applied twice.
        if (!account_ || account_->player != player) return finish();
        auto take = [&](bool ok) {
            auto it = waiting_.find(entry.seq);
            // Nobody waits for entries from an earlier run of the game or for those FailWaiting
            // has already answered.
            if (it == waiting_.end()) return;
            auto done = std::move(it->second);
            // Erased before the call, because the completion may submit again and change the map.
            waiting_.erase(it);
            if (done) done(ok);
        };
        if (Retryable(r.status)) {
            Info(entry.path + " queued: " + Why(r));
            // Set before FailWaiting: a completion that submits again then finds the wait in force
            // and only queues.
            retryAt_ = Now() + kRetrySeconds;
            FailWaiting();
            return finish();
        }
        // A 401 refuses the token, not the submission, so the entry stays in the store.
        if (r.status == 401) {
            ForgetAccount(Why(r));
            return finish();
        }
        std::string error;
        // Stop when the entry cannot be removed: the next Pending would return it again and the
        // chain would send it without end.
        if (!store_.Remove(entry.seq, &error)) {
            engine::Log::Error("Game services: a sent submission stays queued: " + error);
            take(r.status / 100 == 2);
            return finish();
        }
        // Integer division sorts the answers: 204 gives 2 and is accepted, 404 gives 4. A refused
        // entry has been removed all the same, so it cannot block those behind it.
        if (r.status / 100 != 2) Warn(entry.path + " was refused for good and dropped: " + Why(r));
        take(r.status / 100 == 2);
        // sending_ is still set here, so a submission made by the completion above did not start a
        // second chain; this call picks it up.
        SendNext();
    }, std::move(headers));
}

// Runs every frame, so it leaves early unless an outage is on and the wait is over. The next time
// is set before sending, and with an empty queue no request is made.
void NetworkGameServicesClient::Pump() {
    if (sending_ || !signedIn_ || !offline_ || Now() < retryAt_) return;
    retryAt_ = Now() + kRetrySeconds;
    if (store_.IsOpen() && store_.Count(url_) > 0) Flush();
}

// Ends the wait at once: with retryAt_ at 0, the time checks in Submit and Pump pass.
void NetworkGameServicesClient::OnReachable() {
    if (!signedIn_) return;
    retryAt_ = 0;
    if (offline_) {
        // The next answer tells the rest (Online) once it comes.
        Flush();
        return;
    }
    Flush();
}

// Runs after the first usable answer that follows an outage. The time is fetched again because
// Request forgets the clock when an answer fails to come.
void NetworkGameServicesClient::Online() {
    retryAt_ = 0;
    if (!signedIn_) return;
    FetchTime();
    if (onOnline_) onOnline_();
    Flush();
}

// ---- reports ----

void NetworkGameServicesClient::ReportProgress(const std::string& achievementId, double percent,
                                               std::function<void(bool)> done) {
    // Percentages from 100 up become an unlock; 99.9, NaN and infinity are answered false and not
    // queued. Incremental achievements are refused here, as they go through IncrementAchievement.
    const auto* def = FindAchievement(achievementId);
    // The server keeps unlocks, not partial percentages.
    if (!def || def->incremental || !std::isfinite(percent) || percent < 100.0) {
        if (done) done(false);
        return;
    }
    // The body is "{}" and not empty, so that Request adds the JSON content type.
    Submit("/v1/achievements/" + achievementId + "/unlock", "{}", std::move(done));
}

void NetworkGameServicesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                                     std::function<void(bool)> done) {
    const auto* def = FindAchievement(achievementId);
    if (!def || !def->incremental || steps <= 0) {
        if (done) done(false);
        return;
    }
    // One submission carries at most 10000 steps: 25000 is sent as 10000.
    Submit("/v1/achievements/" + achievementId + "/increment", json{{"steps", std::min(steps, 10000)}}.dump(),
           std::move(done));
}

void NetworkGameServicesClient::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> done) {
    Score s;
    // Clamped before the cast, which would otherwise cut off the upper bits: 3000000000 becomes
    // 2147483647 and -5 becomes 0. Level and Difficulty keep Score's defaults, and the overload
    // below decides whether they will do.
    s.Value = static_cast<int32_t>(std::clamp<int64_t>(score, 0, INT32_MAX));
    s.Board = board;
    ReportScore(s, std::move(done));
}

void NetworkGameServicesClient::ReportScore(const Score& score, std::function<void(bool)> done) {
    // The server checks the value against the level: without one it cannot.
    if (!FindLeaderboard(score.Board) || score.Value < 0 || score.Level < 1 || score.Difficulty < 1 ||
        score.Difficulty > 3) {
        // Refused before it reaches the queue: the board must be in the catalogue, the value 0 or
        // more, the level 1 or more and the difficulty 1 to 3.
        Warn("the score for \"" + score.Board + "\" was not sent (level " + std::to_string(score.Level) +
             ", difficulty " + std::to_string(score.Difficulty) + ")");
        if (done) done(false);
        return;
    }
    Submit("/v1/leaderboards/" + score.Board + "/scores",
           json{{"score", score.Value}, {"level", score.Level}, {"difficulty", score.Difficulty}}.dump(), std::move(done));
}

// ---- device linking ----

void NetworkGameServicesClient::CreateLinkCode(std::function<void(bool ok, const std::string& codeOrReason)> done) {
    // Bypasses the outbox: a code is wanted now, so a failure is reported with its reason and not
    // retried later.
    if (!signedIn_ || !account_) return done(false, "SIGN IN FIRST");
    Request("POST", "/v1/link-codes", "", true, [this, done](const engine::HttpResponse& r) {
        json j = Body(r);
        if (r.status / 100 == 2 && j.contains("code") && j["code"].is_string()) return done(true, j["code"].get<std::string>());
        Warn("no link code: " + Why(r));
        if (r.status == 401) {
            ForgetAccount(Why(r));
            return done(false, "SIGN IN AGAIN");
        }
        // Retryable also covers 429, so that status is taken out first: 503 or no answer reads as
        // not reachable, 429 as try again, and 403 as no code.
        done(false, Retryable(r.status) && r.status != 429 ? kUnreachable : r.status == 429 ? "TRY AGAIN IN A MOMENT"
                                                                                              : "NO CODE CAN BE MADE");
    });
}

void NetworkGameServicesClient::ClaimLinkCode(const std::string& code,
                                              std::function<void(bool ok, const std::string& reason)> done) {
    // Typed codes are brought to one form: "ab-12 cd" becomes "AB12CD". The cast to unsigned char
    // is needed because toupper is undefined for negative values.
    std::string clean;
    for (char c : code)
        if (c != ' ' && c != '-') clean.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // The code becomes part of the request path, so only 1 to 16 letters and digits pass.
    if (clean.empty() || clean.size() > 16 ||
        !std::all_of(clean.begin(), clean.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return done(false, "CODE NOT VALID OR EXPIRED");
    // Opened before the flush, since the store is closed after a sign-out and the new account must
    // be stored at the end.
    if (!OpenStore()) return done(false, "RECORDS NOT AVAILABLE");
    // What this device still owes the old player goes first.
    Flush([this, clean, done] {
        // Sent even if the flush stopped early; what is left of the old player's queue is handled
        // below.
        Request("POST", "/v1/link-codes/" + clean + "/claim", "", false, [this, done](const engine::HttpResponse& r) {
            json j = Body(r);
            if (r.status != 200 || !j.contains("player") || !j["player"].is_number_integer() || !j.contains("token") ||
                !j["token"].is_string()) {
                Warn("the link code was not claimed: " + Why(r));
                return done(false, r.status == 404 || r.status == 400 ? "CODE NOT VALID OR EXPIRED"
                                   : r.status == 429                  ? "TRY AGAIN IN A MOMENT"
                                                                      : kUnreachable);
            }
            // Copied before account_ is replaced: the old id decides what to drop, and the old
            // name is carried over. A device without an account gets an empty name.
            std::optional<NetworkStore::Account> old = account_;
            NetworkStore::Account account{url_, j["player"].get<int64_t>(), j["token"].get<std::string>(),
                                          old ? old->name : std::string()};
            std::string error;
            // When the code leads to the same player, the queue stays; for another player the
            // leftovers cannot be sent, as the old token is being replaced.
            if (old && old->player != account.player) {
                int64_t dropped = store_.DropFor(url_, old->player, &error);
                if (dropped > 0)
                    Warn(std::to_string(dropped) + " submission(s) of player " + std::to_string(old->player) +
                         " could not be sent before the link and were dropped");
            }
            if (!store_.PutAccount(account, &error)) {
                engine::Log::Error("Game services: the linked account was not stored: " + error);
                return done(false, "RECORDS NOT AVAILABLE");
            }
            Info("this device is now player " + std::to_string(account.player));
            account_ = account;
            playerName_ = account.name;
            // The caches and waiting completions belong to the old player, so they are cleared
            // before SignedIn starts work for the new one.
            achievements_.reset();
            boards_.clear();
            FailWaiting();
            SignedIn(true);
            done(true, "");
        });
    });
}

// ---- the record's copy ----

std::string NetworkGameServicesClient::Account() const {
    // Joins server and player, for example the address followed by "#42", so equal player numbers
    // on two servers stay distinct. Empty when signed out.
    return signedIn_ && account_ ? url_ + "#" + std::to_string(account_->player) : std::string();
}

void NetworkGameServicesClient::Read(const std::string& slot,
                                     std::function<void(CloudStatus, const std::vector<uint8_t>&, int64_t)> done) {
    // The health request serves only as a delay here; whatever it brings, the result is Refused.
    if (!signedIn_ || !account_ || !ValidSlot(slot)) {
        // Completions come after the call returns, as the server's do.
        Request("GET", "/healthz", "", false, [done](const engine::HttpResponse&) { done(CloudStatus::Refused, {}, 0); });
        return;
    }
    Request("GET", "/v1/saves/" + slot, "", true, [this, done](const engine::HttpResponse& r) {
        static const std::vector<uint8_t> none;
        // The revision comes from the ETag header. It is what a later Write passes as
        // baseRevision, and 0 when the tag could not be read.
        if (r.status == 200) return done(CloudStatus::Ok, std::vector<uint8_t>(r.body.begin(), r.body.end()), Revision(r));
        if (r.status == 404) return done(CloudStatus::NotFound, none, 0);
        if (Retryable(r.status)) return done(CloudStatus::Offline, none, 0);
        Warn("the cloud copy was not read: " + Why(r));
        // The account is forgotten before done runs, so the callback sees the signed-out state.
        if (r.status == 401) ForgetAccount(Why(r));
        done(CloudStatus::Refused, none, 0);
    });
}

void NetworkGameServicesClient::Write(const std::string& slot, const std::vector<uint8_t>& bytes, int64_t baseRevision,
                                      std::function<void(CloudStatus, int64_t)> done) {
    // A baseRevision of 0 means no earlier copy is known; negative values are refused in the same
    // delayed way as in Read.
    if (!signedIn_ || !account_ || !ValidSlot(slot) || baseRevision < 0) {
        Request("GET", "/healthz", "", false, [done](const engine::HttpResponse&) { done(CloudStatus::Refused, 0); });
        return;
    }
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/octet-stream"}};
    // Names the revision this copy is based on, so the server can tell when another device has
    // written since. For 12 the header holds "12" with its quotes, the form Revision reads back.
    if (baseRevision > 0) headers.emplace_back("If-Match", "\"" + std::to_string(baseRevision) + "\"");
    Request("PUT", "/v1/saves/" + slot, std::string(bytes.begin(), bytes.end()), true,
            [this, done](const engine::HttpResponse& r) {
                json j = Body(r);
                int64_t revision = j.contains("revision") && j["revision"].is_number_integer() ? j["revision"].get<int64_t>() : 0;
                if (r.status == 200) return done(CloudStatus::Ok, revision);
                // A conflict is reported only with the server's revision, which the caller needs
                // to go on; a 409 without one ends as Refused.
                if (r.status == 409 && revision > 0) return done(CloudStatus::Conflict, revision);
                if (Retryable(r.status)) return done(CloudStatus::Offline, 0);
                Warn("the cloud copy was not written: " + Why(r));
                if (r.status == 401) ForgetAccount(Why(r));
                done(CloudStatus::Refused, 0);
            },
            std::move(headers));
}

}  // namespace Oxlumen::Gaming
