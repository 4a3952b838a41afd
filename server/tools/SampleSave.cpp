/*
 * Builds the bytes of a save by encoding a fresh settings record with the given coin balance,
 * after a one-time setup of the process.
 */
#include "SampleSave.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"

std::string SampleSave(int coins) {
    static const bool once = [] {
        // Static, since the exit handler still reads it after this lambda has returned; mkdtemp
        // writes the real name into it.
        static char dir[] = "/tmp/nabber-server-data.XXXXXX";
        if (mkdtemp(dir)) {
            engine::Storage::SetDataFolder(dir);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            });
        }
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)once;
    SettingsInfo s;
    s.coinBalance = coins;
    auto b = progress::EncodeSettings(s);
    return std::string(b.begin(), b.end());
}
