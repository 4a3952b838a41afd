/*
 * Checks how the message bus registers, finds, calls and removes handlers, and the default fields
 * of some messages. Handlers are listed per message class, and a subscription is identified by its
 * receiver together with its operation. Receivers append to a common call list, so one comparison
 * shows both who was called and in what order. The bus is a single shared instance, which the
 * fixture empties before and after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/MessageBus.h"

using MsgBus::MessageBus;
using MsgBus::MessageHandler;

namespace {

// Points at the running test's list. It is null outside SetUp and TearDown, so receivers may be
// called only while a test runs.
std::vector<std::string>* gCalls = nullptr;

struct Receiver {
    std::string name;
    void OnGameOver(const MSG_GameOver&) { gCalls->push_back(name + ":GameOver"); }
    void OnOtherGameOver(const MSG_GameOver&) { gCalls->push_back(name + ":Other"); }
    void OnFloor(const MSG_FloorUpdate& m) { gCalls->push_back(name + ":Floor" + std::to_string(m.floorAdjustment)); }
    void Throw(const MSG_GameOver&) { throw std::runtime_error("handler failed"); }
};

class MessageBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Handlers hold plain pointers to receivers local to a test, so leftovers in the shared
        // bus would dangle.
        MessageBus::Instance().Clear();
        gCalls = &calls;
    }
    void TearDown() override {
        MessageBus::Instance().Clear();
        gCalls = nullptr;
    }
    MessageBus& bus = MessageBus::Instance();
    std::vector<std::string> calls;
};

TEST_F(MessageBusTest, PublishingWithoutSubscribersCreatesNoEntry) {
    bus.Publish(MSG_GameOver{});
    // Publishing looks the class up without adding it; otherwise the entry count would grow to 1.
    EXPECT_FALSE(bus.HasEntry<MSG_GameOver>());
    EXPECT_EQ(bus.EntryCount(), 0u);
}

TEST_F(MessageBusTest, HandlersRunInRegistrationOrderWithTheMessage) {
    Receiver a{"a"}, b{"b"}, c{"c"};
    // b is registered before a, so the expected order cannot be mistaken for sorting by name.
    bus.Subscribe<MSG_GameOver>(&b, &Receiver::OnGameOver);
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Subscribe<MSG_FloorUpdate>(&c, &Receiver::OnFloor);
    bus.Publish(MSG_GameOver{});
    bus.Publish(MSG_FloorUpdate{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"b:GameOver", "a:GameOver", "c:Floor1"}));
}

TEST_F(MessageBusTest, NewlyBuiltHandlerForSameReceiverAndOperationUnsubscribes) {
    Receiver a{"a"}, b{"b"};
    bus.Subscribe(MessageHandler<MSG_GameOver>(&a, &Receiver::OnGameOver));
    bus.Subscribe(MessageHandler<MSG_GameOver>(&b, &Receiver::OnGameOver));
    // Another receiver or another operation is a different handler.
    bus.Unsubscribe(MessageHandler<MSG_GameOver>(&a, &Receiver::OnOtherGameOver));
    // The same receiver with another operation matched nothing, so both handlers are still there.
    EXPECT_EQ(bus.HandlerCount<MSG_GameOver>(), 2u);
    bus.Unsubscribe(MessageHandler<MSG_GameOver>(&a, &Receiver::OnGameOver));
    EXPECT_EQ(bus.HandlerCount<MSG_GameOver>(), 1u);
    bus.Publish(MSG_GameOver{});
    EXPECT_EQ(calls, (std::vector<std::string>{"b:GameOver"}));
}

TEST_F(MessageBusTest, DoubleSubscriptionIsCalledTwiceAndNeedsTwoUnsubscribes) {
    Receiver a{"a"};
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Publish(MSG_GameOver{});
    EXPECT_EQ(calls.size(), 2u);
    // One removal takes away one of the two equal handlers. The entry stays while a handler is
    // left and disappears with the last.
    bus.Unsubscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    EXPECT_TRUE(bus.HasEntry<MSG_GameOver>());
    bus.Unsubscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    EXPECT_FALSE(bus.HasEntry<MSG_GameOver>());
    // A later subscribe starts a new list.
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    EXPECT_EQ(bus.HandlerCount<MSG_GameOver>(), 1u);
}

TEST_F(MessageBusTest, UnsubscribingUnknownHandlersChangesNothing) {
    Receiver a{"a"}, b{"b"};
    // Removing from a class that has no entry must not create one either.
    bus.Unsubscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);  // class without entry
    EXPECT_EQ(bus.EntryCount(), 0u);
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Unsubscribe<MSG_GameOver>(&b, &Receiver::OnGameOver);  // not registered
    EXPECT_EQ(bus.HandlerCount<MSG_GameOver>(), 1u);
}

TEST_F(MessageBusTest, DerivedReceiverUnsubscribesWithABaseOperation) {
    struct Derived : Receiver {};
    Derived d;
    d.name = "d";
    bus.Subscribe<MSG_GameOver>(&d, &Receiver::OnGameOver);
    // Subscribed through a Derived pointer but removed through a Receiver pointer. Both refer to
    // the same object, so the two handlers must compare equal.
    bus.Unsubscribe<MSG_GameOver>(static_cast<Receiver*>(&d), &Receiver::OnGameOver);
    EXPECT_FALSE(bus.HasEntry<MSG_GameOver>());
}

TEST_F(MessageBusTest, KeyIsTheNamedClassNotTheBase) {
    Receiver a{"a"};
    int baseCalls = 0;
    MessageHandler<aMSG_Base> onBase([&](const aMSG_Base&) { ++baseCalls; });
    bus.Subscribe<aMSG_Base>(onBase);
    // Delivery goes by the class named in the publish, here MSG_GameOver; handlers of its base
    // class are not looked up.
    bus.Publish(MSG_GameOver{});
    EXPECT_EQ(baseCalls, 0);
    bus.Unsubscribe<aMSG_Base>(onBase);  // a copy of a lambda handler equals it
    EXPECT_FALSE(bus.HasEntry<aMSG_Base>());
}

TEST_F(MessageBusTest, ExceptionStopsTheWalkAndReachesThePublisher) {
    Receiver a{"a"}, b{"b"};
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::Throw);
    bus.Subscribe<MSG_GameOver>(&b, &Receiver::OnGameOver);
    // The handlers run in the order a, Throw, b. The exception leaves Publish at the second, so b
    // is never called and the list holds just a's entry.
    EXPECT_THROW(bus.Publish(MSG_GameOver{}), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:GameOver"}));
}

TEST_F(MessageBusTest, ChangesDuringDeliveryTakeEffectFromTheNextPublish) {
    // Against the rules, but it must not break the walk in progress.
    Receiver a{"a"}, b{"b"};
    struct Remover {
        MessageBus* bus;
        Receiver* victim;
        void On(const MSG_GameOver&) {
            // Removes a handler whose turn has not come yet, then the one that is running: the two
            // cases most likely to upset a walk over the list.
            bus->Unsubscribe<MSG_GameOver>(victim, &Receiver::OnGameOver);
            bus->Unsubscribe<MSG_GameOver>(this, &Remover::On);
        }
    } remover{&bus, &b};
    bus.Subscribe<MSG_GameOver>(&remover, &Remover::On);
    bus.Subscribe<MSG_GameOver>(&a, &Receiver::OnGameOver);
    bus.Subscribe<MSG_GameOver>(&b, &Receiver::OnGameOver);
    bus.Publish(MSG_GameOver{});
    // b is still called although it was removed before its turn, so the walk keeps to the handlers
    // present when Publish began.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:GameOver", "b:GameOver"}));
    calls.clear();
    bus.Publish(MSG_GameOver{});
    // The second publish sees both removals, which leaves a alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:GameOver"}));
}

TEST(MessageCatalogueTest, FieldsAndDefaults) {
    MSG_Emp emp(true, 4.5f);
    EXPECT_TRUE(emp.empActive);
    EXPECT_FLOAT_EQ(emp.empLength, 4.5f);
    // Empty braces must give defined defaults: zero for the number and, below, null for the
    // pointer.
    EXPECT_EQ(MSG_FloorUpdate{}.floorAdjustment, 0);
    EXPECT_EQ(MSG_StartLevel{}.levelInfo, nullptr);
    MSG_Adrenaline adr(3, 1.5f);
    EXPECT_FLOAT_EQ(adr.speedBoost, 1.5f);
    // Checked while compiling: the base cannot be created on its own, and a break here stops the
    // build instead of failing at run time.
    static_assert(std::is_abstract_v<aMSG_Base>);
    static_assert(std::is_base_of_v<aMSG_Base, MSG_LevelBackgroundMusic>);
}

}  // namespace
