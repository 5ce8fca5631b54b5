#include "updater_dlg.h"

#include <string>

#include "module.h"
#include "paint_scope.h"
#include "resource.h"
#include "worker_thread.h"

namespace {

constexpr char kProgram[] = "Gridhub.exe";
// The system keeps the low four bits of a system-menu command for itself.
constexpr WPARAM kSystemBits = 0x000F;

DWORD WINAPI UpdateThreadProc(void* dialog) {
    static_cast<CUpdaterDlg*>(dialog)->InstallUpdate();
    return 0;
}

}  // namespace

CUpdaterDlg::CUpdaterDlg()
    : fw::ModalDialog(IDD_UPDATER),
      m_icon(LoadIconA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDI_UPDATER))) {
    // A current directory too long for the text is cut; no path formed from the cut text fits
    // then, so every entry is reported instead of being installed in a wrong place.
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string current(size, '\0');
    current.resize(GetCurrentDirectoryA(size, current.data()));
    FormatPath(m_installDir, "%s", current.c_str());
}

void CUpdaterDlg::DoDataExchange(const fw::DataExchange& dx) {
    fw::DDX_Control(dx, IDC_STATUS, m_status);
    fw::DDX_Control(dx, IDC_COPIED_COUNT, m_count);
    fw::DDX_Control(dx, IDC_FILE_LIST, m_list);
    fw::DDX_Control(dx, IDOK, m_okButton);
}

BOOL CUpdaterDlg::OnInitDialog() {
    fw::ModalDialog::OnInitDialog();
    AddAboutItem();
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    fw::StartWorkerThread(UpdateThreadProc, this);
    return TRUE;
}

void CUpdaterDlg::AddAboutItem() {
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    char text[64];
    if (!menu || LoadStringA(fw::ModuleInstance(), IDS_ABOUT_MENU, text, sizeof text) <= 0) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_ABOUT, text);
}

void CUpdaterDlg::OnOK() {
    // OK is enabled when the worker has finished; a command that arrives earlier must not start
    // the product over a half-installed update.
    if (!m_okButton.IsEnabled()) return;
    WinExec(kProgram, SW_SHOW);
    ExitProcess(0);
}

bool CUpdaterDlg::OnSysCommand(WPARAM command) {
    if ((command & ~kSystemBits) != IDM_ABOUT) return false;
    fw::ModalDialog about(IDD_ABOUT, Handle());
    about.DoModal();
    return true;
}

bool CUpdaterDlg::OnPaint() {
    if (!IsIconic(Handle())) return false;
    fw::PaintScope paint(Handle());
    SendMessageA(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Dc()), 0);
    RECT client;
    GetClientRect(Handle(), &client);
    int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(paint.Dc(), x, y, m_icon);
    return true;
}

HICON CUpdaterDlg::OnQueryDragIcon() { return m_icon; }
