// SPDX-License-Identifier: MIT
// read_integer, skip_line, token_ahead and a second start over the scripted platform,
// against a model that sees the whole input at once: where the blocks are
// cut can never change a value, a recorded code or the end of input, and no
// request is made before its bytes are needed, nor after the end of data
// but by a start again.
//
// The fuzz input is
//   byte 0:  bits 0-1 the number of failed opens of standard input,
//            bits 2-7 the number of operations less one;
//   then one byte per operation: bits 0-1 equal to 3 make a skip_line,
//            equal to 2 with bit 6 set a second start(), equal to 1 with
//            bit 6 set a token_ahead, any other a read_integer; bit 7
//            first clears io_result;
//   then the platform's answers, each introduced by one byte h:
//            h < 0x80: a block of h + 1 bytes (up to 128),
//            h < 0xE0: a block of (h & 0x0F) + 1 bytes (up to 16),
//            h < 0xFF: a failed request, code by h,
//            h = 0xFF: the end of data, and nothing after it is reachable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "fake_os.h"
#include "fuzz/model.h"
#include "numio/numio.h"

namespace {

// Codes the failed requests record: common errno values, the code of a
// failed open, one beyond 8 bits and one whose low 8 bits are 0.
constexpr int failure_codes[] = {5, 9, 4, 32, 28, 104, 300, 256};
constexpr std::size_t failure_code_count = sizeof failure_codes / sizeof failure_codes[0];

struct script {
    int failed_opens = 0;
    std::vector<std::uint8_t> operations;
    std::vector<model::item> items;
    std::deque<fake::read_step> reads;
    int end_request = 0;
};

script decode(const std::uint8_t* data, std::size_t size) {
    script s;
    const std::uint8_t* p = data;
    const std::uint8_t* const end = data + size;
    s.failed_opens = *p & 3;
    const std::size_t operations = (*p >> 2) + 1U;
    ++p;
    while (p != end && s.operations.size() < operations)
        s.operations.push_back(*p++);

    for (int i = 0; i < s.failed_opens; ++i)
        s.items.push_back({true, 0, 104, -1});
    while (p != end) {
        const std::uint8_t h = *p++;
        const int request = static_cast<int>(s.reads.size());
        if (h == 0xFF) {
            s.reads.push_back({});
            break;
        }
        if (h >= 0xE0) {
            const int code = failure_codes[(h - 0xE0U) % failure_code_count];
            s.reads.push_back({"", code});
            s.items.push_back({true, 0, code, request});
            continue;
        }
        const std::size_t wanted = h < 0x80 ? h + 1U : (h & 0x0FU) + 1U;
        const std::size_t length = std::min(wanted, static_cast<std::size_t>(end - p));
        if (length == 0) break;
        std::string block(reinterpret_cast<const char*>(p), length);
        for (const char c : block) {
            s.items.push_back({false, static_cast<unsigned char>(c), 0, request});
        }
        s.reads.push_back({std::move(block), 0});
        p += length;
    }
    // Either the explicit end of data, or the request after the last answer.
    s.end_request = !s.reads.empty() && s.reads.back().bytes.empty() && s.reads.back().error == 0
                        ? static_cast<int>(s.reads.size()) - 1
                        : static_cast<int>(s.reads.size());
    return s;
}

[[noreturn]] void mismatch(std::size_t operation, const char* what, long got, long want) {
    (void)std::fprintf(stderr, "operation %zu: %s is %ld, the model says %ld\n", operation, what,
                       got, want);
    std::abort();
}

void expect(std::size_t operation, const char* what, long got, long want) {
    if (got != want) mismatch(operation, what, got, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    script s = decode(data, size);

    fake::reset();
    fake::os().input_available.assign(static_cast<std::size_t>(s.failed_opens), false);
    fake::os().reads = std::move(s.reads);
    numio::start();
    model::input want(std::move(s.items), s.end_request);

    for (std::size_t i = 0; i < s.operations.size(); ++i) {
        const std::uint8_t operation = s.operations[i];
        if ((operation & 0x80U) != 0) {
            numio::io_result = 0;
            want.clear_pending();
        }
        if ((operation & 3U) == 3U) {
            numio::skip_line();
            want.skip_line();
        } else if ((operation & 0x43U) == 0x42U) {
            numio::start();
            want.start();
        } else if ((operation & 0x43U) == 0x41U) {
            expect(i, "token_ahead", numio::token_ahead() ? 1 : 0, want.token_ahead() ? 1 : 0);
        } else {
            const std::int32_t got = numio::read_integer();
            bool valid = false;
            const std::int32_t value = want.read_integer(valid);
            // The value of a token that does not convert has no meaning.
            if (valid) expect(i, "the value", got, value);
        }
        expect(i, "io_result", numio::io_result, want.pending());
        expect(i, "input_ended", numio::input_ended() ? 1 : 0, want.ended() ? 1 : 0);
        expect(i, "the number of requests", static_cast<long>(fake::os().read_sizes.size()),
               want.requests());
    }
    for (const std::size_t requested : fake::os().read_sizes) {
        if (requested == 0 || requested > 128) {
            mismatch(s.operations.size(), "a request's size", static_cast<long>(requested), 128);
        }
    }
    expect(s.operations.size(), "requests after the end", fake::os().reads_after_end,
           want.requests_after_end());
    return 0;
}
