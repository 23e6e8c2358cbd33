// The window's message boxes.
#include "ui/message_box.h"

void ShowMessageBox(HWND owner, const char* text, const char* caption) { MessageBoxA(owner, text, caption, MB_OK); }

// MessageBoxA returns 0 when it cannot show the box, so a failure counts as No here.
bool AskYesNoBox(HWND owner, const char* text, const char* caption, bool defaultNo) {
  return MessageBoxA(owner, text, caption, MB_YESNO | (defaultNo ? MB_DEFBUTTON2 : 0)) == IDYES;
}
