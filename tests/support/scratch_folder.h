// A fresh folder for one test, removed with everything in it afterwards,
// and small helpers to make and read the files a case needs.
#pragma once

#include <cstdint>
#include <string>

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder's path, ending in the platform's separator.
  const std::string& Path() const { return path; }
  // Path() followed by `relative` (which may use '\' or '/').
  std::string At(const std::string& relative) const;

  std::string path;
};

// Writes `content` to the file, creating the folders on the way (relative
// names use '/' or '\'). False when it cannot be written.
bool WriteTestFile(const std::string& path, const std::string& content);
// The whole file, or false when it cannot be read.
bool ReadTestFile(const std::string& path, std::string* content);
bool TestPathExists(const std::string& path);

// Resets the process-wide state between tests: empty registry, default
// header, empty folders, no prompt handlers, and the jobs watched afresh
// (support/job_watch.h).
void ResetAppState();

struct NameList;
// LoadSettings into app.settings; the version found (0: no usable file).
uint32_t LoadAppSettings(NameList* list);
// SaveSettings of app.settings.
bool SaveAppSettings();
