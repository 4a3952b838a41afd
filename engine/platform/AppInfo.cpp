/*
 * Keeps the one process-wide identity in a function-local static, built with its defaults on first
 * use.
 */
#include "engine/platform/AppInfo.h"

namespace engine {
namespace {
AppIdentity& Current() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void AppInfo::SetIdentity(AppIdentity identity) { Current() = std::move(identity); }
const AppIdentity& AppInfo::Identity() { return Current(); }

}  // namespace engine
