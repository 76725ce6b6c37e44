# Writes the level check's fingerprint: a SHA-256 of the object files that decide a level's
# verdict (see the top CMakeLists.txt). Run by the build: cmake -DOBJECTS=a.o|b.o|...
# -DOUTPUT=file.cpp -P level_check_version.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
list(SORT objects)
set(fingerprints "")
foreach(object ${objects})
    file(SHA256 "${object}" digest)
    get_filename_component(name "${object}" NAME)
    string(APPEND fingerprints "${name} ${digest}\n")
endforeach()
string(SHA256 version "${fingerprints}")
set(text "// Made by the build (cmake/level_check_version.cmake): the fingerprint of the compiled level\n")
string(APPEND text "// check, part of the key of every verdict kept between launches.\n")
string(APPEND text "namespace game::level {\n")
string(APPEND text "extern const char kCheckerBuild[];\n")
string(APPEND text "const char kCheckerBuild[] = \"${version}\";\n")
string(APPEND text "}  // namespace game::level\n")
file(WRITE "${OUTPUT}" "${text}")
