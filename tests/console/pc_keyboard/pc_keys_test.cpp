// Code page 437 as both keyboards use it.

#include "console/pc_keyboard/pc_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace arcdemo::console {
namespace {

struct CodePageCase {
  char32_t character;
  std::optional<std::uint8_t> expected;
};

class CodePage437 : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePage437, PlacesTheCharacter) {
  EXPECT_EQ(code_page_437(GetParam().character), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Characters, CodePage437,
                         testing::Values(CodePageCase{U'a', 0x61}, CodePageCase{U'~', 0x7E},
                                         CodePageCase{U'\u00C7', 0x80},  // Ç
                                         CodePageCase{U'\u00E9', 0x82},  // é
                                         CodePageCase{U'\u00E4', 0x84},  // ä
                                         CodePageCase{U'\u00F6', 0x94},  // ö
                                         CodePageCase{U'\u00A3', 0x9C},  // £
                                         CodePageCase{U'\u00DF', 0xE1},  // ß
                                         CodePageCase{U'\u00A7',
                                                      std::nullopt},  // §: not in the code page
                                         CodePageCase{U'\u20AC', std::nullopt},  // €
                                         CodePageCase{U'\u00B0', 0xF8},          // °
                                         CodePageCase{U'\u00A0', 0xFF},          // no-break space
                                         CodePageCase{U'\u2588', 0xDB},          // full block
                                         CodePageCase{U'\U0001F600', std::nullopt},
                                         // Look-alikes of the code page's own glyphs.
                                         CodePageCase{U'\u03B2', 0xE1},   // beta
                                         CodePageCase{U'\u03BC', 0xE6},   // mu
                                         CodePageCase{U'\u00B5', 0xE6},   // micro sign
                                         CodePageCase{U'\u2126', 0xEA},   // ohm sign
                                         CodePageCase{U'\u03A9', 0xEA}),  // capital omega
                         [](const testing::TestParamInfo<CodePageCase>& param_info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "U%04X",
                                         static_cast<unsigned>(param_info.param.character));
                           return std::string(name);
                         });

// Every byte's character is one that gives the byte back: the text screen
// shows each byte as the glyph a key would type it from.
TEST(CodePage437, EachBytesCharacterGivesTheByteBack) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = code_page_437_character(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(code_page_437(character), byte) << std::hex << byte;
  }
  EXPECT_EQ(code_page_437_character(0xE1), U'\u00DF');  // the sharp s, not the beta
}

}  // namespace
}  // namespace arcdemo::console
