#pragma once
// The words of a setting as a person writes them: names compared without
// regard to case, values without the blanks around them.

#include <string_view>

namespace arcdemo::platform {

bool same_name(std::string_view a, std::string_view b);
std::string_view trimmed(std::string_view text);

}  // namespace arcdemo::platform
