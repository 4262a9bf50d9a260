#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace vuk::fuzz {

// An anonymous file in memory (memfd) that a fuzz input is written to, for readers that
// only take a path. The same file serves every run; it is never on disk.
class MemoryFile
{
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Makes `bytes` the whole content and returns the path that opens the file.
    QByteArray hold(const uint8_t *bytes, size_t size);

private:
    int m_fd = -1;
    QByteArray m_path;
};

// Ends the run as a crash that libFuzzer keeps, when a property that must hold does not.
void require(bool holds, const char *what);

} // namespace vuk::fuzz
