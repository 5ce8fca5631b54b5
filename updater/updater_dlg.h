// The updater's main dialog. Its worker thread installs the update found in the "update" folder
// of the current directory and reports into the dialog's controls; OK then starts the product.
#pragma once

#include <windows.h>

#include "control.h"
#include "modal_dialog.h"
#include "path_text.h"
#include "qelupd.h"

class CUpdaterDlg : public fw::ModalDialog {
  public:
    CUpdaterDlg();

    // The worker thread's whole job: copy the update tree, register the installed files, enable
    // OK.
    void InstallUpdate();

  protected:
    void DoDataExchange(const fw::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool OnSysCommand(WPARAM command) override;
    bool OnPaint() override;
    HICON OnQueryDragIcon() override;

  private:
    void AddAboutItem();

    // Copying (install_update.cpp). Relative paths are relative to the update folder.
    void CopyUpdateEntry(const char* parent, const WIN32_FIND_DATAA& entry);
    void CopyUpdateFolder(const char* relative);
    void CopyUpdateFile(const char* source, const char* target, const char* name);
    void ReportCopyError(const char* target);
    void AddLine(const char* text);

    // Registering (register_locations.cpp).
    bool OpenUpdateHandle();
    void RegisterLocations();
    void RegisterFolder(const char* folder, const char* name);

    HICON m_icon;
    PathText m_installDir;
    PathText m_topFolder{};
    int m_copied = 0;
    // The count text or the longest error line: the message and a whole path.
    char m_message[sizeof "Error copying file: " - 1 + kPathSize]{};
    QelHandle m_updateHandle = 0;
    UpdateInitRecord m_initRecord{};

    fw::Control m_status;
    fw::Control m_count;
    fw::ListBox m_list;
    fw::Control m_okButton;
};
