#include "help_pages.h"

#include <windows.h>
// windows.h first: the shell header builds on it.
#include <shellapi.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "registry_key.h"

namespace {

// The one place that knows where the support site's help pages live.
constexpr const char* kSupportHelpArea = "http://support.ombrel.example/help/";

constexpr UINT_PTR kShellSucceeded = 32;  // shell results at or below this are errors
constexpr DWORD kPathBytes = MAX_PATH;
constexpr const char* kStubPage = "<HTML><HEAD><\\HEAD><BODY><\\BODY><\\HTML>\n";
constexpr const char* kNetscapeProgram = "netscape.exe";

bool shellSucceeded(HINSTANCE result) {
    return reinterpret_cast<UINT_PTR>(result) > kShellSucceeded;
}

// Removes a file when the scope ends, so no temporary file outlives the attempt.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { DeleteFileA(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

bool writeStubPage(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fputs(kStubPage, file);
    std::fclose(file);
    return true;
}

// Looks for the program registered for HTML files through a stub page of that type; *program
// stays empty when none is registered. false when no stub page could be made.
bool findHtmlProgram(std::string* program) {
    char folder[kPathBytes];
    DWORD folderLength = GetTempPathA(sizeof folder, folder);
    if (folderLength == 0 || folderLength >= sizeof folder) return false;
    char uniqueName[kPathBytes];
    if (GetTempFileNameA(folder, "OB_", 0, uniqueName) == 0) return false;
    // Making the unique name also made an empty file of that name; it must go as well.
    TemporaryFile uniqueFile(uniqueName);
    TemporaryFile stub(uniqueFile.path() + ".html");
    if (!writeStubPage(stub.path())) return false;

    std::string::size_type slash = stub.path().rfind('\\');
    std::string fileName = slash == std::string::npos ? stub.path() : stub.path().substr(slash + 1);
    char found[kPathBytes] = "";
    if (shellSucceeded(FindExecutableA(fileName.c_str(), folder, found))) *program = found;
    return true;
}

// The command registered for the http protocol, lower-cased, with Netscape's arguments cut off.
std::string httpCommand() {
    RegistryKey key;
    if (!key.openForReading(HKEY_CLASSES_ROOT, "http\\shell\\open\\command")) return "";
    char command[kPathBytes + 1] = "";
    DWORD size = kPathBytes;
    DWORD kind = REG_NONE;
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &kind, reinterpret_cast<BYTE*>(command),
                         &size) != ERROR_SUCCESS)
        return "";
    command[size] = '\0';  // the stored text need not carry its terminator

    std::string lowered(command);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string::size_type netscape = lowered.find(kNetscapeProgram);
    if (netscape != std::string::npos)
        lowered.resize(netscape + std::char_traits<char>::length(kNetscapeProgram));
    return lowered;
}

void startProgram(const std::string& program, const std::string& url) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = GetForegroundWindow();
    info.lpVerb = "Open";
    info.lpFile = program.c_str();
    info.lpParameters = url.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info) && info.hProcess != nullptr) CloseHandle(info.hProcess);
}

}  // namespace

std::string helpPageUrl(const char* page) { return std::string(kSupportHelpArea) + page; }

void openInBrowser(const std::string& url) {
    if (shellSucceeded(ShellExecuteA(GetForegroundWindow(), "open", url.c_str(), nullptr, nullptr,
                                     SW_SHOWNORMAL)))
        return;
    // Some systems cannot open a URL directly; find a browser the older ways.
    std::string program;
    if (!findHtmlProgram(&program)) return;
    if (!program.empty()) {
        startProgram(program, url);
        return;
    }
    std::string command = httpCommand();
    if (command.empty()) return;
    WinExec((command + " " + url).c_str(), SW_SHOW);
}
