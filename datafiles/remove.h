// Removing the current mod: its files, and the folders they leave empty.
#pragma once

#include "datafiles/workspace.h"

// Carries out the current mod's removal plan (delete what no other entry
// lists, put back kept versions where the mod's own replaced them),
// removes the folders that leaves empty, innermost first, and drops the
// entry. Failed deletions are passed over: the entry goes whatever
// happened. False, with nothing changed, when no mod is current or the
// Data Files folder leaves no room in a path buffer for a name after it.
bool RemoveCurrent(const Workspace& workspace);
