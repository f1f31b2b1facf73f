/*
 * Writes the game's tuning as documented JSON and reads it back, with both directions driven by
 * the same field tables. For writing, each visited field is wrapped with its doc and the tree is
 * laid out as text. For reading, a default tuning is filled field by field from the parsed
 * document, so whatever is left out keeps its default. Problems are gathered rather than stopping
 * at the first, and a single one rejects the whole tuning. Reading from a path adds that path to
 * each line of the error.
 */
#include "app/session/tuning_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/json.h"
#include "game/tuning/tuning_fields.h"

namespace session {

namespace {

using engine::Json;

// Skipped on reading in the document, a section, a field's wrapper and a theme alike, so a dumped
// file reads back unchanged.
constexpr const char* kDoc = "_doc";
constexpr const char* kValue = "value";

// The float's shortest decimal as a double, so the file says 0.04 where the game holds 0.04f
// and reads back the same float.
double FileNumber(float f) {
    // The shortest form of any float fits in 32 characters, so the result needs no check. Widening
    // 0.04f directly would give 0.03999999910593033 instead.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

std::string NumberText(double d) {
    // Whole numbers go through an integer because the shortest form of 100000 is "1e+05", which
    // reads badly in a range. The 1e15 bound keeps the cast well inside int64.
    if (std::abs(d) < 1e15 && d == std::floor(d)) return std::to_string(static_cast<int64_t>(d));
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    return std::string(buf, end);
}

std::string RangeText(const game::TuningField& f) {
    return NumberText(f.lo) + " to " + NumberText(f.hi);
}

// The field's type picks the overload. A new field type needs one here and a matching Read in
// Reader, or the visits do not compile.
Json ValueJson(float v) {
    return FileNumber(v);
}
Json ValueJson(int32_t v) {
    return v;
}
Json ValueJson(const std::vector<float>& v) {
    Json a = Json::array();
    for (float f : v) a.push_back(FileNumber(f));
    return a;
}
Json ValueJson(const std::vector<game::LevelStep>& v) {
    Json a = Json::array();
    // A step is written as the pair [level, value], the order in which Reader takes it.
    for (const game::LevelStep& s : v) a.push_back(Json::array({s.nFromLevel, s.nValue}));
    return a;
}
Json ValueJson(const std::vector<game::Color32>& v) {
    Json a = Json::array();
    for (const game::Color32& c : v) a.push_back(Json::array({c.r, c.g, c.b, c.a}));
    return a;
}
Json ValueJson(const std::vector<engine::Color>& v) {
    Json a = Json::array();
    for (const engine::Color& c : v) {
        a.push_back(
            Json::array({FileNumber(c.r), FileNumber(c.g), FileNumber(c.b), FileNumber(c.a)}));
    }
    return a;
}
// Builds the wrapped shape that Reader::Unwrapped takes apart.
Json Documented(Json value, const char* doc) {
    Json entry;
    entry[kValue] = std::move(value);
    entry[kDoc] = doc;
    return entry;
}
// Tables inside a theme are wrapped just like top-level fields, and the inner ValueJson picks the
// overload for the table's colour type.
Json ValueJson(const std::vector<game::LevelTheme>& themes) {
    Json a = Json::array();
    for (const game::LevelTheme& theme : themes) {
        Json t = Json::object();
        game::ForEachThemeTable(theme, [&](const game::TuningField& f, const auto& table) {
            t[f.name] = Documented(ValueJson(table), f.doc);
        });
        a.push_back(std::move(t));
    }
    return a;
}

// Counts the insertions, deletions and replacements that turn a into b, ignoring case: "spd" to
// "Speed" is 2. One row is enough: after step i, row[j] is the distance from the first i
// characters of a to the first j of b.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Still the previous row's value here. It must be saved before row[j] is overwritten,
            // as it is the diagonal for the next column.
            const size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// " (did you mean X?)" when a known name is near enough to be the one meant.
std::string NearestHint(const std::string& name, const std::vector<std::string>& known) {
    const std::string* best = nullptr;
    size_t bestDistance = 0;
    for (const std::string& k : known) {
        const size_t d = EditDistance(name, k);
        // Strictly less, so the first of equally near names wins.
        if (!best || d < bestDistance) best = &k, bestDistance = d;
    }
    // The limit is a third of the known name's length but at least 2: a 5-letter name allows 2
    // edits, a 12-letter one 4. With no known names there is no hint.
    if (!best || bestDistance > std::max<size_t>(2, best->size() / 3)) return "";
    return " (did you mean " + *best + "?)";
}

// The two outer lists run in parallel: fields[i] holds the names in sections[i].
struct Names {
    std::vector<std::string> sections;
    std::vector<std::vector<std::string>> fields;  // per section
    std::vector<std::string> themeTables;
};

// Built on the first call and kept. The default tuning and theme are visited only for their names;
// their values are not looked at.
const Names& KnownNames() {
    static const Names names = [] {
        Names n;
        for (const game::TuningSection& s : game::kTuningSections) n.sections.push_back(s.name);
        n.fields.resize(n.sections.size());
        game::Tuning t;
        game::ForEachTuningField(t, [&](const game::TuningSection& s, const game::TuningField& f,
                                        auto&) {
            // Each visited field's section must be listed in kTuningSections, since this position
            // indexes fields without a check.
            auto at = std::find(n.sections.begin(), n.sections.end(), s.name) - n.sections.begin();
            n.fields[static_cast<size_t>(at)].push_back(f.name);
        });
        const game::LevelTheme theme;
        game::ForEachThemeTable(
            theme, [&](const game::TuningField& f, auto&) { n.themeTables.push_back(f.name); });
        return n;
    }();
    return names;
}

// Reads one number into a field; the problem in words, or empty.
std::string ReadNumber(const Json& j, const game::TuningField& f, float& out) {
    if (!j.is_number()) return std::string("wrong type: needs a number, not ") + j.type_name();
    const double d = j.get<double>();
    // Both ends are allowed. The test is made on the double, before narrowing, and is put so that
    // a NaN would fail it too. On failure `out` is left as it was.
    if (!(d >= f.lo && d <= f.hi))
        return "out of range: " + j.dump() + " is not within " + RangeText(f);
    out = static_cast<float>(d);
    return "";
}

std::string ReadNumber(const Json& j, const game::TuningField& f, int32_t& out) {
    // The parser marks 5.0 as a float, so it is refused although its value is whole; 5 passes.
    if (j.is_number_float()) return "wrong type: needs a whole number, not " + j.dump();
    if (!j.is_number())
        return std::string("wrong type: needs a whole number, not ") + j.type_name();
    // Past int64 only the unsigned ones reach here, and they are out of every range.
    const double d = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>())
                                            : static_cast<double>(j.get<int64_t>());
    if (!(d >= f.lo && d <= f.hi))
        return "out of range: " + j.dump() + " is not within " + RangeText(f);
    // The cast relies on the field's lo and hi lying within int32.
    out = static_cast<int32_t>(d);
    return "";
}

// Visits the tuning's fields and fills each from the document, adding to `problems` as it goes. It
// keeps a reference to the document, which must outlive it. Values are replaced only when they
// read without fault, except that the caller must still drop the tuning if any problem was found.
class Reader {
  public:
    explicit Reader(const Json& doc) : doc_(doc) {}

    // Walks from the document's side, since the field visit looks up only names it knows: a
    // misspelt field would otherwise be passed over in silence and keep its default.
    void CheckNames() {
        const Names& known = KnownNames();
        for (const auto& [key, section] : doc_.items()) {
            if (key == kDoc) continue;
            auto at = std::find(known.sections.begin(), known.sections.end(), key);
            if (at == known.sections.end()) {
                Problem(key, "unknown section" + NearestHint(key, known.sections));
                // The fields of an unknown section are not checked, so one wrong section name
                // gives one problem.
                continue;
            }
            if (!section.is_object()) {
                Problem(key, std::string("wrong type: needs an object of fields, not ") +
                                 section.type_name());
                continue;
            }
            const auto& fields = known.fields[static_cast<size_t>(at - known.sections.begin())];
            for (const auto& [name, value] : section.items()) {
                if (name == kDoc) continue;
                if (std::find(fields.begin(), fields.end(), name) == fields.end())
                    Problem(key + "." + name, "unknown field" + NearestHint(name, fields));
            }
        }
    }

    template <class T>
    void operator()(const game::TuningSection& s, const game::TuningField& f, T& out) {
        auto section = doc_.find(s.name);
        // Leaves the default in place. A section of the wrong type is silent here because
        // CheckNames has already reported it.
        if (section == doc_.end() || !section->is_object()) return;
        auto entry = section->find(f.name);
        if (entry == section->end()) return;
        const std::string where = std::string(s.name) + "." + f.name;
        if (const Json* value = Unwrapped(where, *entry)) Read(where, f, *value, out);
    }

    std::vector<std::string> problems;

  private:
    // A field's value, given bare or in the dumped shape {"value": ..., "_doc": "..."}; null
    // when there is none.
    const Json* Unwrapped(const std::string& where, const Json& entry) {
        // A bare value can be told from a wrapped one because no field's own value is written as
        // an object; even themes come as a list.
        if (!entry.is_object()) return &entry;
        for (const auto& [key, unused] : entry.items()) {
            // Reported without giving up, so faults in the value itself show up in the same run.
            if (key != kValue && key != kDoc)
                Problem(where, "unknown key '" + key + "' (a field holds value and _doc)");
        }
        auto v = entry.find(kValue);
        if (v == entry.end()) {
            Problem(where, "needs a value");
            return nullptr;
        }
        return &*v;
    }
    bool CountFits(const std::string& where, const game::TuningField& f, const Json& j) {
        // Both counts are inclusive. Callers check this before sizing their vectors, so an
        // overlong list is refused before anything is allocated for it.
        if (j.size() >= static_cast<size_t>(f.minCount) &&
            j.size() <= static_cast<size_t>(f.maxCount))
            return true;
        Problem(where, "out of range: holds " + std::to_string(j.size()) + " entries, not " +
                           std::to_string(f.minCount) + " to " + std::to_string(f.maxCount));
        return false;
    }
    // A colour is [red, green, blue] or [red, green, blue, alpha] (alpha opaque when left out).
    template <class C, class Channel>
    bool ReadColour(const std::string& where, const game::TuningField& f, const Json& j, C& colour,
                    Channel opaque) {
        // Guards the loop below, which indexes four channel pointers by position in the list.
        if (!j.is_array() || j.size() < 3 || j.size() > 4) {
            Problem(where, std::string("wrong type: needs [red, green, blue] or [red, green, "
                                       "blue, alpha], not ") +
                               (j.is_array() ? "a list of " + std::to_string(j.size())
                                             : std::string(j.type_name())));
            return false;
        }
        std::vector<Channel*> channels = {&colour.r, &colour.g, &colour.b, &colour.a};
        // Set before the loop so that a fourth entry overwrites it: [1, 2, 3] ends up opaque, [1,
        // 2, 3, 0] transparent.
        colour.a = opaque;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string why;
            if constexpr (std::is_same_v<Channel, float>) {
                why = ReadNumber(j[i], f, *channels[i]);
            } else {
                // Byte channels are read through an int32 so that 300 is measured against the
                // field's range instead of wrapping to 44. The range must itself fit the channel.
                int32_t v = 0;
                why = ReadNumber(j[i], f, v);
                *channels[i] = static_cast<Channel>(v);
            }
            if (!why.empty()) {
                Problem(where + "[" + std::to_string(i) + "]", why);
                // Goes on to the other channels, so each bad one is named.
                ok = false;
            }
        }
        return ok;
    }
    template <class C, class Channel>
    bool ReadColours(const std::string& where, const game::TuningField& f, const Json& j,
                     std::vector<C>& out, Channel opaque) {
        if (!j.is_array()) {
            Problem(where,
                    std::string("wrong type: needs a list of colours, not ") + j.type_name());
            return false;
        }
        if (!CountFits(where, f, j)) return false;
        // Filled apart from `out` and moved in only when every colour was good, so a faulty list
        // never leaves a half-read table.
        std::vector<C> read(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i)
            ok &= ReadColour(where + "[" + std::to_string(i) + "]", f, j[i], read[i], opaque);
        if (ok) out = std::move(read);
        return ok;
    }
    void Read(const std::string& where, const game::TuningField& f, const Json& j,
              std::vector<game::LevelStep>& out) {
        if (!j.is_array()) {
            return Problem(where, std::string("wrong type: needs a list of [level, value] "
                                              "steps, not ") +
                                      j.type_name());
        }
        if (!CountFits(where, f, j)) return;
        // A copy of the field with the bounds for levels, so that the first number of a pair is
        // checked against the level range and the second against the field's own, and each message
        // quotes the range that applies.
        game::TuningField level = f;
        level.lo = game::kStepLevels[0];
        level.hi = game::kStepLevels[1];
        std::vector<game::LevelStep> read(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Must come before the reads below, which take entries 0 and 1 unchecked.
            if (!j[i].is_array() || j[i].size() != 2) {
                Problem(at, std::string("wrong type: needs [level, value], not ") +
                                (j[i].is_array() ? "a list of " + std::to_string(j[i].size())
                                                 : std::string(j[i].type_name())));
                ok = false;
                continue;
            }
            auto number = [&](size_t k, const game::TuningField& field, int32_t& into) {
                if (std::string why = ReadNumber(j[i][k], field, into); !why.empty()) {
                    Problem(at + "[" + std::to_string(k) + "]", why);
                    ok = false;
                }
            };
            number(0, level, read[i].nFromLevel);
            number(1, f, read[i].nValue);
        }
        if (ok) out = std::move(read);
    }
    void Read(const std::string& where, const game::TuningField& f, const Json& j,
              std::vector<game::LevelTheme>& out) {
        if (!j.is_array()) {
            return Problem(where,
                           std::string("wrong type: needs a list of themes, not ") + j.type_name());
        }
        if (!CountFits(where, f, j)) return;
        std::vector<game::LevelTheme> read(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Starts from the theme already at this place, so tables left out keep their colours.
            // Themes beyond the current list start from a default LevelTheme. The list's length is
            // the document's: giving 2 themes where there were 5 leaves 2.
            if (i < out.size()) read[i] = out[i];
            if (!j[i].is_object()) {
                Problem(at, std::string("wrong type: needs an object of colour tables, not ") +
                                j[i].type_name());
                ok = false;
                continue;
            }
            // CheckNames stops at field names, so the names of tables inside a theme are checked
            // here.
            const auto& known = KnownNames().themeTables;
            for (const auto& [name, unused] : j[i].items()) {
                if (name != kDoc && std::find(known.begin(), known.end(), name) == known.end()) {
                    Problem(at + "." + name, "unknown colour table" + NearestHint(name, known));
                    ok = false;
                }
            }
            game::ForEachThemeTable(read[i], [&](const game::TuningField& tf, auto& table) {
                auto entry = j[i].find(tf.name);
                // An absent table is no fault; one that is present but has no value is, and clears
                // `ok` below.
                if (entry == j[i].end()) return;
                const std::string in = at + "." + tf.name;
                const Json* value = Unwrapped(in, *entry);
                using Colour = typename std::decay_t<decltype(table)>::value_type;
                // Opaque differs by colour type: 255 for byte channels, 1 for float ones. The same
                // type decides whether a channel must be a whole number.
                if constexpr (std::is_same_v<Colour, game::Color32>)
                    ok &= value && ReadColours(in, tf, *value, table, uint8_t{255});
                else
                    ok &= value && ReadColours(in, tf, *value, table, 1.0f);
            });
        }
        if (ok) out = std::move(read);
    }
    template <class T>
    void Read(const std::string& where, const game::TuningField& f, const Json& j, T& out) {
        // Takes the plain number fields; the list types match their own overloads exactly and are
        // preferred over this template.
        if (std::string why = ReadNumber(j, f, out); !why.empty()) Problem(where, why);
    }
    void Read(const std::string& where, const game::TuningField& f, const Json& j,
              std::vector<float>& out) {
        if (!j.is_array())
            return Problem(
                where, std::string("wrong type: needs a list of numbers, not ") + j.type_name());
        // An empty list gets through only when the field's minCount is 0.
        if (!CountFits(where, f, j)) return;
        std::vector<float> read(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            // Each number is held to the field's one range; lists have no bounds per position.
            if (std::string why = ReadNumber(j[i], f, read[i]); !why.empty()) {
                Problem(where + "[" + std::to_string(i) + "]", why);
                ok = false;
            }
        }
        if (ok) out = std::move(read);
    }
    void Problem(const std::string& where, const std::string& why) {
        // `where` is a path such as "section.field[1][0]", with positions counted from 0.
        problems.push_back(where + ": " + why);
    }

    const Json& doc_;
};

std::string Joined(const std::vector<std::string>& lines, const std::string& prefix) {
    std::string text;
    // Newlines go between lines only, so the result can stand as an error message without a
    // trailing break.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + prefix + line;
    return text;
}

// Indented JSON with each list of plain values on one line, so a colour reads [126, 200, 120,
// 255] rather than six lines.
void Pretty(const Json& j, int depth, std::string& out) {
    auto flat = [](const Json& a) {
        // True for an empty list as well, and false as soon as one element is a list or object.
        return std::all_of(a.begin(), a.end(), [](const Json& e) { return e.is_primitive(); });
    };
    // The indent of this value's children; its closing bracket drops two spaces. At depth 0
    // children stand at 2 and the bracket at 0.
    const std::string pad(static_cast<size_t>(2 * (depth + 1)), ' ');
    // An empty object skips this branch and is dumped as "{}", without a blank line between its
    // braces.
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            out += (first ? "" : ",\n") + pad + Json(key).dump() + ": ";
            Pretty(value, depth + 1, out);
            first = false;
        }
        out += "\n" + pad.substr(2) + "}";
    } else if (j.is_array() && !j.empty() && !flat(j)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += (i ? ",\n" : "") + pad;
            // A list that holds lists breaks at this level only: colours stand one to a line, each
            // flat inside its brackets.
            Pretty(j[i], depth + 1, out);
        }
        out += "\n" + pad.substr(2) + "]";
    } else if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        out += j.dump();
    }
}

// Where and why a text is not JSON, found without exceptions (the web build has none):
// nlohmann's "[json.exception.parse_error.101] parse error at line 2, column 5: why" as
// "malformed JSON at line 2, column 5: why".
class ParseProblem final : public nlohmann::json_sax<Json> {
  public:
    // Meant for text that has already failed to parse. It runs the parser again with this object
    // as the handler, to catch the message that the first parse gave up silently.
    static std::string Of(const std::string& text) {
        ParseProblem sax;
        Json::sax_parse(text, &sax);
        const size_t at = sax.what_.find(" at line ");
        // Cuts off the library's tag and heading but keeps its own line, column and reason.
        if (at != std::string::npos) return "malformed JSON" + sax.what_.substr(at);
        // Not a syntax error (a number too large, say): its place from the bytes read.
        const std::string_view read(text.data(), std::min(sax.position_, text.size()));
        const size_t lineStart = read.rfind('\n');
        const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
        const size_t column =
            read.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
        // The tag ends at "] "; if there is none, the message is used whole.
        const size_t tag = sax.what_.find("] ");
        return "malformed JSON at line " + std::to_string(line) + ", column " +
               std::to_string(column) + ": " +
               (tag == std::string::npos ? sax.what_ : sax.what_.substr(tag + 2));
    }

    // The values are of no interest, but each handler must return true or the parse would end
    // before reaching the fault.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Copied, because the exception is only lent for the length of this call.
        what_ = e.what();
        position_ = position;
        return false;
    }

  private:
    std::string what_;
    size_t position_ = 0;
};

}  // namespace

std::string TuningText(const game::Tuning& tuning) {
    Json doc;
    doc[kDoc] =
        "Voltrun tuning. Give any subset of it to voltrun play --tuning FILE; the fields left out "
        "keep their shipped values.";
    // Indexing by section name creates its object, and the field visit below adds to the same one.
    for (const game::TuningSection& s : game::kTuningSections) doc[s.name][kDoc] = s.doc;
    game::ForEachTuningField(
        tuning, [&](const game::TuningSection& s, const game::TuningField& f, const auto& value) {
            Json entry;
            entry[kValue] = ValueJson(value);
            entry[kDoc] = f.doc;
            doc[s.name][f.name] = std::move(entry);
        });
    std::string text;
    Pretty(doc, 0, text);
    return text + "\n";
}

engine::Result<game::Tuning> ParseTuning(const std::string& text) {
    // Without exceptions a syntax error comes back as a discarded value that carries no reason,
    // hence the second parse for the message.
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return engine::Fail(ParseProblem::Of(text));
    if (!doc.is_object()) {
        return engine::Fail(std::string("wrong type: a tuning is a JSON object of sections, not ") +
                            doc.type_name());
    }
    // Holds the defaults, so "{}" is a valid tuning that changes nothing.
    game::Tuning tuning;
    Reader reader(doc);
    // Run first, so unknown names head the list of problems.
    reader.CheckNames();
    // The problems are read from this same reader afterwards, so the visit must use it by
    // reference and not a copy.
    game::ForEachTuningField(tuning, reader);
    // Good fields may already have been stored in `tuning`; returning the error drops them with
    // the rest.
    if (!reader.problems.empty()) return engine::Fail(Joined(reader.problems, ""));
    return tuning;
}

engine::Result<game::Tuning> ReadTuningFile(const std::string& path) {
    std::error_code ec;
    // Asked before opening, as on Linux a folder can open as a stream and fail only when read. The
    // error_code form does not throw, and a missing path is left for the open below to report.
    if (std::filesystem::is_directory(path, ec))
        return engine::Fail(path + ": cannot read the tuning file: it is a folder");
    // Cleared because a stream need not set errno when it fails; a leftover value would give the
    // wrong reason.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return engine::Fail(path + ": cannot read the tuning file: " +
                            (errno ? std::strerror(errno) : "cannot open it"));
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error counts. An empty file passes on as empty text, which ParseTuning reports
    // as malformed JSON.
    if (in.bad()) return engine::Fail(path + ": cannot read the tuning file");
    auto tuning = ParseTuning(text.str());
    if (!tuning) {
        // The error holds one problem per line, so it is split and put together again with the
        // path before each, not just the first.
        std::vector<std::string> lines;
        std::istringstream problems(tuning.error());
        for (std::string line; std::getline(problems, line);) lines.push_back(line);
        return engine::Fail(Joined(lines, path + ": "));
    }
    return tuning;
}

}  // namespace session
