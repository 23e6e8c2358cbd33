// The new text of Morrowind.ini with another list in its [Game Files]
// section: every other byte stays as it was.
#pragma once

#include <string>
#include <vector>

struct MorrowindIni;

// `active` as "GameFile0=...", "GameFile1=..." in its order. The entries go
// where the section's first GameFile line was (or after its last line that
// holds anything), and every GameFile line of the section goes; other
// sections, comments, other keys and their line ends stay byte for byte. A
// file without the section gets it at its end.
std::string RewriteGameFiles(const MorrowindIni& ini, const std::vector<std::string>& active);
