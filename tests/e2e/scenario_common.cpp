// What the scenarios share: their folders, the game's registry value, the
// checks of the main window and its menu, and clicks on the close box and
// the list.
#include <windows.h>

#include <cstdio>

#include "e2e/scenarios.h"
#include "ui/resource_ids.h"

namespace {

const int kSelectionButtons[] = {IDC_INFO, IDC_REMOVE, IDC_ARCHIVE, IDC_RENAME};


}  // namespace

std::string PrepareScenario(const char* name) {
  std::string folder = WindowsPath(std::string(E2E_WORK) + "/" + name);
  RemoveTree(folder);
  MakeFolders(folder);
  std::string shots = std::string(E2E_SHOTS) + "/" + name;
  RemoveTree(WindowsPath(shots));
  SetShotFolder(shots);
  return folder;
}

void SetGamePathInRegistry(const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bethesda Softworks\\Morrowind", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    fprintf(stderr, "cannot open the game's registry key\n");
    return;
  }
  if (value.empty()) {
    RegDeleteValueA(key, "Installed Path");
  } else {
    RegSetValueExA(key, "Installed Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  }
  RegCloseKey(key);
}

bool StartToMainWindow(const std::string& folder, Session* session) {
  if (!StartKelva(folder, session)) return false;
  session->main = WaitForWindow(*session, "Kelvane");
  return session->main != nullptr;
}

HWND ModList(HWND main) { return GetDlgItem(main, IDC_MOD_LIST); }

void CheckMainWindow(HWND main, const std::vector<std::string>& items, int selected, const std::string& size,
                     const char* where) {
  int before = FailureCount();
  CHECK_EQ(items, ListItems(ModList(main)));
  CHECK_EQ(selected, ListSelection(ModList(main)));
  CHECK_EQ(size, ItemText(main, IDC_SIZE_DISPLAY));
  for (int id : kSelectionButtons) CHECK_EQ(selected != -1, ItemEnabled(main, id));
  CHECK(ItemEnabled(main, IDC_INSTALL));
  if (FailureCount() != before) fprintf(stderr, "  (the main window %s)\n", where);
}

void CheckMenuItemsGrayed(const Session& session) {
  // Info, Rename | Install, Scan plugin | Archive, Remove | Plugins | Exit.
  CHECK_EQ(std::string("ggeeggee"), MenuItemStates(session, "menu-grayed"));
  // The keyboard reaches the program: an item that is always available
  // opens its window.
  PressMenuKeys(session, 'H', 'A');
  HWND about = WaitForWindow(session, "About Kelvane", 3000);
  CHECK(about != nullptr);
  if (about) {
    PressButton(about, IDOK);
    WaitUntilGone(about);
  }
  CloseMenus(session);
  const char keys[] = {'N', 'E', 'V', 'R'};
  for (char key : keys) {
    PressMenuKeys(session, 'M', key);
    // A command the item sent would have been posted before the menu
    // closed; once it is handled, a window it opened has disabled the main
    // window even before it shows.
    CHECK(WaitUntilHandled(ModList(session.main)));
    if (!IsWindowEnabled(session.main) || OtherWindows(session) != 0) {
      RecordFailure(__FILE__, __LINE__, std::string("the grayed item with mnemonic ") + key + " opened a window");
    }
    CloseMenus(session);
  }
}

void CheckMenuItemsEnabled(const Session& session) {
  CHECK_EQ(std::string("eeeeeeee"), MenuItemStates(session, "menu-enabled"));
  std::string selected;
  int index = ListSelection(ModList(session.main));
  std::vector<std::string> items = ListItems(ModList(session.main));
  if (index >= 0 && index < static_cast<int>(items.size())) selected = items[static_cast<size_t>(index)];
  PressMenuKeys(session, 'M', 'N');
  HWND info = WaitForWindow(session, selected.c_str(), 3000);
  CHECK(info != nullptr);
  if (info) {
    PressButton(info, IDOK);
    WaitUntilGone(info);
  }
  PressMenuKeys(session, 'M', 'E');
  HWND rename = WaitForWindow(session, "Rename plugin", 3000);
  CHECK(rename != nullptr);
  if (rename) {
    PressButton(rename, IDCANCEL);
    WaitUntilGone(rename);
  }
  PressMenuKeys(session, 'M', 'V');
  CHECK(CancelFileDialog(session, "Archive Plugin..."));
  PressMenuKeys(session, 'M', 'R');
  CHECK(AnswerMessageBox(session, "Remove", "Are you sure you want to remove the selected plugin?", IDNO));
  CHECK(WaitUntilSettled(session));
}

void ClickCloseBox(HWND window) {
  RECT frame;
  GetWindowRect(window, &frame);
  // Walk the caption row from the right until the window says the point is
  // its close box.
  for (LONG y = frame.top + 2; y < frame.top + 40; y += 3) {
    for (LONG x = frame.right - 2; x > frame.right - 60; x -= 2) {
      LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
      if (hit == HTCLOSE) {
        // Further into the box when that is still the box.
        POINT inside = {x - 5, y + 5};
        if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)) != HTCLOSE) inside = {x, y};
        GiveInput("a click on the close box", 3000, [&](int) {
          BringToFront(window);
          ClickAt(inside.x, inside.y);
        }, [&] { return !IsWindow(window) || !IsWindowVisible(window); });
        return;
      }
    }
  }
  RecordFailure(__FILE__, __LINE__, "no close box found");
}

bool SelectByName(HWND main, const std::string& name) {
  std::vector<std::string> items = ListItems(ModList(main));
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != name) continue;
    ClickListItem(ModList(main), static_cast<int>(i));
    return ListSelection(ModList(main)) == static_cast<int>(i);
  }
  return false;
}
