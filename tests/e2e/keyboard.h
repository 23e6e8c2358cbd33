// The keyboard as a person uses it: keys typed through the X server with
// xdotool, so that they reach whichever window has the focus exactly as a
// real keyboard's would, and where the focus is.
#pragma once

#include <windows.h>

#include <string>

// Keys go to the window that has the focus (BringToFront gives it). False
// when xdotool did not end within 5 s.
// Presses keys, as xdotool names them ("Tab", "shift+Tab", "Down",
// "Return", "Escape"), separated by spaces, one after another. Returns once
// they are sent; the program may not have read them yet.
bool TypeKeys(const char* keys);
// Types the text as characters.
bool TypeText(const char* text);

// The control that has the keyboard focus in the thread that owns
// `window`; null when none.
HWND FocusedControl(HWND window);
// Waits up to `milliseconds` for the focus to be on `control`.
bool WaitForFocus(HWND window, HWND control, DWORD milliseconds = 3000);
// Waits for the list box to have `index` selected, or the edit control to
// hold `text`.
bool WaitForSelection(HWND list, int index, DWORD milliseconds = 3000);
bool WaitForText(HWND control, const std::string& text, DWORD milliseconds = 3000);
