#pragma once
#include <optional>
#include <string>

namespace Oxlumen::NabberNed::GameServices {

// The coin shop's product identifiers, as every store screen names them.
class Constants {
public:
    static constexpr const char* InvisibilityPotions3 = "com.oxlumen.3InvisibilityPotions";
    static constexpr const char* InvisibilityPotions9 = "com.oxlumen.9InvisibilityPotions";
    static constexpr const char* InvisibilityPotions18 = "com.oxlumen.18InvisibilityPotions";
    static constexpr const char* AdrenalinePotions3 = "com.oxlumen.3AdrenalinePotions";
    static constexpr const char* AdrenalinePotions9 = "com.oxlumen.9AdrenalinePotions";
    static constexpr const char* AdrenalinePotions18 = "com.oxlumen.18AdrenalinePotions";
    static constexpr const char* TimeMachines3 = "com.oxlumen.3TimeMachinePotions";
    static constexpr const char* TimeMachines9 = "com.oxlumen.9TimeMachines";
    static constexpr const char* TimeMachines18 = "com.oxlumen.18TimeMachines";
    static constexpr const char* EmpBombs3 = "com.oxlumen.3EMPBombs";
    static constexpr const char* EmpBombs9 = "com.oxlumen.9EMPBombs";
    static constexpr const char* EmpBombs18 = "com.oxlumen.18EMPBombs";
    static constexpr const char* Bundles3 = "com.oxlumen.3Bundles";
    static constexpr const char* Bundles9 = "com.oxlumen.9Bundles";
    static constexpr const char* Bundles18 = "com.oxlumen.18Bundles";

    // A catalogue identifier unchanged (exact, case-sensitive); anything else,
    // absent included, gives "" and the line "OXLUMEN-LOG - Wrong Product ID.".
    static std::string GetStoreSpecificProductId(const std::optional<std::string>& productId);
};

}  // namespace Oxlumen::NabberNed::GameServices
