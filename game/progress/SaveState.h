#pragma once
// What the player must be told about the save file: a save that failed, a
// save file that could not be read at start-up, a previous run that ended
// with progress unsaved. The progress layer records it here; the menus show it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"

namespace progress {

// The last good save file of this version is kept beside it under this name.
std::string BackupPathOf(const std::string& savePath);

// ---- the outcome of the saves of this run ----

// Called by every local save with its outcome; error is the storage layer's
// message. Keeps the status file (below) in step.
void RecordSaveOutcome(bool saved, const std::string& error);
// The last save failed and none has succeeded since: what is in memory is
// not on disk, and the game saves again at the next change and at quit.
bool SaveIsOwed();
// The reason of the last failure, short enough to show ("No space left on device").
const std::string& LastSaveFailure();
// A failure not yet shown to the player; Claim marks it shown (by the
// window of the action that failed, or by the general notice).
bool SaveFailureUnannounced();
void ClaimSaveFailure();

// The end of a storage message: "cannot write X: No space left on device" ->
// "No space left on device".
std::string ShortReason(const std::string& error);

// ---- a failed save that outlives the run ----
// A small status file in the data folder says whether the last save failed.
// It is made while the disk works and later only rewritten in place, which
// needs no free space, so a full disk can still mark it. Read once at start:
// a previous run that ended with a failed save becomes a start-up notice.
std::string StatusFilePath();
void CheckPreviousRun();

// ---- notices for the player, shown once a menu is up ----
struct StartNotice {
    enum class Kind {
        PreviousRunUnsaved,  // the last run ended with its progress unsaved
        Restored,            // the save file was damaged; the backup was taken
        NewRecord,           // the save file was damaged and no backup could be read
    };
    Kind kind;
    std::string detail;  // PreviousRunUnsaved: the reason; otherwise where the damaged file is
    engine::DateTime when;  // PreviousRunUnsaved: the time of the failed save (UTC)
};
void AddStartNotice(StartNotice notice);
std::vector<StartNotice> TakeStartNotices();

// Forgets everything above (a new run; tests).
void ResetSaveState();

}  // namespace progress
