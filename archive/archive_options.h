// Archives of options: folders such as "00 Core/", "01 Hi-Res Textures/"
// and "02 Patch for Other Mod/", each holding the game's folders or a
// plugin of its own, of which the player installs the ones chosen, each
// from its own top.
#pragma once

#include <string>
#include <vector>

#include "archive/wrapped_archive.h"

// The options of an archive, from the names of its entries that look like
// files for the game (LooksLikeGameFile), below the wrapping folders. None
// when the top holds a file the install places where it lies (a game
// folder's, a plugin); otherwise the top folders that each hold such a
// file of their own (directly or below a "Data Files" folder), when there
// are two or more. In name order, each spelt as its first entry spells it.
std::vector<std::string> FindOptions(const std::vector<std::string>& gameFileNames, const WrapFolders& wrap);
// The option of `options` that the name (below the wrapping folders) lies
// in, with `below` set to the name within it; -1 when it lies in none.
int OptionOf(const char* name, const std::vector<std::string>& options, const char** below);
// The position of the last of `chosen` that names `option`, compared
// without regard to case: options install in the order given, and a later
// one's files take the place of an earlier one's. -1 when not chosen.
int ChosenPosition(const std::string& option, const std::vector<std::string>& chosen);
// The first of `chosen` that is not one of `options`, or null.
const std::string* OptionNotThere(const std::vector<std::string>& chosen, const std::vector<std::string>& options);
