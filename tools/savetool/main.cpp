// savetool: look into, check and repair a save file.
//   savetool dump FILE          the record as JSON on standard output (at most 16 times
//                               the file's size, plus a megabyte)
//   savetool write IN.json OUT  a save file from JSON (as dump prints it)
//   savetool check FILE         exit 0 when the file reads, 1 with the reason otherwise
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "SaveJson.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "progress/NrbfRecords.h"
#include "progress/SaveFile.h"
#include "progress/SettingsInfo.h"
#include "progress/SettingsInfoCodec.h"

namespace {

int Usage() {
    std::cerr << "usage: savetool dump FILE | savetool write IN.json OUT.dat | savetool check FILE\n";
    return 2;
}

std::shared_ptr<SettingsInfo> Read(const std::string& path) {
    std::string error;
    auto s = progress::ReadSettingsFile(path, &error);
    if (!s) std::cerr << error << "\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "dump" && argc == 3) {
        auto s = Read(argv[2]);
        if (!s) return 1;
        // A save prints as a few times its size; a list that names one stored
        // entry over and over would print without end.
        std::error_code ec;
        uintmax_t bytes = std::filesystem::file_size(argv[2], ec);
        size_t limit = (ec ? progress::kMaxSaveFileBytes : static_cast<size_t>(bytes)) * 16 + (1u << 20);
        std::string error;
        if (!savetool::WriteJson(*s, std::cout, limit, &error)) {
            std::cerr << argv[2] << ": " << (error.empty() ? "standard output cannot be written" : error) << "\n";
            return 1;
        }
        return 0;
    }
    if (cmd == "check" && argc == 3) {
        auto s = Read(argv[2]);
        if (!s) return 1;
        std::cout << argv[2] << ": readable, version " << s->settingsVersion << ", " << s->easyScores.size() << "/"
                  << s->normalScores.size() << "/" << s->hardScores.size() << " scores, " << s->achievements.size()
                  << " achievements\n";
        return 0;
    }
    if (cmd == "write" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << argv[2] << ": cannot be opened\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::shared_ptr<SettingsInfo> s;
        try {
            s = savetool::FromJson(text.str());
        } catch (const std::exception& e) {
            std::cerr << argv[2] << ": " << e.what() << "\n";
            return 1;
        }
        // Nothing the game or this tool would refuse to read is written.
        auto bytes = progress::EncodeSettings(*s);
        try {
            if (bytes.size() > progress::kMaxSaveFileBytes)
                throw progress::nrbf::FormatError(std::to_string(bytes.size()) + " bytes, too large for a save file");
            progress::DecodeSettings(bytes);
        } catch (const progress::nrbf::FormatError& e) {
            std::cerr << argv[2] << ": the record would not read back: " << e.what() << "\n";
            return 1;
        }
        std::string error;
        if (!engine::Storage::WriteAtomic(argv[3], bytes, &error)) {
            std::cerr << error << "\n";
            return 1;
        }
        return 0;
    }
    return Usage();
}
