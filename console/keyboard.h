#pragma once
// A non-blocking source of key presses, as the PC keyboard service reports
// them: a character code and a scan code per key.

#include <cstdint>

namespace arcdemo::console {

struct KeyPress {
  std::uint8_t character = 0;  // 0 for a key without a character code
  std::uint8_t scan = 0;       // PC keyboard scan code; 0 with character 0 is Ctrl+Break
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Whether an enhanced (101/102-key) keyboard is present: the firmware's
  // keyboard data byte. Start-up reads it once; the poll then uses the
  // enhanced rules for the codes E0h and F0h.
  virtual bool enhanced() const = 0;
  // Whether a key is waiting; never waits and takes nothing.
  virtual bool key_waiting() = 0;
  // Takes the waiting key out of the buffer; called only after key_waiting()
  // said yes, so it never waits.
  virtual KeyPress take_key() = 0;
  // Drops every key that is waiting.
  virtual void discard_waiting() = 0;
  // Waits for one key and takes it (used only by the prompt after an error).
  // Returns at once, with any key, when the host has a termination request
  // pending, so that the program can still end in order.
  virtual KeyPress wait_key() = 0;
};

}  // namespace arcdemo::console
