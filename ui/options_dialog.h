// The "Install Options" dialog (template 115): an archive's options in a
// list with check boxes, of which the player checks those to install.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Shows the options (in name order), modal to `owner`. True for OK, with
// the checked ones in `chosen` in list order, the order they install in;
// false for Cancel, Escape or the close box.
bool AskForOptions(HWND owner, const std::vector<std::string>& options, std::vector<std::string>* chosen);
// True when the option is checked as the dialog opens: the first, when its
// name begins with "00" or holds "core" or "main" in any case.
bool CheckedAtFirst(const std::string& option, size_t position);
