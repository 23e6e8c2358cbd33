// The name rules judged against the record: whether an edited name may be
// the current mod's new one. The window and kelvactl both ask here and
// only choose the words they show for a verdict.
#pragma once

#include "registry/mod_names.h"

struct ModRegistry;

// The Rename dialog's rules for the current mod's edited name, in place:
// it is first marked as a user's (MarkUserName), then judged by
// CheckModName, and kModNameInUse when another entry has it.
ModNameVerdict CheckNewNameOfCurrent(const ModRegistry& registry, char* name);
