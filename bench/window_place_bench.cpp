// Where a tool window goes among the windows on the screen (station/window_place.h): with its
// first place taken, every place where its edges meet an edge of another window or of the
// screen is weighed against every window shown; also the rule alone (station_if/place_rule.h) among
// more windows than the program has, with the places it weighed. Not part of ctest: run it by hand from a
// Release build (or a sanitizer build, where a slow weighing shows most).
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "accessories/ant_cont_f.h"
#include "accessories/direct_pf.h"
#include "accessories/set_scan_f.h"
#include "bench/bench_fixture.h"
#include "cluster/comm_form.h"
#include "keying/edit_f.h"
#include "keying/key_screen.h"
#include "station_if/place_rule.h"
#include "station_if/window_place.h"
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
  for (auto _ : state) station::PlaceFree(w, {{main.Left(), main.Top()}});  // over the main window: not taken
  for (ui::Form* f : ui::Forms::Loaded())
    if (f != &main) ui::Forms::Unload(*f);  // the main window stays for the next run
}
BENCHMARK(BM_PlaceAmongSevenWindows)->Unit(benchmark::kMillisecond);

// The rule alone: a window among `n` others spread over a 3840 x 2160 screen, a third of
// them kept on top.
void BM_ChooseAmong(benchmark::State& state) {
  using namespace station::placing;
  const int n = static_cast<int>(state.range(0));
  std::vector<Window> others;
  for (int i = 0; i < n; ++i)
    others.push_back({{double((i * 397) % 3300) * 15, double((i * 211) % 1700) * 15, double(300 + (i * 53) % 600) * 15,
                       double(150 + (i * 37) % 400) * 15},
                      51 * 15, i == 0 ? Kind::Main : Kind::Tool, i % 3 == 1});
  const Window self{{0, 0, 600 * 15, 320 * 15}, 51 * 15, Kind::Tool, false};
  Request r;
  r.preferred = {{0, 303 * 15}, {752 * 15, 0}};
  r.screenWidth = 3840 * 15;
  r.screenHeight = 2160 * 15;
  std::size_t weighed = 0;
  for (auto _ : state) {
    const auto c = Choose(self, others, r);
    weighed = c.weighed;
    benchmark::DoNotOptimize(c);
  }
  state.counters["places"] = static_cast<double>(weighed);
}
BENCHMARK(BM_ChooseAmong)->Arg(7)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
