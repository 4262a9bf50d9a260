#pragma once

// System
#include <dirent.h>
#include <unistd.h>

// Std
#include <utility>

namespace vuk {

// Owns one file descriptor and closes it when it goes; -1 holds none. Where a close must be
// checked (a file just written), take the descriptor back with release() and close it there.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Owns one open folder stream (opendir or fdopendir) and closes it when it goes.
class UniqueDir
{
public:
    UniqueDir() = default;
    explicit UniqueDir(DIR *dir) : m_dir(dir) {}
    ~UniqueDir() { reset(); }
    UniqueDir(UniqueDir &&other) noexcept : m_dir(std::exchange(other.m_dir, nullptr)) {}
    UniqueDir &operator=(UniqueDir &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_dir, nullptr));
        return *this;
    }
    UniqueDir(const UniqueDir &) = delete;
    UniqueDir &operator=(const UniqueDir &) = delete;

    DIR *get() const { return m_dir; }
    explicit operator bool() const { return m_dir != nullptr; }
    void reset(DIR *dir = nullptr)
    {
        if (m_dir)
            ::closedir(m_dir);
        m_dir = dir;
    }

private:
    DIR *m_dir = nullptr;
};

} // namespace vuk
