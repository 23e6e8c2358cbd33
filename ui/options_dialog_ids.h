// Resource ids of the "Install Options" dialog.
#pragma once

#define IDD_OPTIONS 115
#define IDC_OPTIONS_LIST 1026
