// The name rules judged against the record: whether a name may be a new
// mod's, or the current mod's new one. The window and kelvactl both ask
// here and only choose the words they show for a verdict.
#pragma once

#include "registry/mod_names.h"

struct ModRegistry;

// CheckModName's verdict, or kModNameInUse when an entry has the name.
ModNameVerdict CheckNewModName(const ModRegistry& registry, const char* name);

// The Rename dialog's rules for the current mod's edited name, in place:
// it is first marked as a user's (MarkUserName), then judged as a new name
// would be, except that the current mod's own name is not in use.
ModNameVerdict CheckNewNameOfCurrent(const ModRegistry& registry, char* name);
