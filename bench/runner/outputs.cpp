// SPDX-License-Identifier: MIT
#include "outputs.h"

#include <cstdio>

#include "feeding.h"
#include "files.h"

namespace bench {

bool check_outputs(std::span<const bench_case> cases, kind what, const std::string& dir,
                   processors& where) {
    // Stays true when no case of this kind can run, so a build without those programs does not
    // count as wrong.
    bool right = true;
    const std::string output = dir + "/output.txt";
    for (const bench_case& c : cases) {
        if (c.what != what || !c.runs()) continue;
        (void)run_fed(*c.p, input_path(dir, *c.in), c.how, where.choose(), output);
        // An empty expected string means the case is run but its output not compared; a null one
        // takes the text from the input's .expected file.
        if (c.expected != nullptr && *c.expected == 0) continue;
        const std::string expected = c.expected != nullptr
                                         ? std::string(c.expected)
                                         : read_file(dir + "/" + c.in->file + ".expected");
        // Cases share one output file, so it is read back before the next run.
        const std::string got = read_file(output);
        if (got != expected) {
            right = false;
            std::printf("WRONG OUTPUT: %s on %s printed \"%s\", expected \"%s\"\n",
                        c.row_label().c_str(), c.in->title, got.c_str(), expected.c_str());
        }
    }
    return right;
}

}  // namespace bench
