// The Morrowind.ini reader and the [Game Files] rewrite over arbitrary
// bytes: never a read past the data; the rewrite keeps every byte before
// the section's entries and after the section; what it wrote reads back as
// exactly the list given, numbered from 0 without gaps; and a second
// rewrite with the same list changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "plugins/game_files_rewrite.h"
#include "plugins/morrowind_ini.h"

namespace {

MorrowindIni Read(const std::string& bytes) {
  MorrowindIni ini;
  ReadMorrowindIni(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &ini);
  return ini;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MorrowindIni ini;
  ReadMorrowindIni(data, size, &ini);
  if (ini.bytes.size() != size) __builtin_trap();
  // The active entries, and one name more, as an enable would give them.
  std::vector<std::string> list;
  bool listed = false;
  for (const ListedPlugin& entry : ListPlugins(ini)) {
    if (entry.as != kListedActive) continue;
    list.push_back(entry.entry->name);
    listed = listed || EqualsNoCase(entry.entry->name.c_str(), "Kel Lamps.esp");
  }
  if (!listed) list.push_back("Kel Lamps.esp");
  std::string rewritten = RewriteGameFiles(ini, list);

  const std::string& old = ini.bytes;
  if (ini.hasSection) {
    size_t keptBefore = ini.gameFiles.empty() ? ini.sectionContentEnd : ini.gameFiles.front().begin;
    if (rewritten.compare(0, keptBefore, old, 0, keptBefore) != 0) __builtin_trap();
    size_t tail = old.size() - ini.sectionEnd;
    if (rewritten.size() < tail || rewritten.compare(rewritten.size() - tail, tail, old, ini.sectionEnd, tail) != 0) {
      __builtin_trap();
    }
  } else if (rewritten.compare(0, old.size(), old) != 0) {
    __builtin_trap();
  }

  MorrowindIni again = Read(rewritten);
  bool gaps = true;
  std::vector<ListedPlugin> back = ListPlugins(again, &gaps);
  if (!again.hasSection || gaps || back.size() != list.size()) __builtin_trap();
  for (size_t i = 0; i < list.size(); ++i) {
    if (back[i].as != kListedActive || back[i].entry->name != list[i] || back[i].entry->number != i) {
      __builtin_trap();
    }
  }
  if (RewriteGameFiles(again, list) != rewritten) __builtin_trap();
  return 0;
}
