// The Plugins dialog's template and control ids, shared by its template,
// its procedure and the window tests.
#pragma once

#define IDD_PLUGINS 119

#define IDC_PLUGIN_LIST 1031
#define IDC_PLUGIN_UP 1032
#define IDC_PLUGIN_DOWN 1033
#define IDC_PLUGIN_NEEDS 1034
