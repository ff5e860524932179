#include "rigdb/imp_exp.h"

namespace rigdb {

ImpExp::ImpExp() : ui::Form("ImpExp") {
  Caption = "Import or Export Rig Functions";
  Move(0, 0, 4800, 2400);
}

}  // namespace rigdb
