#pragma once
#include "engine/core/Component.h"

// Marks the store scene; the shop itself is its StoreProductManager.
class StoreSceneManager : public engine::Component {};
