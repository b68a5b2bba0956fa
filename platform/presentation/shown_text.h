#pragma once
// Text from whoever started a program (a setting's value, a file name) as a
// message shows it: its bytes must not reach the terminal as they are (an
// escape sequence would act there, a line break would split the message's
// one line). Printable ASCII stays, a quote and a backslash are escaped with
// a backslash, every other byte is written \xHH.

#include <string>
#include <string_view>

namespace arcdemo::platform {

std::string shown_text(std::string_view text);

}  // namespace arcdemo::platform
