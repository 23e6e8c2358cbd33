// RAR 4 and RAR 5 archives of stored entries, from the published layouts of
// both header formats.
#include "archive/rar_builder.h"

#include <zlib.h>

namespace {

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void PutLe(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// RAR 5's variable-length number: 7 bits a byte, low first, high bit set
// on every byte but the last.
void PutVint(std::string* out, uint64_t value) {
  do {
    unsigned char byte = value & 0x7f;
    value >>= 7;
    if (value) byte |= 0x80;
    out->push_back(static_cast<char>(byte));
  } while (value);
}

// RAR 4 block: CRC16 (the low half of the CRC32 of what follows it), then
// type, flags, size and the rest.
std::string Rar4Block(unsigned type, unsigned flags, const std::string& rest, bool damage) {
  std::string body;
  PutLe(&body, type, 1);
  PutLe(&body, flags, 2);
  PutLe(&body, 2 + body.size() + 2 + rest.size(), 2);
  body += rest;
  std::string block;
  PutLe(&block, (Crc(body) & 0xffff) ^ (damage ? 0x1234 : 0), 2);
  return block + body;
}

std::string BuildRar4(const RarPlan& plan) {
  std::string out("Rar!\x1a\x07\x00", 7);
  out += Rar4Block(0x73, (plan.volume ? 0x0001 : 0) | (plan.encryptedList ? 0x0080 : 0), std::string(6, '\0'), false);
  for (const RarEntryPlan& entry : plan.entries) {
    std::string rest;
    PutLe(&rest, entry.data.size(), 4);                        // packed size
    PutLe(&rest, entry.data.size(), 4);                        // unpacked size
    PutLe(&rest, 2, 1);                                        // made on Windows
    PutLe(&rest, Crc(entry.data) ^ entry.crcChange, 4);        // data CRC
    PutLe(&rest, 0x5A8C6000, 4);                               // DOS time
    PutLe(&rest, 29, 1);                                       // version to extract
    PutLe(&rest, 0x30, 1);                                     // stored
    PutLe(&rest, entry.name.size(), 2);
    PutLe(&rest, entry.folder ? 0x10 : 0x20, 4);               // attributes
    rest += entry.name;
    // Always a long block; folders carry the dictionary bits 111.
    unsigned flags = 0x8000 | (entry.folder ? 0x00e0 : 0) | (entry.encrypted ? 0x0004 : 0);
    out += Rar4Block(0x74, flags, rest, entry.damageHeader);
    out += entry.data;
  }
  out += Rar4Block(0x7b, 0x4000, "", false);
  return out;
}

// RAR 5 header: CRC32 of the rest, its size, then the rest.
std::string Rar5Header(const std::string& rest, bool damage) {
  std::string sized;
  PutVint(&sized, rest.size());
  sized += rest;
  std::string header;
  PutLe(&header, Crc(sized) ^ (damage ? 0x00ff00ffu : 0), 4);
  return header + sized;
}

std::string BuildRar5(const RarPlan& plan) {
  std::string out("Rar!\x1a\x07\x01\x00", 8);
  if (plan.encryptedList) {
    // Archive encryption header: type 4, no flags, version 0, no check
    // value, KDF count, salt.
    std::string crypt;
    PutVint(&crypt, 4);
    PutVint(&crypt, 0);
    PutVint(&crypt, 0);
    PutVint(&crypt, 0);
    crypt.push_back(15);
    crypt += std::string(16, 's');
    out += Rar5Header(crypt, false);
  }
  std::string main;
  PutVint(&main, 1);                      // main archive header
  PutVint(&main, 0);                      // no extra area
  PutVint(&main, plan.volume ? 0x01 : 0); // archive flags
  out += Rar5Header(main, false);
  for (const RarEntryPlan& entry : plan.entries) {
    std::string file;
    PutVint(&file, 2);                    // file header
    std::string extra;
    if (entry.encrypted) {
      // Encryption record: type 1, version 0, flags 0, KDF count, salt, IV.
      std::string record;
      PutVint(&record, 0x01);
      PutVint(&record, 0);
      PutVint(&record, 0);
      record.push_back(15);
      record += std::string(16, 's');
      record += std::string(16, 'i');
      PutVint(&extra, record.size());
      extra += record;
    }
    PutVint(&file, extra.empty() ? 0x02 : 0x03);  // data area, and the extra area when there is one
    if (!extra.empty()) PutVint(&file, extra.size());
    PutVint(&file, entry.data.size());    // data size
    PutVint(&file, (entry.folder ? 0x01 : 0) | 0x04);  // file flags: folder, CRC32 present
    PutVint(&file, entry.data.size());    // unpacked size
    PutVint(&file, entry.folder ? 0x10 : 0x20);
    PutLe(&file, Crc(entry.data) ^ entry.crcChange, 4);
    PutVint(&file, 0);                    // version 0, stored, smallest dictionary
    PutVint(&file, 0);                    // made on Windows
    PutVint(&file, entry.name.size());
    file += entry.name;
    file += extra;
    out += Rar5Header(file, entry.damageHeader);
    out += entry.data;
  }
  std::string end;
  PutVint(&end, 5);
  PutVint(&end, 0);
  PutVint(&end, 0);
  out += Rar5Header(end, false);
  return out;
}

}  // namespace

std::string BuildRar(const RarPlan& plan) { return plan.version == kRar4 ? BuildRar4(plan) : BuildRar5(plan); }
