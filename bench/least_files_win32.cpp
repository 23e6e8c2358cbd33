// The least a Windows program must do to put files into a folder or take
// them away again, the reference folder_bench times kelvactl.exe against
// under the same Wine: for each file CreateFileA with CREATE_NEW,
// WriteFile of its bytes and CloseHandle; or DeleteFileA of each.
//
//   least_files create LIST FOLDER   makes FOLDER's subfolder of the first
//                                    name, then each file of LIST in it
//   least_files delete LIST FOLDER   deletes each file of LIST in FOLDER
// LIST holds one "size name" a line, the name relative, with '\'.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Listed {
  std::string name;
  DWORD size;
};

bool ReadList(const char* path, std::vector<Listed>* files) {
  FILE* in = fopen(path, "r");
  if (!in) return false;
  char line[1024];
  while (fgets(line, sizeof line, in)) {
    char* end = nullptr;
    unsigned long size = strtoul(line, &end, 10);
    if (!end || *end != ' ') continue;
    std::string name = end + 1;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    files->push_back(Listed{name, static_cast<DWORD>(size)});
  }
  fclose(in);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Listed> files;
  if (argc != 4 || !ReadList(argv[2], &files)) {
    fprintf(stderr, "usage: least_files create|delete LIST FOLDER\n");
    return 2;
  }
  std::string folder = argv[3];
  if (folder.back() != '\\') folder += '\\';
  if (strcmp(argv[1], "create") == 0) {
    if (!files.empty()) {
      const std::string& first = files[0].name;
      size_t cut = first.rfind('\\');
      if (cut != std::string::npos) CreateDirectoryA((folder + first.substr(0, cut)).c_str(), nullptr);
    }
    std::vector<char> bytes;
    for (const Listed& file : files) {
      if (bytes.size() < file.size) bytes.resize(file.size, 'x');
      HANDLE handle = CreateFileA((folder + file.name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return 1;
      DWORD written = 0;
      bool whole = WriteFile(handle, bytes.data(), file.size, &written, nullptr) && written == file.size;
      CloseHandle(handle);
      if (!whole) return 1;
    }
    return 0;
  }
  if (strcmp(argv[1], "delete") == 0) {
    for (const Listed& file : files) {
      if (!DeleteFileA((folder + file.name).c_str())) return 1;
    }
    return 0;
  }
  return 2;
}
