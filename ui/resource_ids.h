// Resource ids of the window executable: its dialog templates, menu, icon
// and their controls, as the templates in resources/ number them. The
// prompt and progress templates take their ids from the headers of the
// code that runs them.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_MAIN 101
#define IDR_MAIN_MENU 102
#define IDD_INFO 103
#define IDI_KELVA 104
#define IDD_ABOUT 105
#define IDD_SETTINGS 107
#define IDD_RENAME 114

// Main window.
#define IDC_MOD_LIST 1001
#define IDC_INSTALL 1002
#define IDC_REMOVE 1003
#define IDC_SIZE_DISPLAY 1004
#define IDC_INFO 1006
#define IDC_ARCHIVE 1022
#define IDC_RENAME 1023

// Menu items.
#define IDM_INSTALL 40001
#define IDM_REMOVE 40002
#define IDM_EXIT 40003
#define IDM_ABOUT 40004
#define IDM_INFO 40005
#define IDM_SETTINGS 40007
#define IDM_SCAN_PLUGIN 40009
#define IDM_PLUGINS 40010
#define IDM_ARCHIVE 116
#define IDM_RENAME 117
#define IDM_SCAN_AND_ARCHIVE 118

// Info dialog.
#define IDC_INFO_FILES 1005

// Settings dialog.
#define IDC_GAME_FOLDER 1009
#define IDC_CHANGE_GAME_FOLDER 1010
#define IDC_PROMPT_ON_REMOVE 1011
#define IDC_ZIP_FOLDER 1014
#define IDC_CHANGE_ZIP_FOLDER 1015

// Rename dialog.
#define IDC_RENAME_LABEL 1019
#define IDC_RENAME_EDIT 1021
