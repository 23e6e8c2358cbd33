// The lock and the reload around the window's changes of the record.
#include "ui/record_guard.h"

#include <string>

#include "app/app_state.h"
#include "app/messages.h"
#include "platform/name_list.h"
#include "settings/record_lock.h"
#include "settings/settings_file.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"
#include "ui/mod_list.h"

// The Data Files folder follows the game folder the file holds.
void ReloadRecord(HWND window) {
  int index;
  std::string selected;
  bool hadSelection = ReadSelectedName(window, &index, &selected);
  HWND listBox = ModListBox(window);
  SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
  NameList list;
  list.listBox = listBox;
  if (LoadSettings(&app.settings, &list) == kSettingsLoaded) FollowGameFolder();
  if (hadSelection) {
    LRESULT found = SendMessageA(listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(selected.c_str()));
    // LB_FINDSTRINGEXACT ignores case; only the very name counts.
    if (found != LB_ERR) {
      SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      std::string now;
      if (!ReadSelectedName(window, &index, &now) || now != selected) {
        SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      }
    }
  }
  UpdateSelectionInfo(window);
}

RecordChangeInWindow::RecordChangeInWindow(HWND window) : held(false) {
  switch (BeginRecordChange(app.settings.settingsFolder)) {
    case kRecordChangeBegun:
      break;
    case kRecordChangeLockUnusable:
      ShowMessageBox(window, "The lock file of the mod list could not be opened. Nothing was changed.", "Error");
      return;
    case kRecordChangeBusy:
      ShowMessageBox(window, "Another Kelvane program is changing the mod list. Try again in a moment.", "Kelvane");
      return;
  }
  // A file that could not be read last time is tried again: it may be
  // readable now, and until it is nothing may be saved over it.
  if (app.settings.unreadable || SettingsFileChangedOnDisk(app.settings)) ReloadRecord(window);
  if (app.settings.unreadable) {
    EndRecordChange();
    ShowRecordUnread(window);
    return;
  }
  held = true;
}

RecordChangeInWindow::~RecordChangeInWindow() {
  if (held) EndRecordChange();
}

bool RefreshRecordIfChanged(HWND window) {
  if (app.settings.unreadable || SettingsFileChangedOnDisk(app.settings)) ReloadRecord(window);
  if (!app.settings.unreadable) return true;
  ShowRecordUnread(window);
  return false;
}

void ShowRecordUnread(HWND window) { ShowMessageBox(window, "The list of mods could not be read.", "Error"); }

bool FollowGameFolder() {
  if (!DeriveDataFolder()) return false;
  app.pluginDialog->SetInitialFolder(app.dataFolder);
  return true;
}

bool SaveRecord(HWND window) {
  if (SaveSettings(&app.settings)) return true;
  ShowSaveFailure(window);
  return false;
}

// The save replaces the file in one step, so a failed one left it whole:
// the window shows it again as it is.
void ShowSaveFailure(HWND window) {
  ReloadRecord(window);
  ShowMessageBox(window, kNotSavedNothingChangedMessage, "Error");
}
