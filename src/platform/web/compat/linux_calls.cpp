/*
 * Builds a rename that can refuse to overwrite by looking up the new name before a plain renameat.
 */
#include "linux_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    if (flags & ~static_cast<unsigned int>(RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    // Not following links makes a dangling symlink count as a taken name.
    if ((flags & RENAME_NOREPLACE) && fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(olddirfd, oldpath, newdirfd, newpath);
}
