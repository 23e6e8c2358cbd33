// Following a RAR file's blocks by their declared sizes alone: the main
// header's volume flag, and whether the chain ends whole. Only headers are
// read, a few bytes at each block, whatever the size of the data between.
#include "archive/rar_blocks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace {

const unsigned char kRar4Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
const unsigned char kRar5Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
// Enough of any block's header for the sizes it declares.
const size_t kHeadBytes = 64;

// RAR 4 block types and flags.
const unsigned char kRar4FileBlock = 0x74;
const unsigned char kRar4SubBlock = 0x7A;
const unsigned char kRar4EndBlock = 0x7B;
const unsigned kRar4HasData = 0x8000;
const unsigned kRar4LargeFile = 0x0100;
// RAR 5 header types and flags.
const uint64_t kRar5EncryptionHeader = 4;
const uint64_t kRar5EndHeader = 5;
const uint64_t kRar5HasExtra = 0x01;
const uint64_t kRar5HasData = 0x02;

struct OpenFile {
  FILE* file = nullptr;
  uint64_t size = 0;
  ~OpenFile() {
    if (file) fclose(file);
  }
};

bool Open(const char* path, OpenFile* open) {
  open->file = OpenFileStream(path, "rb");
  return open->file && StreamLength(open->file, &open->size);
}

// Up to kHeadBytes from `at`; the count read.
size_t ReadHead(const OpenFile& open, uint64_t at, unsigned char* head) {
  if (!SeekStreamTo(open.file, at)) return 0;
  return fread(head, 1, kHeadBytes, open.file);
}

uint16_t Load16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

// RAR 5's variable-length number: 7 bits a byte, low first, the high bit
// saying another byte follows; at most 10 bytes.
bool ReadVint(ByteReader& reader, uint64_t* value) {
  *value = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    unsigned char byte;
    if (!reader.ReadBytes(&byte, 1)) return false;
    if (shift < 64) *value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return reader.ok = false;
}

// RAR 4: CRC (2), type (1), flags (2), header size (2), then for a block
// with data its size (4), and for a large file the high half of it at 32.
bool Rar4EndsWhole(const OpenFile& open) {
  uint64_t at = sizeof kRar4Signature;
  unsigned char head[kHeadBytes];
  while (at < open.size) {
    size_t got = ReadHead(open, at, head);
    if (got < 7) return false;
    unsigned char type = head[2];
    unsigned flags = Load16(head + 3);
    uint64_t length = Load16(head + 5);
    if (length < 7) return true;  // damage for the library to judge
    if (type == kRar4EndBlock) return true;
    if (type == kRar4FileBlock || type == kRar4SubBlock || (flags & kRar4HasData) != 0) {
      if (got < 11) return false;
      uint64_t data = LoadLittleEndian32(head + 7);
      if ((type == kRar4FileBlock || type == kRar4SubBlock) && (flags & kRar4LargeFile) != 0) {
        if (got < 36) return false;
        data |= static_cast<uint64_t>(LoadLittleEndian32(head + 32)) << 32;
      }
      // Compared before it is added, which could wrap around.
      if (data > open.size - at || length > open.size - at - data) return false;
      length += data;
    }
    if (length > open.size - at) return false;
    at += length;
  }
  // No end block: the file stops between two blocks, as a cut would.
  return false;
}

// RAR 5: CRC (4), header size, then within the header its type, flags, the
// extra area's size when flagged and the data's size when flagged.
bool Rar5EndsWhole(const OpenFile& open) {
  uint64_t at = sizeof kRar5Signature;
  unsigned char head[kHeadBytes];
  while (at < open.size) {
    size_t got = ReadHead(open, at, head);
    ByteReader reader(head, got);
    uint64_t headerSize, type, flags, extra = 0, data = 0;
    // Bytes that run out here are the end of the file: a cut. A number
    // longer than any is damage.
    if (!reader.Skip(4)) return false;
    if (!ReadVint(reader, &headerSize)) return reader.position < reader.length;
    uint64_t headerStart = reader.position;
    if (headerSize == 0) return true;
    if (headerSize > open.size - at - headerStart) return false;
    bool read = ReadVint(reader, &type) && ReadVint(reader, &flags);
    if (read && (flags & kRar5HasExtra)) read = ReadVint(reader, &extra);
    if (read && (flags & kRar5HasData)) read = ReadVint(reader, &data);
    // The header is all in the file, so a number that does not read is
    // damage for the library to judge; so is an encrypted header.
    if (!read || reader.position - headerStart > headerSize) return true;
    if (type == kRar5EndHeader || type == kRar5EncryptionHeader) return true;
    uint64_t afterHeader = at + headerStart + headerSize;
    if (data > open.size - afterHeader) return false;
    at = afterHeader + data;
  }
  return false;
}

}  // namespace

bool IsRarVolume(const char* path) {
  OpenFile open;
  unsigned char head[kHeadBytes] = {};
  size_t got = Open(path, &open) ? ReadHead(open, 0, head) : 0;
  if (got < 8 || memcmp(head, kRar4Signature, 6) != 0) return false;
  if (head[6] == 0x00) {
    // RAR 4: the main header (type 0x73) follows the signature; bit 0 of
    // its flags marks a volume.
    return got >= 12 && head[9] == 0x73 && (head[10] & 0x01) != 0;
  }
  if (head[6] != 0x01 || head[7] != 0x00) return false;
  // RAR 5: the main header (type 1); bit 0 of its archive flags, which
  // follow the header flags and the extra area's size when flagged.
  ByteReader reader(head + 8, got - 8);
  uint64_t headerSize, type, flags, extra, archiveFlags;
  if (!reader.Skip(4) || !ReadVint(reader, &headerSize) || !ReadVint(reader, &type) || !ReadVint(reader, &flags)) {
    return false;
  }
  if ((flags & kRar5HasExtra) && !ReadVint(reader, &extra)) return false;
  if ((flags & kRar5HasData) && !ReadVint(reader, &extra)) return false;
  return type == 1 && ReadVint(reader, &archiveFlags) && (archiveFlags & 0x01) != 0;
}

bool RarBlocksEndWhole(const char* path) {
  OpenFile open;
  unsigned char head[8] = {};
  if (!Open(path, &open) || fread(head, 1, sizeof head, open.file) != sizeof head) return true;
  if (memcmp(head, kRar5Signature, sizeof kRar5Signature) == 0) return Rar5EndsWhole(open);
  if (memcmp(head, kRar4Signature, sizeof kRar4Signature) == 0) return Rar4EndsWhole(open);
  return true;
}

bool RarListIsEncrypted(const char* path) {
  OpenFile open;
  unsigned char head[kHeadBytes] = {};
  size_t got = Open(path, &open) ? ReadHead(open, 0, head) : 0;
  if (got < 8 || memcmp(head, kRar4Signature, 6) != 0) return false;
  if (head[6] == 0x00) {
    // RAR 4: bit 7 of the main header's flags.
    return got >= 12 && head[9] == 0x73 && (head[10] & 0x80) != 0;
  }
  if (head[6] != 0x01 || head[7] != 0x00) return false;
  ByteReader reader(head + 8, got - 8);
  uint64_t headerSize, type;
  return reader.Skip(4) && ReadVint(reader, &headerSize) && ReadVint(reader, &type) && type == kRar5EncryptionHeader;
}
