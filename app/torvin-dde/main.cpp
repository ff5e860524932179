// torvin-dde: talks to a service of the program (or any server of the same kind) from the
// command line. Exit status: 0 done, 1 no data or refused, 2 usage, 3 no such service,
// 4 no answer in time.
#include <QCoreApplication>
#include <QEvent>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dde/client.h"

namespace {

const char* kHelp =
    "usage: torvin-dde [--wait SECONDS] COMMAND SERVICE TOPIC ARGUMENTS\n"
    "\n"
    "  request SERVICE TOPIC ITEM       print the item's data\n"
    "  execute SERVICE TOPIC TEXT       have the server run a command text\n"
    "  poke SERVICE TOPIC ITEM [DATA]   send data to an item (empty when left out)\n"
    "  advise SERVICE TOPIC ITEM        print the item's data each time the server sends\n"
    "                                   it, one line each, until interrupted\n"
    "\n"
    "  --wait SECONDS   how long to wait for each answer of the server, above 0 and at\n"
    "                   most 86400 (default 30, or the environment variable TORVIN_DDE_WAIT)\n"
    "\n"
    "Examples:\n"
    "  torvin-dde request HRD_RADIO_000 HRD_CAT HRD_HERTZ\n"
    "  torvin-dde execute HRD_RADIO_000 HRD_CAT \"MODE USB FREQ 14025000\"\n"
    "\n"
    "Only services of the same user on this machine can be reached.\n"
    "Exit status: 0 done, 1 no data or refused, 2 usage, 3 no such service, 4 no answer\n"
    "in time (a command or poke may still be carried out).\n";

enum Exit { kOk = 0, kRefused = 1, kUsage = 2, kNoService = 3, kNoAnswer = 4 };

// A busy server (the program carrying out a command that waits for the rig) may take
// seconds to answer.
constexpr double kDefaultWait = 30;

// The longest wait: a day.
constexpr double kLongestWait = 86400;
const char* kWaitWanted = "a number of seconds above 0 and at most 86400 (a day)";

// A wait in seconds: a number above 0, at most a day; nullopt otherwise.
std::optional<double> Seconds(const char* text) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double s = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(s) || s <= 0 || s > kLongestWait) return std::nullopt;
  return s;
}

std::string SecondsText(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}

// Says why a call failed. `late` is said when the wait ended before the answer came: a
// server that is still busy with the call may yet carry it out.
int Fail(const dde::Client& c, const std::string& what, const char* late = "") {
  using S = dde::Client::Status;
  if (c.lastStatus() == S::Timeout) {
    std::fprintf(stderr, "torvin-dde: %s: no answer within %s s%s\n", what.c_str(), SecondsText(c.timeout).c_str(),
                 late);
    return kNoAnswer;
  }
  std::string why = c.lastError().empty() ? "failed" : c.lastError();
  std::fprintf(stderr, "torvin-dde: %s: %s\n", what.c_str(), why.c_str());
  return c.lastStatus() == S::NoService || c.lastStatus() == S::Closed ? kNoService : kRefused;
}

void PrintLine(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (auto& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kOk;
    }
  double wait = kDefaultWait;
  if (const char* env = std::getenv("TORVIN_DDE_WAIT"); env && *env) {
    auto s = Seconds(env);
    if (!s) {
      std::fprintf(stderr, "torvin-dde: TORVIN_DDE_WAIT wants %s, not %s\n", kWaitWanted, env);
      return kUsage;
    }
    wait = *s;
  }
  if (args.size() >= 2 && args[0] == "--wait") {
    auto s = Seconds(args[1].c_str());
    if (!s) {
      std::fprintf(stderr, "torvin-dde: --wait wants %s, not %s\n", kWaitWanted, args[1].c_str());
      return kUsage;
    }
    wait = *s;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 4) {
    std::fputs(kHelp, stderr);
    return kUsage;
  }
  const std::string& cmd = args[0];
  const std::string& service = args[1];
  const std::string& topic = args[2];
  bool known = cmd == "request" || cmd == "execute" || cmd == "advise" || cmd == "poke";
  size_t most = cmd == "poke" ? 5 : 4;
  if (!known || args.size() > most) {
    std::fputs(kHelp, stderr);
    return kUsage;
  }

  QCoreApplication app(argc, argv);
  dde::Client client(wait);
  if (!client.connect(service, topic)) return Fail(client, service + " " + topic);

  if (cmd == "request") {
    auto data = client.request(args[3]);
    if (!data) return Fail(client, args[3]);
    PrintLine(*data);
    return kOk;
  }
  if (cmd == "execute")
    return client.execute(args[3]) ? kOk : Fail(client, "execute", "; the command may still be carried out");
  if (cmd == "poke") {
    const bool taken = client.poke(args[3], args.size() > 4 ? args[4] : "");
    return taken ? kOk : Fail(client, "poke", "; the data may still be taken");
  }

  // advise: runs until interrupted or the server goes away
  bool ok = client.advise(args[3], [](const std::string&, const std::string& data) { PrintLine(data); });
  if (!ok) return Fail(client, args[3]);
  client.Closed.connect([] {
    std::fputs("torvin-dde: service closed\n", stderr);
    QCoreApplication::exit(kNoService);
  });
  int rc = app.exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed socket
  return rc;
}
