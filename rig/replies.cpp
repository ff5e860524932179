// Replies in, reports out: the reply buffer, the choice of parser by rig family and the
// trimming of what is left.
#include <algorithm>

#include "platform/basic/vb.h"
#include "rig/family.h"
#include "rig/origin.h"
#include "rig/report.h"
#include "rig/rig_def.h"
#include "rig/session.h"

namespace rig {

void Session::TakeBytes(std::string_view input, const ReplyHooks& hooks) {
  auto parse = [&] { ParseBuffer(hooks.Context ? hooks.Context() : ReplyContext{}, hooks); };
  if (RigDef.SendAsHex) {
    static const char* digits = "0123456789ABCDEF";
    RcvBuffer.reserve(RcvBuffer.size() + 2 * input.size());
    for (unsigned char c : input) {
      HexPair.assign({digits[c >> 4], digits[c & 15]});
      RcvBuffer += HexPair;
    }
    parse();
    return;
  }
  // Text replies one at a time, each up to its ";": the parsing of a status reply cuts the
  // text in front of it, which would lose an S-meter or level reply read in the same go.
  for (size_t from = 0; from < input.size();) {
    const size_t end = std::min(input.find(';', from), input.size() - 1) + 1;
    RcvBuffer.append(input.substr(from, end - from));
    parse();
    from = end;
  }
}

void Session::ParseBuffer(const ReplyContext& context, const ReplyHooks& hooks) {
  // a report's drawing may lead to another parse: each parse keeps its own context
  Report report;
  const ReplyContext* heldContext = context_;
  const ReplyHooks* heldHooks = hooks_;
  Report* heldReport = report_;
  context_ = &context;
  hooks_ = &hooks;
  report_ = &report;
  if (context.Muted) {
    RcvBuffer.clear();  // the rig's answers to our own frequency command
  } else {
    ReplyParse parse(*this);
    Family().Parse(parse);
  }
  Emit();
  context_ = heldContext;
  hooks_ = heldHooks;
  report_ = heldReport;
  ReplyTail();
  if (hooks.Parsed) hooks.Parsed();
}

void Session::Emit() {
  if (!report_->Empty() && hooks_ && hooks_->Take) {
    report_->Request = report_->Frequency ? Changes.Answer(Value::Frequency, Sequence) : Sequence;
    hooks_->Take(*report_);
  }
  *report_ = Report{};
}

void Session::ShowMode(const char* caption, bool usb, bool lsb) { report_->Mode = ModeValue{caption, usb, lsb}; }

void Session::ReplyTail() {
  using vb::InStr;
  using vb::Mid;
  std::string& b = RcvBuffer;
  // never more than one screen of unread bytes; hexadecimal text keeps whole bytes
  if (vb::Len(b) > 255) b = RigDef.SendAsHex ? b.substr(200, 254) : Mid(b, 200, 255);
  // a status reply is taken out whole
  if (long long i = InStr(b, "IF"); i > 0) {
    if (long long q = InStr(b, ";"); q > 0) b = vb::Left(b, i - 1) + Mid(b, q + 1, 1024);
  }
  // only an unfinished reply stays
  if (long long q = vb::InStrRev(b, ";"); q > 0) b = Mid(b, q + 1, 1024);
}

}  // namespace rig
