// The header record at the start of every plugin and master: "TES3", whose
// sub-records name the files the plugin needs (MAST) and the size each one
// had when the plugin was saved (DATA).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PluginMaster {
  std::string name;   // as the header spells it, up to its NUL
  uint64_t size = 0;  // from the DATA after it
  bool sized = false; // false when no DATA followed the MAST
};

struct PluginHeader {
  std::vector<PluginMaster> masters;  // in the header's order
};

// The most a header record may claim: a header naming 255 masters of 255
// bytes is under 70 KB, so one of more than a megabyte is damaged (and is
// never read into memory).
const size_t kMaxHeaderRecord = 1 << 20;

// Reads the header from the first bytes of a plugin: `length` bytes at
// `bytes`, which may be the whole file or only its start. False when they
// do not begin with a whole TES3 record whose first sub-record is HEDR, or
// when a sub-record runs past its record; `header` then holds nothing.
bool ParsePluginHeader(const unsigned char* bytes, size_t length, PluginHeader* header);

// The header of the plugin file at `path`, reading no more of the file than
// the header record. False when the file cannot be read or its header is
// damaged, cut or claims more bytes than the file has.
bool ReadPluginHeader(const char* path, PluginHeader* header);
