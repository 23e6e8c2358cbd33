// Counts in words as both front ends show them: "1 file", "3 files".
#pragma once

#include <string>

// The count and its noun, in the singular for exactly one.
std::string CountedText(long long count, const char* one, const char* many);
// "N files of the archive could not be installed." ("1 file" for one).
std::string EntriesNotInstalledText(long long count);
