#pragma once
// The few file-system calls of the project file's write path, behind one
// seam so that a test can make a single step fail (a short write, a
// corrupted byte, a refused rename) while everything else stays real.
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace project {

class TFileOps {
public:
    virtual ~TFileOps() = default;
    // As write(2) on a file opened by the save; `path` names it.
    virtual ssize_t Write(int fd, const std::string& path, const char* data, size_t size);
    virtual int Fsync(int fd, const std::string& path);
    // As rename(2) and link(2).
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Link(const std::string& from, const std::string& to);
};

// Plain POSIX calls.
TFileOps& DefaultFileOps();

}  // namespace project
