// Copying the update tree into the installation folder.
#include <cstdio>
#include <cstring>

#include "dir_search.h"
#include "updater_dlg.h"

namespace {

constexpr char kStartLine[] = "Copying new files...";
constexpr char kNoUpdateLine[] = "No Update found.";
constexpr char kRegisteringLine[] = "Updating File Locations.";
constexpr char kCompleteLine[] = "Update complete.";
constexpr char kDoneStatus[] = "Click on OK to continue.";
constexpr char kCopyingStatus[] = "Copying Files";
constexpr char kCopyErrorFormat[] = "Error copying file: %s";

// A target that another program holds open for a moment is tried again at once.
constexpr int kCopyAttempts = 20000;
// The running updater's own file cannot be replaced; a new copy of it is dropped silently.
constexpr char kUpdaterName[] = "Updater.exe";

bool IsUpdaterFile(const char* name) {
    return _strnicmp(name, kUpdaterName, sizeof kUpdaterName - 1) == 0;
}

}  // namespace

void CUpdaterDlg::InstallUpdate() {
    AddLine(kStartLine);
    ForEachEntry("update\\*",
                 [this](const WIN32_FIND_DATAA& entry) { CopyUpdateEntry(nullptr, entry); });
    if (m_copied == 0) {
        AddLine(kNoUpdateLine);
    } else {
        AddLine(kRegisteringLine);
        RegisterLocations();
        AddLine(kCompleteLine);
    }
    m_status.SetText(kDoneStatus);
    m_okButton.Enable(true);
}

// parent is the entry's folder relative to the update folder, nullptr at its top.
void CUpdaterDlg::CopyUpdateEntry(const char* parent, const WIN32_FIND_DATAA& entry) {
    PathText relative;
    PathText target;
    bool fits = parent ? FormatPath(relative, "%s\\%s", parent, entry.cFileName)
                       : FormatPath(relative, "%s", entry.cFileName);
    fits = FormatPath(target, "%s\\%s", m_installDir, relative) && fits;
    PathText source;
    fits = FormatPath(source, "update\\%s", relative) && fits;
    if (!fits) {
        ReportCopyError(target);
    } else if (IsFolder(entry)) {
        CopyUpdateFolder(relative);
    } else {
        CopyUpdateFile(source, target, entry.cFileName);
    }
}

void CUpdaterDlg::CopyUpdateFolder(const char* relative) {
    PathText folder;
    PathText pattern;
    PathText updateFolder;
    bool fits = FormatPath(folder, "%s\\%s", m_installDir, relative);
    fits = FormatPath(pattern, "update\\%s\\*", relative) && fits;
    fits = FormatPath(updateFolder, "%s\\update\\%s", m_installDir, relative) && fits;
    if (!fits) {
        ReportCopyError(folder);
        return;
    }
    CreateDirectoryA(folder, nullptr);
    ForEachEntry(pattern, [this, relative](const WIN32_FIND_DATAA& entry) {
        CopyUpdateEntry(relative, entry);
    });
    // Fails while the folder still holds anything, so only emptied update folders go.
    RemoveDirectoryA(updateFolder);
}

void CUpdaterDlg::CopyUpdateFile(const char* source, const char* target, const char* name) {
    SetFileAttributesA(source, FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesA(target, FILE_ATTRIBUTE_ARCHIVE);
    bool copied = false;
    for (int attempt = 0; attempt < kCopyAttempts && !copied; ++attempt) {
        copied = CopyFileA(source, target, FALSE) != FALSE;
    }
    if (copied) {
        AddLine(target);
        DeleteFileA(source);
        ++m_copied;
    } else if (IsUpdaterFile(name)) {
        DeleteFileA(source);
    } else {
        ReportCopyError(target);
    }
    std::snprintf(m_message, sizeof m_message, "%d", m_copied);
    m_count.SetText(m_message);
    m_status.SetText(kCopyingStatus);
}

void CUpdaterDlg::ReportCopyError(const char* target) {
    std::snprintf(m_message, sizeof m_message, kCopyErrorFormat, target);
    AddLine(m_message);
}

void CUpdaterDlg::AddLine(const char* text) {
    int line = m_list.AddString(text);
    if (line >= 0) m_list.SetCurSel(line);
}
