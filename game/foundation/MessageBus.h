#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "foundation/Delegate.h"

class LevelInfo;

// Base of every message. A message is a plain object made by its publisher
// for one publish; handlers must not keep it.
class aMSG_Base {
public:
    virtual ~aMSG_Base() = 0;

protected:
    aMSG_Base() = default;
    aMSG_Base(const aMSG_Base&) = default;
    aMSG_Base& operator=(const aMSG_Base&) = default;
};
inline aMSG_Base::~aMSG_Base() = default;

namespace MsgBus {

// A handler of one message class, bound to its receiver and operation.
template <class TMessage>
using MessageHandler = Delegate<void(const TMessage&)>;

// Type-erased form the bus stores.
using AnyHandler = Delegate<void(const aMSG_Base&)>;

class IMessageBus {
public:
    virtual ~IMessageBus() = default;

    template <class TMessage>
    void Subscribe(MessageHandler<TMessage> handler) {
        static_assert(std::is_base_of_v<aMSG_Base, TMessage>);
        SubscribeHandler(typeid(TMessage), Erase<TMessage>(std::move(handler)));
    }
    template <class TMessage>
    void Unsubscribe(MessageHandler<TMessage> handler) {
        UnsubscribeHandler(typeid(TMessage), Erase<TMessage>(std::move(handler)));
    }
    template <class TMessage>
    void Publish(const TMessage& message) {
        PublishMessage(typeid(TMessage), message);
    }

    // Shorthands: bus.Subscribe<MSG_GameOver>(this, &LevelManager::OnGameOver).
    template <class TMessage, class O, class C>
    void Subscribe(O* receiver, void (C::*method)(const TMessage&)) {
        Subscribe<TMessage>(MessageHandler<TMessage>(receiver, method));
    }
    template <class TMessage, class O, class C>
    void Unsubscribe(O* receiver, void (C::*method)(const TMessage&)) {
        Unsubscribe<TMessage>(MessageHandler<TMessage>(receiver, method));
    }

protected:
    // A typed handler behind a common call; equality compares the originals.
    struct ErasedHandler {
        std::function<void(const aMSG_Base&)> call;
        std::function<bool(const ErasedHandler&)> equals;
        std::shared_ptr<const void> original;
    };
    virtual void SubscribeHandler(std::type_index type, ErasedHandler handler) = 0;
    virtual void UnsubscribeHandler(std::type_index type, const ErasedHandler& handler) = 0;
    virtual void PublishMessage(std::type_index type, const aMSG_Base& message) = 0;

    template <class TMessage>
    static ErasedHandler Erase(MessageHandler<TMessage> handler) {
        auto original = std::make_shared<const MessageHandler<TMessage>>(std::move(handler));
        ErasedHandler e;
        e.call = [original](const aMSG_Base& m) { (*original)(static_cast<const TMessage&>(m)); };
        e.original = original;
        e.equals = [original](const ErasedHandler& other) {
            auto* o = static_cast<const MessageHandler<TMessage>*>(other.original.get());
            return o && *o == *original;
        };
        return e;
    }
};

// The one in-process bus: handlers per message class in registration order,
// called synchronously. A class has an entry only while it has handlers.
class MessageBus : public IMessageBus {
public:
    static MessageBus& Instance();

    // Whether a message class has an entry (tests and diagnostics).
    template <class TMessage>
    bool HasEntry() const { return _Subscribers.count(typeid(TMessage)) != 0; }
    template <class TMessage>
    size_t HandlerCount() const {
        auto it = _Subscribers.find(typeid(TMessage));
        return it == _Subscribers.end() ? 0 : it->second->size();
    }
    size_t EntryCount() const { return _Subscribers.size(); }
    // Drops every handler (tests; a fresh run).
    void Clear() { _Subscribers.clear(); }

protected:
    void SubscribeHandler(std::type_index type, ErasedHandler handler) override;
    void UnsubscribeHandler(std::type_index type, const ErasedHandler& handler) override;
    void PublishMessage(std::type_index type, const aMSG_Base& message) override;

private:
    MessageBus() = default;
    // A delivery holds its own reference to the list it walks; a change made
    // meanwhile copies the list first, so the walk never sees it move.
    using HandlerList = std::vector<std::shared_ptr<const ErasedHandler>>;
    std::map<std::type_index, std::shared_ptr<HandlerList>> _Subscribers;
};

}  // namespace MsgBus

// ---- the message catalogue ----

struct MSG_FloorUpdate : aMSG_Base {
    int32_t floorAdjustment = 0;
    MSG_FloorUpdate() = default;
    explicit MSG_FloorUpdate(int32_t adjustment) : floorAdjustment(adjustment) {}
};
struct MSG_GameOver : aMSG_Base {};
struct MSG_TimerState : aMSG_Base {
    bool running = false;
    MSG_TimerState() = default;
    explicit MSG_TimerState(bool r) : running(r) {}
};
struct MSG_InventoryUpdate : aMSG_Base {};
struct MSG_ScoreUpdate : aMSG_Base {
    int32_t scoreAdjustment = 0;
    MSG_ScoreUpdate() = default;
    explicit MSG_ScoreUpdate(int32_t adjustment) : scoreAdjustment(adjustment) {}
};
struct MSG_Emp : aMSG_Base {
    bool empActive = false;
    float empLength = 0;  // seconds
    MSG_Emp() = default;
    MSG_Emp(bool active, float length) : empActive(active), empLength(length) {}
};
struct MSG_Adrenaline : aMSG_Base {
    float boostLength = 0;  // seconds
    float speedBoost = 0;   // factor
    MSG_Adrenaline() = default;
    MSG_Adrenaline(float length, float boost) : boostLength(length), speedBoost(boost) {}
};
struct MSG_BulletTime : aMSG_Base {
    float bulletTimeLength = 0;
    MSG_BulletTime() = default;
    explicit MSG_BulletTime(float length) : bulletTimeLength(length) {}
};
struct MSG_Invisibility : aMSG_Base {
    float invisibleTime = 0;
    MSG_Invisibility() = default;
    explicit MSG_Invisibility(float t) : invisibleTime(t) {}
};
struct MSG_Stunned : aMSG_Base {
    float stunLength = 0;
    MSG_Stunned() = default;
    explicit MSG_Stunned(float length) : stunLength(length) {}
};
struct MSG_Slowed : aMSG_Base {
    bool isSlowed = false;
    MSG_Slowed() = default;
    explicit MSG_Slowed(bool slowed) : isSlowed(slowed) {}
};
struct MSG_Scared : aMSG_Base {
    float scaredLength = 0;
    MSG_Scared() = default;
    explicit MSG_Scared(float length) : scaredLength(length) {}
};
struct MSG_Poisoned : aMSG_Base {
    float poisonLength = 0;
    MSG_Poisoned() = default;
    explicit MSG_Poisoned(float length) : poisonLength(length) {}
};
struct MSG_ItemPurchaseProceed : aMSG_Base {};
struct MSG_ItemPurchaseCancel : aMSG_Base {};
struct MSG_ItemPurchase : aMSG_Base {};
struct MSG_RewardAccepted : aMSG_Base {};

// Declared by the game, never published.
struct MSG_IncreaseAudioSpeed : aMSG_Base {
    float increaseRate = 0;
    MSG_IncreaseAudioSpeed() = default;
    explicit MSG_IncreaseAudioSpeed(float rate) : increaseRate(rate) {}
};
struct MSG_Scalded : aMSG_Base {
    float scaldLength = 0;
    MSG_Scalded() = default;
    explicit MSG_Scalded(float length) : scaldLength(length) {}
};
struct MSG_StartLevel : aMSG_Base {
    LevelInfo* levelInfo = nullptr;
    MSG_StartLevel() = default;
    explicit MSG_StartLevel(LevelInfo* info) : levelInfo(info) {}
};
struct MSG_FailLevel : aMSG_Base {};
struct MSG_FinishLevel : aMSG_Base {};
struct MSG_TimerUp : aMSG_Base {};
struct MSG_PlayGame : aMSG_Base {};
struct MSG_LevelBackgroundMusic : aMSG_Base {};
