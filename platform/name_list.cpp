// The in-memory sorted list of names, the same on both platforms.
#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/name_list.h"

void InsertSortedName(std::vector<std::string>* names, const char* text) {
  auto position = std::upper_bound(names->begin(), names->end(), text,
                                   [](const char* a, const std::string& b) {
                                     return CompareNoCase(a, b.c_str()) < 0;
                                   });
  names->insert(position, text);
}
