#include "dir_search.h"

namespace {

class Search {
  public:
    Search(const char* pattern, WIN32_FIND_DATAA* first)
        : handle_(FindFirstFileA(pattern, first)) {}
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search() {
        if (Started()) FindClose(handle_);
    }
    bool Started() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAA* entry) const { return FindNextFileA(handle_, entry) != FALSE; }

  private:
    HANDLE handle_;
};

}  // namespace

bool ForEachEntry(const char* pattern, const std::function<void(const WIN32_FIND_DATAA&)>& visit) {
    WIN32_FIND_DATAA entry;
    Search search(pattern, &entry);
    if (!search.Started()) return false;
    // Not simply passing over the first entry: in a drive's root it is a real file.
    do {
        if (entry.cFileName[0] != '.') visit(entry);
    } while (search.Next(&entry));
    return true;
}
