// The scratch game folder of the transfer tests and the helpers that read back what was placed.
#include "support/data_files_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "store/kept_versions.h"

namespace fs = std::filesystem;

// Builds a game and a settings folder in scratch space, points the global app state at them, and
// gives tests ways to read back what a transfer left on disk and in the mod record. The
// constructor must reset the state before it sets the folders, since the reset empties those same
// fields and the kept-versions store. It also drops prompt handlers, so a KeepOrReplaceAnswer has
// to be created after the fixture.
DataFilesFixture::DataFilesFixture() {
  ResetAppState();
  fs::create_directories(fs::path(scratch.At("game/Data Files")));
  dataFolder = scratch.At("game/Data Files") + "\\";
  strcpy(app.dataFolder, dataFolder.c_str());
  std::string game = scratch.At("game") + "\\";
  strcpy(app.settings.gameFolder, game.c_str());
  // A settings folder with its store, as the programs have: a file
  // replaced has its old version kept there.
  fs::create_directories(fs::path(scratch.At("settings")));
  std::string settings = scratch.At("settings") + "\\";
  strcpy(app.settings.settingsFolder, settings.c_str());
  OpenKeptVersions(&app.settings.kept, app.settings.settingsFolder);
}

// The body runs before the scratch member is destroyed, so the app state lets go of the folders
// before they are deleted.
DataFilesFixture::~DataFilesFixture() { ResetAppState(); }

std::string DataFilesFixture::WriteOutside(const std::string& relative, const std::string& bytes) const {
  std::string path = scratch.At(relative);
  WriteTestFile(path, bytes);
  return path;
}

namespace {

// Walks the whole tree and keeps one kind of entry: with a/b.txt below the root, folders gives "a"
// and files gives "a/b.txt". A missing root sets the error and yields an empty list.
std::vector<std::string> EntriesBelow(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::error_code error;
  fs::path root(folder);
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_directory() != folders) continue;
    names.push_back(fs::relative(it->path(), root).generic_string());
  }
  // Directory iteration has no specified order, so sorting is what lets tests compare against a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

int CountingAnswer(void* context, const char* path) {
  KeepOrReplaceAnswer* self = static_cast<KeepOrReplaceAnswer*>(context);
  ++self->asked;
  self->lastPath = path;
  return self->answer;
}

}  // namespace

std::vector<std::string> FilesBelow(const std::string& folder) { return EntriesBelow(folder, false); }
std::vector<std::string> FoldersBelow(const std::string& folder) { return EntriesBelow(folder, true); }

std::vector<std::string> RecordedFiles() {
  std::vector<std::string> files;
  const ModRecord* record = app.settings.registry.Current();
  // With no current mod the record is null and the result is empty.
  for (int32_t i = 0; record && i < record->fileCount; ++i) files.push_back(record->files[i]);
  return files;
}

KeepOrReplaceAnswer::KeepOrReplaceAnswer(int given) : answer(given) {
  PromptHandlers handlers = {};
  handlers.keepOrReplace = CountingAnswer;
  // The handler reaches its counters through this address, so the object must stay where it is
  // until its destructor uninstalls the handler.
  handlers.context = this;
  InstallPromptHandlers(&handlers);
}

KeepOrReplaceAnswer::~KeepOrReplaceAnswer() { InstallPromptHandlers(nullptr); }
