#include "shell_handlers.h"

#include <fstream>

#include "unix_script.h"

namespace {

constexpr unsigned kPollMs = 20;

// Keeps the trailing backslash, so a file name can be appended directly; the recorder is expected
// to sit beside this program.
std::string folderOfThisProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text(path);
    return text.substr(0, text.rfind('\\') + 1);
}

// An empty name means the key's default value. One byte of the buffer is held back so the text
// stays terminated. Returns false without touching *value when the key cannot be opened.
bool readDefault(const std::string& path, const std::string& name, std::string* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[1024] = "";
    DWORD size = sizeof buffer - 1;
    bool found = RegQueryValueExA(key, name.empty() ? nullptr : name.c_str(), nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    *value = buffer;
    return found;
}

void writeValue(const std::string& path, const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void deleteValue(const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.empty() ? nullptr : name.c_str());
    RegCloseKey(key);
}

}  // namespace

// CopyFileA is told to overwrite, and the old log is deleted, so only launches made after this
// call are recorded.
std::string recorderCopy(const std::string& fileName) {
    std::string copy = scratchPath(fileName);
    CopyFileA((folderOfThisProgram() + "command_recorder.exe").c_str(), copy.c_str(), FALSE);
    DeleteFileA((copy + ".log").c_str());
    return copy;
}

// Polls every 20 ms until the log exists. With a timeout of 0 it checks once, and it returns an
// empty list if the log never appears.
std::vector<std::string> recordedCommands(const std::string& recorder, unsigned timeoutMs) {
    std::string log = recorder + ".log";
    for (unsigned waited = 0; GetFileAttributesA(log.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += kPollMs) {
        if (waited >= timeoutMs) return {};
        Sleep(kPollMs);
    }
    Sleep(100);  // the recorder writes its line at once; let it close the file
    std::vector<std::string> lines;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Restores in reverse, so when a value was saved twice its first save, which holds the original,
// is written last. For example, setting ".html" and then clearing it leaves the original ".html"
// value.
ClassKeys::~ClassKeys() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->existed)
            writeValue(it->path, it->name, it->value);
        else
            deleteValue(it->path, it->name);
    }
}

// Every write and delete calls this first, so the destructor can undo it.
void ClassKeys::save(const std::string& path, const std::string& name) {
    Saved entry = {path, name, false, ""};
    entry.existed = readDefault(path, name, &entry.value);
    saved_.push_back(entry);
}

void ClassKeys::setDefault(const std::string& path, const std::string& value) {
    setValue(path, "", value);
}

void ClassKeys::setValue(const std::string& path, const std::string& name,
                         const std::string& value) {
    save(path, name);
    writeValue(path, name, value);
}

void ClassKeys::clearDefault(const std::string& path) {
    save(path, "");
    deleteValue(path, "");
}

void ClassKeys::registerUrlScheme(const std::string& scheme, const std::string& program) {
    setDefault(scheme, "URL:" + scheme);
    // An empty "URL Protocol" value is what marks the key as a URL scheme to the shell.
    setValue(scheme, "URL Protocol", "");
    setDefault(scheme + "\\shell\\open\\command", "\"" + program + "\" \"%1\"");
}

void ClassKeys::registerHtmlProgram(const std::string& program) {
    // ".html" is pointed at a class of its own whose open command runs the program with the quoted
    // file or URL.
    setDefault(".html", "OmbrelTestPage");
    setDefault("OmbrelTestPage\\shell\\open\\command", "\"" + program + "\" \"%1\"");
}

// Returns bare file names without a folder, and an empty list when nothing matches.
std::vector<std::string> openerTemporaryFiles() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((std::string(folder) + "OB_*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.emplace_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}
