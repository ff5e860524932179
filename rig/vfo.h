#pragma once
// The VFO in use, as a VFO click chose it or the rig reported it; the window shows it by the
// VFO lamps and buttons. None: neither, while an FT-DX swaps its VFOs (until its status).
namespace rig {

enum class Vfo : unsigned char { A, B, None };

}  // namespace rig
