// Which files the game takes as plugins, which of them load first, and the
// base game's three masters, which Kelvane never re-dates.
#pragma once

// A name ending in ".esm" or ".esp", in any case, with something before it
// and no control byte in it.
bool IsPluginName(const char* name);
// A name ending in ".esm": a master, which loads before every ".esp".
bool IsMasterFileName(const char* name);
// "Morrowind.esm", "Tribunal.esm" or "Bloodmoon.esm", in any case.
bool IsBaseGameMaster(const char* name);
// The order of two names where the times are equal: case-blind first, then
// by their bytes, so that the order never depends on the listing.
bool NameLoadsBefore(const char* a, const char* b);
