// A fresh installation folder per test case, and its files. Paths below the folder are given
// relative to it; they may be longer than the system's usual path limit.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class ScratchFolder {
  public:
    // Creates a new folder <current directory>\scratch\<name>.<number>, the first number not
    // taken, so that test runs at the same time in the same build folder keep apart.
    explicit ScratchFolder(const std::string& name);
    void Remove() const;

    const std::string& Path() const { return path_; }
    // The full path of an entry, as the updater forms it.
    std::string PathOf(const std::string& relative) const { return path_ + "\\" + relative; }

    void MakeFolder(const std::string& relative) const;
    // Writes a file, creating its folders.
    void Put(const std::string& relative, const std::string& content) const;
    void MakeReadOnly(const std::string& relative) const;
    void CopyIn(const std::string& from, const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    bool IsFolder(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    // Every file below the folder, relative paths, sorted.
    std::vector<std::string> Files(const std::string& relative = "") const;

  private:
    std::wstring LongPath(const std::string& relative) const;

    std::string path_;
};

// Holds a file of a scratch folder open with the given sharing until released, so that nobody
// else can read it while it is held.
class HeldFile {
  public:
    HeldFile(const ScratchFolder& folder, const std::string& relative, DWORD share);
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { Release(); }
    void Release();

  private:
    HANDLE file_;
};
