// What the RAR reader needs to know of a RAR file's own blocks that
// libarchive does not say: whether it is one volume of a set, and whether
// its chain of blocks ends whole or runs past the end of the file, and
// whether its list of files is encrypted.
#pragma once

// True when the main header marks the archive as one volume of a
// multi-volume set.
bool IsRarVolume(const char* path);

// False when the chain of blocks, each header and the data it declares
// followed to the next, reaches the end of the file before an end of
// archive block (which RAR writes last): the file is cut short, though
// libarchive ends such a list as if it were complete. True when the chain
// reaches its end block, and when it cannot be followed (a damaged or
// encrypted header, which the library judges).
bool RarBlocksEndWhole(const char* path);

// True when the list of files itself is encrypted (RAR 5's encryption
// header before every other, RAR 4's main header flag): no entry can be
// read without the password.
bool RarListIsEncrypted(const char* path);
