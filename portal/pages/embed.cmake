# Writes the teachers' pages' language tables and style sheet into one C++ file, so the server
# needs no files beside it. Run at build time with -DOUT=... -DDIR=...
set(content "// Made from portal/pages by embed.cmake; edit those files, not this one.\n")
string(APPEND content "#include <string_view>\nnamespace portal::assets {\n")
foreach(code EN DE HR BAQ ES)
    file(READ ${DIR}/texts/gc_${code}.json text)
    string(APPEND content "extern const std::string_view TEXTS_${code} = R\"json(${text})json\";\n")
endforeach()
file(READ ${DIR}/style.css css)
string(APPEND content "extern const std::string_view STYLE_CSS = R\"css(${css})css\";\n}\n")
file(WRITE ${OUT}.tmp "${content}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
