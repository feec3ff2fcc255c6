// The stored progress record: any text read as the "LevelData" setting. A
// record that reads must also save and read back to itself without repairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelData record;
    std::string error;
    std::vector<std::string> repairs;
    if (!LevelData::FromJson(text, record, error, &repairs)) return 0;
    const std::string saved = record.ToJson();
    LevelData again;
    std::vector<std::string> more;
    if (!LevelData::FromJson(saved, again, error, &more) || !more.empty() || again.ToJson() != saved)
        __builtin_trap();
    return 0;
}
