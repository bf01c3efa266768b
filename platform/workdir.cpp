/*
 * Wraps getcwd and chdir, doubling the path buffer from 4096 bytes while the directory name does
 * not fit.
 */
#include "platform/workdir.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

std::string PlatformGetCwd() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        // The last size tried is 2 MiB.
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

int PlatformChdir(const char* dir) {
    return chdir(dir) == 0 ? 0 : -1;
}
