#pragma once
// Where two runs' outputs (logs, state hashes) part: the first line that differs, its frame
// for state-hash lines, and a few lines around it from each side.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Empty when both hold the same lines; otherwise says where they first differ.
inline std::string FirstDifference(const std::string& nameA, const std::string& a,
                                   const std::string& nameB, const std::string& b,
                                   size_t context = 3) {
    const std::vector<std::string> la = SplitLines(a), lb = SplitLines(b);
    size_t first = 0;
    while (first < la.size() && first < lb.size() && la[first] == lb[first]) ++first;
    if (first == la.size() && first == lb.size()) return {};
    size_t differing = std::max(la.size(), lb.size()) - std::min(la.size(), lb.size());
    for (size_t i = first; i < std::min(la.size(), lb.size()); ++i) differing += la[i] != lb[i];

    std::ostringstream out;
    out << "line " << first + 1;
    const std::string& at = first < la.size() ? la[first] : lb[first];
    if (at.rfind("frame ", 0) == 0) out << " (frame " << at.substr(6, at.find(' ', 6) - 6) << ")";
    out << " is the first that differs; " << differing << " of " << std::max(la.size(), lb.size())
        << " lines differ\n";
    const size_t from = first > context ? first - context : 0;
    for (const auto& [name, lines] : {std::pair{&nameA, &la}, std::pair{&nameB, &lb}}) {
        out << *name << " (" << lines->size() << " lines):\n";
        for (size_t i = from; i <= first + context && i < lines->size(); ++i)
            out << (i == first ? "  > " : "    ") << i + 1 << ": " << (*lines)[i] << '\n';
        if (first >= lines->size()) out << "  > " << first + 1 << ": <end>\n";
    }
    return out.str();
}

}  // namespace testsupport
