// Where a tool window goes among the windows on the screen (main/window_place.h): with its
// first place taken, every place beside, below and left of each window and on a grid over the
// screen is weighed against every window shown. Not part of ctest: run it by hand from a
// Release build (or a sanitizer build, where a slow weighing shows most).
#include <cstdlib>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/set_scan_f.h"
#include "bench/bench_fixture.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "main/window_place.h"
#include "platform/ui/dialogs.h"
#include "rigdb/fn_form.h"

namespace {

void BM_PlaceAmongSevenWindows(benchmark::State& state) {
  ::setenv("TORVIN_AUDIO_OUT", "null", 1);  // no sound card needed
  ui::ScriptedDialogs dialogs;
  mainwin::RigForm& main = bench::Window("0");
  ui::Forms::Show<accessories::AntContF>();
  ui::Forms::Show<accessories::DirectPF>();
  ui::Forms::Show<accessories::SetScanF>();
  ui::Forms::Show<cluster::CommForm>();
  ui::Forms::Show<keying::KeyScreen>();
  ui::Forms::Show<rigdb::FNForm>();
  auto& w = ui::Forms::get<keying::EditF>();
  for (auto _ : state) mainwin::PlaceFree(w, {{main.Left(), main.Top()}});  // over the main window: not taken
  for (ui::Form* f : ui::Forms::Loaded())
    if (f != &main) ui::Forms::Unload(*f);  // the main window stays for the next run
}
BENCHMARK(BM_PlaceAmongSevenWindows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
