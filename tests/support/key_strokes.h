#pragma once
// Keys as the window system hands them to a widget: every key event built in one place (the
// window system builds each new key event where it built the last one) and stamped with the
// millisecond given. Text is typed as on a US keyboard: a capital or a shifted sign with
// Shift pressed before it and let go after it, as xdotool, a remote desktop or an on-screen
// keyboard sends them, often all in one millisecond.
#include <QApplication>
#include <QChar>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace keystrokes {

struct Stroke {
  bool press = true;
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

// The shifted signs of a US keyboard (and the capitals).
inline bool Shifted(QChar c) { return c.isUpper() || QString("~!@#$%^&*()_+{}|:\"<>?").contains(c); }

// Qt's key for a printable character: the letter's capital, else the character itself.
inline int KeyOf(QChar c) { return c.toUpper().unicode(); }

// Shift down (modifiers as the window system reports them: the state before the key), the
// key's press and release with Shift, Shift up.
inline void AddChar(std::vector<Stroke>& out, QChar c, bool shiftDown) {
  const Qt::KeyboardModifiers m = shiftDown ? Qt::ShiftModifier : Qt::NoModifier;
  out.push_back({true, KeyOf(c), m, QString(c)});
  out.push_back({false, KeyOf(c), m, QString(c)});
}

// The strokes of the text typed key after key; with `holdShift`, Shift stays down across a
// run of shifted characters, as a person holds it for a word in capitals.
inline std::vector<Stroke> StrokesOf(const QString& text, bool holdShift = false) {
  std::vector<Stroke> out;
  bool shift = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool want = Shifted(c);
    if (want && !shift) {
      out.push_back({true, Qt::Key_Shift, Qt::NoModifier, {}});
      shift = true;
    }
    if (!want && shift) {
      out.push_back({false, Qt::Key_Shift, Qt::ShiftModifier, {}});
      shift = false;
    }
    AddChar(out, c, shift);
    if (shift && (!holdShift || i + 1 == text.size() || !Shifted(text[i + 1]))) {
      out.push_back({false, Qt::Key_Shift, Qt::ShiftModifier, {}});
      shift = false;
    }
  }
  return out;
}

// Overlapping keys, as a quick hand types: now and then the next key goes down before the
// last one is up (never across a Shift stroke or on the same key twice).
inline std::vector<Stroke> Rollover(std::vector<Stroke> s, std::mt19937& rng) {
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    const Stroke &a = s[i], &ar = s[i + 1], &b = s[i + 2], &br = s[i + 3];
    const bool plain = a.key != Qt::Key_Shift && b.key != Qt::Key_Shift && a.key != b.key;
    if (plain && a.press && !ar.press && ar.key == a.key && b.press && !br.press && br.key == b.key &&
        std::uniform_int_distribution<int>(0, 2)(rng) == 0)
      std::swap(s[i + 1], s[i + 2]);
  }
  return s;
}

// A chord: the modifier keys pressed in order, the key pressed and released, the modifiers
// let go in reverse order.
inline std::vector<Stroke> Chord(std::vector<int> modifierKeys, int key, const QString& text = {}) {
  std::vector<Stroke> out;
  Qt::KeyboardModifiers m;
  auto flag = [](int k) {
    return k == Qt::Key_Shift ? Qt::ShiftModifier : k == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier;
  };
  for (int k : modifierKeys) {
    out.push_back({true, k, m, {}});
    m |= flag(k);
  }
  out.push_back({true, key, m, text});
  out.push_back({false, key, m, text});
  for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it) {
    out.push_back({false, *it, m, {}});
    m &= ~flag(*it);
  }
  return out;
}

// One key event to the widget, built where the last one was.
inline void Deliver(QWidget* to, const Stroke& s, quint64 stamp) {
  alignas(QKeyEvent) static unsigned char slot[sizeof(QKeyEvent)];
  auto* e = new (slot) QKeyEvent(s.press ? QEvent::KeyPress : QEvent::KeyRelease, s.key, s.modifiers, s.text);
  e->setTimestamp(stamp);
  QApplication::sendEvent(to, e);
  e->~QKeyEvent();
}

// Sends the strokes to the widget (or to the widget that has the keyboard at each stroke,
// when `to` is null), the i-th stamped stamp(i).
inline void Send(QWidget* to, const std::vector<Stroke>& strokes, const std::function<quint64(size_t)>& stamp) {
  QPointer<QWidget> target(to);
  for (size_t i = 0; i < strokes.size(); ++i) {
    QWidget* w = to ? target.data() : QApplication::focusWidget();
    if (!w) return;
    Deliver(w, strokes[i], stamp(i));
  }
}

// The text typed with every stroke in one millisecond.
inline void TypeInOneMs(QWidget* to, const QString& text, quint64 stamp = 5000) {
  Send(to, StrokesOf(text), [stamp](size_t) { return stamp; });
}

// Stamps that stay on one millisecond for a random run of strokes, then move on.
inline std::function<quint64(size_t)> RandomStamps(std::mt19937& rng, quint64 start = 10000) {
  auto now = std::make_shared<quint64>(start);
  return [&rng, now](size_t) {
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) *now += std::uniform_int_distribution<int>(1, 40)(rng);
    return *now;
  };
}

// A random text over the characters given.
inline QString RandomText(std::mt19937& rng, const QString& alphabet, int minLength, int maxLength) {
  const int n = std::uniform_int_distribution<int>(minLength, maxLength)(rng);
  QString t;
  for (int i = 0; i < n; ++i)
    t += alphabet[std::uniform_int_distribution<int>(0, static_cast<int>(alphabet.size()) - 1)(rng)];
  return t;
}

// Small and capital letters, digits, blanks and the signs of a US keyboard, shifted or not.
inline const QString kTypingAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789  `~!@#$%^&*()-_=+[{]}\\|;:'\",<.>/?";

}  // namespace keystrokes
