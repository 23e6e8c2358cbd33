// Removing the current mod: its files, and the folders they leave empty.
#pragma once

#include <string>
#include <vector>

#include "datafiles/workspace.h"

// Carries out the current mod's removal plan: puts back kept versions where
// the mod's own replaced them, deletes what no other entry lists and
// removes the folders that leaves empty, innermost first, and drops the
// entry. Within a change that can go back (the workspace has a journal) the
// deletions and folders wait in the journal for the commit, and each put
// back keeps the mod's own version until then. A file that would not go
// (in use, read-only, locked) stays recorded for the mod, which then stays
// with what is left; its name (relative, as recorded) is in `stayed`.
// False, with nothing changed, when no mod is current or the Data Files
// folder leaves no room in a path buffer for a name after it.
bool RemoveCurrent(const Workspace& workspace, std::vector<std::string>* stayed = nullptr);
