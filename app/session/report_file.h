#pragma once
// The --report file. It is opened before the run, so a path that cannot be written stops the
// run before it starts; a report already there stays as it was until the new one replaces it,
// and a file made for a run that never wrote its report is removed again.
#include <string>

#include "engine/core/result.h"

namespace session {

class ReportFile {
  public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile();

    // Fails with the reason (no such folder, a directory, no permission...).
    engine::Status Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Replaces what the file held with text; fails with the reason (a full disk, say).
    engine::Status Write(const std::string& text);

  private:
    void Close();

    std::string path_;
    int fd_ = -1;
    bool created_ = false;  // this run made the file
    bool written_ = false;
};

}  // namespace session
