// SPDX-License-Identifier: MIT
#include "feeding.h"

#include "files.h"

namespace bench {

ended run_fed(const program& p, const std::string& input, feed how, placement where,
              const std::string& output) {
    const descriptor out = open_for_writing(output);
    const descriptor error = open_for_writing("/dev/null");
    const descriptor file = open_for_reading(input);
    if (how == feed::file) return run({p.argv, file.get(), out.get(), error.get(), where.reader});
    // The filler runs beside the reader, on a processor of its own, as the
    // head of a pipeline does; the reader's clock starts once it is there.
    pipe_ends ends = open_pipe();
    const started filler =
        start({pipe_filler.argv, file.get(), ends.write.get(), error.get(), where.feeder});
    const started reader = start({p.argv, ends.read.get(), out.get(), error.get(), where.reader});
    // Only the two programs may hold the pipe, so that each sees the other go.
    ends.read = descriptor();
    ends.write = descriptor();
    const ended result = wait_for(reader);
    (void)wait_for(filler);
    return result;
}

}  // namespace bench
