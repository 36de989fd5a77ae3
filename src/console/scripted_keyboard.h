// A keyboard that types a prepared list of keys: each poll takes the next key, and once the
// list is used up no key waits and a wait answers Esc, as closed input does.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "console/keyboard.h"

namespace vork {

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<int16_t> keys) : keys_(keys) {}

  void Type(int16_t key) { keys_.push_back(key); }
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
  }
  // Keys that arrive only after this many polls found nothing: lets a test press a key in
  // the middle of a calculation.
  void TypeAfterPolls(long polls, int16_t key) { delayed_.push_back({polls, key}); }

  int16_t ReadKeyNoWait() override {
    ++polls_;
    while (!delayed_.empty() && polls_ >= delayed_.front().first) {
      keys_.push_back(delayed_.front().second);
      delayed_.pop_front();
    }
    if (keys_.empty()) return kNoKey;
    const int16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int16_t WaitKey() override {
    ++waits_;
    if (keys_.empty() && !delayed_.empty()) {
      keys_.push_back(delayed_.front().second);
      delayed_.pop_front();
    }
    if (keys_.empty()) return kKeyEsc;
    const int16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }

  long polls() const { return polls_; }
  int waits() const { return waits_; }
  bool empty() const { return keys_.empty() && delayed_.empty(); }

 private:
  std::deque<int16_t> keys_;
  std::deque<std::pair<long, int16_t>> delayed_;
  long polls_ = 0;
  int waits_ = 0;
};

}  // namespace vork
