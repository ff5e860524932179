#include "cluster/comm_form.h"

namespace cluster {

CommForm::CommForm() : ui::Form("CommForm") {
  Caption = "Packet or Telnet 1";
  Move(0, 0, 9000, 5400);
}

}  // namespace cluster
