// Resource ids of the "File Already Exists" dialog.
#pragma once

#define IDD_FILE_EXISTS 108
#define IDC_FILE_EXISTS_PATH 1016
#define IDC_FILE_EXISTS_KEEP 1017
#define IDC_FILE_EXISTS_REPLACE 1018
#define IDC_FILE_EXISTS_KEEP_ALL 1024
#define IDC_FILE_EXISTS_REPLACE_ALL 1025
