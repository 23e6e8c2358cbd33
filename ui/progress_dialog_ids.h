// Resource ids of the progress window (template and its one control).
#pragma once

#define IDD_PROGRESS 113
#define IDC_PROGRESS_BAR 1020
