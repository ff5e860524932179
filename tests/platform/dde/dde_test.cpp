// The service library: a scripted rig service answers clients in this process and the
// torvin-dde tool as a child process; names, stale sockets, permissions and bad clients.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"
#include "platform/dde/client.h"
#include "platform/dde/dde.h"
#include "tests/support/bounds.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using dde::Client;
using dde::Result;
using dde::Transaction;
using dde::Xtyp;

namespace {

// Server, clients and test share one thread here, so every wait for an answer has to keep serving
// events instead of blocking. The condition is checked by clk::WaitUntil until it holds or the
// seconds run out, and tests assert on the result.
bool WaitFor(const std::function<bool()>& cond, double seconds = bounds::kEvent) {
  return clk::WaitUntil(cond, seconds);
}

// A runtime folder of the test's own, so tests never meet the user's services or each other.
class RuntimeFolder {
 public:
  // The variable has to be set before a socket path is worked out or a service registered. The old
  // value is kept so that the destructor can put it back.
  RuntimeFolder() {
    previous_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(temp_.path().string()));
  }
  // The body runs before temp_ is destroyed, so objects queued with deleteLater are deleted while
  // the folder still exists and the variable still points to it.
  ~RuntimeFolder() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A null array means the variable was not set at all, which differs from being set to an empty
    // text, so it is removed and not restored as "".
    if (previous_.isNull())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", previous_);
  }
  // Only names the service folder and does not create it; a test can therefore put something else
  // at this path before dde::ServiceFolder looks at it.
  fs::path folder() const { return temp_.path() / "torvin-dde"; }

 private:
  TempFolder temp_;
  QByteArray previous_;
};

// A rig service as the main window offers it, answering from a table and logging every
// transaction.
struct ScriptedRig {
  dde::Instance dde;
  // Keys are in upper case because answer() folds the asked item before looking it up. Tests
  // change or erase entries between calls to change what the next request or advise returns.
  std::map<std::string, std::string> items{{"HRD_HERTZ", "14025000"}, {"HRD_MODE", "USB"}, {"HRD_RADIO", "TS-590S"}};
  std::vector<Transaction> log;
  std::function<void(const Transaction&)> during;  // runs inside the callback

  // Initialize has to come first, as NameService returns false on an instance that is not
  // initialised; && also skips the registration when the first step fails.
  bool start(const std::string& service = "HRD_RADIO_000") {
    return dde.Initialize([this](const Transaction& t) { return answer(t); }) &&
           dde.NameService(service, dde::Dns::Register);
  }
  // Each transaction is logged before anything else, so refused ones are counted too. Topic and
  // item are compared in upper case, while the log keeps them as they arrived.
  Result answer(const Transaction& t) {
    log.push_back(t);
    // Runs after logging and before the result is worked out, so a hook that waits here delays the
    // answer while count() already includes this transaction. Transactions served during such a
    // wait re-enter answer().
    if (during) during(t);
    std::string item = vb::UCase(t.item);
    switch (t.type) {
      case Xtyp::Connect: return Result::Value(vb::UCase(t.topic) == "HRD_CAT");
      // HRD_RADIO can be requested but not advised, which gives tests an item whose advise is
      // refused.
      case Xtyp::AdvStart: return Result::Value(item == "HRD_HERTZ" || item == "HRD_MODE");
      case Xtyp::Request:
      case Xtyp::AdvReq: {
        // The table is read at the moment of the call, so an AdvReq pushes the current value. A
        // missing item gives NoData: a request then fails and an advise pushes nothing.
        auto it = items.find(item);
        return it == items.end() ? Result::NoData() : Result::Data(it->second);
      }
      // A poke to any item but POKE returns 0, which the client sees as refused.
      case Xtyp::Poke: return Result::Value(item == "POKE" ? dde::DDE_FACK : 0);
      case Xtyp::Execute: return Result::Value(dde::DDE_FACK);
      // AdvStop, Disconnect and WildConnect end up here. They need no data, but are in the log by
      // now, and tests count them.
      default: return Result::NoData();
    }
  }
  int count(Xtyp type) const {
    int n = 0;
    for (auto& t : log) n += t.type == type;
    return n;
  }
  // Searches from the newest entry back. The pointer leads into log, so it holds only until the
  // next transaction is logged or the log is cleared; copy what must outlive that. Null means no
  // such transaction came.
  const Transaction* last(Xtyp type) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->type == type) return &*it;
    return nullptr;
  }
};

class DdeService : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.start()); }
  // Declared before rig so that the runtime folder is in place before the rig exists, and is
  // removed only after the rig has been destroyed.
  RuntimeFolder runtime;
  ScriptedRig rig;
};

// A raw connection speaking the protocol by hand.
struct RawPeer {
  QLocalSocket sock;
  // Bytes received but not yet taken by line(). It may hold several answers at once or part of
  // one.
  QByteArray got;
  explicit RawPeer(const std::string& service = "HRD_RADIO_000") {
    // Hooked up before connecting so that no data is missed. Reading goes on whenever events are
    // served, even when no test is waiting in line().
    QObject::connect(&sock, &QLocalSocket::readyRead, [this] { got += sock.readAll(); });
    sock.connectToServer(QString::fromStdString(dde::SocketPath(service)));
  }
  bool connected() { return WaitFor([this] { return sock.state() == QLocalSocket::ConnectedState; }); }
  // Adds no line end: the caller writes the LF, and can so send several lines, or an unfinished
  // one, in one go.
  void write(const QByteArray& bytes) { sock.write(bytes); }
  // The next answer line (without LF), or "" after the timeout.
  std::string line(double seconds = bounds::kEvent) {
    // Takes just the first line and leaves the rest for later calls. With "ACK\nERROR line too
    // long\n" in the buffer, one call returns "ACK" and the next "ERROR line too long", without
    // waiting again.
    WaitFor([this] { return got.contains('\n'); }, seconds);
    int lf = got.indexOf('\n');
    if (lf < 0) return "";
    std::string l = got.left(lf).toStdString();
    got.remove(0, lf + 1);
    return l;
  }
  bool closed() { return WaitFor([this] { return sock.state() == QLocalSocket::UnconnectedState; }); }
};

}  // namespace

TEST_F(DdeService, AnswersRequestsExecutesPokesAndAdvises) {
  Client c;
  ASSERT_TRUE(c.connect("HRD_RADIO_000", "HRD_CAT"));
  // The pointer is used up before the next call to the service, because logging another
  // transaction may move the log.
  const Transaction* con = rig.last(Xtyp::Connect);
  ASSERT_TRUE(con);
  EXPECT_EQ(con->service, "HRD_RADIO_000");
  EXPECT_EQ(con->topic, "HRD_CAT");

  EXPECT_EQ(c.request("HRD_HERTZ"), "14025000");
  EXPECT_EQ(rig.last(Xtyp::Request)->item, "HRD_HERTZ");
  EXPECT_EQ(c.request("hrd_radio"), "TS-590S");  // the callback decides about case
  // A missing item and a broken connection both give nullopt; lastStatus() tells them apart, here
  // Refused because the server did answer.
  EXPECT_EQ(c.request("NOTHING"), std::nullopt);
  EXPECT_EQ(c.lastStatus(), Client::Status::Refused);

  EXPECT_TRUE(c.execute("MODE USB FREQ 14025000"));
  EXPECT_EQ(rig.last(Xtyp::Execute)->data, "MODE USB FREQ 14025000");
  EXPECT_TRUE(c.poke("POKE", "anything"));
  EXPECT_EQ(rig.last(Xtyp::Poke)->data, "anything");
  EXPECT_FALSE(c.poke("FREQ", "14000000"));  // not processed
  EXPECT_EQ(c.lastStatus(), Client::Status::Refused);

  std::vector<std::string> pushed;
  // The callback's AdvStart case turns HRD_RADIO down, so this handler must never run; it would
  // spoil the count of pushed below.
  EXPECT_FALSE(c.advise("HRD_RADIO", [&](auto&, auto& d) { pushed.push_back(d); }));  // refused
  ASSERT_TRUE(c.advise("HRD_HERTZ", [&](auto& item, auto& d) { pushed.push_back(item + "=" + d); }));
  EXPECT_EQ(rig.dde.AdviseLoops(), 1);
  EXPECT_TRUE(pushed.empty());  // nothing until the server posts an advise
  rig.items["HRD_HERTZ"] = "07025500";
  // PostAdvise makes the server ask its own callback with AdvReq and send the result, so the value
  // changed one line earlier is the one pushed.
  rig.dde.PostAdvise();
  ASSERT_TRUE(WaitFor([&] { return pushed.size() == 1; }));
  EXPECT_EQ(pushed[0], "HRD_HERTZ=07025500");
  EXPECT_EQ(rig.count(Xtyp::AdvReq), 1);

  ASSERT_TRUE(c.unadvise("HRD_HERTZ"));
  EXPECT_EQ(rig.count(Xtyp::AdvStop), 1);
  rig.dde.PostAdvise();
  EXPECT_EQ(rig.count(Xtyp::AdvReq), 1);  // no loop left: nothing asked, nothing pushed
  // The loop ended with the first unadvise, so a second one for the same item has nothing to stop
  // and fails.
  EXPECT_FALSE(c.unadvise("HRD_HERTZ"));

  c.disconnect();
  // The client's side is closed at once, but the server learns of it from the event loop, so the
  // Disconnect has to be waited for.
  ASSERT_TRUE(WaitFor([&] { return rig.count(Xtyp::Disconnect) == 1; }));
  EXPECT_EQ(rig.dde.Connections(), 0);
}

TEST_F(DdeService, PostAdviseAsksOncePerItemAndPushesToEveryAdviser) {
  Client a, b;
  ASSERT_TRUE(a.connect("hrd_radio_000", "hrd_cat"));  // names in any case
  ASSERT_TRUE(b.connect("HRD_RADIO_000", "HRD_CAT"));
  std::vector<std::string> gotA, gotB;
  // Three loops on two items: a has HRD_HERTZ and HRD_MODE, b has the first again in lower case.
  // This shows whether loops are grouped regardless of case.
  ASSERT_TRUE(a.advise("HRD_HERTZ", [&](auto& i, auto& d) { gotA.push_back(i + "=" + d); }));
  ASSERT_TRUE(a.advise("HRD_MODE", [&](auto& i, auto& d) { gotA.push_back(i + "=" + d); }));
  ASSERT_TRUE(b.advise("hrd_hertz", [&](auto& i, auto& d) { gotB.push_back(i + "=" + d); }));

  rig.dde.PostAdvise();
  ASSERT_TRUE(WaitFor([&] { return gotA.size() == 2 && gotB.size() == 1; }));
  EXPECT_EQ(rig.count(Xtyp::AdvReq), 2);  // HRD_HERTZ once for both clients, HRD_MODE once
  EXPECT_EQ(gotB[0], "hrd_hertz=14025000");  // pushed under the client's own spelling

  rig.dde.PostAdvise("HRD_CAT", "HRD_MODE");  // one item only
  ASSERT_TRUE(WaitFor([&] { return gotA.size() == 3; }));
  EXPECT_EQ(gotA[2], "HRD_MODE=USB");
  // No loop is on this topic, so the call must push nothing; a push would show up in the final
  // counts.
  rig.dde.PostAdvise("OTHER_TOPIC");
  rig.items.erase("HRD_HERTZ");  // no data: nothing pushed
  rig.dde.PostAdvise();
  // Client a had 2 pushes from the first post and 1 from the second. The last post finds data for
  // HRD_MODE alone, which makes 4, while b stays at its single HRD_HERTZ push.
  ASSERT_TRUE(WaitFor([&] { return gotA.size() >= 4; }));
  clk::Wait(0.05);  // and nothing more comes
  EXPECT_EQ(gotA.size(), 4u);
  EXPECT_EQ(gotB.size(), 1u);
}

TEST_F(DdeService, RefusedTopicAndNoServer) {
  Client c;
  EXPECT_FALSE(c.connect("HRD_RADIO_000", "OTHER"));
  // The three failures are kept apart: Refused when a server answers no, NoService when no server
  // is there, and Closed when a request is made without a conversation.
  EXPECT_EQ(c.lastStatus(), Client::Status::Refused);
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(c.connect("NO_SUCH_SERVICE", "HRD_CAT"));
  EXPECT_EQ(c.lastStatus(), Client::Status::NoService);
  EXPECT_EQ(c.request("HRD_HERTZ"), std::nullopt);
  EXPECT_EQ(c.lastStatus(), Client::Status::Closed);
}

// The callback runs from the event loop; while it yields, other clients are served.
TEST_F(DdeService, CallbackThatYieldsKeepsOthersServed) {
  Client slow, other;
  ASSERT_TRUE(slow.connect("HRD_RADIO_000", "HRD_CAT"));
  ASSERT_TRUE(other.connect("HRD_RADIO_000", "HRD_CAT"));
  std::optional<std::string> otherGot;
  bool otherDuringExecute = false;
  bool inExecute = false;
  rig.during = [&](const Transaction& t) {
    if (t.type == Xtyp::Execute) {
      inExecute = true;  // yields until the other client's request has been served
      // If requests were held back until the callback returned, this wait would run out and the
      // request would be served with inExecute false again.
      WaitFor([&] { return rig.count(Xtyp::Request) > 0; });
      inExecute = false;
    }
    // True only if this request is handled while the Execute callback is still on the stack below
    // it.
    if (t.type == Xtyp::Request) otherDuringExecute = inExecute;
  };
  // The timer cannot fire here; it fires once slow.execute() below lets events run. The second
  // request is therefore made while the first client is still waiting.
  QTimer::singleShot(0, [&] { otherGot = other.request("HRD_MODE"); });
  EXPECT_TRUE(slow.execute("FREQ 7025500"));
  EXPECT_EQ(otherGot, "USB");
  EXPECT_TRUE(otherDuringExecute);
}

TEST_F(DdeService, SecondServerRefusedWhileFirstLives) {
  ScriptedRig second;
  // Initialised without a name, so this instance can act as a client first, the way a program
  // looks for a running server before it offers the service itself.
  ASSERT_TRUE(second.dde.Initialize([&](const Transaction& t) { return second.answer(t); }));
  // the start-up steps: a server already answers, so the name is not registered
  EXPECT_NE(second.dde.Connect("HRD_RADIO_000", "HRD_CAT"), nullptr);
  EXPECT_FALSE(second.dde.NameService("HRD_RADIO_000", dde::Dns::Register));
  // Service names are compared regardless of case, so another spelling is the same name and is
  // just as taken.
  EXPECT_FALSE(second.dde.NameService("hrd_radio_000", dde::Dns::Register));
  EXPECT_FALSE(rig.dde.NameService("HRD_RADIO_000", dde::Dns::Register));  // twice in one instance

  // Giving up the name makes it free at once: the connect that worked above now finds nobody, and
  // the second instance can register.
  rig.dde.NameService("HRD_RADIO_000", dde::Dns::Unregister);
  EXPECT_EQ(second.dde.Connect("HRD_RADIO_000", "HRD_CAT"), nullptr);
  EXPECT_TRUE(second.dde.NameService("HRD_RADIO_000", dde::Dns::Register));
  Client c;
  ASSERT_TRUE(c.connect("HRD_RADIO_000", "HRD_CAT"));
  EXPECT_EQ(c.request("HRD_MODE"), "USB");
  // Both rigs would answer "USB", so only the counts prove that the second one served the request.
  EXPECT_EQ(rig.count(Xtyp::Request), 0);
  EXPECT_EQ(second.count(Xtyp::Request), 1);
}

TEST(DdeNames, StaleSocketIsTakenOver) {
  RuntimeFolder runtime;
  // Creates the folder that bind needs for its socket file; no Instance exists yet to do so.
  ASSERT_TRUE(dde::ServiceFolder());
  std::string path = dde::SocketPath("HRD_RADIO_000");
  {  // a socket file left by a server that died
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    // bind creates the file, and closing the descriptor does not remove it. A connect to it is
    // then refused, which is how a dead server's socket differs from a live one.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(path));
  ScriptedRig rig;
  ASSERT_TRUE(rig.dde.Initialize([&](const Transaction& t) { return rig.answer(t); }));
  {
    clk::TestClock clock;  // time moves only while the connect waits
    const double t0 = clock.monotonic();
    EXPECT_EQ(rig.dde.Connect("HRD_RADIO_000", "HRD_CAT"), nullptr);  // nobody answers, at once
    EXPECT_LT(clock.monotonic() - t0, 0.5);
  }
  // The file still exists at this point, so registering has to replace it and not take it for a
  // running server.
  ASSERT_TRUE(rig.dde.NameService("HRD_RADIO_000", dde::Dns::Register));
  Client c;
  ASSERT_TRUE(c.connect("HRD_RADIO_000", "HRD_CAT"));
  EXPECT_EQ(c.request("HRD_HERTZ"), "14025000");

  rig.dde.Uninitialize();
  // An orderly end removes the socket file, so the next start finds no stale one.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(rig.dde.NameService("HRD_RADIO_000", dde::Dns::Register));  // not initialised
}

TEST_F(DdeService, FolderAndSocketAreOwnerOnly) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link to a proper folder would fail the S_ISDIR
  // check.
  ASSERT_EQ(::lstat(runtime.folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 07777 also takes in the set-id and sticky bits, so none of those may be set either.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  std::string sock = dde::SocketPath("HRD_RADIO_000");
  EXPECT_EQ(sock, (runtime.folder() / "HRD_RADIO_000").string());
  ASSERT_EQ(::lstat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(DdeNames, UnsafeFolderIsRefused) {
  // Each case prepares the folder's path in a way that has to be refused. The last one needs root
  // because it changes the owner.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool needsRoot;
  } cases[] = {
      {"open to the group", [](const fs::path& f) { fs::create_directory(f); ::chmod(f.c_str(), 0750); }, false},
      {"open to all", [](const fs::path& f) { fs::create_directory(f); ::chmod(f.c_str(), 0777); }, false},
      {"a symbolic link", [](const fs::path& f) { fs::create_directory_symlink("/tmp", f); }, false},
      {"a file", [](const fs::path& f) { FILE* p = std::fopen(f.c_str(), "w"); std::fclose(p); }, false},
      {"another user's",
       [](const fs::path& f) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0700);
         // Mode 0700 was set first, so the owner is the only thing wrong with the folder. A failed
         // ASSERT leaves just this lambda, not the whole test.
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const auto& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
    // A new folder for each case, since make() needs the path to be free.
    RuntimeFolder runtime;
    c.make(runtime.folder());
    std::string why;
    EXPECT_FALSE(dde::ServiceFolder(&why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    dde::Instance inst;
    // The refusal has to reach both ends: a server cannot start, and a client's poke below returns
    // false instead of using the folder.
    EXPECT_FALSE(inst.Initialize([](const Transaction&) { return Result{}; })) << c.what;
    EXPECT_FALSE(dde::LinkPoke("HamScope", "LogData", "radio", "14070.15")) << c.what;
  }
  // a fresh folder is made owner-only whatever the umask allows
  RuntimeFolder runtime;
  // With a umask of 022, a folder made with mode 0777 would come out as 0755; with 0 nothing is
  // masked, so 0700 has to come from the code itself. The umask belongs to the whole process and
  // is put back right after the call.
  mode_t old = ::umask(0);
  EXPECT_TRUE(dde::ServiceFolder());
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::lstat(runtime.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(DdeService, PeerOfAnotherUserIsDropped) {
  // The test cannot connect as another user, so the accepted user is moved instead: with this
  // process's id plus one accepted, its own connections count as foreign.
  dde::testing::SetAcceptedUid(static_cast<long>(::geteuid()) + 1);
  Client c(1.0);
  // EXPECT and not ASSERT, so that the setting below is put back even if this fails; it is shared
  // by the process and would break the tests that follow.
  EXPECT_FALSE(c.connect("HRD_RADIO_000", "HRD_CAT"));
  dde::testing::SetAcceptedUid(-1);
  // The peer is dropped before the callback hears of it, so no Connect is logged.
  EXPECT_EQ(rig.count(Xtyp::Connect), 0);
  ASSERT_TRUE(c.connect("HRD_RADIO_000", "HRD_CAT"));
}

TEST_F(DdeService, OverlongLineClosesOnlyThatConnection) {
  Client good;
  ASSERT_TRUE(good.connect("HRD_RADIO_000", "HRD_CAT"));
  RawPeer flood;
  ASSERT_TRUE(flood.connected());
  // A valid CONNECT followed by one line with 1,048,576 bytes of data. The first must still be
  // answered, and the second must not be carried out even in part.
  flood.write("CONNECT HRD_CAT\nEXECUTE " + QByteArray(1024 * 1024, 'x') + "\n");
  EXPECT_EQ(good.request("HRD_HERTZ"), "14025000");
  EXPECT_EQ(flood.line(), "ACK");
  EXPECT_EQ(flood.line(), "ERROR line too long");
  EXPECT_TRUE(flood.closed());
  EXPECT_EQ(rig.count(Xtyp::Execute), 0);
  EXPECT_EQ(good.request("HRD_MODE"), "USB");
  // The good client is the one left; the flooding one no longer counts.
  EXPECT_EQ(rig.dde.Connections(), 1);
}

TEST_F(DdeService, FloodOfLinesDoesNotStarveOthers) {
  RawPeer flood;
  ASSERT_TRUE(flood.connected());
  QByteArray lines = "CONNECT HRD_CAT\n";
  for (int i = 0; i < 3000; ++i) lines += "REQUEST HRD_HERTZ\n";
  flood.write(lines);
  flood.sock.flush();
  Client good;
  ASSERT_TRUE(good.connect("HRD_RADIO_000", "HRD_CAT"));
  // Taken after the good client's connect and before its request. A count below 3000 shows that
  // its CONNECT was answered in between the flood's lines.
  int floodRequestsBefore = rig.count(Xtyp::Request);
  EXPECT_EQ(good.request("HRD_MODE"), "USB");
  EXPECT_LT(floodRequestsBefore, 3000);  // answered while the flood was still being served
  // The 3000 requests of the flood and the one of the good client: being fair to others must not
  // lose any line.
  ASSERT_TRUE(WaitFor([&] { return rig.count(Xtyp::Request) == 3001; }));
}

// A client that sends its commands and closes without waiting loses none of them.
TEST_F(DdeService, LinesSentBeforeClosingAreHandled) {
  RawPeer p;
  ASSERT_TRUE(p.connected());
  QByteArray lines = "CONNECT HRD_CAT\n";
  for (int i = 0; i < 100; ++i) lines += "EXECUTE FREQ " + QByteArray::number(7000000 + i) + "\n";
  p.write(lines);
  // QLocalSocket first sends what is still waiting to be written and closes then, so all 101 lines
  // go out although no answer is read.
  p.sock.disconnectFromServer();
  // Disconnect has to come after the lines already received, so once it is logged the number of
  // Execute calls is final.
  ASSERT_TRUE(WaitFor([&] { return rig.count(Xtyp::Disconnect) == 1; }));
  EXPECT_EQ(rig.count(Xtyp::Execute), 100);
  EXPECT_EQ(rig.last(Xtyp::Execute)->data, "FREQ 7000099");
  EXPECT_EQ(rig.dde.Connections(), 0);
}

// A client that sends its requests and ends its sending side (as "printf ... | socat" does)
// gets an answer to each request, in order, and then the end of the connection.
TEST_F(DdeService, AClientThatEndsItsSendingSideGetsEveryAnswer) {
  // A plain socket, because QLocalSocket offers no way to end only the sending side.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = dde::SocketPath("HRD_RADIO_000");
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  // The kernel completes this connect through the listen queue before the server accepts it, so a
  // blocking call does not hang although the server runs in this same thread.
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  // more lines than one turn takes, and an unfinished last line, which is no request
  std::string requests = "CONNECT HRD_CAT\nREQUEST HRD_HERTZ\nEXECUTE FREQ 7025500\nREQUEST NOTHING\n";
  std::string expected = "ACK\nDATA HRD_HERTZ 14025000\nACK\nNODATA NOTHING\n";
  for (int i = 0; i < 100; ++i) {
    requests += "REQUEST HRD_MODE\n";
    expected += "DATA HRD_MODE USB\n";
  }
  requests += "REQUEST HRD_RADIO";
  // The server cannot read during this call, so everything has to fit into the socket's buffer;
  // the text is under 2 KB.
  ASSERT_EQ(::write(fd, requests.data(), requests.size()), static_cast<ssize_t>(requests.size()));
  // Ends only the sending direction: the server reads to the end of the input, while its answers
  // can still arrive here.
  ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string got;
  bool ended = false;
  WaitFor(
      [&] {
        char buf[4096];
        // read returns 0 only at the end of the connection. A negative result goes back to the
        // event loop, where the server gets its turn; a blocking read would stop the server in
        // this thread and never return.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
          if (n < 0) return false;  // nothing more yet
          got.append(buf, static_cast<size_t>(n));
        }
        ended = true;  // the server closed
        return true;
      },
      30.0);
  ::close(fd);
  EXPECT_TRUE(ended);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(rig.count(Xtyp::Execute), 1);
  // HRD_HERTZ, NOTHING and 100 times HRD_MODE make 102. The unfinished HRD_RADIO line would make
  // 103 if it were taken as a request.
  EXPECT_EQ(rig.count(Xtyp::Request), 102);
  ASSERT_TRUE(WaitFor([&] { return rig.count(Xtyp::Disconnect) == 1; }));
  EXPECT_EQ(rig.dde.Connections(), 0);
}

// The same through socat, as an operator tries the service from a shell.
TEST_F(DdeService, SocatWithPipedRequestsPrintsTheAnswers) {
  QProcess socat;
  // -t: socat waits that long for the answers after its input ended (0.5 s unless given)
  socat.start("socat", {"-t", "30", "-", QString::fromStdString("UNIX-CONNECT:" + dde::SocketPath("HRD_RADIO_000"))});
  ASSERT_TRUE(socat.waitForStarted(bounds::Ms(bounds::kProcessStart))) << "socat (scripts/setup installs it)";
  socat.write("CONNECT HRD_CAT\nREQUEST HRD_HERTZ\n");
  // Ends socat's input, after which it ends its sending side of the socket, as a pipe from the
  // shell would.
  socat.closeWriteChannel();
  // Waits through the event loop and not with waitForFinished, as the server answering socat needs
  // that loop.
  ASSERT_TRUE(WaitFor([&] { return socat.state() == QProcess::NotRunning; }, bounds::kProcessEnd));
  EXPECT_EQ(socat.exitCode(), 0) << socat.readAllStandardError().toStdString();
  EXPECT_EQ(socat.readAllStandardOutput().toStdString(), "ACK\nDATA HRD_HERTZ 14025000\n");
}

// Clients that connect at once while the program is busy wait in the listen queue; none is
// turned away.
TEST_F(DdeService, ManyClientsConnectingAtOnceAreQueued) {
  const std::string path = dde::SocketPath("HRD_RADIO_000");
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  std::vector<int> fds;
  int refused = 0;
  for (int i = 0; i < 200; ++i) {  // no event is served meanwhile: nothing is accepted
    // Nonblocking, so a full listen queue makes connect fail and is counted below. A blocking
    // connect would wait for an accept that cannot happen while this loop runs.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ++refused;
    fds.push_back(fd);
  }
  EXPECT_EQ(refused, 0);
  for (int fd : fds) ::close(fd);
  ASSERT_TRUE(WaitFor([&] { return rig.dde.Connections() == 0; }));
  Client c;
  ASSERT_TRUE(c.connect("HRD_RADIO_000", "HRD_CAT"));
  EXPECT_EQ(c.request("HRD_HERTZ"), "14025000");
}

TEST_F(DdeService, GarbageGetsErrorAndServingGoesOn) {
  RawPeer p;
  ASSERT_TRUE(p.connected());
  // The cases share one connection and build on each other: the first ones run before a topic is
  // connected, the ones after "CONNECT HRD_CAT" within the conversation, so their order matters.
  struct Case {
    QByteArray line;
    std::string answer;
  } cases[] = {
      {"REQUEST HRD_HERTZ", "ERROR not connected"},
      {"CONNECT", "NACK"},  // no topic: the callback may list topics, this one does not
      {"HELLO", "ERROR unknown command"},
      {"", "ERROR empty line"},
      {QByteArray("\x00\xff\x80 \x01", 5), "ERROR unknown command"},
      {"CONNECT HRD_CAT", "ACK"},
      {"CONNECT HRD_CAT", "ERROR already connected"},
      {"REQUEST", "ERROR item missing"},
      {"REQUEST ", "ERROR item missing"},
      {"REQUEST HRD_HERTZ extra", "ERROR blank in item"},
      {"ADVISE", "ERROR item missing"},
      {"POKE", "ERROR item missing"},
      {"request hrd_hertz\r", "DATA hrd_hertz 14025000"},  // keywords in any case, CR LF
      {"EXECUTE", "ACK"},
      {"EXECUTE mode\\r\\nusb\\\\", "ACK"},
      {"POKE POKE", "ACK"},
      {"ADVISE HRD_MODE", "ACK"},
      {"ADVISE HRD_MODE", "ACK"},
      {"UNADVISE HRD_RADIO", "NACK"},
      {"REQUEST NOTHING", "NODATA NOTHING"},
  };
  for (const auto& c : cases) {
    // One line at a time, with its answer taken before the next is sent, so a wrong answer is
    // reported against the line that caused it.
    p.write(c.line + "\n");
    EXPECT_EQ(p.line(), c.answer) << c.line.toStdString();
  }
  // The bare CONNECT came to the callback as WildConnect; NoData from it became the NACK.
  EXPECT_EQ(rig.count(Xtyp::WildConnect), 1);
  // The escapes are undone before the callback sees the data: \r and \n become CR and LF, and a
  // doubled backslash becomes one.
  EXPECT_EQ(rig.last(Xtyp::Execute)->data, "mode\r\nusb\\");
  // ADVISE HRD_MODE was acknowledged twice, yet it stays one loop, so a change is pushed once.
  EXPECT_EQ(rig.dde.AdviseLoops(), 1);
  rig.items["HRD_MODE"] = "L\nSB";
  rig.dde.PostAdvise();
  // The way back: a line end inside the data is sent as \n in two characters, so a push always
  // stays one line for the reader.
  EXPECT_EQ(p.line(), "ADVDATA HRD_MODE L\\nSB");
}

TEST_F(DdeService, ClientThatDoesNotReadIsDropped) {
  RawPeer lazy;
  ASSERT_TRUE(lazy.connected());
  lazy.write("CONNECT HRD_CAT\nADVISE HRD_HERTZ\n");
  ASSERT_TRUE(WaitFor([&] { return rig.dde.AdviseLoops() == 1; }));
  QObject::disconnect(&lazy.sock, nullptr, nullptr, nullptr);  // stops reading
  // Keeps Qt from emptying the socket into its own buffer. The kernel's buffer then fills up and
  // the data piles up on the server's side.
  lazy.sock.setReadBufferSize(1);
  rig.items["HRD_HERTZ"] = std::string(60000, '1');
  // At most 60 pushes of 60,000 characters, about 3.6 million in all; the loop ends as soon as the
  // server has dropped the connection.
  for (int i = 0; i < 60 && rig.dde.Connections() > 0; ++i) {
    rig.dde.PostAdvise();
    // Lets the server write what it can between pushes, and drop the client once too much is
    // waiting.
    clk::Wait(0.01);
  }
  EXPECT_EQ(rig.dde.Connections(), 0);
}

TEST(DdeClient, ServerThatDoesNotAnswerTimesOut) {
  RuntimeFolder runtime;
  ASSERT_TRUE(dde::ServiceFolder());
  std::string path = dde::SocketPath("MUTE");
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);  // listens, never accepts, never answers
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  {
    clk::TestClock clock;
    Client c(3.0);
    double t0 = clock.monotonic();
    EXPECT_FALSE(c.connect("MUTE", "T"));
    // The socket connects through the listen queue, so a service seems to be there; it is the
    // missing answer that fails, hence Timeout and not NoService.
    EXPECT_EQ(c.lastStatus(), Client::Status::Timeout);
    // The client must use its whole wait of 3 s, but end soon after it.
    EXPECT_GE(clock.monotonic() - t0, 3.0);
    EXPECT_LT(clock.monotonic() - t0, 3.5);
    EXPECT_FALSE(dde::LinkPoke("MUTE", "T", "radio", "x", 1.0));
  }
  ::close(fd);
}

TEST(DdeClient, LinkPokeReachesDigitalProgramOrDoesNothing) {
  RuntimeFolder runtime;
  {
    clk::TestClock clock;  // time moves only while the poke waits
    const double t0 = clock.monotonic();
    EXPECT_FALSE(dde::LinkPoke("HamScope", "LogData", "radio", "14070.15"));
    EXPECT_LT(clock.monotonic() - t0, 0.1);
  }

  ScriptedRig scope;
  scope.during = [](const Transaction&) {};
  // A callback of its own instead of answer(), which accepts only the topic HRD_CAT. Here LogData
  // is accepted in any case, and any poke to it returns DDE_FACK.
  ASSERT_TRUE(scope.dde.Initialize([&](const Transaction& t) {
    scope.log.push_back(t);
    bool ok = vb::UCase(t.topic) == "LOGDATA";
    return Result::Value(t.type == Xtyp::Poke ? (ok ? dde::DDE_FACK : 0) : ok);
  }));
  ASSERT_TRUE(scope.dde.NameService("HamScope", dde::Dns::Register));
  EXPECT_TRUE(dde::LinkPoke("HamScope", "LogData", "radio", "14070.15"));
  const Transaction* p = scope.last(Xtyp::Poke);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->topic, "LogData");
  EXPECT_EQ(p->item, "radio");
  EXPECT_EQ(p->data, "14070.15");
  ASSERT_TRUE(WaitFor([&] { return scope.dde.Connections() == 0; }));  // one-off conversation
}

// ---- the torvin-dde tool as a child process

namespace {

// The variable names the tool when it is built or installed elsewhere; without it the path is
// taken relative to this test program's folder.
QString ToolPath() {
  QByteArray env = qgetenv("TORVIN_DDE_TOOL");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return QCoreApplication::applicationDirPath() + "/../app/torvin-dde/torvin-dde";
}

struct ToolRun {
  // Stays -1 if the tool did not start, crashed or had to be killed. An exit status of its own is
  // 0 to 255, so the two cannot be confused.
  int exit = -1;
  std::string out, err;
};

// Runs the tool while this process keeps serving events (the server lives here), with
// the variables of `env` added to its environment; `started` sees the running tool.
ToolRun RunTool(const QStringList& args, const std::map<QString, QString>& env = {},
                const std::function<void(QProcess&)>& started = {}) {
  QProcess p;
  // Includes the XDG_RUNTIME_DIR set by RuntimeFolder, which is how the tool finds this test's
  // service and not the user's.
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : env) e.insert(name, value);
  p.setProcessEnvironment(e);
  p.start(ToolPath(), args);
  // Called before any event is served, so whatever the test keeps from it is set before the tool's
  // first transaction can reach the server.
  if (started) started(p);
  ToolRun r;
  if (!p.waitForStarted(bounds::Ms(bounds::kProcessStart))) return r;
  // waitForFinished would not serve the rig in this process, and the tool would wait for answers
  // that never come.
  WaitFor([&] { return p.state() == QProcess::NotRunning; }, bounds::kProcessEnd);
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(bounds::Ms(bounds::kProcessEnd));
    return r;
  }
  // exitCode() has a meaning only after a normal exit, so a crash is reported as -1.
  r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

}  // namespace

TEST_F(DdeService, ToolRequestsExecutesAndPokes) {
  ASSERT_TRUE(QFileInfo::exists(ToolPath())) << "build the torvin-dde target: " << ToolPath().toStdString();
  // The exit statuses expected here: 0 for done, 1 when the server refuses the topic, item or
  // data, 2 for wrong arguments and 3 when no such service runs. No output is expected on stdout
  // for a failure.
  struct Case {
    QStringList args;
    int exit;
    std::string out;
  } cases[] = {
      {{"request", "HRD_RADIO_000", "HRD_CAT", "HRD_HERTZ"}, 0, "14025000\n"},
      {{"request", "hrd_radio_000", "HRD_CAT", "hrd_radio"}, 0, "TS-590S\n"},
      {{"request", "HRD_RADIO_000", "HRD_CAT", "NOTHING"}, 1, ""},
      {{"request", "HRD_RADIO_000", "WRONG_TOPIC", "HRD_HERTZ"}, 1, ""},
      {{"execute", "HRD_RADIO_000", "HRD_CAT", "MODE USB FREQ 14025000"}, 0, ""},
      {{"poke", "HRD_RADIO_000", "HRD_CAT", "POKE"}, 0, ""},
      {{"poke", "HRD_RADIO_000", "HRD_CAT", "POKE", "data"}, 0, ""},
      {{"poke", "HRD_RADIO_000", "HRD_CAT", "FREQ", "14000000"}, 1, ""},
      {{"request", "NO_SUCH", "HRD_CAT", "HRD_HERTZ"}, 3, ""},
      {{"request", "HRD_RADIO_000", "HRD_CAT"}, 2, ""},
      {{"fetch", "HRD_RADIO_000", "HRD_CAT", "HRD_HERTZ"}, 2, ""},
      {{"request", "HRD_RADIO_000", "HRD_CAT", "A", "B"}, 2, ""},
  };
  for (const auto& c : cases) {
    ToolRun r = RunTool(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString() << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    // Each failing run has to give a reason on stderr, so a script's user is not left with a bare
    // number.
    if (c.exit != 0) {
      EXPECT_FALSE(r.err.empty()) << c.args.join(' ').toStdString();
    }
  }
  EXPECT_EQ(rig.count(Xtyp::Execute), 1);
  EXPECT_EQ(rig.last(Xtyp::Execute)->data, "MODE USB FREQ 14025000");
  // This last poke was refused, but it still reached the callback and is in the log.
  EXPECT_EQ(rig.last(Xtyp::Poke)->data, "14000000");

  ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find("usage: torvin-dde"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_NE(help.out.find("--wait SECONDS"), std::string::npos);
  EXPECT_NE(help.out.find("TORVIN_DDE_WAIT"), std::string::npos);
}

// A server slow to answer (a program busy carrying the command out): the tool's default
// wait outlasts a few seconds; a shorter wait, by option or environment, ends in words that
// say the command may still be carried out, and the server does carry it out afterwards.
TEST_F(DdeService, ToolWaitsForASlowServerAndSaysALateAnswerMayStillCome) {
  ASSERT_TRUE(QFileInfo::exists(ToolPath())) << "build the torvin-dde target: " << ToolPath().toStdString();
  const QStringList execute{"execute", "HRD_RADIO_000", "HRD_CAT", "FREQ 14025000"};
  rig.during = [](const Transaction& t) {
    // Only Execute is slow, so the connect is quick and the delay falls on the wait for the
    // command's answer.
    if (t.type == Xtyp::Execute) clk::Wait(3.5);
  };
  ToolRun slow = RunTool(execute);
  EXPECT_EQ(slow.exit, 0) << slow.err;
  EXPECT_EQ(slow.err, "");
  EXPECT_EQ(rig.count(Xtyp::Execute), 1);

  // the server answers only once the tool has ended
  const std::string executeLate = "torvin-dde: execute: no answer within 0.5 s; the command may still be carried out\n";
  const std::map<QString, QString> none;
  // Option and environment are tried one by one and then together: with --wait 0.5 and
  // TORVIN_DDE_WAIT 60 the message must say 0.5 s, so the option wins.
  struct Case {
    QStringList args;
    std::map<QString, QString> env;
    std::string said;
  } cases[] = {
      {QStringList{"--wait", "0.5"} + execute, none, executeLate},
      {execute, {{"TORVIN_DDE_WAIT", "0.5"}}, executeLate},
      {{"--wait", "0.5", "execute", "HRD_RADIO_000", "HRD_CAT", "MODE CW"}, {{"TORVIN_DDE_WAIT", "60"}}, executeLate},
      {{"--wait", "0.5", "poke", "HRD_RADIO_000", "HRD_CAT", "POKE"},
       none,
       "torvin-dde: poke: no answer within 0.5 s; the data may still be taken\n"},
      {{"--wait", "0.5", "request", "HRD_RADIO_000", "HRD_CAT", "HRD_HERTZ"},
       none,
       "torvin-dde: HRD_HERTZ: no answer within 0.5 s\n"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of 1 below is this run's call alone.
    rig.log.clear();
    QProcess* tool = nullptr;
    // Holds back the answer until the tool has ended, so it must give up by its own wait. Connect
    // is answered at once, otherwise the tool would time out before it sent its command. The
    // pointer is null until RunTool has started the process.
    rig.during = [&](const Transaction& t) {
      if (t.type == Xtyp::Execute || t.type == Xtyp::Poke || t.type == Xtyp::Request)
        WaitFor([&] { return tool && tool->state() == QProcess::NotRunning; }, bounds::kProcessEnd);
    };
    ToolRun r = RunTool(c.args, c.env, [&](QProcess& p) { tool = &p; });
    // Status 4 is for no answer in time, apart from 1 for a refusal, because the command may have
    // taken effect.
    EXPECT_EQ(r.exit, 4) << c.args.join(' ').toStdString() << "\n" << r.err;
    EXPECT_EQ(r.err, c.said) << c.args.join(' ').toStdString();
    EXPECT_EQ(rig.count(Xtyp::Execute) + rig.count(Xtyp::Poke) + rig.count(Xtyp::Request), 1)
        << "the server got the call and carried it out";
  }
  // The last hook refers to the loop's variable tool, which no longer exists, so it has to go
  // before the server gets another transaction.
  rig.during = nullptr;

  // a wait that is no number of seconds above 0 and at most a day is a usage error, which
  // names both bounds (a wait too long was refused as if it were not above 0)
  for (const auto& [args, env] : std::vector<std::pair<QStringList, std::map<QString, QString>>>{
           {QStringList{"--wait", "0"} + execute, {}},
           {QStringList{"--wait", "soon"} + execute, {}},
           {QStringList{"--wait", "1e9"} + execute, {}},
           {QStringList{"--wait", "86400.5"} + execute, {}},
           {QStringList{"--wait", "inf"} + execute, {}},
           {execute, {{"TORVIN_DDE_WAIT", "-1"}}},
           {execute, {{"TORVIN_DDE_WAIT", "1e9"}}},
       }) {
    // The values cover both bounds and bad text: 0 and -1 are too small, 86400.5 is just over the
    // day, and inf and 1e9 are far over it.
    ToolRun r = RunTool(args, env);
    EXPECT_EQ(r.exit, 2) << args.join(' ').toStdString();
    EXPECT_NE(r.err.find("wants a number of seconds above 0 and at most 86400 (a day), not "), std::string::npos)
        << r.err;
  }
}

TEST_F(DdeService, ToolPrintsAdvisePushesUntilTheServiceCloses) {
  ASSERT_TRUE(QFileInfo::exists(ToolPath())) << "build the torvin-dde target: " << ToolPath().toStdString();
  // Run directly and not through RunTool, which returns only when the tool has ended; advise runs
  // until the service closes.
  QProcess p;
  p.start(ToolPath(), {"advise", "HRD_RADIO_000", "HRD_CAT", "HRD_HERTZ"});
  ASSERT_TRUE(p.waitForStarted(bounds::Ms(bounds::kProcessStart)));
  // A post before the loop exists would reach nobody, and the first value would be lost.
  ASSERT_TRUE(WaitFor([&] { return rig.dde.AdviseLoops() == 1; }));
  QByteArray out;
  for (const char* f : {"07025500", "14070150"}) {
    rig.items["HRD_HERTZ"] = f;
    rig.dde.PostAdvise();
    // Output may arrive in pieces, so it is collected until the new value and its line end are
    // complete. Waiting for each value before the next post also fixes their order.
    ASSERT_TRUE(WaitFor([&] {
      out += p.readAllStandardOutput();
      return out.endsWith(QByteArray(f) + "\n");
    }));
  }
  EXPECT_EQ(out, "07025500\n14070150\n");
  // Closes the tool's connection from the server's side, which must end the tool with status 3, as
  // if no service were there.
  rig.dde.Uninitialize();
  ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, bounds::kProcessEnd));
  EXPECT_EQ(p.exitCode(), 3);
  EXPECT_NE(p.readAllStandardError().indexOf("service closed"), -1);
}
