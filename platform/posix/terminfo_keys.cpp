// The key sequences of the terminal's terminfo description. Apart from the
// rest of the key code, as terminfo's header defines a macro for every
// capability name.
#include "platform/posix/terminfo_keys.h"

// After every header of the project: terminfo's macros stay out of them.
#include <curses.h>
#include <term.h>

#include <cstdint>
#include <optional>
#include <string>

namespace arcdemo::platform {

SequenceTable load_sequence_table(const char* term_name, int fd) {
  // The loaded description becomes current only while it is read, so that
  // nothing else in the process sees a changed terminfo state.
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(term_name, fd, &status) != OK) {
    if (cur_term != previous) del_curterm(set_curterm(previous));
    return common_sequence_table();
  }
  SequenceTable table = sequence_table_from_description([](std::string_view name) {
    const std::string name_text(name);
    const char* value = tigetstr(name_text.c_str());
    // tigetstr answers (char*)-1 for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1))) {
      return std::optional<std::string>{};
    }
    return std::optional<std::string>{value};
  });
  TERMINAL* const loaded = set_curterm(previous);
  if (loaded != previous) del_curterm(loaded);
  return table;
}

}  // namespace arcdemo::platform
