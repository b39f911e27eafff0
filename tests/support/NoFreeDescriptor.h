#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// For the lifetime of the object the process can open no file, socket or
// pipe (each fails with EMFILE): the soft limit of open descriptors is
// lowered to the lowest free descriptor, so that every number below the
// limit is taken. The previous limit is restored after.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        if (::getrlimit(RLIMIT_NOFILE, &kept_) != 0)
            return;
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        rlimit lowered = kept_;
        lowered.rlim_cur = rlim_t(lowestFree);
        restore_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~NoFreeDescriptor()
    {
        if (restore_)
            ::setrlimit(RLIMIT_NOFILE, &kept_);
    }
    NoFreeDescriptor(const NoFreeDescriptor &) = delete;
    NoFreeDescriptor &operator=(const NoFreeDescriptor &) = delete;

    // Whether the limit was lowered.
    bool holds() const { return restore_; }

private:
    rlimit kept_{};
    bool restore_ = false;
};

} // namespace testsupport
