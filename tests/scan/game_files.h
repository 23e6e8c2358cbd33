// Game files made for the scan tests: TES3-like plugins and masters
// (records of subrecords, NUL-terminated names among binary fields),
// NIF-like meshes (the header line, length-prefixed texture names) and
// Data Files trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

std::string Le32Bytes(uint32_t value);

// A subrecord: four letters, a 32-bit length, the data.
std::string Subrecord(const char* type, const std::string& data);
// A record: four letters, the length of its subrecords, two header words.
std::string Record(const char* type, const std::string& subrecords);

// A plugin or master: the TES3 header record, then one record for each
// name, the name NUL-terminated in a subrecord between binary fields that
// hold stop bytes (and the odd '.').
std::string GamePlugin(const std::vector<std::string>& names);

// A mesh: "NetImmerse File Format" header line, then one source-texture
// block per name, the name given by its 32-bit length.
std::string GameMesh(const std::vector<std::string>& textures);

// A game folder in a scratch folder: `Path()` + "Data Files\" is set as
// app.dataFolder.
struct GameFolder {
  ScratchFolder scratch;
  std::string gameFolder;  // ends in the platform's separator
  std::string dataFolder;  // gameFolder + "Data Files\"

  GameFolder();
  // Writes a file below Data Files ('/' or '\' in `relative`); the content
  // defaults to a few bytes that name the file.
  void Put(const std::string& relative, const std::string& content);
  void Put(const std::string& relative) { Put(relative, "bytes of " + relative); }
  std::string At(const std::string& relative) const;
};

// While it lives, the scans' reads fail once `bytes` bytes of a file were
// read: a read error in the middle of a file.
struct FailingScanReads {
  explicit FailingScanReads(size_t bytes);
  ~FailingScanReads();
};

// The current mod's file list.
std::vector<std::string> CurrentFiles();
// The files of the entry named exactly `name`; empty when there is none.
std::vector<std::string> FilesOf(const char* name);
uint32_t TotalSizeOf(const char* name);
