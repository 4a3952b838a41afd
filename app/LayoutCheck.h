#pragma once
#include "Options.h"

// nabber --check-layout WxH [WxH...]: every scene and every window template
// at each size, headless; exit 1 naming the scene, the element and the size
// of every fault (engine/ui/LayoutCheck.h says which).
int RunLayoutCheck(const Options& options);
