// The command line: the input is the arguments, separated by NUL bytes.
#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzing::Text(data, size);
    std::vector<std::string> args{"game"};
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find('\0', begin), text.size());
        args.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    game::ParseCommandLine(args);
    return 0;
}
