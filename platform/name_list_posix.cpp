#include "platform/name_list.h"

void ListAddString(NameList* list, const char* text) { InsertSortedName(&list->names, text); }
