/*
 * Keeps pictures in one list guarded by a mutex and hands out list positions as handles.
 */
#include "engine/render/Texture.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {
// A deque keeps references stable while new pictures are added.
std::deque<TextureStore::Image>& Images() {
    static std::deque<TextureStore::Image> images;
    return images;
}
std::mutex g_mutex;
}  // namespace

int TextureStore::Add(Image image) {
    std::lock_guard lock(g_mutex);
    Images().push_back(std::move(image));
    return static_cast<int>(Images().size()) - 1;
}

const TextureStore::Image* TextureStore::Get(int handle) {
    std::lock_guard lock(g_mutex);
    // Covers a sprite's default texture of -1. The returned pointer outlives the lock because
    // pictures are only ever appended.
    if (handle < 0 || handle >= static_cast<int>(Images().size())) return nullptr;
    return &Images()[handle];
}

int TextureStore::count() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(Images().size());
}

}  // namespace engine
