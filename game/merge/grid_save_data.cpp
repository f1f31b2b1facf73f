/*
 * Writes a board as compact JSON and reads such text back without building a document tree.
 * ParseSaveData sizes a list cap from the limits and hands the text to a streaming reader, whose
 * callbacks fill a SaveData and stop at the first thing of the wrong shape. Only then are the
 * board's dimensions checked and its levels clamped. Unusable text therefore yields a failure with
 * a reason, not a half-filled board.
 */
#include "game/merge/grid_save_data.h"

#include <algorithm>
#include <limits>
#include "engine/json/json.h"

namespace game {

// Every value is an integer, so nothing needs escaping. Nothing is checked here either: a list
// that does not fit the rows and columns is written as it is.
std::string ToJson(const SaveData& data) {
    std::string out = "{\"nRows\":" + std::to_string(data.nRows) +
                      ",\"nColumns\":" + std::to_string(data.nColumns) +
                      ",\"listMergeableLevels\":[";
    for (size_t i = 0; i < data.listMergeableLevels.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(data.listMergeableLevels[i]);
    }
    out += "]}";
    return out;
}

namespace {

// Streams the text and keeps only what a board needs; anything of another shape fails.
class SaveDataReader final : public engine::JsonSax {
  public:
    explicit SaveDataReader(size_t maxLevels) : maxLevels_(maxLevels) {}

    SaveData data;
    std::string error;

    bool null() override { return Fail("a null value"); }
    bool boolean(bool) override { return Fail("a true/false value"); }
    bool number_integer(number_integer_t v) override { return Integer(v); }
    bool number_unsigned(number_unsigned_t v) override {
        // Tested before the cast to a signed type, in which a huge unsigned value could turn
        // negative and slip past the later range check.
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return Fail("a number too large");
        return Integer(static_cast<number_integer_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override {
        return Fail("a fractional number");
    }
    bool string(string_t&) override { return Fail("a text value"); }
    bool binary(binary_t&) override { return Fail("binary data"); }
    bool start_object(std::size_t) override {
        // The outermost object finds depth 0 and raises it to 1; any object inside it, or inside
        // the list, finds more and fails.
        if (depth_++ != 0) return Fail("a nested object");
        return true;
    }
    // Remembers which field the next value belongs to, since the parser reports keys and values in
    // separate calls.
    bool key(string_t& k) override {
        field_ = k == "nRows"                 ? Field::Rows
                 : k == "nColumns"            ? Field::Columns
                 : k == "listMergeableLevels" ? Field::Levels
                                              : Field::Unknown;
        if (field_ == Field::Unknown) return Fail("an unknown key");
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        // The list is accepted only directly inside the object and after its own key. A text that
        // is a bare list arrives at depth 0 and fails.
        if (depth_ != 1 || field_ != Field::Levels || inList_)
            return Fail("a list in the wrong place");
        inList_ = true;
        // A repeated key starts the list over, so the last one counts, as it does for the two
        // sizes.
        data.listMergeableLevels.clear();
        ++depth_;
        return true;
    }
    bool end_array() override {
        inList_ = false;
        field_ = Field::Unknown;
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const engine::JsonError&) override {
        if (error.empty()) error = "not valid JSON";
        return false;
    }

  private:
    enum class Field { Unknown, Rows, Columns, Levels };

    bool Fail(const char* what) {
        // Keeps the first reason; returning false makes the parser stop.
        if (error.empty()) error = std::string("unexpected ") + what;
        return false;
    }
    bool Integer(number_integer_t v) {
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Fail("a number out of range");
        auto n = static_cast<int32_t>(v);
        if (inList_) {
            // Levels past the cap are accepted but not stored, though each has still passed the
            // range check above.
            if (data.listMergeableLevels.size() < maxLevels_) data.listMergeableLevels.push_back(n);
            return true;
        }
        if (depth_ != 1) return Fail("a number outside the board");
        if (field_ == Field::Rows)
            data.nRows = n;
        else if (field_ == Field::Columns)
            data.nColumns = n;
        else
            return Fail("a number where a list belongs");
        return true;
    }

    size_t maxLevels_;
    int depth_ = 0;
    Field field_ = Field::Unknown;
    bool inList_ = false;
};

}  // namespace

engine::Result<SaveDataRead> ParseSaveData(std::string_view text, const SaveDataLimits& limits) {
    // Negative limits count as 0, and the product is taken in size_t. Limits of 5 rows and 5
    // columns keep at most 25 levels.
    size_t maxCells = static_cast<size_t>(std::max(limits.nMaxRows, 0)) *
                      static_cast<size_t>(std::max(limits.nColumns, 0));
    SaveDataReader reader(maxCells);
    // The final true asks for strict parsing, so anything but whitespace after the object is an
    // error.
    bool ok = engine::JsonParser::sax_parse(text.begin(), text.end(), &reader,
                                            engine::JsonParser::input_format_t::json, true);
    if (!ok) return engine::Fail(reader.error.empty() ? "not a saved board" : reader.error);
    const SaveData& d = reader.data;
    // A missing size key leaves its 0 in place and is caught here.
    if (d.nRows < 1 || d.nColumns < 1)
        return engine::Fail("a board of " + std::to_string(d.nRows) + " x " +
                            std::to_string(d.nColumns));
    // Fewer rows than the limit are fine because a board grows, but the columns must match
    // exactly. The list's length is not compared with the size.
    if (d.nRows > limits.nMaxRows)
        return engine::Fail(std::to_string(d.nRows) + " rows, more than any board has");
    if (d.nColumns != limits.nColumns)
        return engine::Fail(std::to_string(d.nColumns) + " columns where the board has " +
                            std::to_string(limits.nColumns));
    SaveDataRead read{d, 0};
    // Raising a negative limit to 0 keeps the clamp's bounds in order. With a limit of 1000000, a
    // level of 2500000 becomes 1000000 and is counted, while -7 stays.
    const int32_t nMax = std::max(limits.nMaxLevel, 0);
    for (int32_t& n : read.data.listMergeableLevels) {
        const int32_t clamped = std::clamp(n, -nMax, nMax);
        if (clamped != n) ++read.nClampedLevels;
        n = clamped;
    }
    return read;
}

}  // namespace game
