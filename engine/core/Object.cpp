/*
 * Numbers objects from 1; destruction clears the flag weak handles read.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<Life>()), id_(g_nextId++) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
