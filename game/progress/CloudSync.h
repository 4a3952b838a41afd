#pragma once
// Keeps the progress record in step with the provider's copy across devices
// (GameServices::Client().CloudRecord()). The local save file stays the
// primary copy: the game plays offline, and the cloud copy is only written
// once this run has read it, so a fresh record never replaces real progress.
//
// What was last synced is remembered per account in cloud-sync.json in the
// data folder: the cloud revision and the record's lastDateSaved at that
// moment. With it a read of the cloud copy tells who changed since:
//   nobody or only this device -> upload (If-Match the known revision);
//   only the cloud             -> adopt the cloud record;
//   both                       -> merge (no passed level, star or best score
//                                 lost), keep the older record as a file
//                                 beside the save file, upload the merge.
#include <memory>
#include <string>

class SettingsInfo;

namespace progress::cloud {

// Reconciles whenever the provider says its copy may have changed or can be
// reached again, and once now. Called after every sign-in.
void Attach();
// Reads the cloud copy and settles it with the live record.
void Reconcile();

// Whether the active provider keeps a copy across devices (signed in or
// not): it has a copy now, or it has no saved games.
bool KeepsRecordAcrossDevices();
// After a save of settingsInfo in cloud mode: uploads it when this run has
// reconciled with the signed-in account, otherwise only marks the upload as
// pending (sent by the next reconcile, also after a restart).
void AfterSave(const SettingsInfo& settingsInfo);

// The merge of two records that both changed since their last sync: based on
// the one saved later, with the better result of every level of both.
std::shared_ptr<SettingsInfo> Merge(const SettingsInfo& a, const SettingsInfo& b);

// The file of what was last synced (per account) and whether an upload is pending.
std::string SyncStatePath();
bool UploadPending();

// Forgets this run's sync (a new run; tests). The state file stays.
void ResetSync();

}  // namespace progress::cloud
