# SPDX-License-Identifier: MIT
# Writes the bytes of INPUT into OUTPUT as a C++ array named NAME (with its
# size), so that a program carries a data file of ours inside it.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "namespace tessarin {\n"
  "extern const unsigned char ${NAME}[] = {${bytes} 0};\n"
  "extern const std::size_t ${NAME}Size = ${size};\n"
  "}  // namespace tessarin\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
