/*
 * Creates files with O_EXCL, so checking that the path is free and creating it are one step, then
 * wraps the descriptor in a stdio stream.
 */
#include "platform/write_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

FILE* FileCreateNew(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        // close and unlink can change errno, so the fdopen error is kept for the caller.
        const int e = errno;
        close(fd);
        unlink(path);
        errno = e;
    }
    return f;
}

FILE* FileCreateReplacing(const char* path) {
    // Removing a link removes the link, never what it leads to.
    if (path && *path) unlink(path);
    return FileCreateNew(path);
}
