// The TES3 header reader. Every length read from the file goes through one
// ByteReader, which refuses any read past what is there, so a damaged or
// hostile header can only come out unreadable.
#include "plugins/plugin_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/byte_reader.h"

namespace {

// The record's own header: its tag, the length of its sub-records, then
// two words of flags.
const size_t kRecordHeader = 16;
const size_t kHedrLength = 300;

bool ReadTag(ByteReader& reader, char tag[4]) { return reader.ReadBytes(tag, 4); }

bool ReadUint64(ByteReader& reader, uint64_t* out) {
  unsigned char b[8];
  if (!reader.ReadBytes(b, 8)) return false;
  *out = static_cast<uint64_t>(LoadLittleEndian32(b + 4)) << 32 | LoadLittleEndian32(b);
  return true;
}

// The sub-records of the header record, each read inside the record's own
// bounds.
bool ParseSubrecords(ByteReader& record, PluginHeader* header) {
  bool first = true;
  while (record.ok && record.Remaining() > 0) {
    char tag[4];
    size_t length = 0;
    if (!ReadTag(record, tag) || !record.ReadLength(&length)) return false;
    ByteReader data(record.data + record.position, length);
    record.Skip(length);
    if (first && (memcmp(tag, "HEDR", 4) != 0 || length < kHedrLength)) return false;
    first = false;
    if (memcmp(tag, "MAST", 4) == 0) {
      const char* text = reinterpret_cast<const char*>(data.data);
      header->masters.push_back(PluginMaster{std::string(text, strnlen(text, length)), 0, false});
    } else if (memcmp(tag, "DATA", 4) == 0 && !header->masters.empty() && !header->masters.back().sized) {
      PluginMaster& master = header->masters.back();
      master.sized = ReadUint64(data, &master.size);
    }
  }
  return record.ok && !first;
}

}  // namespace

bool ParsePluginHeader(const unsigned char* bytes, size_t length, PluginHeader* header) {
  header->masters.clear();
  ByteReader file(bytes, length);
  char tag[4];
  size_t recordLength = 0;
  if (!ReadTag(file, tag) || memcmp(tag, "TES3", 4) != 0) return false;
  if (!file.ReadLength(&recordLength) || !file.Skip(8) || recordLength > file.Remaining()) return false;
  ByteReader record(file.data + file.position, recordLength);
  if (!ParseSubrecords(record, header)) {
    header->masters.clear();
    return false;
  }
  return true;
}

bool ReadPluginHeader(const char* path, PluginHeader* header) {
  header->masters.clear();
  FILE* file = OpenFileStream(path, "rb");
  if (!file) return false;
  // The start of the file, then as much more as the record claims and the
  // file has: never more than the largest header there can be.
  unsigned char start[kRecordHeader];
  size_t got = fread(start, 1, sizeof start, file);
  bool read = false;
  if (got == sizeof start && memcmp(start, "TES3", 4) == 0) {
    uint32_t claimed = LoadLittleEndian32(start + 4);
    if (claimed <= kMaxHeaderRecord) {
      size_t total = kRecordHeader + claimed;
      unsigned char* bytes = static_cast<unsigned char*>(malloc(total));
      if (bytes) {
        memcpy(bytes, start, kRecordHeader);
        size_t rest = fread(bytes + kRecordHeader, 1, claimed, file);
        read = ParsePluginHeader(bytes, kRecordHeader + rest, header);
        free(bytes);
      }
    }
  }
  fclose(file);
  return read;
}
