#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::initializer_list<std::string_view> parts,
                 const ReplaceOptions& options, std::string& error) {
    std::string pattern = file.string() + std::string(kReplaceTempMarker) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot write in ") + file.parent_path().string() + ": " +
                std::strerror(errno);
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, static_cast<mode_t>(options.mode) & ~mask) == 0;
    for (const std::string_view part : parts) ok = ok && WriteAll(fd, part);
    if (ok && options.durable) ok = ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(name.data(), file.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        error = std::string("cannot write ") + file.string() + ": " +
                std::strerror(failure ? failure : EIO);
        return false;
    }
    // A file system that cannot sync a folder (some cannot open one) has nothing to wait for; a
    // disk that fails to is another matter.
    if (options.durable && !SyncFolder(file.parent_path()) && errno == EIO) {
        error = std::string("cannot make sure ") + file.string() +
                " is on disk: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
