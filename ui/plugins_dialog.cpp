// The Plugins dialog: a list view with check boxes over the working order
// (plugins/order_edit.h), Move Up and Move Down, and the line saying what
// the selected plugin lacks. The procedure dispatches; the order's rules
// are the core's.
#include "ui/plugins_dialog.h"

#include <commctrl.h>

#include <string>

#include "plugins/plugin_names.h"
#include "ui/message_box.h"
#include "ui/plugins_dialog_ids.h"

namespace {

// Null until WM_INITDIALOG has run.
PluginsDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<PluginsDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_PLUGIN_LIST); }

int Selected(HWND dialog) { return static_cast<int>(SendMessageA(List(dialog), LVM_GETNEXTITEM, -1, LVNI_SELECTED)); }

void Select(HWND dialog, int position) {
  HWND list = List(dialog);
  ListView_SetItemState(list, position, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, position, FALSE);
}

// Row `position` as the working order has it: the name and the check box.
void ShowRow(HWND dialog, size_t position) {
  PluginsDialogState& d = *StateOf(dialog);
  const OrderEdit& edit = d.edit;
  const PluginFile& file = edit.files[edit.order[position]];
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(position);
  item.pszText = const_cast<char*>(file.name.c_str());
  HWND list = List(dialog);
  bool wasShowing = d.showing;
  d.showing = true;
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  ListView_SetCheckState(list, static_cast<int>(position), file.active ? TRUE : FALSE);
  d.showing = wasShowing;
}

void ShowOrder(HWND dialog) {
  for (size_t p = 0; p < StateOf(dialog)->edit.order.size(); ++p) ShowRow(dialog, p);
}

// The line beneath the list and the two buttons follow the selection. A
// button that goes grey while it has the focus hands it to the list, so
// the keyboard is never left nowhere.
void ShowSelection(HWND dialog) {
  const OrderEdit& edit = StateOf(dialog)->edit;
  int selected = Selected(dialog);
  size_t position = static_cast<size_t>(selected);
  SetDlgItemTextA(dialog, IDC_PLUGIN_NEEDS, selected < 0 ? "" : NeedsAt(edit, position).c_str());
  HWND focus = GetFocus();
  const int buttons[] = {IDC_PLUGIN_UP, IDC_PLUGIN_DOWN};
  for (int id : buttons) {
    bool can = selected >= 0 && (id == IDC_PLUGIN_UP ? CanMoveUp(edit, position) : CanMoveDown(edit, position));
    HWND button = GetDlgItem(dialog, id);
    if (!can && focus == button) SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List(dialog)), TRUE);
    EnableWindow(button, can);
  }
}

void OnInit(HWND dialog, PluginsDialogState* state) {
  PluginsDialogState* d = state;
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  HWND list = List(dialog);
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  d->showing = true;
  for (size_t p = 0; p < state->edit.order.size(); ++p) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(p);
    item.pszText = const_cast<char*>("");
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  d->showing = false;
  ShowOrder(dialog);
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE_USEHEADER);
  if (!state->edit.order.empty()) Select(dialog, 0);
  ShowSelection(dialog);
}

void OnMove(HWND dialog, bool up) {
  OrderEdit& edit = StateOf(dialog)->edit;
  int selected = Selected(dialog);
  if (selected < 0) return;
  size_t position = static_cast<size_t>(selected);
  if (!(up ? MoveUp(&edit, position) : MoveDown(&edit, position))) return;
  size_t other = up ? position - 1 : position + 1;
  ShowRow(dialog, position);
  ShowRow(dialog, other);
  Select(dialog, static_cast<int>(other));
  // The list keeps the keyboard, so that Space and the arrows go on
  // working on the plugin just moved.
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(List(dialog)), TRUE);
  ShowSelection(dialog);
}

// A check box the player changed: the flag, then the order (a master that
// became active moves before the masters naming it), and the selection
// stays on the plugin it was on.
void OnItemChanged(HWND dialog, const NMLISTVIEW& change) {
  PluginsDialogState& d = *StateOf(dialog);
  if (d.showing || change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
  OrderEdit& edit = d.edit;
  size_t position = static_cast<size_t>(change.iItem);
  if ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK && position < edit.order.size()) {
    bool checked = ListView_GetCheckState(List(dialog), change.iItem) != 0;
    if (checked != edit.files[edit.order[position]].active) {
      int selected = Selected(dialog);
      size_t selectedFile = selected >= 0 ? edit.order[static_cast<size_t>(selected)] : 0;
      SetActiveAt(&edit, position, checked);
      ShowOrder(dialog);
      for (size_t p = 0; selected >= 0 && p < edit.order.size(); ++p) {
        if (edit.order[p] == selectedFile) Select(dialog, static_cast<int>(p));
      }
    }
  }
  ShowSelection(dialog);
}

// OK: the plans for the choice, or why there are none, the dialog staying.
void OnOk(HWND dialog) {
  PluginsDialogState& state = *StateOf(dialog);
  state.plans = PlanOrderEdit(state.plugins, state.edit);
  if (!state.plans.activation.refused.empty()) {
    ShowMessageBox(dialog, "The game loads at most 255 plugins. Uncheck some of them.", "Plugins");
    return;
  }
  if (state.plans.order.verdict != kOrderPlanned) {
    ShowMessageBox(dialog,
                "No times give this order without changing those of Morrowind.esm, Tribunal.esm and "
                "Bloodmoon.esm.",
                "Plugins");
    return;
  }
  EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK PluginsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, reinterpret_cast<PluginsDialogState*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!StateOf(dialog) || header->idFrom != IDC_PLUGIN_LIST || header->code != LVN_ITEMCHANGED) return FALSE;
      OnItemChanged(dialog, *reinterpret_cast<const NMLISTVIEW*>(lParam));
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_PLUGIN_UP:
        case IDC_PLUGIN_DOWN:
          OnMove(dialog, LOWORD(wParam) == IDC_PLUGIN_UP);
          return TRUE;
        case IDOK:
          OnOk(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      SetWindowLongPtrA(dialog, DWLP_USER, 0);
      return TRUE;
  }
  return FALSE;
}
