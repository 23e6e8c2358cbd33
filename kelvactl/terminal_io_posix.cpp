// The terminal on POSIX: arguments come in UTF-8 and are turned into the
// code page of names; stdout and stderr become streams that turn every
// byte written back into UTF-8 before it reaches their file descriptors.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kelvactl/terminal_io.h"
#include "platform/code_page.h"

namespace {

// The descriptor each converting stream writes to.
struct Descriptor {
  int fd;
};
Descriptor outDescriptor = {STDOUT_FILENO};
Descriptor errDescriptor = {STDERR_FILENO};

ssize_t WriteConverted(void* cookie, const char* bytes, size_t size) {
  int fd = static_cast<Descriptor*>(cookie)->fd;
  // Single-byte code pages: each write converts on its own.
  std::string text = NameBytesToUtf8(std::string(bytes, size));
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return -1;
    done += static_cast<size_t>(put);
  }
  return static_cast<ssize_t>(size);
}

FILE* ConvertingStream(Descriptor* descriptor, int buffering) {
  cookie_io_functions_t functions = {};
  functions.write = WriteConverted;
  FILE* stream = fopencookie(descriptor, "w", functions);
  if (stream) setvbuf(stream, nullptr, buffering, BUFSIZ);
  return stream;
}

}  // namespace

bool IsTerminal(FILE* stream) {
  // A converting stream has no descriptor of its own.
  int fd = stream == stdout ? STDOUT_FILENO : stream == stderr ? STDERR_FILENO : fileno(stream);
  return isatty(fd) != 0;
}

bool ArgumentAsName(const char* argument, std::string* out) { return Utf8ToNameBytes(argument, out); }

void ShowNamesInUtf8() {
  // As the standard streams buffer: stdout by line on a terminal, else in
  // blocks; stderr not at all.
  FILE* out = ConvertingStream(&outDescriptor, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF);
  FILE* err = ConvertingStream(&errDescriptor, _IONBF);
  if (!out || !err) {
    if (out) fclose(out);
    if (err) fclose(err);
    return;
  }
  fflush(stdout);
  fflush(stderr);
  stdout = out;
  stderr = err;
}
