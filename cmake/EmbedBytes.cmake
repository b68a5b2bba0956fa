# cmake -DINPUT=file -DOUTPUT=source.cpp -DFUNCTION=name -DHEADER=path -P EmbedBytes.cmake
# Writes a source file whose function FUNCTION (in arcdemo::platform,
# declared in HEADER) returns the bytes of INPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made from ${name} by cmake/EmbedBytes.cmake.
#include \"${HEADER}\"

namespace arcdemo::platform {
namespace {
constexpr std::uint8_t bytes[] = {
    ${bytes}};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return bytes; }

}  // namespace arcdemo::platform
")
