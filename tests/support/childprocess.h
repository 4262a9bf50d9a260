#pragma once

// System
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vuk::test {

// In a forked child of root: gives up root for nobody, as a user without rights would run.
inline bool becomeNobody()
{
    const uid_t nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

// The exit status of a child that ran `work`, or -signal when a signal ended it. `work`
// must not need threads of Qt's: a forked child has none.
template <typename Work> int inChild(Work work)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace vuk::test
