// The program: one modal dialog, then the end.
#include <optional>

#include "application.h"
#include "updater_dlg.h"

namespace {

class CUpdaterApp : public fw::Application {
  public:
    int InitInstance() override {
        m_dialog.emplace();
        m_dialog->DoModal();
        return 0;
    }

  private:
    // Never destroyed: after a cancel the worker may still use it until the process ends.
    std::optional<CUpdaterDlg> m_dialog;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CUpdaterApp app;
    fw::RunApplication(app);
}
