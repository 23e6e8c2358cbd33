// A fresh folder for each test, and the helpers that make and read its files.
#include "support/scratch_folder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "platform/prompts.h"
#include "settings/settings_file.h"
#include "support/job_watch.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder under the system's temporary one, reads and writes files there,
// and returns the global app state to a blank start. The path helpers pass names through one
// separator conversion first, so tests can write '/' or '\' on either platform. The app state is
// shared by the whole process, so a test that changes it relies on the reset to keep its settings
// out of the next one.
std::string Normalised(const std::string& relative) {
  std::string out = relative;
#ifdef _WIN32
  for (char& c : out) if (c == '/') c = '\\';
#else
  for (char& c : out) if (c == '\\') c = '/';
#endif
  return out;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  static int serial = 0;
  fs::path base = fs::temp_directory_path();
  for (;;) {
    // rand() may repeat its sequence in another run, so the name alone is not proof of a new
    // folder; the serial changes on each try within this process.
    fs::path candidate = base / ("kelvane-test-" + std::to_string(rand()) + "-" + std::to_string(++serial));
    std::error_code error;
    // True only when this call made the folder; one that already exists is passed over and the
    // next name tried.
    if (fs::create_directory(candidate, error)) {
      path = candidate.string();
      break;
    }
  }
#ifdef _WIN32
  path += '\\';
#else
  path += '/';
#endif
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(fs::path(path), error);
}

std::string ScratchFolder::At(const std::string& relative) const { return path + Normalised(relative); }

bool WriteTestFile(const std::string& path, const std::string& content) {
  fs::path target(Normalised(path));
  std::error_code error;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  // Binary mode keeps "\n" from becoming "\r\n" on Windows, so the file holds exactly the given
  // bytes.
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out);
}

bool ReadTestFile(const std::string& path, std::string* content) {
  std::ifstream in(fs::path(Normalised(path)), std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *content = buffer.str();
  return true;
}

bool TestPathExists(const std::string& path) {
  std::error_code error;
  // A failed lookup counts as not existing, as the error is dropped.
  return fs::exists(fs::path(Normalised(path)), error);
}

void ResetAppState() {
  app.settings.registry.Clear();
  app.settings.kept = KeptVersions();
  app.settings.stamp = SettingsStamp();
  app.settings.unreadable = false;
  app.settings.damaged = false;
  app.settings.header = DefaultSettingsHeader();
  app.settings.settingsFolder[0] = app.settings.gameFolder[0] = app.dataFolder[0] = app.settings.zipFolder[0] = '\0';
  app.nameBuffer[0] = '\0';
  app.mainWindow = nullptr;
  InstallPromptHandlers(nullptr);
  // Reinstalls the watching wait and zeroes its counts, so jobs are counted from this reset on.
  WatchJobs();
}

uint32_t LoadAppSettings(NameList* list) {
  uint32_t version = 0;
  LoadSettings(&app.settings, list, &version);
  return version;
}

bool SaveAppSettings() { return SaveSettings(&app.settings); }
