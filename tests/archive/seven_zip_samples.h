// Real 7-Zip archives as bytes, with the order in which they hold their
// files, for the platforms where 7zz cannot be run at test time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SevenZipSample {
  const char* what;  // the method, for messages
  const unsigned char* bytes;
  size_t size;
  std::vector<std::string> order;  // the files (no folders), as the archive lists them
};

// Ends with a null `what`.
extern const SevenZipSample kSevenZipSamples[];

// The tree every sample was made from: name, content.
std::vector<std::pair<std::string, std::string>> SevenZipSampleTree();
