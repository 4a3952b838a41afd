#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

namespace Oxlumen::Gaming {

// Statuses and options of the service's saved games (its published values).
enum class SavedGameRequestStatus : int { Success = 1, TimeoutError = -1, InternalError = -2,
                                          AuthenticationError = -3, BadInputError = -4 };
enum class SelectUIStatus : int { SavedGameSelected = 1, UserClosedUI = 2, InternalError = -1,
                                  TimeoutError = -2, AuthenticationError = -3, BadInputError = -4 };
enum class DataSource : int { ReadCacheOrNetwork = 1, ReadNetworkOnly = 2 };
enum class ConflictResolutionStrategy : int { UseLongestPlaytime = 1, UseOriginal = 2, UseUnmerged = 3 };

std::string SavedGameRequestStatusName(SavedGameRequestStatus status);

// The service's description of one saved game; a handle to it is what the
// open and commit operations hand back.
struct SavedGameMetadata {
    std::string Filename;
    std::string Description;
    engine::TimeSpan TotalTimePlayed;
    engine::DateTime LastModifiedTimestamp;
    bool IsOpen = false;
};
using SavedGameHandle = std::shared_ptr<const SavedGameMetadata>;

// What a commit changes besides the data; unset members stay as they are.
struct SavedGameMetadataUpdate {
    std::optional<engine::TimeSpan> playedTime;
    std::optional<std::string> description;
    std::optional<std::vector<uint8_t>> coverImagePng;
};

// The saved-game part of the service client. Every completion is called
// exactly once.
class ISavedGameClient {
public:
    virtual ~ISavedGameClient() = default;
    // Opens (creating when missing) the saved game of that name.
    virtual void OpenWithAutomaticConflictResolution(
        const std::string& filename, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) = 0;
    virtual void CommitUpdate(SavedGameHandle game, const SavedGameMetadataUpdate& update,
                              const std::vector<uint8_t>& data,
                              std::function<void(SavedGameRequestStatus, SavedGameHandle)> done) = 0;
    virtual void ReadBinaryData(SavedGameHandle game,
                                std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) = 0;
    virtual void Delete(SavedGameHandle game) = 0;
    virtual void ShowSelectSavedGameUI(const std::string& title, uint32_t maxDisplayedSavedGames, bool allowCreate,
                                       bool allowDelete,
                                       std::function<void(SelectUIStatus, SavedGameHandle)> done) = 0;
};

}  // namespace Oxlumen::Gaming
