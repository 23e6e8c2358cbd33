// The name list on Windows: the main window's sorted list box when given.
#include <windows.h>

#include "platform/name_list.h"

void ListAddString(NameList* list, const char* text) {
  if (list->listBox) {
    SendMessageA(static_cast<HWND>(list->listBox), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    return;
  }
  InsertSortedName(&list->names, text);
}
