// SPDX-License-Identifier: MIT
// Token conversion against the model: the same verdict and the same value
// for any bytes of any length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz/model.h"
#include "numio/conversion.h"

namespace {

[[noreturn]] void mismatch(const std::uint8_t* data, std::size_t size,
                           const numio::detail::conversion& got,
                           const std::optional<std::int32_t>& want) {
    (void)std::fprintf(stderr, "token of %zu bytes:", size);
    for (std::size_t i = 0; i < size; ++i)
        (void)std::fprintf(stderr, " %02x", data[i]);
    (void)std::fprintf(stderr, "\nnumio: ok %d value %ld; model: ", got.ok ? 1 : 0,
                       static_cast<long>(got.value));
    if (want) {
        (void)std::fprintf(stderr, "value %ld\n", static_cast<long>(*want));
    } else {
        (void)std::fprintf(stderr, "fails\n");
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const numio::detail::conversion got = numio::detail::convert_token(data, size);
    const std::optional<std::int32_t> want =
        model::convert(std::string_view(reinterpret_cast<const char*>(data), size));
    // A failed conversion promises 0 as its value.
    const std::int32_t want_value = want.value_or(0);
    if (got.ok != want.has_value() || got.value != want_value) mismatch(data, size, got, want);
    return 0;
}
