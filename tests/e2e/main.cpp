// The window tests' driver: runs one scenario against the real Kelva.exe
// and exits with 0 when every check passed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "e2e/driver.h"
#include "e2e/scenarios.h"

// Looks the single argument up among the scenario names and runs the matching function. A scenario
// returns nothing; its checks leave their verdict in the failure count, which becomes the exit
// code: 0 for none, 1 for some. 2 means that no scenario ran, for a wrong argument count or an
// unknown name.
int main(int argc, char** argv) {
  struct Entry {
    const char* name;
    void (*run)();
  };
  const Entry scenarios[] = {
      {"startup", StartupScenario},
      {"install", InstallScenario},
      {"mods", ModsScenario},
      {"dialogs", DialogsScenario},
      {"lock", LockScenario},
      {"keys", KeysScenario},
      {"records", RecordsScenario},
      {"plugins", PluginsScenario},
      {"options", OptionsScenario},
      {"names", NamesScenario},
  };
  if (argc != 2) {
    fprintf(stderr, "usage: kelva_e2e SCENARIO\n");
    return 2;
  }
  for (const Entry& scenario : scenarios) {
    if (strcmp(argv[1], scenario.name) != 0) continue;
    DWORD start = GetTickCount();
    scenario.run();
    // The unsigned difference stays right even if the tick counter wraps during the run.
    printf("%s: %d failure(s), %.1f s\n", scenario.name, FailureCount(), (GetTickCount() - start) / 1000.0);
    return FailureCount() == 0 ? 0 : 1;
  }
  fprintf(stderr, "no scenario %s\n", argv[1]);
  return 2;
}
