#include "app/session/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace session {

ReportFile::~ReportFile() {
    Close();
    if (created_ && !written_) ::unlink(path_.c_str());
}

void ReportFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

engine::Status ReportFile::Open(const std::string& path) {
    path_ = path;
    // Made here, or opened without truncating, so a failed run leaves an older report whole.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return engine::Fail(std::strerror(errno));
    return {};
}

engine::Status ReportFile::Write(const std::string& text) {
    auto fail = [&](int code) -> engine::Status {
        Close();
        return engine::Fail(std::strerror(code));
    };
    if (fd_ < 0) return fail(EBADF);
    // A pipe or a terminal (/dev/stdout, say) cannot be truncated and needs not be.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0)
        return fail(errno);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(errno);
    written_ = true;
    return {};
}

}  // namespace session
