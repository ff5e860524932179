// The server side: listening sockets, one connection per client, the line protocol and
// advise loops. Everything runs on the UI thread from the Qt event loop.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "platform/basic/vb.h"
#include "platform/dde/client.h"
#include "platform/clock/clock.h"
#include "platform/dde/dde.h"
#include "platform/dde/protocol.h"

namespace dde {

namespace {

long acceptedUid = -1;

// Lines handled for one client before the others get their turn.
constexpr int kLinesPerTurn = 32;
// Answers and pushes a client has not taken; beyond it the client is dropped.
constexpr size_t kMaxUnsent = 1024 * 1024;
// How long the answers of a client that ended its requests may take to leave.
constexpr int kFlushMilliseconds = 5000;

bool SameName(std::string_view a, std::string_view b) { return vb::UCase(a) == vb::UCase(b); }

sockaddr_un Address(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);  // length checked by SocketPath
  return a;
}

// True when a server listens on the socket (a connection is taken or would be queued).
bool Listening(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un a = Address(path);
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  bool live = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(fd);
  return live;
}

// A notifier that may be the one whose signal is running: deleted once the event loop is back.
void Retire(QSocketNotifier*& n) {
  if (!n) return;
  n->setEnabled(false);
  QObject::disconnect(n, nullptr, nullptr, nullptr);
  n->deleteLater();
  n = nullptr;
}

}  // namespace

namespace testing {
void SetAcceptedUid(long uid) { acceptedUid = uid; }
}  // namespace testing

struct Instance::Impl : std::enable_shared_from_this<Impl> {
  // One client. Its requests are answered in order; when it ends its sending side, the
  // requests read before the end are answered all the same, then the connection closes.
  struct Conn {
    int id = 0;
    int fd = -1;
    QSocketNotifier* reader = nullptr;  // enabled while the next line is awaited
    QSocketNotifier* writer = nullptr;  // enabled while answers wait for room in the socket
    std::string service;
    std::string topic;
    bool connected = false;
    std::string in;
    std::string out;                   // answers and pushes not yet taken by the socket
    std::vector<std::string> advised;  // items as the client named them
    bool busy = false;                 // a line of this client is being handled
    bool closed = false;    // dropped by us, or the instance ended
    bool peerGone = false;  // the client sends no more; lines it sent before are still handled
    bool closing = false;   // nothing more is taken: the connection ends once out has left
    bool deaf = false;      // the client reads no more: answers are not sent
    bool turnQueued = false;
  };
  struct Listener {
    std::string service;
    std::string path;
    int fd = -1;
    int lockFd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
  };

  bool initialized = false;
  Callback callback;
  std::map<int, std::shared_ptr<Conn>> conns;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<std::unique_ptr<Client>> conversations;
  int nextId = 0;

  ~Impl() { shutDown(); }

  Result call(const Transaction& t) {
    Callback cb = callback;  // the callback may replace or drop the instance's copy
    if (!cb) return {};
    clk::EntryScope entry;  // windows unloaded by the callback outlive it
    try {
      return cb(t);
    } catch (...) {
      return {};
    }
  }

  // ---- listening

  bool registerName(const std::string& service) {
    if (!initialized) return false;
    for (auto& l : listeners)
      if (SocketName(l->service) == SocketName(service)) return false;
    std::string path = SocketPath(service);
    if (path.empty()) return false;

    // The lock is held for as long as the name is served: two programs starting at once
    // cannot both take over a stale socket.
    std::string lockPath = path + ".lock";
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) return false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0 || Listening(path)) {
      ::close(lockFd);
      return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISSOCK(st.st_mode) || ::unlink(path.c_str()) != 0) {  // a stale socket is taken over
        ::close(lockFd);
        return false;
      }
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un a = Address(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      if (fd >= 0) ::close(fd);
      ::close(lockFd);
      return false;
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      ::close(fd);
      ::unlink(path.c_str());
      ::close(lockFd);
      return false;
    }
    auto l = std::make_unique<Listener>();
    l->service = service;
    l->path = path;
    l->fd = fd;
    l->lockFd = lockFd;
    l->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    std::weak_ptr<Impl> self = weak_from_this();
    Listener* lp = l.get();
    QObject::connect(l->notifier.get(), &QSocketNotifier::activated, l->notifier.get(), [self, lp] {
      if (auto s = self.lock()) s->acceptAll(lp);
    });
    listeners.push_back(std::move(l));
    return true;
  }

  void closeListener(Listener& l) {
    l.notifier.reset();
    if (l.fd >= 0) {
      ::close(l.fd);
      ::unlink(l.path.c_str());
    }
    if (l.lockFd >= 0) ::close(l.lockFd);  // the lock file stays; it only carries the lock
    l.fd = l.lockFd = -1;
  }

  bool unregisterName(const std::string& service) {
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
      if (SocketName((*it)->service) == SocketName(service)) {
        closeListener(**it);
        listeners.erase(it);
        return true;
      }
    return false;
  }

  void acceptAll(Listener* l) {
    uid_t want = acceptedUid < 0 ? ::geteuid() : static_cast<uid_t>(acceptedUid);
    for (;;) {
      int fd = ::accept4(l->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      ucred cred{};
      socklen_t len = sizeof cred;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != want) {
        ::close(fd);  // another user: no word
        continue;
      }
      auto c = std::make_shared<Conn>();
      c->id = ++nextId;
      c->service = l->service;
      c->fd = fd;
      std::weak_ptr<Impl> self = weak_from_this();
      int id = c->id;
      c->reader = new QSocketNotifier(fd, QSocketNotifier::Read);
      c->reader->setEnabled(false);  // its first turn reads
      QObject::connect(c->reader, &QSocketNotifier::activated, c->reader, [self, id] {
        if (auto s = self.lock()) s->serve(id);
      });
      c->writer = new QSocketNotifier(fd, QSocketNotifier::Write);
      c->writer->setEnabled(false);
      QObject::connect(c->writer, &QSocketNotifier::activated, c->writer, [self, id] {
        if (auto s = self.lock()) s->flushOf(id);
      });
      conns[id] = c;
      queueTurn(*c);  // lines may already wait
    }
  }

  // ---- connections

  void queueTurn(Conn& c) {
    if (c.turnQueued || c.closed || c.closing) return;
    c.turnQueued = true;
    std::weak_ptr<Impl> self = weak_from_this();
    int id = c.id;
    QTimer::singleShot(0, c.reader, [self, id] {
      if (auto s = self.lock()) {
        auto it = s->conns.find(id);
        if (it == s->conns.end()) return;
        it->second->turnQueued = false;
        s->serve(id);
      }
    });
  }

  // Takes what the client sent, while the line buffer has room. End of input (or a broken
  // connection) marks the client gone.
  void readInput(Conn& c) {
    char buf[16 * 1024];
    while (!c.peerGone && c.in.size() <= proto::kMaxLine + 1) {
      const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.in.append(buf, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) c.peerGone = true;
        return;
      }
    }
  }

  // Reads and answers the waiting lines of one client, a bounded number per turn.
  void serve(int id) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    std::shared_ptr<Conn> c = it->second;
    if (c->busy || c->closed || c->closing) return;
    auto keep = shared_from_this();  // the callback may uninitialise the instance
    c->reader->setEnabled(false);    // while lines wait, they are taken in turns
    for (int n = 0;; ++n) {
      if (n >= kLinesPerTurn) {  // let the others be served; this client's turn comes again
        queueTurn(*c);
        return;
      }
      if (c->in.find('\n') == std::string::npos) readInput(*c);
      std::string line;
      proto::Take take = proto::TakeLine(c->in, line);
      if (take == proto::Take::TooLong) {
        send(*c, "ERROR line too long");
        drop(c, true);
        return;
      }
      if (take == proto::Take::More) {
        if (c->peerGone)
          drop(c, true);  // every request answered: the answers leave, then the end
        else
          c->reader->setEnabled(true);
        return;
      }
      c->busy = true;
      std::string answer = handle(*c, line);
      c->busy = false;
      if (c->closed) {
        finish(c);
        return;
      }
      if (c->closing) {  // dropped while its line was handled
        flush(c);
        return;
      }
      send(*c, answer);
      if (c->closed || c->closing) return;
    }
  }

  std::string handle(Conn& c, const std::string& line) {
    proto::Parts p = proto::Split(line);
    const std::string& k = p.keyword;
    Transaction t;
    t.conversation = c.id;
    t.service = c.service;
    t.topic = c.topic;

    if (k == "CONNECT") {
      if (c.connected) return "ERROR already connected";
      t.topic = proto::Unescape(p.rest);
      if (t.topic.empty()) {
        t.type = Xtyp::WildConnect;
        Result r = call(t);
        return r.data ? "DATA * " + proto::Escape(*r.data) : "NACK";
      }
      t.type = Xtyp::Connect;
      if (call(t).value == 0) return "NACK";
      c.connected = true;
      c.topic = t.topic;
      return "ACK";
    }
    bool known = k == "REQUEST" || k == "ADVISE" || k == "UNADVISE" || k == "EXECUTE" || k == "POKE";
    if (!known) return line.empty() ? "ERROR empty line" : "ERROR unknown command";
    if (!c.connected) return "ERROR not connected";

    if (k == "EXECUTE") {
      t.type = Xtyp::Execute;
      t.data = proto::Unescape(p.rest);
      return (call(t).value & DDE_FACK) ? "ACK" : "NACK";
    }
    std::string item, data;
    proto::SplitWord(p.rest, item, data);
    if (item.empty()) return "ERROR item missing";
    if (k != "POKE" && !data.empty()) return "ERROR blank in item";
    t.item = proto::Unescape(item);

    if (k == "POKE") {
      t.type = Xtyp::Poke;
      t.data = proto::Unescape(data);
      return (call(t).value & DDE_FACK) ? "ACK" : "NACK";
    }
    if (k == "REQUEST") {
      t.type = Xtyp::Request;
      Result r = call(t);
      std::string esc = proto::Escape(t.item);
      return r.data ? "DATA " + esc + " " + proto::Escape(*r.data) : "NODATA " + esc;
    }
    auto found = std::find_if(c.advised.begin(), c.advised.end(),
                              [&](const std::string& a) { return SameName(a, t.item); });
    if (k == "ADVISE") {
      if (found != c.advised.end()) return "ACK";
      t.type = Xtyp::AdvStart;
      if (call(t).value == 0) return "NACK";
      c.advised.push_back(t.item);
      return "ACK";
    }
    // UNADVISE
    if (found == c.advised.end()) return "NACK";
    c.advised.erase(found);
    t.type = Xtyp::AdvStop;
    call(t);
    return "ACK";
  }

  void send(Conn& c, const std::string& line) {
    if (c.closed || c.deaf) return;
    c.out += line;
    c.out += '\n';
    auto it = conns.find(c.id);
    if (it == conns.end()) return;
    if (c.out.size() > kMaxUnsent) {  // it does not read
      drop(it->second, false);
      return;
    }
    flush(it->second);
  }

  void flushOf(int id) {
    auto it = conns.find(id);
    if (it != conns.end()) flush(it->second);
  }

  // Hands waiting answers to the socket as far as it takes them; the rest waits for room.
  // A connection that is closing ends once everything has left.
  void flush(const std::shared_ptr<Conn>& c) {
    if (c->closed) return;
    while (!c->out.empty()) {
      const ssize_t n = ::send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c->out.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {  // nobody reads the answers any more; the lines it sent are still handled
        c->out.clear();
        c->deaf = true;
      }
    }
    c->writer->setEnabled(!c->out.empty());
    if (c->closing && c->out.empty() && !c->busy) finish(c);
  }

  // Ends a connection; with flush, what is queued for it is sent first (given up after
  // kFlushMilliseconds).
  void drop(std::shared_ptr<Conn> c, bool flushFirst) {
    if (!c || c->closed) return;
    if (flushFirst && !c->out.empty()) {
      if (c->closing) return;
      c->closing = true;
      c->reader->setEnabled(false);
      std::weak_ptr<Impl> self = weak_from_this();
      int id = c->id;
      QTimer::singleShot(kFlushMilliseconds, c->writer, [self, id] {
        if (auto s = self.lock()) {
          auto it = s->conns.find(id);
          if (it != s->conns.end()) s->finish(it->second);
        }
      });
      flush(c);
      return;
    }
    c->closing = true;
    c->out.clear();
    if (!c->busy) finish(c);
  }

  void closeConn(Conn& c) {
    c.closed = true;
    Retire(c.reader);
    Retire(c.writer);
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  }

  void finish(std::shared_ptr<Conn> c) {
    auto it = conns.find(c->id);
    if (it == conns.end() || it->second != c) return;
    conns.erase(it);
    closeConn(*c);
    if (c->connected && initialized) {
      Transaction t;
      t.type = Xtyp::Disconnect;
      t.conversation = c->id;
      t.service = c->service;
      t.topic = c->topic;
      call(t);
    }
  }

  // ---- advise loops

  void postAdvise(const std::string& topic, const std::string& item) {
    if (!initialized) return;
    auto keep = shared_from_this();
    struct Due {
      std::string service, topic, item;
    };
    std::vector<Due> due;
    for (auto& [id, c] : conns) {
      if (c->closed || c->closing || c->peerGone || c->deaf || !c->connected ||
          (!topic.empty() && !SameName(c->topic, topic)))
        continue;
      for (auto& a : c->advised) {
        if (!item.empty() && !SameName(a, item)) continue;
        const Conn& conn = *c;  // a lambda cannot capture a structured binding (C++20)
        bool seen = std::any_of(due.begin(), due.end(), [&](const Due& d) {
          return SameName(d.service, conn.service) && SameName(d.topic, conn.topic) && SameName(d.item, a);
        });
        if (!seen) due.push_back({c->service, c->topic, a});
      }
    }
    for (const Due& d : due) {
      Transaction t;
      t.type = Xtyp::AdvReq;
      t.service = d.service;
      t.topic = d.topic;
      t.item = d.item;
      Result r = call(t);
      if (!initialized) return;
      if (!r.data) continue;
      std::string data = proto::Escape(*r.data);
      std::vector<std::shared_ptr<Conn>> now;  // sending may drop a client
      for (auto& [id, c] : conns) now.push_back(c);
      for (auto& c : now) {
        if (c->closed || c->closing || c->peerGone || !c->connected || !SameName(c->service, d.service) ||
            !SameName(c->topic, d.topic))
          continue;
        for (auto& a : c->advised)
          if (SameName(a, d.item)) {
            send(*c, "ADVDATA " + proto::Escape(a) + " " + data);
            break;
          }
      }
    }
  }

  void shutDown() {
    initialized = false;
    for (auto& l : listeners) closeListener(*l);
    listeners.clear();
    auto all = std::move(conns);
    conns.clear();
    for (auto& [id, c] : all) closeConn(*c);
    conversations.clear();
  }
};

Instance::Instance() : d_(std::make_shared<Impl>()) {}

Instance::~Instance() { Uninitialize(); }

bool Instance::Initialize(Callback callback) {
  if (!ServiceFolder()) return false;
  d_->callback = std::move(callback);
  d_->initialized = true;
  return true;
}

bool Instance::Initialized() const { return d_->initialized; }

Client* Instance::Connect(const std::string& service, const std::string& topic) {
  if (!d_->initialized) return nullptr;
  auto c = std::make_unique<Client>();
  if (!c->connect(service, topic)) return nullptr;
  d_->conversations.push_back(std::move(c));
  return d_->conversations.back().get();
}

bool Instance::NameService(const std::string& service, Dns command) {
  if (command == Dns::Register) return d_->registerName(service);
  return d_->unregisterName(service);
}

void Instance::PostAdvise(const std::string& topic, const std::string& item) { d_->postAdvise(topic, item); }

void Instance::Uninitialize() { d_->shutDown(); }

int Instance::Connections() const {
  int n = 0;
  for (auto& [id, c] : d_->conns) n += c->closed || c->closing || c->peerGone ? 0 : 1;
  return n;
}

int Instance::AdviseLoops() const {
  int n = 0;
  for (auto& [id, c] : d_->conns)
    n += c->closed || c->closing || c->peerGone ? 0 : static_cast<int>(c->advised.size());
  return n;
}

}  // namespace dde
