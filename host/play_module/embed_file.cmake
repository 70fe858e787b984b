# cmake -DINPUT=file -DOUTPUT=source.cpp -DFUNCTION=name -DHEADER=path/of/header.h -P embed_file.cmake
#
# Writes a C++ source whose FUNCTION (declared in HEADER) returns INPUT's bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Made at build time from ${INPUT}; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace {\nconst uint8_t bytes[${size}] = {\n    ${bytes}\n};\n}  // namespace\n\n"
  "std::span<const uint8_t> ${FUNCTION}() { return bytes; }\n")
