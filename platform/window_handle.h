// The system's window and module handles, opaque to the core: an HWND and
// an HINSTANCE on Windows, unused elsewhere.
#pragma once

typedef void* WindowHandle;
typedef void* InstanceHandle;
