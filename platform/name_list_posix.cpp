// The name list without a list box: always the sorted list in memory.
#include "platform/name_list.h"

void ListAddString(NameList* list, const char* text) { InsertSortedName(&list->names, text); }
