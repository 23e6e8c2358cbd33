// The main window's list of mods: reading its selection, changing its
// strings, and the size display and controls that follow the selection.
#include "ui/mod_list.h"

#include <vector>

#include "app/app_state.h"
#include "app/size_text.h"
#include "platform/text.h"
#include "ui/resource_ids.h"

namespace {

// Both arrays name the same four commands, once as buttons and once as menu items;
// UpdateSelectionInfo enables them only while a mod is selected.
const int kSelectionButtons[] = {IDC_INFO, IDC_REMOVE, IDC_ARCHIVE, IDC_RENAME};
const int kSelectionMenuItems[] = {IDM_INFO, IDM_REMOVE, IDM_ARCHIVE, IDM_RENAME};

}  // namespace

HWND ModListBox(HWND window) { return GetDlgItem(window, IDC_MOD_LIST); }

// The length is asked for before the text, so that the buffer fits it: a name of 300 bytes takes
// 301 with its NUL. `index` is written even on failure, `name` only on success.
bool ReadSelectedName(HWND window, int* index, std::string* name) {
  HWND list = ModListBox(window);
  *index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  if (*index == LB_ERR) return false;
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, *index, 0);
  if (length == LB_ERR) return false;
  std::vector<char> text(static_cast<size_t>(length) + 1);
  LRESULT copied = SendMessageA(list, LB_GETTEXT, *index, reinterpret_cast<LPARAM>(text.data()));
  if (copied == LB_ERR) return false;
  text[static_cast<size_t>(length)] = '\0';
  name->assign(text.data());
  return true;
}

void UpdateSelectionInfo(HWND window) {
  HMENU menu = GetMenu(window);
  char text[256];
  int index;
  std::string name;
  bool selected = ReadSelectedName(window, &index, &name);
  if (selected) {
    const ModRecord* mod = app.settings.registry.SelectMod(name.c_str()) ? app.settings.registry.Current() : nullptr;
    FormatSizeText(mod ? mod->totalSize : 0, text, sizeof text);
  } else {
    text[0] = '\0';
  }
  SetDlgItemTextA(window, IDC_SIZE_DISPLAY, text);
  // A button that is disabled while it has the focus keeps it, and then
  // Tab and the arrow keys do nothing (Remove, once its mod is gone): the
  // list takes it back.
  HWND focus = GetFocus();
  for (int id : kSelectionButtons) EnableWindow(GetDlgItem(window, id), selected);
  if (focus && GetParent(focus) == window && !IsWindowEnabled(focus)) {
    SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ModListBox(window)), TRUE);
  }
  for (int id : kSelectionMenuItems) EnableMenuItem(menu, id, MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED));
}

void AddListedName(HWND window, const char* name) {
  HWND list = ModListBox(window);
  LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // LB_ADDSTRING gives the place where the string landed, or a negative value on failure, which
  // leaves the selection alone. LB_SETCURSEL sends no LBN_SELCHANGE, so the refresh is called by
  // hand.
  if (index >= 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateSelectionInfo(window);
}

void ReplaceListedName(HWND window, int index, const char* name) {
  HWND list = ModListBox(window);
  SendMessageA(list, LB_DELETESTRING, index, 0);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  UpdateSelectionInfo(window);
}

// Deleting the selected item leaves nothing selected, so the refresh then empties the size display
// and disables the controls.
void DeleteListedName(HWND window, int index) {
  SendMessageA(ModListBox(window), LB_DELETESTRING, index, 0);
  UpdateSelectionInfo(window);
}
