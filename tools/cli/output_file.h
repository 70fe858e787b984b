// An output file that appears whole or not at all. It is written under a temporary name in the
// folder it is meant for and renamed into place by commit(), so a run that fails or is stopped
// never leaves half a file, nor destroys the file it would have replaced. Dropped without
// commit(), the temporary file goes. A target that is a device, a FIFO or a socket (such as
// /dev/null, or /dev/stdout on a pipe) is written in place instead: renaming a file over it
// would replace the device node, and a write that fails there must fail the run.
#pragma once

#include <filesystem>
#include <string>

class OutputFile {
  public:
    // Creates the temporary file. Throws std::runtime_error naming `target` when its folder
    // does not exist or cannot be written, or when `target` is a folder.
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write until commit().
    const std::filesystem::path& temporary() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }
    // Renames the finished file into place. Throws std::runtime_error when it cannot.
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
    bool in_place_ = false;
};

// Why `output` must not be written in a run that reads `input`: empty when it may be, else a
// sentence saying that it is the input itself (also through a link or another name).
std::string output_overwrites_input(const std::filesystem::path& input,
                                    const std::filesystem::path& output);
