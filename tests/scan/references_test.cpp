// Tests of name extraction, the texture and asset lookups, and the mesh scan.
#include "scan/asset_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "scan/game_files.h"
#include "scan/reference_name.h"
#include "scan/size_probe.h"
#include "support/scratch_folder.h"

namespace {

struct ExtractCase {
  std::string bytes;
  std::string extension;  // the match is at its last occurrence
  const char* expected;   // null: the match is skipped
};

TEST(ExtractReferenceName, CutsTheNameThatEndsAtTheExtension) {
  const std::string longStem(251, 'a');
  const ExtractCase cases[] = {
      {std::string("\0Fx\\magic\\bell.wav\0", 19), ".wav", "Fx\\magic\\bell.wav"},
      {"meshes/x/chair 01.nif", ".nif", "chair 01.nif"},
      {std::string("walk.kf\0", 8), ".kf", "walk.kf"},
      {"walk.kfsX", ".kf", "walk.kfs"},
      {"a.wav", ".wav", "a.wav"},                           // begins at the first byte
      {"\x01" "a.wav", ".wav", "a.wav"},                    // one stop byte before it
      {"C:\\Sounds 1\\{x}.wav", ".wav", "C:\\Sounds 1\\{x}.wav"},  // ':', ' ', '\', '{', '}' are name bytes
      {"x\"a.wav", ".wav", "a.wav"},
      {"x,a.wav", ".wav", "a.wav"},
      {"x|a.wav", ".wav", "a.wav"},
      {"x~a.wav", ".wav", "a.wav"},
      {"x\x7f" "a.wav", ".wav", "a.wav"},
      {"x\x80" "a.wav", ".wav", "a.wav"},
      {"x\xff" "a.wav", ".wav", "a.wav"},
      {"x\x1f" "a.wav", ".wav", "a.wav"},
      {"a.b.wav", ".wav", "a.b.wav"},
      {std::string("ab.kf\0zz", 8), ".kf", "ab.kf"},
      {"\x01" + longStem + "a.wav", ".wav", nullptr},          // 256 bytes do not fit
      {longStem + "a.wav", ".wav", nullptr},                   // nor from the first byte
      {std::string(4000, 'q') + ".nif", ".nif", nullptr},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    size_t dot = c.bytes.rfind(c.extension);
    ASSERT_NE(dot, std::string::npos);
    char name[kPathCapacity];
    memset(name, 'Z', sizeof name);
    bool found = ExtractReferenceName(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), dot, name);
    if (c.expected) {
      EXPECT_TRUE(found);
      EXPECT_STREQ(name, c.expected);
    } else {
      EXPECT_FALSE(found);
      EXPECT_STREQ(name, "");
    }
  }
  // The longest name that fits: 251 bytes of stem and the extension.
  std::string fits = "\x01" + longStem + ".wav";
  char name[kPathCapacity];
  ASSERT_TRUE(ExtractReferenceName(reinterpret_cast<const unsigned char*>(fits.data()), fits.size(), fits.size() - 4, name));
  EXPECT_EQ(name, longStem + ".wav");
}

class ScanLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    game = new GameFolder;
  }
  void TearDown() override {
    delete game;
    ResetAppState();
  }
  int32_t Find(int32_t (*lookup)(const Workspace&, char*), const char* reference, std::string* rewritten) {
    char name[kPathCapacity];
    strcpy(name, reference);
    int32_t size = lookup(AppWorkspace(), name);
    *rewritten = name;
    return size;
  }
  GameFolder* game = nullptr;
};

TEST_F(ScanLookup, ProbeFileSizeIsLengthPlusOne) {
  game->Put("empty.esp", "");
  game->Put("Sound/Fx/Ten.WAV", "0123456789");
  EXPECT_EQ(ProbeFileSize(game->At("empty.esp").c_str()), 1);
  // The name on disk differs in case from the one asked for.
  EXPECT_EQ(ProbeFileSize((game->dataFolder + "sound\\fx\\ten.wav").c_str()), 11);
  EXPECT_EQ(ProbeFileSize((game->dataFolder + "sound\\fx\\missing.wav").c_str()), 0);
  EXPECT_EQ(ProbeFileSize((game->dataFolder + "Sound").c_str()), 0);
}

TEST_F(ScanLookup, TexturesTryDdsThenBmpThenTga) {
  game->Put("Textures/A.dds", "12345");
  game->Put("Textures/a.tga", "1");
  game->Put("Textures/b.bmp", "12");
  game->Put("Textures/c.TGA", "123");
  game->Put("Textures/d.wav", "1234");
  game->Put("Textures/Sub/e.dds", "1234");
  struct Case {
    const char* reference;
    int32_t size;
    const char* rewritten;
  } cases[] = {
      {"a.tga", 6, "Textures\\a.dds"},  // the .dds wins over the .tga named
      {"A.TGA", 6, "Textures\\A.dds"},
      {"b.dds", 3, "Textures\\b.bmp"},
      {"c.bmp", 4, "Textures\\c.tga"},
      {"c.Tga", 4, "Textures\\c.tga"},
      {"d.wav", 0, "d.wav"},            // not a texture ending
      {"x.dds", 0, "x.dds"},
      {"textures\\a.tga", 0, "textures\\a.tga"},  // looked up below Textures\textures
      {"sub\\e.tga", 5, "Textures\\sub\\e.dds"},
      {"e.tga", 0, "e.tga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    std::string name;
    EXPECT_EQ(Find(FindTexture, c.reference, &name), c.size);
    EXPECT_EQ(name, c.rewritten);
  }
  EXPECT_TRUE(CurrentFiles().empty());
}

TEST_F(ScanLookup, AssetsAreLookedUpInTheirKindsFolder) {
  game->Put("Sound/Fx/bell.wav", "bell");
  game->Put("Sound/Vo/Line.MP3", "");
  game->Put("BookArt/x.tga", "b");
  game->Put("Icons/x.tga", "icon");
  game->Put("Icons/M/Gold.dds", "gold");
  game->Put("Textures/tex.dds", "texture");
  game->Put("Meshes/f/Chair.nif", GameMesh({"wood.tga"}));
  game->Put("Textures/wood.tga", "wood");
  struct Case {
    const char* reference;
    int32_t size;
    const char* rewritten;
  } cases[] = {
      {"Fx\\bell.wav", 5, "Sound\\Fx\\bell.wav"},
      {"vo\\line.mp3", 1, "Sound\\vo\\line.mp3"},
      {"x.tga", 2, "BookArt\\x.tga"},  // BookArt before Icons
      {"m\\gold.DDS", 5, "Icons\\m\\gold.DDS"},
      {"tex.dds", 0, "tex.dds"},       // never under Textures
      {"tex.tga", 0, "tex.tga"},       // and only under the name given
      {"bell.wav", 0, "bell.wav"},
      {"walk.kf", 0, "walk.kf"},
      {"Plugin.esp", 0, "Plugin.esp"},
  };
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    std::string name;
    EXPECT_EQ(Find(FindAsset, c.reference, &name), c.size);
    EXPECT_EQ(name, c.rewritten);
  }
  EXPECT_TRUE(CurrentFiles().empty());

  // A mesh: its textures are recorded by the time it is returned.
  std::string name;
  std::string mesh = GameMesh({"wood.tga"});
  EXPECT_EQ(Find(FindAsset, "F\\CHAIR.NIF", &name), static_cast<int32_t>(mesh.size() + 1));
  EXPECT_EQ(name, "Meshes\\F\\CHAIR.NIF");
  EXPECT_EQ(CurrentFiles(), std::vector<std::string>{"Textures\\wood.tga"});
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 5u);
}

TEST_F(ScanLookup, LookupPathsOverTheBufferAreNotFound) {
  // dataFolder, the folder, '\' and the name one byte over 255, for files
  // that do exist under those long names.
  std::string texture(256 - game->dataFolder.size() - strlen("Textures\\") - 4, 't');
  std::string sound(256 - game->dataFolder.size() - strlen("Sound\\") - 4, 's');
  game->Put("Textures/" + texture + ".dds", "t");
  game->Put("Sound/" + sound + ".wav", "s");
  ASSERT_TRUE(TestPathExists(game->At("Sound/" + sound + ".wav")));
  std::string name;
  EXPECT_EQ(Find(FindTexture, (texture + ".dds").c_str(), &name), 0);
  EXPECT_EQ(name, texture + ".dds");
  EXPECT_EQ(Find(FindAsset, (sound + ".wav").c_str(), &name), 0);
  EXPECT_EQ(name, sound + ".wav");
  // One byte shorter, the same lookups find them.
  game->Put("Sound/" + sound.substr(1) + ".wav", "s");
  EXPECT_EQ(Find(FindAsset, (sound.substr(1) + ".wav").c_str(), &name), 2);
}

TEST_F(ScanLookup, MeshScanRecordsEachTextureOnce) {
  game->Put("Textures/a.dds", "aaaa");
  game->Put("Textures/b.tga", "bb");
  game->Put("Textures/walk.dds", "w");
  game->Put("Textures/c.bmp", "c");
  game->Put("Meshes/m.nif", GameMesh({"a.tga", "B.TGA", "a.dds", "missing.tga", "walk.kf", "c.bmp"}) +
                                std::string("walk.kf\0walk.kfs\0", 17));
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  ScanMesh(AppWorkspace(), (game->dataFolder + "Meshes\\m.nif").c_str());
  // "walk.kf" followed by a NUL or a length byte names nothing; followed
  // by 's' it looks for a texture of the stem's name.
  EXPECT_EQ(CurrentFiles(), (std::vector<std::string>{"Textures\\a.dds", "Textures\\B.tga", "Textures\\c.bmp",
                                                      "Textures\\walk.dds"}));
  EXPECT_EQ(app.settings.registry.Current()->totalSize, 5u + 3u + 2u + 2u);
}

TEST_F(ScanLookup, MeshesTooShortOrUnreadableNameNothing) {
  game->Put("Textures/a.dds", "aaaa");
  game->Put("Meshes/short.nif", ".dd");
  ASSERT_TRUE(app.settings.registry.AddMod("Mod"));
  ScanMesh(AppWorkspace(), (game->dataFolder + "Meshes\\short.nif").c_str());
  ScanMesh(AppWorkspace(), (game->dataFolder + "Meshes\\missing.nif").c_str());
  // Four bytes are enough for a match at position 0.
  const unsigned char four[] = {'.', 'd', 'd', 's'};
  ScanMeshBytes(AppWorkspace(), four, 4);
  EXPECT_TRUE(CurrentFiles().empty());
  const unsigned char named[] = {'a', '.', 'd', 'd', 's'};
  ScanMeshBytes(AppWorkspace(), named, 5);
  EXPECT_EQ(CurrentFiles(), std::vector<std::string>{"Textures\\a.dds"});
}

}  // namespace
