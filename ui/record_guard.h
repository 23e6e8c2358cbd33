// The window's way into a change of the record, shared with every other
// Kelvane program on the same settings folder: the folder's lock, the
// record read again when another program saved it meanwhile, and the save
// whose failure the user is told of.
#pragma once

#include <windows.h>

// A command that changes the record holds one of these from before it
// looks at the record until after its save. Taking it waits up to 10
// seconds for another program's change; when that does not end in time the
// user is told and `held` is false: the command then does nothing. When
// "Kelva.cfg" is not what the window last read or wrote, it is read again
// and the list refreshed (the selected name stays selected while it is
// there), so that the command runs on what the other program saved. When
// "Kelva.cfg" is there but cannot be read whole, or "Kelva.lock" is there but
// cannot be opened, the user is told, `held` is false and the record in
// memory stays as it was.
struct RecordChangeInWindow {
  explicit RecordChangeInWindow(HWND window);
  ~RecordChangeInWindow();
  RecordChangeInWindow(const RecordChangeInWindow&) = delete;
  RecordChangeInWindow& operator=(const RecordChangeInWindow&) = delete;
  bool held;
};

// Before a command that only reads the record: the same reading again
// when the file changed (or could not be read last time), without the
// lock. False, with the user told, when the file cannot be read whole: the
// command then does nothing.
bool RefreshRecordIfChanged(HWND window);

// What the user is told when "Kelva.cfg" is there but cannot be read whole.
void ShowRecordUnread(HWND window);

// After the game folder changed (the Settings dialog, or another program's
// save read again): the Data Files folder derived from it again, and the
// plugin dialog pointed there, so that the next command works in the new
// folder. False, with both as they were, when the Data Files folder's path
// would not fit.
bool FollowGameFolder();

// The record and the list as the file now holds them (the selected name
// stays selected while it is there): after a change was undone, or when
// another program saved the file.
void ReloadRecord(HWND window);

// Saves the settings file; when that fails, says so.
bool SaveRecord(HWND window);
// What the user is told when a save failed.
void ShowSaveFailure(HWND window);
