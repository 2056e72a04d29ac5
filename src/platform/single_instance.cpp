#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/folders.h"

namespace platform {

namespace {
std::string LockFileName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        if (c == '/') c = '_';
    }
    return RuntimeFolder() + safe + ".lock";
}
}  // namespace

// The lock dies with the process (also when it crashes), so no stale lock
// file can keep the program from starting. O_CLOEXEC keeps programs we start
// from inheriting it.
TSingleInstance::TSingleInstance(const std::string& name) {
    int fd = open(LockFileName(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        close(fd);
        return;
    }
    fd_ = fd;
}

TSingleInstance::~TSingleInstance() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace platform
