// SPDX-License-Identifier: MIT
// The runner's few dealings with files: whole contents, sizes, the count
// line of an input, and the one way it gives up.
#pragma once

#include <string>

namespace bench {

[[noreturn]] void fail(const std::string& what);

std::string read_file(const std::string& path);
long file_size(const std::string& path);
// The count on the first line of an input.
long value_count(const std::string& path);

// A descriptor that is closed when it goes, and never passed on to a
// program unless the launcher puts it in place of a standard stream.
class descriptor {
  public:
    explicit descriptor(int fd = -1) : fd_(fd) {}
    descriptor(descriptor&& other) noexcept : fd_(other.release()) {}
    descriptor& operator=(descriptor&& other) noexcept;
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor();
    int get() const { return fd_; }
    int release();

  private:
    int fd_;
};

descriptor open_for_reading(const std::string& path);
descriptor open_for_writing(const std::string& path);

struct pipe_ends {
    descriptor read;
    descriptor write;
};
pipe_ends open_pipe();

}  // namespace bench
