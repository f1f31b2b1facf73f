#pragma once
// The --report file. It is opened before the run, so a path that cannot be written stops the
// run before it starts; a report already there stays as it was until the new one replaces it,
// and a file made for a run that never wrote its report is removed again.
#include <string>

namespace cli {

class ReportFile {
  public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile();

    // False with the reason (no such folder, a directory, no permission...).
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    // Replaces what the file held with text; false with the reason (a full disk, say).
    bool Write(const std::string& text, std::string& error);

  private:
    void Close();

    std::string path_;
    int fd_ = -1;
    bool created_ = false;  // this run made the file
    bool written_ = false;
};

}  // namespace cli
