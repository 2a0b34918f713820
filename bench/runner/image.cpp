// SPDX-License-Identifier: MIT
#include "image.h"

#include <elf.h>

#include <cstring>
#include <string>

#include "files.h"

namespace bench {

// Reports an executable's file size and, for a 64-bit ELF file, the memory its PT_LOAD segments
// take. With any other format loaded_kib stays empty.
image_size image_of(const program& p) {
    if (p.what == role::foreign || !p.built()) return {};
    const std::string bytes = read_file(p.argv[0]);
    image_size size{static_cast<double>(bytes.size()) / 1024, std::nullopt};
    Elf64_Ehdr header{};
    // The length test comes first, so the bytes compared and indexed after it exist.
    if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64)
        return size;
    std::memcpy(&header, bytes.data(), sizeof header);
    double loaded = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + i * std::size_t{header.e_phentsize};
        if (at + sizeof segment > bytes.size()) break;
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        // p_memsz, unlike p_filesz, includes zero-filled data that the file doesn't store.
        if (segment.p_type == PT_LOAD) loaded += static_cast<double>(segment.p_memsz);
    }
    size.loaded_kib = loaded / 1024;
    return size;
}

}  // namespace bench
