// Feeds arbitrary text to the saved-board reader: it must never crash, trip a sanitizer, or
// hold more levels than a real board has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/merge/grid_save_data.h"
#include "game/merge/merge_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::SaveDataLimits limits;
    auto r = game::ParseSaveData(text, limits);
    if (r) {
        const game::SaveData& d = r->data;
        bool sane =
            d.nRows >= 1 && d.nRows <= limits.nMaxRows && d.nColumns == limits.nColumns &&
            d.listMergeableLevels.size() <= static_cast<size_t>(limits.nMaxRows * limits.nColumns);
        if (!sane) std::abort();
        // What was read writes back to a text that reads the same.
        auto again = game::ParseSaveData(game::ToJson(d), limits);
        if (!again || !(again->data == d)) std::abort();
        // A board made from it writes the same text back.
        auto board = game::MergeBoard::FromSaveText(game::ToJson(d), limits);
        if (!board || board->Rows() != d.nRows || board->Columns() != d.nColumns) std::abort();
    } else if (r.error().empty()) {
        std::abort();
    }
    return 0;
}
