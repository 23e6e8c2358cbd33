// The list that the settings loader fills with mod names: the main window's
// sorted list box on Windows, or a sorted list kept in memory for callers
// without a window (the command-line tool, tests).
#pragma once

#include <string>
#include <vector>

#include "platform/window_handle.h"

struct NameList {
  // A list box with LBS_SORT; when null, `names` receives the strings.
  WindowHandle listBox = nullptr;
  // Sorted without regard to ASCII case; equal names keep their order.
  std::vector<std::string> names;
};

// LB_ADDSTRING on the list box, or a sorted insertion into `names`.
void ListAddString(NameList* list, const char* text);
// The in-memory half, shared by both platforms.
void InsertSortedName(std::vector<std::string>* names, const char* text);
