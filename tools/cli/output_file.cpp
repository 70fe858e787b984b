/*
 * Writes an output through a temporary file that is renamed over the target at the end. The
 * constructor picks the mode: a special file is its own temporary path, and in_place_ then turns
 * commit() and the destructor into no-ops. Otherwise the caller writes to temporary() and calls
 * commit(), and the destructor removes a file that was not committed. A separate check compares
 * input and output by file identity.
 */
#include "tools/cli/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

std::runtime_error cannot(const std::string& what, const std::filesystem::path& path,
                          const std::string& why) {
    return std::runtime_error("cannot " + what + " " + path.string() + ": " + why);
}

// The permissions a file created the ordinary way would have: 0666 less the umask.
mode_t ordinary_file_mode() {
    // The mask can only be read by setting it, so it is 0 until the next line restores it; no
    // other thread should create files meanwhile. A mask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
    std::error_code error;
    // With the error code, a target that does not exist yet is no exception; it passes both checks
    // below and gets a temporary file.
    const std::filesystem::file_status status = std::filesystem::status(target_, error);
    if (std::filesystem::is_directory(status)) throw cannot("write", target_, "it is a folder");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        in_place_ = true;
        temporary_ = target_;
        return;
    }
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, error))
        throw cannot("write", target_, "the folder " + folder.string() + " does not exist");
    std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file and writes its unique name over the X's, so the pattern holds the
    // real path afterwards.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) throw cannot("write", target_, std::strerror(errno));
    // mkstemp gives access to the owner alone, and the rename would carry that over to the
    // finished file.
    fchmod(descriptor, ordinary_file_mode());
    close(descriptor);
    temporary_ = pattern;
}

OutputFile::~OutputFile() {
    if (committed_ || in_place_) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void OutputFile::commit() {
    if (in_place_) return;
    // On failure committed_ stays false, so the destructor still removes the temporary file.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw cannot("write", target_, std::strerror(errno));
    committed_ = true;
}

std::string output_overwrites_input(const std::filesystem::path& input,
                                    const std::filesystem::path& output) {
    std::error_code error;
    // An error, as when the output does not exist yet, counts as no clash.
    if (!std::filesystem::equivalent(input, output, error) || error) return {};
    return output.string() + " is the input file " + input.string() +
           "; writing it would destroy the input";
}
