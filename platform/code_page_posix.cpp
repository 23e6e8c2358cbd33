// The code page of names on POSIX: chosen by the program (kelvactl's
// --codepage), the one Windows uses in western Europe and America until then.
#include <atomic>

#include "platform/code_page.h"

namespace {

std::atomic<unsigned> chosen{1252};

}  // namespace

unsigned NameCodePage() { return chosen.load(std::memory_order_relaxed); }

bool ChooseNameCodePage(unsigned codePage) {
  if (!IsSupportedCodePage(codePage)) return false;
  chosen.store(codePage, std::memory_order_relaxed);
  return true;
}
