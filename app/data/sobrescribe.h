#pragma once
// Files written whole, over what they held before. An existing file is
// written over and then cut to the new length, never emptied first: on ext4
// a file emptied on opening makes its close wait for the new blocks to be
// allocated and sent to the disk, several times the cost of the write.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace tarvesk {

// `datos` as the whole content of `ruta`, made (0666 less the umask) when
// missing. False with the cause in `causa` (an errno value).
bool sobrescribe(const std::filesystem::path& ruta, std::string_view datos, int& causa);

// The same through `fd`, opened for writing at the file's start, whose
// content was `largo_antes` bytes long. errno tells a failure.
bool escribe_entero(int fd, std::string_view datos, off_t largo_antes);

}  // namespace tarvesk
