// Stands in for a browser: appends the command line it was started with to "<its own path>.log".
// Copies of it under other names tell which way a help page was opened.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program) return 1;
    FILE* log = std::fopen((std::string(program) + ".log").c_str(), "ab");
    if (log == nullptr) return 1;
    std::fprintf(log, "%s\n", GetCommandLineA());
    std::fclose(log);
    return 0;
}
