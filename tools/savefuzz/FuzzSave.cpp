// libFuzzer target for the save-file reader: any bytes either read as a
// record or fail with FormatError; a record read re-encodes to a stream that
// reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "progress/NrbfRecords.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<SettingsInfo> s;
    try {
        s = progress::DecodeSettings(std::span<const uint8_t>(data, size));
    } catch (const progress::nrbf::FormatError&) {
        return 0;
    }
    auto again = progress::EncodeSettings(*s);
    auto back = progress::DecodeSettings(again);
    if (progress::EncodeSettings(*back) != again) std::abort();
    return 0;
}
