// A scratch game folder with its "Data Files" folder for the transfer
// tests, set as app.dataFolder, a settings folder beside it with the store
// opened, and a Keep/Replace answer that counts its questions.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_folder.h"

struct DataFilesFixture {
  DataFilesFixture();
  ~DataFilesFixture();

  // A file below the Data Files folder (relative name with '\' or '/').
  std::string Data(const std::string& relative) const { return scratch.At("game/Data Files/" + relative); }
  // Writes bytes to a file in the scratch folder, outside the game folder.
  std::string WriteOutside(const std::string& relative, const std::string& bytes) const;

  ScratchFolder scratch;
  std::string dataFolder;  // ends in '\', as app.dataFolder does
};

// Every file below `folder`, as relative names with '/', sorted.
std::vector<std::string> FilesBelow(const std::string& folder);
// Every folder below `folder`, likewise.
std::vector<std::string> FoldersBelow(const std::string& folder);
// The current mod's recorded names, in order.
std::vector<std::string> RecordedFiles();

// Installs a Keep/Replace handler giving `answer` and counting the asks.
struct KeepOrReplaceAnswer {
  explicit KeepOrReplaceAnswer(int answer);
  ~KeepOrReplaceAnswer();
  int answer;
  int asked = 0;
  std::string lastPath;
};
