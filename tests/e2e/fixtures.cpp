// The window tests' game folders, archives and settings files, and reading back results.
#include "e2e/fixtures.h"

#include <zip.h>
#include <unzip.h>

#include <cstring>

#include "app/app_state.h"
#include "app/size_text.h"
#include "platform/text.h"
#include "archive/rar_builder.h"
#include "archive/seven_zip_samples.h"
#include "e2e/driver.h"
#include "platform/file_attributes.h"
#include "settings/settings_file.h"
#include "settings/settings_header.h"

namespace {

// Bytes no scan takes for a reference: the filler around the names.
std::string Filler(size_t length, unsigned seed) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) {
    // The sequence depends on the seed alone and unsigned arithmetic wraps, so the same call gives
    // the same bytes on every run.
    seed = seed * 1103515245u + 12345u;
    // The top bit is set on each byte, so filler holds neither NUL nor ASCII and cannot lengthen a
    // name or form one. Seed 7, for example, gives 0xEC as its first byte.
    bytes[i] = static_cast<char>(0x80 | ((seed >> 16) & 0x7f));
  }
  return bytes;
}

// Names as a game file holds them: each between NULs among filler bytes.
std::string GameFile(const char* magic, const std::vector<std::string>& names, unsigned seed) {
  // The file grows as magic, 64 filler bytes, then each name's length plus 42. The lamp mesh with
  // "lamp.dds" and "shade.tga" comes to 3 + 64 + 50 + 51 = 168 bytes. A changed name therefore
  // changes the sizes the tests count.
  std::string bytes = magic;
  bytes += Filler(64, seed);
  for (const std::string& name : names) {
    bytes += '\0';
    bytes += name;
    bytes += '\0';
    bytes += Filler(40, ++seed);
  }
  return bytes;
}

// Builds the bytes by shifting, lowest first, so the result does not depend on the machine's byte
// order: 300 (0x12C) becomes 2C 01 00 00.
std::string Le32(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

// The tag must have four characters, as four are read whatever its length. The length field counts
// the data alone, so 300 bytes of data make a subrecord of 308.
std::string Subrecord(const char* tag, const std::string& data) {
  return std::string(tag, 4) + Le32(static_cast<uint32_t>(data.size())) + data;
}

std::string PluginBytes(const PluginMasters& masters) {
  std::string subrecords = Subrecord("HEDR", std::string(300, '\0'));
  for (const auto& master : masters) {
    // The closing NUL belongs to the name's data and is counted in its length: "Morrowind.esm" is
    // stored as 14 bytes.
    subrecords += Subrecord("MAST", master.first + '\0');
    // The size takes eight bytes, low half first. The high half is written as zero, so a master's
    // size has to fit in 32 bits.
    subrecords += Subrecord("DATA", Le32(static_cast<uint32_t>(master.second)) + Le32(0));
  }
  // The length field leaves out the 16 bytes of the record's own header. Without masters it says
  // 308 and the file has 324 bytes; a master named "Morrowind.esm" adds 22 + 16 more.
  return "TES3" + Le32(static_cast<uint32_t>(subrecords.size())) + std::string(8, '\0') + subrecords;
}

}  // namespace

// Builds the whole plugin and measures it, so the answer keeps in step with what WritePlugin
// writes.
uint64_t PluginLength(const PluginMasters& masters) { return PluginBytes(masters).size(); }

bool WritePlugin(const std::string& path, const PluginMasters& masters, int64_t seconds) {
  // The time has to be set after the content, since writing the file would set it to the present
  // again.
  return WriteFileBytes(path, PluginBytes(masters)) && SetModifiedTime(path.c_str(), seconds * kTicksPerSecond);
}

// Every step hangs on `ok`, so the first failure skips the later writes and the caller gets false
// with the folder partly filled.
bool MakeGame(const std::string& root, GameFixture* game) {
  game->root = root;
  game->data = root + "Data Files\\";
  game->zips = root + "Zips\\";
  const std::string& d = game->data;
  bool ok = WriteFileBytes(root + "Morrowind.exe", "MZ" + std::string(62, '\0'));
  ok = ok && WriteFileBytes(d + "Morrowind.esm",
                            GameFile("TES3", {"Fx\\item\\bookpag1.wav", "Vo\\d\\hello.mp3", "Cr\\rat\\moan.wav",
                                              "ambient\\wind.wav"},
                                     7));
  ok = ok && WriteFileBytes(d + "Sound\\Fx\\item\\bookpag1.wav", "RIFF the shared page sound");
  ok = ok && WriteFileBytes(d + "Sound\\Fx\\mod\\zap.wav", "RIFF zap");
  ok = ok && WriteFileBytes(d + "Meshes\\Kel\\lamp.nif", GameFile("NIF", {"lamp.dds", "shade.tga"}, 11));
  ok = ok && WriteFileBytes(d + "Textures\\lamp.dds", "DDS the lamp, first version");
  ok = ok && WriteFileBytes(d + "Textures\\shade.tga", "TGA shade 1");
  ok = ok && WriteFileBytes(d + "Icons\\Kel\\lamp_icon.tga", "TGA lamp icon");
  // Two of these five names test what a scan leaves out: KelLampsFiles has neither bookpag1.wav,
  // which the master names too, nor missing.nif, which is not written here. The two textures are
  // reached only through lamp.nif.
  ok = ok && WriteFileBytes(d + "Kel Lamps.esp",
                            GameFile("TES3", {"Kel\\lamp.nif", "Kel\\lamp_icon.tga", "Fx\\mod\\zap.wav",
                                              "Fx\\item\\bookpag1.wav", "Kel\\missing.nif"},
                                     23));
  // zipOpen creates a file but no folders, so the folder must exist before the first archive goes
  // into it.
  ok = ok && MakeFolders(game->zips) && WriteZip(game->zips + "Tree Pack.zip", TreePackContent());
  // ConflictContent reads the icon back from the game folder, so this has to follow the writing of
  // lamp_icon.tga.
  ok = ok && WriteZip(game->zips + "Conflict.zip", ConflictContent(*game));
  // Windows file names ignore case, so the second spelling needs a folder of its own or it would
  // replace the first archive.
  ok = ok && MakeFolders(game->zips + "again") && WriteZip(game->zips + "again\\TREE PACK.zip", TreePackContent());
  ok = ok && WriteFileBytes(game->zips + "Not A Zip.zip", "This text file only bears the name of an archive.");
  ok = ok && WriteHalfDamagedZip(game->zips + "Half Damaged.zip");
  const SevenZipSample& lamp = kSevenZipSamples[1];
  ok = ok && WriteFileBytes(game->zips + "Lamp.7z", std::string(reinterpret_cast<const char*>(lamp.bytes), lamp.size));
  ok = ok && WriteZip(game->zips + "Stray.zip", {{"Docs/x/a.nif", "NIF a"}, {"Extras/y/b.nif", "NIF b"}});
  RarPlan bell;
  bell.version = kRar5;
  bell.entries = {{"Data Files", "", true}, {"Data Files/Sound/bell.wav", "RIFF a bell"}, {"Bell.esp", "TES3 bell"}};
  ok = ok && WriteFileBytes(game->zips + "Bell.rar", BuildRar(bell));
  RarPlan docs;
  // This plan keeps RarPlan's default version and separates names with '\', while Bell.rar sets
  // kRar5 and uses '/', so the two archives cover different forms.
  docs.entries = {{"Docs", "", true}, {"Docs\\readme.txt", "Nothing here is for the game."}};
  ok = ok && WriteFileBytes(game->zips + "Docs Only.rar", BuildRar(docs));
  // "TGA shade 3" is as long as the game's "TGA shade 1", so only the bytes tell these textures
  // apart.
  ok = ok && WriteZip(game->zips + "Shade Three.zip", {{"Textures/shade.tga", "TGA shade 3"}, {"Meshes/Three/t.nif", "NIF three"}});
  return ok;
}

// Two entries, the second with a byte of its data changed, so that it can
// no longer be read in full.
bool WriteHalfDamagedZip(const std::string& path) {
  const std::string bad = "Meshes/Half/bad.nif";
  if (!WriteZip(path, {{"Meshes/Half/good.nif", "NIF good"}, {bad, "NIF bad " + std::string(4000, 'b')}})) return false;
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) return false;
  // The first match is the name in the entry's local header, which stands right before the data.
  // The central directory repeats the name further on and stays whole, so the entry can still be
  // listed.
  size_t data = bytes.find(bad);
  if (data == std::string::npos) return false;
  // Steps over the 19 characters of the name and one byte more, to the second byte of the
  // compressed data. XOR with a nonzero value is sure to change it.
  data += bad.size() + 1;
  bytes[data] = static_cast<char>(bytes[data] ^ 0x55);
  return WriteFileBytes(path, bytes);
}

// The plugin names the mesh and the mesh names the texture, so the pack's files form a chain of
// references. The seeds are fixed, so both copies MakeGame writes hold equal entries.
ZipContent TreePackContent() {
  return {
      {"Data Files/Meshes/Tree/oak.nif", GameFile("NIF", {"Tree\\oak bark.dds"}, 31)},
      {"Textures/Tree/oak bark.dds", "DDS" + Filler(150000, 5)},
      {"Tree Pack.esp", GameFile("TES3", {"Tree\\oak.nif"}, 41)},
      {"readme.txt", "Plant with care."},
      // Listed by the base master: refused, and the shared file stays. The
      // registry compares names as the archive spells them, so only this
      // spelling meets the master's listing.
      {"Sound\\Fx\\item\\bookpag1.wav", "RIFF a page sound of the pack's own"},
  };
}

ZipContent ConflictContent(const GameFixture& game) {
  std::string icon;
  // Read at the time of the call, so the entry equals the icon as it is on disk then, even if a
  // scenario has changed it since MakeGame.
  ReadFileBytes(game.data + "Icons\\Kel\\lamp_icon.tga", &icon);
  return {
      {"Textures/lamp.dds", "DDS the lamp, as the conflicting mod has it"},  // other length
      {"Textures/shade.tga", "TGA shade 2"},                                 // same length
      {"Icons/Kel/lamp_icon.tga", icon},                                     // identical
      {"Meshes/Conflict/c.nif", "NIF c"},
  };
}

bool WriteZip(const std::string& path, const ZipContent& entries) {
  zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return false;
  bool ok = true;
  for (const auto& entry : entries) {
    // The name is stored as given, '\' included, which TreePackContent relies on for its shared
    // sound.
    ok = ok && zipOpenNewFileInZip(archive, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
  }
  // zipClose stands first so that the archive is closed even when an entry failed; the other way
  // round, `ok` being false would skip it and leave the file open.
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

bool ReadZipNames(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  unzFile archive = unzOpen(path.c_str());
  if (!archive) return false;
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
    // Entry names must be shorter than this buffer, as minizip adds the closing NUL only when
    // there is room for it.
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    names->push_back(name);
  }
  unzClose(archive);
  return true;
}

// Compares names exactly, case included, and returns the first match. The pointer leads into
// `mods` and holds only until that vector changes.
const SavedMod* SavedSettings::Find(const std::string& name) const {
  for (const SavedMod& mod : mods) {
    if (mod.name == name) return &mod;
  }
  return nullptr;
}

std::vector<std::string> SavedSettings::Names() const {
  std::vector<std::string> names;
  for (const SavedMod& mod : mods) names.push_back(mod.name);
  return names;
}

bool ReadSettings(const std::string& folder, SavedSettings* settings) {
  *settings = SavedSettings();
  std::string bytes;
  if (!ReadFileBytes(folder + "\\Kelva.cfg", &bytes)) return false;
  // The program's global state serves as the parsing target, so a call replaces what it held. It
  // is emptied first because a file without folders, such as version 0x10000, would otherwise seem
  // to hold those of an earlier call.
  app.settings.gameFolder[0] = app.settings.zipFolder[0] = '\0';
  app.settings.registry.Clear();
  app.settings.header = DefaultSettingsHeader();
  SettingsLoad loaded = ParseSettings(&app.settings, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      nullptr, &settings->version);
  if (loaded == kSettingsDamaged || loaded == kSettingsUnreadable) return false;
  settings->promptOnRemove = app.settings.header.promptOnRemove != 0;
  settings->baseScanned = app.settings.header.baseScanned != 0;
  settings->gameFolder = app.settings.gameFolder;
  settings->zipFolder = app.settings.zipFolder;
  for (int32_t i = 0; i < app.settings.registry.count; ++i) {
    const ModRecord& record = app.settings.registry.items[i];
    SavedMod mod;
    mod.name = record.name;
    mod.totalSize = record.totalSize;
    // Names are copied into strings, so the result outlives the next change to the global
    // registry.
    for (int32_t f = 0; f < record.fileCount; ++f) mod.files.push_back(record.files[f]);
    settings->mods.push_back(mod);
  }
  return true;
}

bool WriteSettings(const std::string& folder, const GameFixture& game, bool promptOnRemove,
                   const std::vector<SavedMod>& mods) {
  if (!CopyText(app.settings.settingsFolder, sizeof app.settings.settingsFolder, (folder + "\\").c_str())) return false;
  app.settings.header = DefaultSettingsHeader();
  app.settings.header.promptOnRemove = promptOnRemove ? 1 : 0;
  app.settings.header.baseScanned = 1;
  CopyText(app.settings.gameFolder, sizeof app.settings.gameFolder, game.root.c_str());
  CopyText(app.settings.zipFolder, sizeof app.settings.zipFolder, game.zips.c_str());
  app.settings.registry.Clear();
  // AddFileToCurrent and Current work on the entry added last, so each mod gets its files and size
  // before the next AddMod.
  app.settings.registry.AddMod("Morrowind");
  app.settings.registry.AddFileToCurrent("Morrowind.esm");
  app.settings.registry.AddFileToCurrent("Sound\\Fx\\item\\bookpag1.wav");
  app.settings.registry.AddFileToCurrent("Sound\\Vo\\d\\hello.mp3");
  app.settings.registry.AddFileToCurrent("Sound\\Cr\\rat\\moan.wav");
  // The total counts the master alone, not the sounds listed under it: MakeGame's file has 301
  // bytes, so 302 is recorded.
  app.settings.registry.Current()->totalSize = ScanSize(game.data + "Morrowind.esm");
  for (const SavedMod& mod : mods) {
    if (!app.settings.registry.AddMod(mod.name.c_str())) return false;
    for (const std::string& file : mod.files) app.settings.registry.AddFileToCurrent(file.c_str());
    app.settings.registry.Current()->totalSize = mod.totalSize;
  }
  return SaveSettings(&app.settings);
}

bool WriteSettingsBytes(const std::string& folder, uint32_t version, const std::string& gameFolder,
                        const std::vector<std::string>& names) {
  app.settings.header = DefaultSettingsHeader();
  app.settings.header.version = version;
  CopyText(app.settings.gameFolder, sizeof app.settings.gameFolder, gameFolder.c_str());
  app.settings.zipFolder[0] = '\0';
  app.settings.registry.Clear();
  for (const std::string& name : names) app.settings.registry.AddMod(name.c_str());
  std::string bytes;
  // This version is put together by hand: the header as it lies in memory, then the registry's
  // records. `gameFolder` does not reach the file here; for other versions it goes through
  // SerializeSettings.
  if (version == 0x10000) {
    bytes.assign(reinterpret_cast<const char*>(&app.settings.header), sizeof app.settings.header);
    std::string records;
    SaveRegistry(app.settings.registry, &records);
    bytes += records;
  } else {
    SerializeSettings(app.settings, &bytes);
  }
  return WriteFileBytes(folder + "\\Kelva.cfg", bytes);
}

std::string SizeText(uint32_t total) {
  char text[64];
  FormatSizeText(total, text, sizeof text);
  return text;
}

// Gives 0 for an unreadable file as well as for an empty one; ScanSize tells a missing file apart
// by asking for it first.
uint32_t FileLength(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, &bytes) ? static_cast<uint32_t>(bytes.size()) : 0;
}

// An empty file counts 1 and a missing one 0; the 11 bytes of "TGA shade 1" count 12.
uint32_t ScanSize(const std::string& path) { return FileThere(path) ? FileLength(path) + 1 : 0; }

// The order matters to a comparison with a saved list: the plugin comes first, and the mesh's
// textures come before the mesh itself.
std::vector<std::string> KelLampsFiles() {
  return {"Kel Lamps.esp",       "Textures\\lamp.dds",          "Textures\\shade.tga",
          "Meshes\\Kel\\lamp.nif", "Icons\\Kel\\lamp_icon.tga", "Sound\\Fx\\mod\\zap.wav"};
}

// Paths are relative to Data Files, and a missing file adds nothing. For KelLampsFiles on a fresh
// game: 357 + 28 + 12 + 169 + 14 + 9 = 589.
uint32_t ScanSizeOf(const GameFixture& game, const std::vector<std::string>& files) {
  uint32_t total = 0;
  for (const std::string& file : files) total += ScanSize(game.data + file);
  return total;
}
