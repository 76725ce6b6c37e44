// Level files: read, then checked the way check_levels and the level scenes check them.
#include "fuzz_support.h"
#include "world/level/level_builder.h"
#include "world/level/level_check.h"
#include "world/level/level_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::level::ParsedLevel parsed =
        game::level::ParseLevelData(fuzzing::Text(data, size), "fuzz.json");
    if (parsed.errors.empty()) {
        game::level::CheckLevelData(parsed.data);
        for (const game::level::SegmentTemplate& s : parsed.data.segments)
            game::level::SegmentTriangleBudget(parsed.data, s);
    }
    return 0;
}
