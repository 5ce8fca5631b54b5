/*
 * Binds a control holder to the dialog's child window with the given id.
 */
#include "data_exchange.h"

namespace fw {

void DDX_Control(const DataExchange& dx, int id, Control& control) {
    control.Attach(GetDlgItem(dx.Dialog(), id));
}

}  // namespace fw
