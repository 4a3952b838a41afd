/*
 * Keeps the advert service in one function-local static, built on first use.
 */
#include "services/Advertisement.h"

#include "services/LocalAdvertService.h"

namespace Oxlumen::NabberNed::Adverts {

namespace {
std::shared_ptr<IAdvertService>& ServiceSlot() {
    static std::shared_ptr<IAdvertService> service = std::make_shared<LocalAdvertService>();
    return service;
}
}  // namespace

void Advertisement::SetService(std::shared_ptr<IAdvertService> service) {
    ServiceSlot() = service ? std::move(service) : std::make_shared<LocalAdvertService>();
}

// The reference must not be kept across SetService, which may destroy the service behind it.
IAdvertService& Advertisement::Service() { return *ServiceSlot(); }

}  // namespace Oxlumen::NabberNed::Adverts
