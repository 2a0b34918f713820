// SPDX-License-Identifier: MIT
// The file is callgrind's own format: "fn=" names the function that the
// cost lines below it belong to, "cfn=" a function it calls, and a
// "calls=" line is followed by the inclusive cost of those calls. Names are
// given once with a number in parentheses, then by the number alone.
#include "callgrind.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace bench {

namespace {

bool name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool starts_with_name(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix &&
           (name.size() == prefix.size() || !name_character(name[prefix.size()]));
}

// A function given as "(n) name" or "(n)": its name, remembering it by n.
std::string function_name(std::string_view given, std::map<std::string, std::string>& names) {
    if (given.empty() || given[0] != '(') return std::string(given);
    const std::size_t close = given.find(')');
    if (close == std::string_view::npos) return std::string(given);
    const std::string number(given.substr(0, close + 1));
    std::string_view rest = given.substr(close + 1);
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    if (!rest.empty()) names[number] = std::string(rest);
    return names[number];
}

// Splits a line into its fields.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

}  // namespace

callgrind_counts read_callgrind(const std::string& path, std::string_view prefix) {
    callgrind_counts counts;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return counts;
    std::map<std::string, std::string> names;
    std::size_t positions = 1;     // fields before the costs on a cost line
    std::size_t instructions = 0;  // which cost is Ir
    bool in_match = false;         // the current function is the one sought
    bool calls_match = false;      // the last "cfn=" is
    bool call_cost_next = false;   // the next line is the cost of a "calls=" line
    double calls = 0;
    double inclusive = 0;
    bool seen = false;
    std::string line;
    char chunk[4096];
    while (std::fgets(chunk, sizeof chunk, f) != nullptr) {
        line += chunk;
        if (line.empty() || line.back() != '\n') continue;  // a long line, in pieces
        line.pop_back();
        const std::string_view text = line;
        if (call_cost_next) {
            call_cost_next = false;
            const std::vector<std::string> fields = fields_of(line);
            if (fields.size() > positions + instructions) {
                inclusive += std::strtod(fields[positions + instructions].c_str(), nullptr);
            }
        } else if (text.substr(0, 10) == "positions:") {
            positions = fields_of(line).size() - 1;
        } else if (text.substr(0, 7) == "events:") {
            const std::vector<std::string> fields = fields_of(line);
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (fields[i] == "Ir") instructions = i - 1;
            }
        } else if (text.substr(0, 7) == "totals:" || text.substr(0, 8) == "summary:") {
            const std::vector<std::string> fields = fields_of(line);
            if (fields.size() > instructions + 1)
                counts.total = std::strtod(fields[instructions + 1].c_str(), nullptr);
        } else if (text.substr(0, 3) == "fn=") {
            in_match = starts_with_name(function_name(text.substr(3), names), prefix);
        } else if (text.substr(0, 4) == "cfn=") {
            calls_match = starts_with_name(function_name(text.substr(4), names), prefix);
        } else if (text.substr(0, 6) == "calls=") {
            // A call of the function from within itself is already in the
            // cost of the outer call.
            if (calls_match && !in_match) {
                calls += std::strtod(line.c_str() + 6, nullptr);
                call_cost_next = true;
                seen = true;
            }
        }
        line.clear();
    }
    std::fclose(f);
    if (seen) counts.function = reader_figures{inclusive, calls};
    return counts;
}

}  // namespace bench
