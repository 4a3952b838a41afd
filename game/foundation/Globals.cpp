/*
 * Picks the advert identifier; every platform except "IPhonePlayer" gets the Android one.
 */
#include "foundation/Globals.h"

#include "engine/platform/AppInfo.h"

std::string Globals::AdsGameId() {
    return engine::AppInfo::Platform() == "IPhonePlayer" ? AdsAppleGameId : AdsAndroidGameId;
}
