#pragma once
#include "engine/core/Component.h"

// Marks the content area of a window template.
class ContentOverlay : public engine::Component {};
