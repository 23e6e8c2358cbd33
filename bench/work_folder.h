// The folder a benchmark generates its data in: the one given on the
// command line, or a new one under $TMPDIR. Always ends in '/'.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline bool ChooseWorkFolder(int argc, char** argv, std::string* folder) {
  if (argc > 1) {
    *folder = argv[1];
  } else {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvane-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
      perror("mkdtemp");
      return false;
    }
    *folder = buffer.data();
  }
  if (folder->back() != '/') *folder += '/';
  return true;
}
