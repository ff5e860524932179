#include "sound/send_queue.h"

#include <algorithm>

namespace sound {

RequeuedText Requeue(const std::string& before, size_t sent, const std::string& after, int caret,
                     std::optional<TextSpan> replaced) {
  sent = std::min(sent, before.size());
  const long nb = static_cast<long>(before.size()), na = static_cast<long>(after.size());
  const long at = std::clamp<long>(caret, 0, na);
  long a = 0;  // the texts agree up to here
  while (a < nb && a < na && before[static_cast<size_t>(a)] == after[static_cast<size_t>(a)]) ++a;
  long b = 0;  // ... and on their last b characters
  while (b < nb && b < na && before[static_cast<size_t>(nb - 1 - b)] == after[static_cast<size_t>(na - 1 - b)]) ++b;

  // The edit: before[s, s + r) became after[s, s + i).
  long s = 0, r = 0, i = 0;
  auto fits = [&](long s1, long r1, long i1) {
    return s1 >= 0 && r1 >= 0 && i1 >= 0 && s1 <= a && s1 + r1 <= nb && s1 + i1 <= na && nb - s1 - r1 == na - s1 - i1 &&
           nb - s1 - r1 <= b;
  };
  auto take = [&](long s1, long r1, long i1) {
    if (!fits(s1, r1, i1)) return false;
    s = s1;
    r = r1;
    i = i1;
    return true;
  };
  bool found = false;
  if (replaced && replaced->length > 0)  // the selection a key replaced
    found = take(replaced->start, replaced->length, na - nb + replaced->length);
  if (!found) {  // the caret ends what was put in, or stands where text was taken out
    const long s1 = std::min({a, at, at + nb - na});
    found = take(s1, nb - na + (at - s1), at - s1);
  }
  if (!found) {  // the least edit
    const long k = std::min(b, std::min(nb, na) - a);
    s = a;
    r = nb - a - k;
    i = na - a - k;
  }

  const long mark = static_cast<long>(sent);
  std::string waiting = before.substr(sent);
  const long lo = std::max(s, mark), hi = s + r;
  if (hi > lo) waiting.erase(static_cast<size_t>(lo - mark), static_cast<size_t>(hi - lo));
  const std::string put = after.substr(static_cast<size_t>(s), static_cast<size_t>(i));
  RequeuedText out;
  out.text = before.substr(0, sent) + waiting + put;
  const long size = static_cast<long>(out.text.size());
  out.caret = static_cast<int>(put.empty() ? std::min(s, size) : size);
  return out;
}

}  // namespace sound
