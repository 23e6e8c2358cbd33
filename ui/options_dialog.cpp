// The "Install Options" dialog (template 115). The list view carries the
// check boxes: Space or a click checks and clears the focused option, Tab
// goes on to OK and Cancel, Enter is OK and Escape Cancel.
#include "ui/options_dialog.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "platform/ascii_case.h"
#include "ui/options_dialog_ids.h"

namespace {

struct OptionsChoice {
  const std::vector<std::string>* options;
  std::vector<std::string>* chosen;
};

HWND OptionsList(HWND dialog) { return GetDlgItem(dialog, IDC_OPTIONS_LIST); }

bool AnyChecked(HWND list) {
  int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) {
    if (ListView_GetCheckState(list, i)) return true;
  }
  return false;
}

// OK installs the options checked, so it waits for one.
void EnableOk(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), AnyChecked(OptionsList(dialog))); }

// FALSE: the focus is set, on the list with its first option focused.
INT_PTR FillOptions(HWND dialog, const OptionsChoice& choice) {
  HWND list = OptionsList(dialog);
  ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  RECT client;
  GetClientRect(list, &client);
  LVCOLUMNA column = {};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL);
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  const std::vector<std::string>& options = *choice.options;
  for (size_t i = 0; i < options.size(); ++i) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<char*>(options[i].c_str());
    int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (at >= 0 && CheckedAtFirst(options[i], i)) ListView_SetCheckState(list, at, TRUE);
  }
  ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  EnableOk(dialog);
  SetFocus(list);
  return FALSE;
}

void TakeChecked(HWND dialog, const OptionsChoice& choice) {
  HWND list = OptionsList(dialog);
  choice.chosen->clear();
  for (size_t i = 0; i < choice.options->size(); ++i) {
    if (ListView_GetCheckState(list, static_cast<int>(i))) choice.chosen->push_back((*choice.options)[i]);
  }
}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsChoice* choice = reinterpret_cast<OptionsChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      return FillOptions(dialog, *reinterpret_cast<OptionsChoice*>(lParam));
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_OPTIONS_LIST && header->code == LVN_ITEMCHANGED) EnableOk(dialog);
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Enter reaches here while OK is disabled too.
          if (!AnyChecked(OptionsList(dialog))) return TRUE;
          TakeChecked(dialog, *choice);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

// Whether `text` holds `word`, compared without regard to case.
bool Holds(const std::string& text, const char* word) {
  return FoldedText(text).find(word) != std::string::npos;
}

}  // namespace

bool CheckedAtFirst(const std::string& option, size_t position) {
  return position == 0 && (option.compare(0, 2, "00") == 0 || Holds(option, "core") || Holds(option, "main"));
}

bool AskForOptions(HWND owner, const std::vector<std::string>& options, std::vector<std::string>* chosen) {
  OptionsChoice choice = {&options, chosen};
  INT_PTR ended = DialogBoxParamA(static_cast<HINSTANCE>(app.instance), MAKEINTRESOURCEA(IDD_OPTIONS), owner,
                                  OptionsDialogProc, reinterpret_cast<LPARAM>(&choice));
  return ended == 1 && !chosen->empty();
}
