#include "rigdb/cmd_setup_f.h"

namespace rigdb {

CmdSetupF::CmdSetupF() : ui::Form("CmdSetupF") {
  Caption = "Command Setup";
  Move(0, 0, 12000, 8400);
}

}  // namespace rigdb
