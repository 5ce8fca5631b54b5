// Registering the installed files with the update library.
#include "dir_search.h"
#include "updater_dlg.h"

namespace {

constexpr char kUpdateTitle[] = "Rallox Update";

int IgnoreProgress(int, void*) { return 0; }

}  // namespace

bool CUpdaterDlg::OpenUpdateHandle() {
    PathText updateDir;
    if (!FormatPath(updateDir, "%s\\update", m_installDir)) return false;
    m_initRecord = UpdateInitRecord{};
    m_initRecord.updateDir = updateDir;
    m_initRecord.callbackProc = IgnoreProgress;
    m_initRecord.title = kUpdateTitle;
    m_initRecord.owner = this;
    m_updateHandle = qelInitUpdate(&m_initRecord);
    // The text lives only as long as this call.
    m_initRecord.updateDir = nullptr;
    return true;
}

void CUpdaterDlg::RegisterLocations() {
    PathText pattern;
    if (!FormatPath(pattern, "%s\\*", m_installDir) || !OpenUpdateHandle()) return;
    ForEachEntry(pattern, [this](const WIN32_FIND_DATAA& entry) {
        PathText path;
        // A path that does not fit cannot be named to the library.
        if (!FormatPath(path, "%s\\%s", m_installDir, entry.cFileName)) return;
        if (IsFolder(entry)) {
            FormatPath(m_topFolder, "%s", entry.cFileName);
            RegisterFolder(path, m_topFolder);
        } else {
            qelSetLocation(m_updateHandle, entry.cFileName, path);
        }
    });
    if (m_updateHandle != 0) qelTermUpdate(m_updateHandle);
}

// Files at any depth are registered under their path relative to the installation folder,
// "A\B\f"; name is the folder's own relative name.
void CUpdaterDlg::RegisterFolder(const char* folder, const char* name) {
    PathText pattern;
    if (!FormatPath(pattern, "%s\\*", folder)) return;
    ForEachEntry(pattern, [this, folder, name](const WIN32_FIND_DATAA& entry) {
        PathText path;
        PathText entryName;
        if (!FormatPath(path, "%s\\%s", folder, entry.cFileName) ||
            !FormatPath(entryName, "%s\\%s", name, entry.cFileName)) {
            return;
        }
        if (IsFolder(entry)) {
            RegisterFolder(path, entryName);
        } else {
            qelSetLocation(m_updateHandle, entryName, path);
        }
    });
}
