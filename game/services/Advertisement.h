#pragma once
#include <memory>

#include "services/IAdvertService.h"

namespace Oxlumen::NabberNed::Adverts {

// Where the failure scene finds the advert service (by default the local one).
class Advertisement {
public:
    static void SetService(std::shared_ptr<IAdvertService> service);  // null: a new local one
    static IAdvertService& Service();
};

}  // namespace Oxlumen::NabberNed::Adverts
