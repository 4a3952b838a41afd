/*
 * Checks a product identifier against StoreManager's catalogue rather than the class's own
 * constants, so one that is only declared as a constant is refused.
 */
#include "items/Constants.h"

#include "engine/core/Log.h"
#include "items/StoreManager.h"

namespace Oxlumen::NabberNed::GameServices {

std::string Constants::GetStoreSpecificProductId(const std::optional<std::string>& productId) {
    if (productId && StoreManager::FindProduct(*productId)) return *productId;
    engine::Log::Info("OXLUMEN-LOG - Wrong Product ID.");
    return std::string();
}

}  // namespace Oxlumen::NabberNed::GameServices
