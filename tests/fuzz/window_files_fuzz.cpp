// The state and settings files of the other windows, read at their load and written at
// their unload: the large display, rotator, direct-line, tuner, band-scan, function-record,
// cluster terminal (with its colours and rig.ini keys), its connection settings, the port
// settings, the keyboard send window and editor, the analyser and the digital-mode window.
#include <functional>
#include <iterator>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/set_scan_f.h"
#include "accessories/tuner_f.h"
#include "cluster/comm_form.h"
#include "cluster/set_speed.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "main/rig_form.h"
#include "ports/rig_speed_f.h"
#include "rigdb/fn_form.h"
#include "sound/kvovarif.h"
#include "sound/spec_display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tuning/ldisplay.h"

namespace {

template <class W>
void LoadAndUnload() {
  ui::Forms::get<W>();
  if (auto* w = ui::Forms::find<W>()) ui::Forms::Unload(*w);
}

struct Window {
  const char* file;
  std::function<void()> run;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Main();
  static const Window windows[] = {
      {"LDisplay.Pos", LoadAndUnload<tuning::LDisplay>},
      {"AntContF.Pos", LoadAndUnload<accessories::AntContF>},
      {"DirectPF.Pos", LoadAndUnload<accessories::DirectPF>},
      {"TunerF.pos", LoadAndUnload<accessories::TunerF>},
      {"SetScanF.txt", LoadAndUnload<accessories::SetScanF>},
      {"FNFORM.TXT", LoadAndUnload<rigdb::FNForm>},
      {"CommForm.Pos", LoadAndUnload<cluster::CommForm>},
      {"Colors.Dat", LoadAndUnload<cluster::CommForm>},
      {"KeyScreen.pos", LoadAndUnload<keying::KeyScreen>},
      {"EditF.pos", LoadAndUnload<keying::EditF>},
      {"SpecDisplay.pos", LoadAndUnload<sound::SpecDisplay>},
      {"MMVARI.POS", LoadAndUnload<sound::KVOVARIF>},
      // windows that read their keys of rig.ini themselves
      {"rig.ini", LoadAndUnload<accessories::AntContF>},
      {"rig.ini", LoadAndUnload<accessories::DirectPF>},
      {"rig.ini", LoadAndUnload<cluster::CommForm>},
      {"rig.ini", LoadAndUnload<cluster::SetSpeed>},
      {"rig.ini", LoadAndUnload<ports::RigSpeedF>},
  };
  FuzzedDataProvider in(data, size);
  const Window& w = windows[in.ConsumeIntegralInRange<size_t>(0, std::size(windows) - 1)];
  fuzz::Put(w.file, in.ConsumeRemainingBytesAsString());
  w.run();
  fuzz::Remove(w.file);
  return 0;
}
