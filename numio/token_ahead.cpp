// SPDX-License-Identifier: MIT
// token_ahead: the skip of a read, and the fetch that it makes, without
// taking the token. An object of its own: a program that never calls it
// links none of it.
#include "kernel.h"
#include "numio/input_stream.h"
#include "numio/kernel/token.h"
#include "numio/numio.h"
#include "numio/token_starts.h"

namespace numio {

// Where the starts know the next start, and a token stands there, next
// moves onto it and the starts stay as they are: their lowest start is
// where the skip from next stops. Otherwise the skip goes across blocks as
// a read's does, and the starts are settled where it stops.
bool token_ahead() {
    using detail::in;
    using detail::starts;
    if (const unsigned char* const token =
            detail::next_token_start(starts, detail::block(), in.next);
        token != nullptr && detail::is_token_byte(*token)) {
        in.next = token;
        return true;
    }
    const bool found = detail::find_token();
    detail::settle_starts();
    return found;
}

}  // namespace numio
