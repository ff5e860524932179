// torvin-rigcmd: shows, without a radio, what the program would send to a rig for its
// symbolic commands, so that rig definitions can be checked. The definitions are read from
// a rig database; the program's own windows run in a scratch folder, so nothing of the
// station's settings is read or written.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "main/rig_form.h"
#include "platform/basic/vb.h"
#include "platform/db/db.h"
#include "platform/files/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "rig/commands.h"
#include "rig/rig_def.h"
#include "rig/session.h"
#include "rigwin/debug_form.h"
#include "rigwin/engine.h"

namespace fs = std::filesystem;

namespace {

// The caller picks the stream: standard output for a help request, standard error for wrong
// arguments, which end with status 2.
void usage(FILE* to) {
  std::fprintf(to,
               "usage: torvin-rigcmd [options] RIG [NAME...]\n"
               "       torvin-rigcmd [--db FILE] --list\n"
               "Prints the bytes the program sends to rig model RIG for each symbolic command NAME\n"
               "(exact case: XUSB, XGETFREQ, xBand, XFN1, ALC ...), in hexadecimal and as text.\n"
               "Without NAME, every command the model defines. Nothing is sent anywhere.\n"
               "  --db FILE          rig database (default: rigsetup.mdb of the current folder,\n"
               "                     else the definitions that ship with the program)\n"
               "  --list             list the rig models of the database\n"
               "  --rig-number N     rig address 1..7 for <ADDR> (default 1)\n"
               "  --slider R=V       current value V of slider record R (0..14), e.g. 5=128 for AF gain\n"
               "  --value K=TEXT     value box of function key K (1..9)\n"
               "  --manual TEXT      the serial monitor's typed command, sent as ManString\n");
}

// Bytes as text: printable characters as they are, others as \xNN.
std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    // Backslash and quote are escaped too, as the result is printed between quotes and "\x" starts
    // an escape. The bytes 41 0D 22 become A\x0D\x22.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

std::string HexPairs(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    char buf[4];
    // The blank goes before every pair but the first: FE 03 gives "FE 03". Four characters hold
    // the blank, two digits and the end mark.
    std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", c);
    s += buf;
  }
  return s;
}

// Splits "K=V"; false when there is no "=" or K is not a whole number in [lo, hi].
bool KeyValue(const char* arg, int lo, int hi, int& key, std::string& value) {
  // The first "=" splits, so the value may hold more of them: "3=A=B" gives key 3 and "A=B".
  const char* eq = std::strchr(arg, '=');
  if (!eq) return false;
  auto k = vb::ToDouble(std::string_view(arg, eq - arg));
  // "5.5=1" fails as not whole, and "15=1" fails with hi 14. On failure key and value are left as
  // they were.
  if (!k || *k != static_cast<int>(*k) || *k < lo || *k > hi) return false;
  key = static_cast<int>(*k);
  value = eq + 1;
  return true;
}

// What the command line asked for. main checks the slider records and function keys before storing
// them; an empty database or names list selects the defaults.
struct Options {
  std::string database;
  bool list = false;
  std::string rigNumber = "1";
  std::vector<std::pair<int, float>> sliders;
  std::vector<std::pair<int, std::string>> values;
  std::string manual;
  std::string rig;
  std::vector<std::string> names;
};

// Loads the real main window on a scratch copy of the database, has it send each command, and
// reads the bytes back from the serial monitor's box. The caller must hold a WindowRegistry while
// this runs. Returns the exit status, 0 or 1.
int Run(const Options& o, const fs::path& scratch) {
  // the database, as a copy in the scratch folder
  std::error_code ec;
  fs::path target = scratch / std::string(db::kRigDatabase);
  if (!o.database.empty()) {
    // Working on a copy leaves the user's database as it is. Without one given, the scratch folder
    // has no database yet and EnsureRigDatabase must supply it.
    fs::copy_file(o.database, target, ec);
    if (ec) {
      std::fprintf(stderr, "torvin-rigcmd: cannot read %s: %s\n", o.database.c_str(), ec.message().c_str());
      return 1;
    }
  }
  // Set before the database calls below, which name the file without a folder and so mean the one
  // in scratch.
  files::SetWorkingFolder(scratch);
  std::string error;
  if (!db::EnsureRigDatabase(&error)) {
    std::fprintf(stderr, "torvin-rigcmd: %s\n", error.c_str());
    return 1;
  }
  if (std::string damage = db::CheckRigDatabase(); !damage.empty()) {
    const std::string name = o.database.empty() ? "of the program" : o.database;
    std::fprintf(stderr, "torvin-rigcmd: the rig database %s cannot be used: %s\n", name.c_str(), damage.c_str());
    return 1;
  }

  // Listing needs only the database, so it returns before a window is created.
  if (o.list) {
    db::Database base(db::kRigDatabase);
    if (!base.IsOpen()) {
      std::fprintf(stderr, "torvin-rigcmd: %s\n", base.Error().c_str());
      return 1;
    }
    for (auto rs = base.OpenTable("rigsetup"); !rs.Eof(); rs.MoveNext())
      std::printf("%s\t%s\n", rs.Text("RigName").c_str(), rs.Text("RigType").c_str());
    return 0;
  }

  // Collects the prompts of message boxes in shown, which the loop below reads for each command.
  ui::ScriptedDialogs dialogs;
  auto& f = ui::Forms::get<mainwin::RigForm>();
  // With both timers off, no timer handler comes between the commands.
  f.Timer1.Enabled = false;
  f.Timer2.Enabled = false;
  f.RigName = o.rig;
  // "NONE" is turned away before SetRig is asked, with the same message as an unknown model.
  if (o.rig == "NONE" || !f.SetRig()) {
    std::fprintf(stderr, "torvin-rigcmd: no rig model \"%s\" in the rig database (see --list)\n", o.rig.c_str());
    return 1;
  }
  f.StartedFlag = true;
  f.SetRigPort(1);  // a rig port is selected; it stays closed
  f.RIGNUMBER = o.rigNumber;
  // The options are applied in the order given, so for a record named twice the last value stands.
  for (auto [record, value] : o.sliders) f.Sliders[record].Value = value;
  // Function keys count from 1, the boxes from 0: key 9 fills Text5(8).
  for (const auto& [key, value] : o.values) f.Text5(key - 1).Text = value;
  rig::Session& session = f.RigSession();  // what the command tool inspects besides the bytes
  session.ManualCommand = o.manual;
  // The monitor's AscSend box is where the loop picks up the bytes of each command.
  auto& monitor = ui::Forms::get<rig::DebugFormF>();
  monitor.Show();

  std::vector<std::string> names = o.names;
  // Noted before names is filled, since afterwards a full list and a typed one look alike.
  const bool all = names.empty();
  if (all)
    for (std::string_view n : rig::SymbolicNames()) names.emplace_back(n);

  std::printf("%s (%s%s)\n", f.RigName.c_str(), session.RigType.c_str(),
              session.RigDef.SendAsHex ? ", hexadecimal" : "");
  for (const std::string& name : names) {
    // The box, message text and prompts are emptied for each command, so its line shows nothing of
    // the one before.
    monitor.AscSend.Text = "";
    session.MessageText.clear();
    dialogs.shown.clear();
    // Copied, not referenced: SendData may change the session's record, and the comparison below
    // needs the old values.
    rig::ReplySpecRec before = session.ReplySpec;
    std::string meterBefore = session.MeterNumber;
    f.SendData(name);
    const std::string out = monitor.AscSend.Text();

    std::string notes;
    // Only the first box of a command is shown, even if it raised several.
    if (!dialogs.shown.empty()) notes += "  message: " + dialogs.shown.front().prompt;
    if (!session.MessageText.empty()) notes += "  " + session.MessageText;
    const auto& r = session.ReplySpec;
    // The reply is noted only when the command changed it, and not when the change left it without
    // kind and length.
    if (r.Kind != before.Kind || r.Start != before.Start || r.Count != before.Count || r.Total != before.Total)
      if (!r.Kind.empty() || r.Total != 0)
        notes += "  reply: kind " + (r.Kind.empty() ? std::string("-") : r.Kind) + " start " + std::to_string(r.Start) +
                 " count " + std::to_string(r.Count) + " length " + std::to_string(r.Total);
    // A changed meter number is noted for any command. The named meter commands also note an
    // unchanged one if they sent bytes: with "3" before and after, ALC still shows "meter 3".
    if (session.MeterNumber != meterBefore ||
        (!out.empty() && session.MeterNumber != "0" &&
         (name == "ALC" || name == "PWR" || name == "SWR" || name == "ID" || name == "VDD" || name == "COMP")))
      notes += "  meter " + session.MeterNumber;

    // In a listing of all commands those without bytes or notes are skipped; one asked for by name
    // gets "(nothing)", so every request has an answer.
    if (out.empty() && notes.empty()) {
      if (!all) std::printf("%-11s (nothing)\n", name.c_str());
      continue;
    }
    // The widths are minimums: longer hexadecimal text pushes the columns on and is not cut.
    std::printf("%-11s %-40s \"%s\"%s\n", name.c_str(), out.empty() ? "(nothing)" : HexPairs(out).c_str(),
                Printable(out).c_str(), notes.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read it again as an
    // option. The argument is taken whatever it looks like, even with leading dashes.
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "torvin-rigcmd: %s needs a value\n", a);
        std::exit(2);
      }
      return argv[++i];
    };
    int key = 0;
    std::string value;
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      usage(stdout);
      return 0;
    } else if (!std::strcmp(a, "--db")) {
      o.database = fs::absolute(next()).string();
    } else if (!std::strcmp(a, "--list")) {
      o.list = true;
    } else if (!std::strcmp(a, "--rig-number")) {
      o.rigNumber = next();
    } else if (!std::strcmp(a, "--slider")) {
      const char* arg = next();
      // Both sides must be numbers: "5=128" stores record 5 with 128, while "5=x" is refused like
      // a bad record.
      auto v = KeyValue(arg, 0, 14, key, value) ? vb::ToDouble(value) : std::nullopt;
      if (!v) {
        std::fprintf(stderr, "torvin-rigcmd: --slider wants RECORD=VALUE (record 0..14), not %s\n", arg);
        return 2;
      }
      o.sliders.push_back({key, static_cast<float>(*v)});
    } else if (!std::strcmp(a, "--value")) {
      const char* arg = next();
      if (!KeyValue(arg, 1, 9, key, value)) {
        std::fprintf(stderr, "torvin-rigcmd: --value wants KEY=TEXT (key 1..9), not %s\n", arg);
        return 2;
      }
      o.values.push_back({key, value});
    } else if (!std::strcmp(a, "--manual")) {
      o.manual = next();
    } else if (a[0] == '-' && a[1] == '-') {
      usage(stderr);
      return 2;
    } else if (o.rig.empty()) {
      // The first plain argument is the rig model, later ones are command names. An argument with
      // a single dash counts as plain, except "-h".
      o.rig = a;
    } else {
      o.names.emplace_back(a);
    }
  }
  // --list needs no model; if one is given as well, the list is still printed and the model is not
  // used.
  if (!o.list && o.rig.empty()) {
    usage(stderr);
    return 2;
  }
  // Must come before Run, which makes the scratch folder the working folder. If no file is found,
  // the name stays empty and Run goes on without a copy.
  if (o.database.empty()) {  // the current folder's database, when there is one
    files::SetWorkingFolder(fs::current_path());
    if (files::Exists(db::kRigDatabase)) o.database = files::Resolve(db::kRigDatabase).string();
  }

  // a tool prints its answer and its own errors only: no notes of Qt (runtime folder,
  // platform) or of the program (the lines beside its boxes, which speak of the scratch
  // folder's files) and no sound output (the side tone the main window loads stays silent)
  ui::SetNotes(false);
  // QApplication picks its platform when constructed, so this must be set earlier. A value already
  // in the environment is kept.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("TORVIN_AUDIO_OUT").isEmpty()) qputenv("TORVIN_AUDIO_OUT", "null");
  // Installed before QApplication so that notes from its construction are dropped too; critical
  // and fatal messages still get through.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "torvin-rigcmd: %s\n", qPrintable(message));
  });
  // Qt gets only the program name, so it does not take the tool's own arguments as its options. It
  // keeps a reference to qargc, which must therefore outlive app.
  int qargc = 1;
  QApplication app(qargc, argv);

  std::string tmpl = (fs::temp_directory_path() / "torvin-rigcmd-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so tmpl holds the real name only after this call. Each
  // run gets a new folder of its own.
  if (!::mkdtemp(tmpl.data())) {
    std::perror("torvin-rigcmd: scratch folder");
    return 1;
  }
  const fs::path scratch = tmpl;
  int rc = 0;
  {
    // The inner block ends the registry while app still exists and before the scratch folder is
    // removed.
    ui::WindowRegistry windows;
    rc = Run(o, scratch);
    ui::Forms::Reset();  // the scratch folder's state is not kept: no unload steps
  }
  std::error_code ec;
  // A failure to remove the folder is ignored: the exit status tells only how Run ended.
  fs::remove_all(scratch, ec);
  return rc;
}
