// The coin shop on the real screens: the fifteen products, the prompt and its
// answers, the windows for success and for too few coins, and the save after
// every purchase.
#include "game/ui/MenuFixture.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "items/Constants.h"
#include "items/InventoryInfo.h"
#include "items/StoreManager.h"
#include "items/StoreProductManager.h"
#include "services/AnalyticsManager.h"

using engine::GameObject;

namespace {

// Fixes the order shared by Stock() and Case::credited: index 0 is InvisPotion, 1
// AdrenalinePotion, 2 Clock, 3 EMP. Reordering it means renumbering the credited column of the
// price table.
constexpr CollectibleTypes kKinds[] = {CollectibleTypes::InvisPotion, CollectibleTypes::AdrenalinePotion,
                                       CollectibleTypes::Clock, CollectibleTypes::EMP};

// Reads the settings file afresh, so a test can compare what was saved with what settings() holds
// in memory. It returns null when the file cannot be read, so check the pointer first.
std::shared_ptr<SettingsInfo> StoredRecord() {
    std::vector<uint8_t> bytes;
    if (!engine::Storage::ReadAll(Globals::SettingsFilePath, bytes)) return nullptr;
    return SettingsInfo::FromByteArray(bytes);
}

class ShopTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Oxlumen::NabberNed::Analytics::AnalyticsManager::SetService(nullptr);
    }
    // The analytics events written so far: name and product.
    std::vector<std::pair<std::string, std::string>> Events() {
        // With no events file the stream fails to open, the loop never runs and the list is empty.
        // Otherwise each line is a JSON document of its own, and a malformed line makes parse
        // throw, which fails the test.
        std::ifstream in(dataDir() + "/analytics.jsonl");
        std::vector<std::pair<std::string, std::string>> out;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            out.emplace_back(j["event"], j["parameters"].value("ProductID", ""));
        }
        return out;
    }
    // The scene needs a booted game, and the frame after the load lets its objects run before a
    // test presses anything. ASSERT_TRUE returns from the enclosing function, so this helper has
    // to stay void.
    void OpenStoreScene() {
        Boot();
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("StoreScene"));
        Frame({});
    }
    // Looked up on each call rather than kept, since the object belongs to the loaded scene. Call
    // it only while a scene with a "Store" object is open.
    StoreProductManager* shop() { return GameObject::Find("Store")->GetComponent<StoreProductManager>(); }
    std::string CoinText() { return GameObject::Find("Canvas/CoinsAvailable")->GetComponent<engine::Text>()->text; }
    // The buy button of a product in the store scene's grid.
    std::string BuyButton(const std::string& kind, int quantity) {
        // The path must match the object names in the scene: ("Emp", 9) gives
        // "Canvas/Products/Emp/Buy9".
        return "Canvas/Products/" + kind + "/Buy" + std::to_string(quantity);
    }
    // Takes the button's path below the prompt's panel, such as "Content/Proceed" or "Close", so
    // the prompt must already be open. The extra frame lets the answer take effect before the test
    // looks at windows and coins.
    void Answer(const char* button) {
        Press(std::string("WindowCanvas/PurchaseItemWindow-1/Panel/") + button);
        Frame({});
    }
    std::array<int32_t, 4> Stock() {
        std::array<int32_t, 4> out{};
        // Two different indices: i is the place in kKinds, while the inventory is indexed by the
        // enum's own value.
        for (size_t i = 0; i < 4; ++i) out[i] = settings().inventory[static_cast<int>(kKinds[i])].available;
        return out;
    }
};

// Each product at exactly its price: it is bought, credits its kind (or all
// four), leaves 0 coins, and the stored record says the same.
TEST_F(ShopTest, EveryProductAtExactlyItsPriceCreditsItsItemsAndIsSaved) {
    struct Case {
        const char* kind;  // the grid column
        int quantity;
        // Written out in full because the identifiers follow no single pattern: three time
        // machines are "3TimeMachinePotions", but nine are "9TimeMachines".
        const char* id;
        int price;
        int credited;  // index in kKinds, -1 for all four
    };
    const Case cases[] = {
        {"Invisibility", 3, "com.oxlumen.3InvisibilityPotions", 9, 0},
        {"Invisibility", 9, "com.oxlumen.9InvisibilityPotions", 24, 0},
        {"Invisibility", 18, "com.oxlumen.18InvisibilityPotions", 44, 0},
        {"Adrenaline", 3, "com.oxlumen.3AdrenalinePotions", 12, 1},
        {"Adrenaline", 9, "com.oxlumen.9AdrenalinePotions", 32, 1},
        {"Adrenaline", 18, "com.oxlumen.18AdrenalinePotions", 58, 1},
        {"TimeMachine", 3, "com.oxlumen.3TimeMachinePotions", 19, 2},
        {"TimeMachine", 9, "com.oxlumen.9TimeMachines", 49, 2},
        {"TimeMachine", 18, "com.oxlumen.18TimeMachines", 88, 2},
        {"Emp", 3, "com.oxlumen.3EMPBombs", 21, 3},
        {"Emp", 9, "com.oxlumen.9EMPBombs", 56, 3},
        {"Emp", 18, "com.oxlumen.18EMPBombs", 102, 3},
        {"Bundle", 3, "com.oxlumen.3Bundles", 54, -1},
        {"Bundle", 9, "com.oxlumen.9Bundles", 143, -1},
        {"Bundle", 18, "com.oxlumen.18Bundles", 273, -1},
    };
    OpenStoreScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Exactly the price is the edge case: the purchase must still go through, and any wrong
        // charge would leave a balance other than 0.
        settings().coinBalance = c.price;
        // The stock is not reset between cases, so each one is judged by its increase. By the
        // first bundle every kind has gained 3 + 9 + 18 = 30, and the bundle takes each to 33.
        const auto before = Stock();
        log.Clear();
        Press(BuyButton(c.kind, c.quantity));
        Frame({});
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"PurchaseItemWindow-1"});
        // The cart carries the product from the buy button to the answer; it must be filled while
        // the prompt is open and empty again after Proceed.
        EXPECT_EQ(StoreManager::productIdInCart, std::optional<std::string>(c.id));
        Answer("Content/Proceed");
        EXPECT_EQ(settings().coinBalance, 0);
        const auto after = Stock();
        // A bundle (credited -1) adds its quantity to all four kinds, so 9 bundles add 9 to each.
        // Any other product adds to its own kind, and the other three must not move.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], before[i] + (c.credited == -1 || c.credited == i ? c.quantity : 0)) << i;
        EXPECT_EQ(LiveWindows(), std::vector<std::string>{"PurchaseSuccessfulWindow-1"});
        EXPECT_FALSE(StoreManager::productIdInCart.has_value());
        EXPECT_EQ(CoinText(), "0");
        EXPECT_TRUE(log.Contains(std::string("ProcessPurchase: PASS. Product: '") + c.id + "'"));
        // On disk at once: a game killed now keeps the purchase.
        auto stored = StoredRecord();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->coinBalance, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(stored->inventory[static_cast<int>(kKinds[i])].available, after[i]);
        // Closes the success window, as the next case expects the prompt to be the one live
        // window.
        WindowManager::CloseAllWindows();
        Frame({});
    }
}

TEST_F(ShopTest, OneCoinShortOpensTheNoticeAndChangesNothing) {
    OpenStoreScene();
    // Three bundles cost 54, so 53 is the highest balance that must be refused.
    settings().coinBalance = 53;
    Press(BuyButton("Bundle", 3));
    Frame({});
    Answer("Content/Proceed");
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"NotEnoughCoinsWindow-1"});
    EXPECT_EQ(settings().coinBalance, 53);
    EXPECT_EQ(Stock(), (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(StoreManager::productIdInCart.has_value());
    EXPECT_TRUE(log.Contains("ProcessPurchase: NOT ENOUGH COINS. Product: 'com.oxlumen.3Bundles'"));
    auto stored = StoredRecord();
    ASSERT_TRUE(stored);
    // The 53 coins were set in memory only. A save during the refusal would have put 53 on disk,
    // so the 0 shows that none took place.
    EXPECT_EQ(stored->coinBalance, 0) << "nothing was saved for a refused purchase";
    EXPECT_EQ(Events(), (std::vector<std::pair<std::string, std::string>>{{"NotEnoughBalance", "com.oxlumen.3Bundles"}}));
}

// A purchase whose save fails is not called successful: the shop says it is
// not saved, and the next purchase, on a disk that works again, saves both.
TEST_F(ShopTest, APurchaseThatCannotBeSavedSaysSoAndTheNextSaveKeepsIt) {
    // The fault is set through a static function and would outlive this test. The destructor
    // clears it on every way out, including the early return of a failed ASSERT.
    struct FaultGuard {
        ~FaultGuard() { engine::Storage::SetWriteFault(nullptr); }
    } guard;
    OpenStoreScene();
    settings().coinBalance = 100;
    const std::string target = Globals::SettingsFilePath;
    // Only the settings file fails, with the read-only error; returning 0 lets writes to other
    // paths go ahead. The notice is expected to show that error's system text.
    engine::Storage::SetWriteFault([&](const std::string& path) { return path == target ? EROFS : 0; });
    Press(BuyButton("Invisibility", 3));
    Frame({});
    Answer("Content/Proceed");
    Frame({});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"SaveNoticeWindow-1"}) << "no success, and one notice only";
    auto text = [](const std::string& path) {
        return GameObject::Find("WindowCanvas/SaveNoticeWindow-1/Panel/" + path)->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(text("Title"), "PURCHASE NOT SAVED");
    EXPECT_NE(text("Content/Body").find("Read-only file system"), std::string::npos) << text("Content/Body");
    // 100 - 9 = 91 in memory, while the record on disk still has its old balance of 0.
    EXPECT_EQ(settings().coinBalance, 91) << "the purchase stands in memory";
    EXPECT_EQ(StoredRecord()->coinBalance, 0);
    WindowManager::CloseAllWindows();
    Frame({});

    engine::Storage::SetWriteFault(nullptr);
    Press(BuyButton("Adrenaline", 3));
    Frame({});
    Answer("Content/Proceed");
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"PurchaseSuccessfulWindow-1"});
    auto stored = StoredRecord();
    // 100 - 9 - 12 = 79: the second save writes the whole record, so it also carries the first
    // purchase, whose own save failed.
    EXPECT_EQ(stored->coinBalance, 100 - 9 - 12);
    EXPECT_EQ(stored->inventory[static_cast<int>(CollectibleTypes::InvisPotion)].available, 3);
    EXPECT_EQ(stored->inventory[static_cast<int>(CollectibleTypes::AdrenalinePotion)].available, 3);
}

TEST_F(ShopTest, CancellingThePromptClearsTheCartWithTheUnpauseSound) {
    OpenStoreScene();
    // Far more than the 56 coins asked, so an unchanged balance can only come from the cancelled
    // prompt, not from a lack of coins.
    settings().coinBalance = 500;
    for (const char* answer : {"Content/Cancel", "Close"}) {
        SCOPED_TRACE(answer);
        Press(BuyButton("Emp", 9));
        Frame({});
        ASSERT_EQ(LiveWindows(), std::vector<std::string>{"PurchaseItemWindow-1"});
        EXPECT_EQ(GameObject::Find("WindowCanvas/PurchaseItemWindow-1/Panel/Content/Price")->GetComponent<engine::Text>()->text,
                  "9 EMP DEVICES FOR 56 COINS");
        // Silences whatever is still playing, such as the sound of the previous round, so that the
        // count of one below belongs to this answer.
        GameManager::soundManager->audioSource->Stop();
        Answer(answer);
        EXPECT_TRUE(LiveWindows().empty());
        EXPECT_FALSE(StoreManager::productIdInCart.has_value());
        EXPECT_EQ(Sounding("Unpause"), 1);
        EXPECT_EQ(settings().coinBalance, 500);
        EXPECT_EQ(Stock(), (std::array<int32_t, 4>{0, 0, 0, 0}));
    }
}

TEST_F(ShopTest, EscapeOnThePromptCallsThePurchaseOff) {
    OpenStoreScene();
    settings().coinBalance = 500;
    Press(BuyButton("Adrenaline", 18));
    Frame({});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"PurchaseItemWindow-1"});
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(LiveWindows().empty());
    EXPECT_FALSE(StoreManager::productIdInCart.has_value());
    EXPECT_EQ(settings().coinBalance, 500);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "StoreScene") << "Escape closed the prompt, not the scene";
}

TEST_F(ShopTest, AnIdentifierOutsideTheCatalogueOpensNothing) {
    OpenStoreScene();
    settings().coinBalance = 500;
    // Near misses of a real identifier: wrong case, a trailing space, a missing prefix. The lookup
    // has to match exactly.
    for (const char* id : {"com.oxlumen.3bundles", "", "com.oxlumen.3Bundles ", "3Bundles"}) {
        SCOPED_TRACE(id);
        log.Clear();
        // Called directly, because the shop's buttons name only catalogue products and could not
        // send these.
        shop()->BuyProduct(id);
        Frame({});
        EXPECT_TRUE(LiveWindows().empty());
        // A rejected identifier leaves the cart set rather than without a value. RequirePrompt()
        // must therefore refuse both states, which is why it is tried before and after the reset
        // below.
        EXPECT_EQ(StoreManager::productIdInCart, std::optional<std::string>(""));
        int wrong = 0;
        for (auto& line : GameLines()) wrong += line == "OXLUMEN-LOG - Wrong Product ID.";
        // Each attempt logs the line twice. Clearing the log at the top of the loop keeps the
        // count per identifier.
        EXPECT_EQ(wrong, 2);
        EXPECT_EQ(settings().coinBalance, 500);
    }
    EXPECT_FALSE(StoreManager::RequirePrompt());
    StoreManager::productIdInCart.reset();
    EXPECT_FALSE(StoreManager::RequirePrompt());
}

// Both shops show every product once, each button naming a catalogue
// product with its true price and quantity.
TEST_F(ShopTest, TheStoreWindowAndTheStoreSceneOfferTheWholeCatalogueAtItsPrices) {
    Boot();
    GameManager::ConnectToGameServices(false);
    settings().set_optedInGameServicesCloud(true);
    Press("Canvas/Store");
    Frame({});
    ASSERT_EQ(LiveWindows(), std::vector<std::string>{"StoreWindow-1"});
    // Takes the root to search, so the same check serves the store window and the store scene.
    auto check = [](GameObject* root) {
        std::set<std::string> seen;
        for (auto* button : root->GetComponentsInChildren<engine::Button>()) {
            // Skips buttons that do something else, such as closing the window. The test for an
            // empty list must come first, since onClick[0] needs an entry.
            if (button->onClick.empty() || button->onClick[0].action != "BuyProduct") continue;
            const std::string id = button->onClick[0].arg.asString();
            const StoreProduct* p = StoreManager::FindProduct(id);
            ASSERT_NE(p, nullptr) << id;
            EXPECT_TRUE(seen.insert(id).second) << id;
            GameObject* go = button->gameObject();
            EXPECT_EQ(go->transform()->Find("Price")->gameObject()->GetComponent<engine::Text>()->text,
                      std::to_string(p->price)) << id;
            // GCC 12 reports memcpy overlap inside std::string when text is put before
            // a string ("x" + s): a false report of its -Wrestrict, a fault of GCC 12.
            NABBER_GCC_IGNORE_BEGIN("-Wrestrict")
            EXPECT_EQ(go->transform()->Find("Quantity")->gameObject()->GetComponent<engine::Text>()->text,
                      "x" + std::to_string(p->quantity)) << id;
            NABBER_GCC_IGNORE_END
        }
        // No identifier was seen twice and each is in the catalogue, so equal sizes mean that the
        // whole catalogue is on offer.
        EXPECT_EQ(seen.size(), StoreManager::Products().size());
    };
    check(GameObject::Find("WindowCanvas/StoreWindow-1"));
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("StoreScene"));
    Frame({});
    check(GameObject::Find("Canvas"));
}

// The store window bought from, then a look at the balance it shows.
TEST_F(ShopTest, TheStoreWindowBuysAndShowsTheNewBalance) {
    Boot();
    GameManager::ConnectToGameServices(false);
    settings().set_optedInGameServicesCloud(true);
    settings().coinBalance = 30;
    Press("Canvas/Store");
    Frame({});
    // Finds the text anew on each call, so the second reading shows the balance after the
    // purchase. This is the window's own label, not the scene's that CoinText() reads.
    auto coins = [] {
        return GameObject::Find("WindowCanvas/StoreWindow-1/Panel/Content/CoinsAvailable")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(coins(), "30");
    Press("WindowCanvas/StoreWindow-1/Panel/Content/Products/TimeMachine/Buy3");
    Frame({});
    Answer("Content/Proceed");
    // Three time machines cost 19, and 30 - 19 = 11. They are stocked under the Clock kind.
    EXPECT_EQ(coins(), "11");
    EXPECT_EQ(settings().inventory[static_cast<int>(CollectibleTypes::Clock)].available, 3);
    // The store window stays open beneath the success window, and the list gives them in that
    // order.
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"StoreWindow-1", "PurchaseSuccessfulWindow-1"}));
    // Must hold before Events()[0] is read, and shows that one purchase writes a single event.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].first, "SuccessPurchase");
    EXPECT_FALSE(Events()[0].second.empty());
}

}  // namespace
