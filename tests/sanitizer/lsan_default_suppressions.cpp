// Built into the dock only in sanitizer builds. Tests start the dock with a
// bare environment, so LSAN_OPTIONS does not reach it: its suppressions
// travel inside the program. Keep in step with lsan.supp.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
