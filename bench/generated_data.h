// Generated game data shared by the benchmarks: masters shaped like the
// game's (binary landscape, dialogue text and sound records), mod trees of
// compressible and incompressible files, and the small shell helpers that
// build and time around them.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// --- Shell and clock ----------------------------------------------------------

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One shell word whatever the text holds: single quotes, with each ' in the
// text closed, escaped and reopened.
inline std::string Quoted(const std::string& text) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

inline void Shell(const std::string& command) {
  if (system(command.c_str()) != 0) {
    fprintf(stderr, "failed: %s\n", command.c_str());
    exit(1);
  }
}

inline double TimeShell(const std::string& command) {
  double start = Now();
  Shell(command);
  return Now() - start;
}

// mkdir -p of a path with '/'.
inline void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0777);
  }
  mkdir(path.c_str(), 0777);
}

// --- Masters ------------------------------------------------------------------

struct Random {
  uint64_t state = 0x9e3779b97f4a7c15ull;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

inline void Le32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

inline void Subrecord(std::string* out, const char* type, const std::string& data) {
  out->append(type, 4);
  Le32(out, static_cast<uint32_t>(data.size()));
  *out += data;
}

inline void Record(std::string* out, const char* type, const std::string& subrecords) {
  out->append(type, 4);
  Le32(out, static_cast<uint32_t>(subrecords.size()));
  Le32(out, 0);
  Le32(out, 0);
  *out += subrecords;
}

// Dialogue text: words and sentences, so '.' is common, as in real masters.
inline std::string Sentences(Random& random, size_t length) {
  static const char* const kWords[] = {"the", "outlander", "Vivec", "ash", "storm", "guard", "temple", "house",
                                       "Redoran", "Balmora", "n'wah", "coin", "sword", "scroll", "of", "and"};
  std::string text;
  while (text.size() < length) {
    text += kWords[random.Below(16)];
    text += random.Below(7) == 0 ? ". " : " ";
  }
  return text;
}

inline std::string Binary(Random& random, size_t length) {
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random.Next() >> 7);
  return bytes;
}

// A master of `size` bytes: landscape (binary), dialogue (text) and sound
// records whose file names fall in the three groups and a few others,
// `references` of them over `distinct` names.
inline std::string BuildMaster(size_t size, int references, int distinct) {
  Random random;
  static const char* const kGroups[] = {"Vo\\d\\m\\", "Fx\\magic\\", "Cr\\rat\\", "Vo\\h\\f\\", "Ab\\", "Fx\\"};
  std::string out;
  Record(&out, "TES3", std::string(300, '\0'));
  size_t perReference = size / static_cast<size_t>(references);
  for (int r = 0; r < references; ++r) {
    std::string body;
    Subrecord(&body, "INTV", Binary(random, perReference / 2));
    Subrecord(&body, "NAME", Sentences(random, perReference / 3));
    int n = static_cast<int>(random.Below(static_cast<uint32_t>(distinct)));
    char name[96];
    snprintf(name, sizeof name, "%ssound_%05d.%s", kGroups[n % 6], n, n % 3 ? "mp3" : "wav");
    Subrecord(&body, "FNAM", std::string(name) + '\0');
    Record(&out, r % 2 ? "INFO" : "SOUN", body);
  }
  out += Binary(random, size > out.size() ? size - out.size() : 0);
  return out;
}

// --- Mod trees ------------------------------------------------------------

inline uint64_t NextMixed() {
  static uint64_t state = 88172645463325252ull;
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// Text-like bytes that deflate to about a third, or random bytes that do
// not deflate at all.
inline void FillContent(std::string* bytes, size_t size, bool compressible) {
  static const char* const kWords[] = {"vertex ", "normal ", "0.125 ", "texture ", "alpha ", "-1.5 ", "node\n",
                                       "bone ",   "scale ",  "42 ",    "mesh ",    "uv "};
  bytes->clear();
  bytes->reserve(size + 16);
  if (compressible) {
    while (bytes->size() < size) *bytes += kWords[NextMixed() % 12];
  } else {
    while (bytes->size() < size) {
      uint64_t value = NextMixed();
      bytes->append(reinterpret_cast<const char*>(&value), 8);
    }
  }
  bytes->resize(size);
}

struct ModTree {
  std::vector<std::string> names;  // relative, with '\'
  uint64_t totalBytes = 0;
  uint32_t largest = 0;
};

// `files` files under `dataFolder` in meshes, textures, sounds and icons,
// half compressible: 10 to 260 KB each (divided by `shrink`), one in a
// hundred of half `largest`, the middle one of `largest`.
inline ModTree MakeModTree(const std::string& dataFolder, int files, uint32_t largest, uint32_t shrink) {
  static const char* const kKinds[] = {"Meshes\\%s\\m%05d.nif", "Textures\\%s\\t%05d.dds",
                                       "Sound\\%s\\s%05d.wav", "Icons\\%s\\i%05d.tga"};
  static const char* const kGroups[] = {"furniture", "trees", "armor", "weapons", "creatures", "misc"};
  ModTree tree;
  std::string bytes;
  for (int i = 0; i < files; ++i) {
    char name[128];
    snprintf(name, sizeof name, kKinds[i % 4], kGroups[(i / 4) % 6], i);
    uint32_t size = static_cast<uint32_t>(10000 + NextMixed() % 250000) / shrink;
    if (i % 100 == 99) size = largest / 2;
    if (i == files / 2) size = largest;
    FillContent(&bytes, size, i % 2 == 0);
    std::string path = dataFolder + "/" + name;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    MakeFolders(path.substr(0, path.rfind('/')));
    FILE* out = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    tree.names.push_back(name);
    tree.totalBytes += size;
    tree.largest = std::max(tree.largest, size);
  }
  return tree;
}
