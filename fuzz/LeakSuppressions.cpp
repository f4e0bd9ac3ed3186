// The leak checker reads these itself, so a target started bare, as libFuzzer
// documents it, reports only leaks that are ours.
extern "C" const char* __lsan_default_suppressions() {
    // fontconfig keeps its font cache, filled when Qt first lays out text,
    // for the life of the process and frees it only on an explicit call.
    return "leak:libfontconfig.so\n";
}
