// Dialog data exchange: binds the dialog's controls to their holders by control id.
#pragma once

#include <windows.h>

#include "control.h"

namespace fw {

class DataExchange {
  public:
    explicit DataExchange(HWND dialog) : dialog_(dialog) {}
    HWND Dialog() const { return dialog_; }

  private:
    HWND dialog_;
};

void DDX_Control(const DataExchange& dx, int id, Control& control);

}  // namespace fw
