// The name rules judged against the record.
#include "registry/name_verdicts.h"

#include "registry/mod_registry.h"

ModNameVerdict CheckNewNameOfCurrent(const ModRegistry& registry, char* name) {
  MarkUserName(name);
  ModNameVerdict verdict = CheckModName(name);
  if (verdict == kModNameOk && registry.NameInUse(name, registry.current)) return kModNameInUse;
  return verdict;
}
