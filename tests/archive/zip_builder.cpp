// The byte-by-byte zip writer of the archive tests.
#include "archive/zip_builder.h"

#include <zlib.h>

namespace {

// Low byte first, as zip wants its numbers. Bits above the sixteenth are dropped.
void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xff));
  out->push_back(static_cast<char>((value >> 8) & 0xff));
}

// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" that begins a local
// header.
void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

// The negative window size makes zlib leave out its own header and checksum, as method 8 in a zip
// is the bare deflate stream. The buffer has the size deflateBound gives, so a single call with
// Z_FINISH is enough to end the stream. Empty data still gives two bytes, 03 00.
std::string RawDeflate(const std::string& data) {
  z_stream stream = {};
  deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

// Local headers with their data gather in body, and the central directory grows beside it in the
// same order; the two are joined at the end. As body comes first, a position in it is also the
// position in the archive.
std::string BuildZip(const std::vector<ZipEntryPlan>& entries) {
  std::string body;
  std::string directory;
  for (const ZipEntryPlan& entry : entries) {
    std::string packed = entry.method == 8 ? RawDeflate(entry.data) : entry.data;
    if (entry.damageData && !packed.empty()) {
      // Flips up to four bytes from a third of the way in: 100 to 103 of 300, or just 1 and 2 of
      // 3. The length stays, so the headers still fit.
      for (size_t i = packed.size() / 3; i < packed.size() && i < packed.size() / 3 + 4; ++i) packed[i] ^= 0x5a;
    }
    // Taken from the uncompressed content, before any damage; a crcChange of 0 leaves it right.
    uint32_t crc = static_cast<uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()))) ^
                   entry.crcChange;
    // A declared size of 0 is used as given; only a negative one means the real size.
    uint32_t size = entry.declaredSize >= 0 ? static_cast<uint32_t>(entry.declaredSize)
                                            : static_cast<uint32_t>(entry.data.size());
    uint32_t flags = (entry.encrypted ? 1u : 0u) | (entry.dataDescriptor ? 8u : 0u) | (entry.utf8Name ? 0x800u : 0u);
    // Must be read before the local header is appended, since the directory points to the header's
    // first byte.
    uint32_t offset = static_cast<uint32_t>(body.size());

    Put32(&body, 0x04034b50);
    Put16(&body, 20);
    Put16(&body, flags);
    Put16(&body, entry.method);
    Put32(&body, 0);  // time and date
    Put32(&body, entry.dataDescriptor ? 0 : crc);
    Put32(&body, entry.dataDescriptor ? 0 : static_cast<uint32_t>(packed.size()));
    Put32(&body, entry.dataDescriptor ? 0 : size);
    Put16(&body, static_cast<uint32_t>(entry.name.size()));
    Put16(&body, 0);
    body += entry.name;
    body += packed;
    if (entry.dataDescriptor) {
      Put32(&body, 0x08074b50);
      Put32(&body, crc);
      Put32(&body, static_cast<uint32_t>(packed.size()));
      Put32(&body, size);
    }

    Put32(&directory, 0x02014b50);
    Put16(&directory, 20);
    Put16(&directory, 20);
    Put16(&directory, flags);
    Put16(&directory, entry.method);
    Put32(&directory, 0);
    // The directory has the real CRC and sizes even where the local header holds zeros.
    Put32(&directory, crc);
    Put32(&directory, static_cast<uint32_t>(packed.size()));
    Put32(&directory, size);
    Put16(&directory, static_cast<uint32_t>(entry.name.size()));
    Put16(&directory, 0);  // extra
    Put16(&directory, 0);  // comment
    Put16(&directory, 0);  // disk
    Put16(&directory, 0);  // internal attributes
    Put32(&directory, 0);  // external attributes
    Put32(&directory, offset);
    directory += entry.name;
  }
  std::string zip = body + directory;
  Put32(&zip, 0x06054b50);
  Put16(&zip, 0);
  Put16(&zip, 0);
  // The number of entries on this disk and in all, which are the same here; 16 bits hold up to
  // 65535.
  Put16(&zip, static_cast<uint32_t>(entries.size()));
  Put16(&zip, static_cast<uint32_t>(entries.size()));
  Put32(&zip, static_cast<uint32_t>(directory.size()));
  // The directory begins where the body ends.
  Put32(&zip, static_cast<uint32_t>(body.size()));
  Put16(&zip, 0);
  return zip;
}
