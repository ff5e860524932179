/*
 * Turns each client call into one escaped request line on a local socket and waits for its answer
 * while the event loop runs. Meanwhile arriving bytes are cut into lines: a push goes to its
 * advise handler, another line completes the oldest Pending, from which the call sets status and
 * error text. Code run during the wait may destroy the client, so the calls keep a copy of alive_
 * and test it before touching members again.
 */
#include "platform/dde/client.h"

#include <sys/stat.h>

#include <QLocalSocket>
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/dde/dde.h"
#include "platform/dde/protocol.h"

namespace dde {

// One answer awaited. Answers come in the order of the requests, so each answer line
// belongs to the oldest request still waiting (also one whose caller gave up).
struct Client::Pending {
  // Also set when the conversation ends, so that a waiting call stops; closed tells the two cases
  // apart.
  bool done = false;
  bool closed = false;
  std::string keyword;
  std::string rest;
};

struct Client::Impl {
  QLocalSocket* sock = nullptr;
  std::string in;
  std::deque<std::shared_ptr<Pending>> pending;
  struct Advise {
    std::string item;
    std::function<void(const std::string&, const std::string&)> onData;
  };
  std::vector<Advise> advises;
};

Client::Client(double timeoutSeconds)
    : timeout(timeoutSeconds), d_(std::make_unique<Impl>()), alive_(std::make_shared<bool>(true)) {}

// alive_ goes false first and disconnect() then completes the waiting Pendings, so a call still
// waiting further up the stack wakes and returns without using members.
Client::~Client() {
  *alive_ = false;
  disconnect();
}

bool Client::connected() const { return d_->sock && d_->sock->state() == QLocalSocket::ConnectedState; }

bool Client::connect(const std::string& service, const std::string& topic) {
  disconnect();
  error_.clear();
  status_ = Status::NoService;
  std::string path = SocketPath(service, &error_);
  if (path.empty()) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    error_ = "no such service";
    return false;
  }
  QLocalSocket* s = new QLocalSocket;
  d_->sock = s;
  QObject::connect(s, &QLocalSocket::readyRead, s, [this] { onReadyRead(); });
  QObject::connect(s, &QLocalSocket::disconnected, s, [this] { onDisconnected(); });
  s->connectToServer(QString::fromLocal8Bit(path.c_str()));
  auto alive = alive_;
  // The order of the tests matters: d_ is gone once alive is false, and s may be deleted once it
  // is no longer d_->sock.
  clk::WaitUntil([&] { return !*alive || d_->sock != s || s->state() != QLocalSocket::ConnectingState; },
                 timeout);
  if (!*alive || d_->sock != s) return false;
  if (s->state() != QLocalSocket::ConnectedState) {  // a socket left behind by a dead server
    bool late = s->state() == QLocalSocket::ConnectingState;
    disconnect();
    status_ = late ? Status::Timeout : Status::NoService;
    error_ = late ? "no answer" : "no such service";
    return false;
  }
  auto p = send("CONNECT " + proto::Escape(topic));
  if (!*alive) return false;
  // ackOf accepts DATA as success, so the keyword is tested again: an empty topic answered with a
  // topic list ends as Refused.
  if (!ackOf(p) || p->keyword != "ACK") {  // DATA: a topic list, not a conversation
    if (status_ == Status::Ok) {
      status_ = Status::Refused;
      error_ = "refused";
    }
    disconnect();
    return false;
  }
  return true;
}

// Drops the conversation without raising Closed: the signals are cut before abort(), which could
// otherwise run onDisconnected(). status_ and error_ are left alone, so a refused connect() keeps
// its reason.
void Client::disconnect() {
  QLocalSocket* s = d_->sock;
  d_->sock = nullptr;
  if (s) {
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    // A socket whose signal is being handled further up the stack must outlive it, so the event
    // loop deletes it later.
    if (inSignal_ > 0)
      s->deleteLater();
    else
      delete s;
  }
  d_->in.clear();
  d_->advises.clear();
  auto waiting = std::move(d_->pending);
  d_->pending.clear();
  for (auto& p : waiting) p->done = p->closed = true;
}

std::shared_ptr<Client::Pending> Client::send(const std::string& line) {
  auto p = std::make_shared<Pending>();
  if (!connected()) {
    p->done = p->closed = true;
    return p;
  }
  d_->pending.push_back(p);
  std::string out = line + "\n";
  d_->sock->write(out.data(), static_cast<qint64>(out.size()));
  d_->sock->flush();
  // On timeout p stays in the queue: its late answer then takes it off the front instead of being
  // given to the next request.
  clk::WaitUntil([p] { return p->done; }, timeout);
  return p;
}

bool Client::ackOf(const std::shared_ptr<Pending>& p) {
  error_.clear();
  if (!p->done) {
    status_ = Status::Timeout;
    error_ = "no answer";
    return false;
  }
  // Tested before the keyword, which is empty here and would be reported as a refusal.
  if (p->closed) {
    status_ = Status::Closed;
    error_ = "connection closed";
    return false;
  }
  if (p->keyword == "ACK" || p->keyword == "DATA") {
    status_ = Status::Ok;
    return true;
  }
  if (p->keyword == "ERROR") {
    status_ = Status::Error;
    error_ = proto::Unescape(p->rest);
    return false;
  }
  status_ = Status::Refused;
  error_ = p->keyword == "NODATA" ? "no data" : "refused";
  return false;
}

std::optional<std::string> Client::request(const std::string& item) {
  auto alive = alive_;
  auto p = send("REQUEST " + proto::Escape(item));
  if (!*alive || !ackOf(p)) return std::nullopt;
  std::string word, text;
  // The answer names the item first: "PRICE 12 50" gives the word PRICE and the text "12 50".
  proto::SplitWord(p->rest, word, text);
  return proto::Unescape(text);
}

bool Client::execute(const std::string& text) {
  auto alive = alive_;
  auto p = send("EXECUTE " + proto::Escape(text));
  return *alive && ackOf(p);
}

bool Client::poke(const std::string& item, const std::string& data) {
  auto alive = alive_;
  auto p = send("POKE " + proto::Escape(item) + " " + proto::Escape(data));
  return *alive && ackOf(p);
}

bool Client::advise(const std::string& item,
                    std::function<void(const std::string&, const std::string&)> onData) {
  // The handler is in place before the answer: a push may follow the ACK in the same read.
  auto& v = d_->advises;
  auto it = std::find_if(v.begin(), v.end(), [&](const Impl::Advise& a) { return vb::UCase(a.item) == vb::UCase(item); });
  bool had = it != v.end();
  std::function<void(const std::string&, const std::string&)> previous;
  if (had) {
    previous = std::move(it->onData);
    it->onData = std::move(onData);
  } else {
    v.push_back({item, std::move(onData)});
  }
  auto alive = alive_;
  auto p = send("ADVISE " + proto::Escape(item));
  if (!*alive) return false;
  if (ackOf(p)) return true;
  // Looked up again because code run during the wait may have changed the list, or emptied it by
  // disconnecting. A timeout or a closed connection comes here too.
  auto& w = d_->advises;  // refused: as before
  auto at = std::find_if(w.begin(), w.end(), [&](const Impl::Advise& a) { return vb::UCase(a.item) == vb::UCase(item); });
  if (at != w.end()) {
    if (had)
      at->onData = std::move(previous);
    else
      w.erase(at);
  }
  return false;
}

bool Client::unadvise(const std::string& item) {
  auto alive = alive_;
  auto p = send("UNADVISE " + proto::Escape(item));
  if (!*alive) return false;
  // The handler goes whatever the answer was; a push that still comes in finds none and is
  // skipped.
  auto& v = d_->advises;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (vb::UCase(it->item) == vb::UCase(item)) {
      v.erase(it);
      break;
    }
  return ackOf(p);
}

void Client::onReadyRead() {
  auto alive = alive_;
  QLocalSocket* s = d_->sock;
  if (!s) return;
  ++inSignal_;
  // Lowers the depth on every way out, but only while the client lives, since depth refers to its
  // member.
  struct Leave {
    std::shared_ptr<bool> alive;
    int& depth;
    ~Leave() {
      if (*alive) --depth;
    }
  } leave{alive, inSignal_};
  QByteArray got = s->readAll();
  d_->in.append(got.constData(), static_cast<size_t>(got.size()));
  std::string line;
  for (;;) {
    proto::Take take = proto::TakeLine(d_->in, line);
    if (take == proto::Take::More) return;
    if (take == proto::Take::TooLong) {  // not a server of ours
      onDisconnected();
      return;
    }
    proto::Parts parts = proto::Split(line);
    if (parts.keyword == "ADVDATA") {
      std::string item, data;
      proto::SplitWord(parts.rest, item, data);
      item = proto::Unescape(item);
      // A copy is called, since the handler may change or drop its own entry while it runs.
      std::function<void(const std::string&, const std::string&)> fn;
      for (auto& a : d_->advises)
        if (vb::UCase(a.item) == vb::UCase(item)) fn = a.onData;
      if (fn) {
        fn(item, proto::Unescape(data));  // may yield, disconnect or destroy this client
        // A different socket means the buffer was cleared and may now hold another conversation's
        // bytes, so this loop must stop.
        if (!*alive || d_->sock != s) return;
      }
      continue;
    }
    if (d_->pending.empty()) continue;  // an answer nobody asked for
    auto p = d_->pending.front();
    d_->pending.pop_front();
    p->keyword = parts.keyword;
    p->rest = parts.rest;
    p->done = true;
  }
}

// Reached from the socket's signal or after an overlong line. The raised depth makes disconnect()
// defer the deletion, and Closed comes last, so a handler finds the client already disconnected.
void Client::onDisconnected() {
  if (!d_->sock) return;
  ++inSignal_;
  disconnect();
  --inSignal_;
  status_ = Status::Closed;
  Closed();
}

bool LinkPoke(const std::string& service, const std::string& topic, const std::string& item,
              const std::string& data, double timeoutSeconds) {
  Client c(timeoutSeconds);
  if (!c.connect(service, topic)) return false;
  bool ok = c.poke(item, data);
  c.disconnect();
  return ok;
}

}  // namespace dde
