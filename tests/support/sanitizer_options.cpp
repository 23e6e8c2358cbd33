// The sanitizer's defaults for the test program: an allocation its
// allocator will not make comes back as NULL, as the C library's does, so
// that the tests of hostile archives take the product's own path (a 7-Zip
// header that makes libarchive ask for terabytes is answered "Couldn't
// allocate memory"). Unused in a build without the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
