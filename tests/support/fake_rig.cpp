#include "tests/support/fake_rig.h"

#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/basic/vb.h"
#include "platform/clock/clock.h"
#include "platform/clock/test_clock.h"

namespace fakerig {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<Family> ParseFamily(std::string_view name) {
  std::string n = Lower(name);
  if (n == "kenwood") return Family::Kenwood;
  if (n == "ftdx" || n == "ft-dx") return Family::FtDx;
  if (n == "civ" || n == "ci-v" || n == "icom") return Family::Civ;
  if (n == "yaesu5" || n == "yaesu") return Family::Yaesu5;
  if (n == "tentec" || n == "ten-tec") return Family::TenTec;
  return std::nullopt;
}

const char* FamilyName(Family f) {
  switch (f) {
    case Family::Kenwood: return "kenwood";
    case Family::FtDx: return "ftdx";
    case Family::Civ: return "civ";
    case Family::Yaesu5: return "yaesu5";
    case Family::TenTec: return "tentec";
  }
  return "";
}

Reply Reply::Paced(std::string_view bytes, double gap, double first) {
  Reply r;
  for (size_t i = 0; i < bytes.size(); ++i) r.chunks.push_back({i == 0 ? first : gap, std::string(1, bytes[i]), false});
  return r;
}

Reply& Reply::then(double delay, std::string bytes) {
  chunks.push_back({delay, std::move(bytes), false});
  return *this;
}

Reply& Reply::thenClose(double delay) {
  chunks.push_back({delay, {}, true});
  return *this;
}

std::string Hex(std::string_view hexText) {
  std::string out;
  int high = -1;
  for (char c : hexText) {
    int d = HexDigit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out += static_cast<char>(high * 16 + d);
      high = -1;
    }
  }
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

FakeRig::FakeRig(Family family, PtyPair& pty)
    : family_(family), pty_(pty), ctx_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)) {
  if (pty_.master() < 0) return;
  readNote_ = new QSocketNotifier(pty_.master(), QSocketNotifier::Read, ctx_.get());
  QObject::connect(readNote_, &QSocketNotifier::activated, ctx_.get(), [this] { onReadable(); });
  writeNote_ = new QSocketNotifier(pty_.master(), QSocketNotifier::Write, ctx_.get());
  writeNote_->setEnabled(false);
  QObject::connect(writeNote_, &QSocketNotifier::activated, ctx_.get(), [this] { onWritable(); });
}

FakeRig::~FakeRig() {
  alive_.reset();
  ctx_.reset();  // notifiers and timers go with it
}

FakeRig& FakeRig::on(std::string request, Reply reply) {
  rules_.push_back({Rule::Exact, std::move(request), std::move(reply), {}});
  return *this;
}

FakeRig& FakeRig::onPrefix(std::string prefix, Reply reply) {
  rules_.push_back({Rule::Prefix, std::move(prefix), std::move(reply), {}});
  return *this;
}

FakeRig& FakeRig::onRequest(Handler handler) {
  rules_.push_back({Rule::Call, {}, {}, std::move(handler)});
  return *this;
}

void FakeRig::clearRules() { rules_.clear(); }

void FakeRig::clearRecord() {
  received_.clear();
  sent_.clear();
  requests_.clear();
}

bool FakeRig::closed() const { return pty_.master() < 0; }

void FakeRig::closeNow() {
  if (readNote_) readNote_->setEnabled(false);
  if (writeNote_) writeNote_->setEnabled(false);
  out_.clear();
  unwritten_.clear();
  pty_.closeMaster();
}

void FakeRig::onReadable() {
  if (closed()) return;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(pty_.master(), buf, sizeof buf);
    if (n > 0) {
      received_.append(buf, static_cast<size_t>(n));
      pending_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // no slave side open at the moment: look again a little later instead of spinning
    readNote_->setEnabled(false);
    QTimer::singleShot(50, ctx_.get(), [this] {
      if (!closed()) readNote_->setEnabled(true);
    });
    break;
  }
  frame();
}

void FakeRig::frame() {
  std::weak_ptr<bool> alive = alive_;
  while (auto req = nextRequest()) {
    requests_.push_back(*req);
    answer(*req);
    if (alive.expired() || closed()) return;
  }
}

std::optional<std::string> FakeRig::nextRequest() {
  auto take = [this](size_t n) {
    std::string r = pending_.substr(0, n);
    pending_.erase(0, n);
    return r;
  };
  switch (family_) {
    case Family::Kenwood:
    case Family::FtDx: {
      size_t end = pending_.find(';');
      if (end == std::string::npos) return std::nullopt;
      return take(end + 1);
    }
    case Family::TenTec: {
      if (pending_.size() >= 2 && pending_[0] == '*' && (pending_[1] == 'A' || pending_[1] == 'B')) {
        if (pending_.size() < 7) return std::nullopt;
        return take(7);  // the frequency bytes may hold 0x0D themselves
      }
      size_t end = pending_.find('\r');
      if (end == std::string::npos) return std::nullopt;
      return take(end + 1);
    }
    case Family::Yaesu5:
      if (pending_.size() < 5) return std::nullopt;
      return take(5);
    case Family::Civ: {
      size_t start = pending_.find("\xFE\xFE");
      if (start == std::string::npos) {
        // keep a lone FE that may begin a frame; the rest is line noise
        pending_.erase(0, !pending_.empty() && pending_.back() == '\xFE' ? pending_.size() - 1 : pending_.size());
        return std::nullopt;
      }
      pending_.erase(0, start);
      size_t end = pending_.find('\xFD');
      if (end == std::string::npos) return std::nullopt;
      return take(end + 1);
    }
  }
  return std::nullopt;
}

void FakeRig::answer(const std::string& request) {
  std::optional<Reply> reply;
  for (const Rule& r : rules_) {
    if (r.kind == Rule::Exact && request == r.text) reply = r.reply;
    else if (r.kind == Rule::Prefix && StartsWith(request, r.text)) reply = r.reply;
    else if (r.kind == Rule::Call && r.handler) reply = r.handler(request);
    if (reply) break;
  }
  if (Log) Log(request, reply);
  if (family_ == Family::Civ && civEcho) enqueue(Reply(request));
  if (reply) enqueue(*reply);
}

void FakeRig::send(Reply reply) { enqueue(reply); }

void FakeRig::enqueue(const Reply& r) {
  for (const Reply::Chunk& c : r.chunks) out_.push_back(c);
  pump();
}

void FakeRig::pump() {
  while (!out_.empty() && !waiting_ && !closed()) {
    Reply::Chunk& c = out_.front();
    if (c.delay > 0) {
      double delay = c.delay;
      c.delay = 0;  // the wait for this chunk is under way
      waiting_ = true;
      schedule(delay, [this] {
        waiting_ = false;
        pump();
      });
      return;
    }
    Reply::Chunk chunk = std::move(c);
    out_.pop_front();
    if (!chunk.bytes.empty()) writeOut(chunk.bytes);
    if (chunk.close) {
      if (unwritten_.empty()) {
        closeNow();
      } else {
        closeAfterWrite_ = true;  // once what is written so far has gone out
        out_.clear();
      }
      return;
    }
  }
}

void FakeRig::writeOut(const std::string& bytes) {
  sent_ += bytes;
  unwritten_ += bytes;
  onWritable();
}

void FakeRig::onWritable() {
  while (!unwritten_.empty() && !closed()) {
    ssize_t n = ::write(pty_.master(), unwritten_.data(), unwritten_.size());
    if (n > 0) {
      unwritten_.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    unwritten_.clear();  // the line is gone
  }
  if (writeNote_) writeNote_->setEnabled(!unwritten_.empty() && !closed());
  if (unwritten_.empty() && closeAfterWrite_) {
    closeAfterWrite_ = false;
    closeNow();
  }
}

void FakeRig::schedule(double delay, std::function<void()> fn) {
  std::weak_ptr<bool> alive = alive_;
  auto guarded = [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  };
  if (auto* test = dynamic_cast<clk::TestClock*>(&clk::clock())) {
    test->after(delay, guarded);
  } else {
    QTimer::singleShot(static_cast<int>(delay * 1000 + 0.5), Qt::PreciseTimer, ctx_.get(), guarded);
  }
}

}  // namespace fakerig

// ---- a simple rig per family ------------------------------------------------------------

namespace fakerig {

namespace {

std::string Digits(long long v, int n) {
  if (v < 0) v = 0;
  std::string s(static_cast<size_t>(n), '0');
  for (int i = n - 1; i >= 0 && v > 0; --i, v /= 10) s[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  return s;
}

using vb::AllDigits;

long long Number(std::string_view s) {
  long long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// n bytes of packed BCD, least significant pair first (CI-V) or most significant first.
std::string Bcd(long long v, int n, bool leastFirst) {
  std::string out(static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i) {
    int pair = static_cast<int>(v % 100);
    v /= 100;
    out[static_cast<size_t>(leastFirst ? i : n - 1 - i)] = static_cast<char>((pair / 10) << 4 | (pair % 10));
  }
  return out;
}

long long FromBcd(std::string_view bytes, bool leastFirst) {
  long long v = 0;
  for (size_t k = 0; k < bytes.size(); ++k) {
    unsigned char b = static_cast<unsigned char>(bytes[leastFirst ? bytes.size() - 1 - k : k]);
    v = v * 100 + (b >> 4) * 10 + (b & 15);
  }
  return v;
}

std::string BigEndian32(long long v) {
  std::string out(4, '\0');
  for (int i = 3; i >= 0; --i, v >>= 8) out[static_cast<size_t>(i)] = static_cast<char>(v & 0xFF);
  return out;
}

long long FromBigEndian(std::string_view b) {
  long long v = 0;
  for (unsigned char c : b) v = v << 8 | c;
  return v;
}

std::optional<Reply> None() { return Reply{}; }  // understood, nothing to say

// Kenwood level commands: two letters, for AF gain and squelch a receiver digit, then three
// digits to set ("AG0128;") or none to read ("AG0;").
std::optional<Reply> KenwoodLevel(RigState& s, const std::string& q) {
  static const std::map<std::string, int> defaults = {{"AG", 128}, {"RG", 255}, {"PC", 100}, {"SH", 0},
                                                      {"SL", 0},   {"KS", 20},  {"MG", 50},  {"VG", 0},
                                                      {"SQ", 0},   {"BP", 0}};
  if (q.size() < 3 || q.back() != ';') return std::nullopt;
  auto d = defaults.find(q.substr(0, 2));
  if (d == defaults.end()) return std::nullopt;
  const bool receiver = d->first == "AG" || d->first == "SQ";
  std::string key = d->first, digits = q.substr(2, q.size() - 3);
  if (receiver) {
    if (digits.empty() || !AllDigits(digits.substr(0, 1))) return std::nullopt;
    key += digits[0];
    digits.erase(0, 1);
  }
  if (digits.empty()) {
    auto v = s.levels.find(key);
    return Reply(key + Digits(v == s.levels.end() ? d->second : v->second, 3) + ";");
  }
  if (digits.size() != 3 || !AllDigits(digits)) return std::nullopt;
  s.levels[key] = static_cast<int>(Number(digits));
  return None();
}

std::optional<Reply> Kenwood(RigState& s, const std::string& q) {
  int mode = s.mode < 0 ? 2 : s.mode;
  if (q == "FA;") return Reply("FA" + Digits(s.freqA, 11) + ";");
  if (q == "FB;") return Reply("FB" + Digits(s.freqB, 11) + ";");
  if (q.size() == 14 && (StartsWith(q, "FA") || StartsWith(q, "FB")) && AllDigits(q.substr(2, 11))) {
    (q[1] == 'A' ? s.freqA : s.freqB) = Number(q.substr(2, 11));
    return None();
  }
  if (q == "IF;")
    return Reply("IF" + Digits(s.freqA, 11) + "     " + "+0000" + "0" + "0" + "0" + "00" + "0" +
                 std::string(1, static_cast<char>('0' + mode)) + "0" + "0" + "0" + "0" + "00" + "0" + ";");
  if (q == "MD;") return Reply("MD" + std::string(1, static_cast<char>('0' + mode)) + ";");
  if (q.size() == 4 && StartsWith(q, "MD") && q[2] >= '1' && q[2] <= '9') {
    s.mode = q[2] - '0';
    return None();
  }
  if (q == "SM0;" || q == "SM;") return Reply("SM0" + Digits(s.sUnits * 15 / 9, 4) + ";");
  if (q == "ID;") return Reply("ID019;");
  if (q == "PS;") return Reply("PS1;");
  return KenwoodLevel(s, q);
}

std::optional<Reply> FtDx(RigState& s, const std::string& q) {
  static const char codes[] = "0123456789ABCD";
  int mode = s.mode < 1 || s.mode > 13 ? 2 : s.mode;
  std::string m(1, codes[mode]);
  if (q == "FA;") return Reply("FA" + Digits(s.freqA, 8) + ";");
  if (q == "FB;") return Reply("FB" + Digits(s.freqB, 8) + ";");
  if (q.size() == 11 && (StartsWith(q, "FA") || StartsWith(q, "FB")) && AllDigits(q.substr(2, 8))) {
    (q[1] == 'A' ? s.freqA : s.freqB) = Number(q.substr(2, 8));
    return None();
  }
  if (q == "IF;")
    return Reply("IF001" + Digits(s.freqA, 8) + "+0000" + "0" + "0" + m + "0" + "0" + "00" + "0" + ";");
  if (q == "MD0;") return Reply("MD0" + m + ";");
  if (q.size() == 5 && StartsWith(q, "MD0")) {
    for (int i = 1; i <= 13; ++i)
      if (q[3] == codes[i]) s.mode = i;
    return None();
  }
  if (q == "SM0;") return Reply("SM0" + Digits(std::min(255, s.sUnits * 130 / 9), 3) + ";");
  if (q == "ID;") return Reply("ID0362;");
  return std::nullopt;
}

std::optional<Reply> Civ(RigState& s, const std::string& q) {
  if (q.size() < 6) return None();
  const char addr = static_cast<char>(s.civAddress);
  const char to = q[2], from = q[3], cmd = q[4];
  if (to != addr && to != '\0') return None();  // for another station on the bus
  const std::string data = q.substr(5, q.size() - 6);
  auto frame = [&](char c, const std::string& payload) {
    return Reply(std::string("\xFE\xFE") + from + addr + c + payload + "\xFD");
  };
  auto ok = [&] { return Reply(std::string("\xFE\xFE") + from + addr + "\xFB\xFD"); };
  const char mode = static_cast<char>(s.mode < 0 ? 0x01 : s.mode);
  switch (cmd) {
    case 0x03: return frame(0x03, Bcd(s.freqA, 5, true));
    case 0x05:
      if (data.size() != 5) break;
      s.freqA = FromBcd(data, true);
      return ok();
    case 0x04: return frame(0x04, std::string(1, mode) + "\x01");
    case 0x06:
      if (data.empty()) break;
      s.mode = static_cast<unsigned char>(data[0]);
      return ok();
    case 0x15:
      if (data == "\x02") return frame(0x15, "\x02" + Bcd(s.sUnits * 120 / 9, 2, false));
      break;
    default: break;
  }
  return Reply(std::string("\xFE\xFE") + from + addr + "\xFA\xFD");
}

std::optional<Reply> Yaesu5(RigState& s, const std::string& q) {
  const unsigned char op = static_cast<unsigned char>(q[4]);
  const char mode = static_cast<char>(s.mode < 0 ? 0x01 : s.mode);
  switch (op) {
    case 0x01: s.freqA = FromBcd(q.substr(0, 4), false) * 10; return None();
    case 0x03: return Reply(Bcd(s.freqA / 10, 4, false) + mode);
    case 0x07: s.mode = static_cast<unsigned char>(q[0]); return None();
    case 0xE7: return Reply(std::string(1, static_cast<char>(s.sUnits & 0x0F)));
    case 0xF7: return Reply(std::string(1, '\0'));
    default: return None();
  }
}

std::optional<Reply> TenTec(RigState& s, const std::string& q) {
  const char mode = static_cast<char>(s.mode < 0 ? '1' : s.mode);
  if (q == "?A\r") return Reply("A" + BigEndian32(s.freqA) + "\r");
  if (q == "?B\r") return Reply("B" + BigEndian32(s.freqB) + "\r");
  if (q.size() == 7 && q[0] == '*' && (q[1] == 'A' || q[1] == 'B')) {
    (q[1] == 'A' ? s.freqA : s.freqB) = FromBigEndian(q.substr(2, 4));
    return None();
  }
  if (q == "?M\r") return Reply(std::string("M") + '\0' + mode + '\0' + "\r");
  if (q.size() >= 4 && q[0] == '*' && q[1] == 'M') {
    for (size_t i = 2; i + 1 < q.size(); ++i)
      if (q[i] >= '0' && q[i] <= '6') {
        s.mode = q[i];
        break;
      }
    return None();
  }
  if (q == "?S\r") return Reply(std::string("S") + static_cast<char>(s.sUnits) + '\0' + "\r");
  return std::nullopt;
}

}  // namespace

FakeRig::Handler SimpleRig(Family family, std::shared_ptr<RigState> state) {
  return [family, state](const std::string& q) -> std::optional<Reply> {
    switch (family) {
      case Family::Kenwood: return Kenwood(*state, q);
      case Family::FtDx: return FtDx(*state, q);
      case Family::Civ: return Civ(*state, q);
      case Family::Yaesu5: return Yaesu5(*state, q);
      case Family::TenTec: return TenTec(*state, q);
    }
    return std::nullopt;
  };
}

}  // namespace fakerig
