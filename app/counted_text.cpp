// Counts with their nouns.
#include "app/counted_text.h"

// Joins a decimal count to the caller's singular or plural noun; zero and negative counts take the
// plural.
std::string CountedText(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string EntriesNotInstalledText(long long count) {
  return CountedText(count, "file", "files") + " of the archive could not be installed.";
}
