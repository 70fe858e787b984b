#include "host/optional_part.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Where a part may be: beside the program (the build folder's front ends, and an installed
// program's folder if the parts were copied next to it), where `cmake --install` puts them,
// and the build folder itself for the programs built in its subfolders (tests, benchmarks).
// A program copied out of the build folder does not look there: it has the parts it was
// installed or copied with, and says which one is missing.
std::vector<std::filesystem::path> part_folders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return {FENWALDO_PARTS_BUILD_DIR};
    folders.push_back(self.parent_path());
    folders.push_back(self.parent_path().parent_path() / "lib" / "fenwaldo");
    const std::filesystem::path build =
        std::filesystem::weakly_canonical(FENWALDO_PARTS_BUILD_DIR, error);
    if (!error &&
        std::mismatch(build.begin(), build.end(), self.begin(), self.end()).first == build.end())
        folders.push_back(build);
    return folders;
}

const void* load(const std::string& name) {
    const std::string file = "fenwaldo-" + name + ".so";
    std::string looked_in;
    for (const std::filesystem::path& folder : part_folders()) {
        const std::filesystem::path path = folder / file;
        looked_in += (looked_in.empty() ? "" : ", ") + folder.string();
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        // Every symbol now, so a part that needs something the program lacks fails here with
        // its name rather than later in the middle of a run. Never closed: a part's library may
        // leave threads and exit handlers behind.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw PartUnavailable("cannot load " + path.string() + ": " + dlerror());
        const std::string symbol = "fenwaldo_" + name + "_part";
        const void* table = dlsym(handle, symbol.c_str());
        if (table == nullptr)
            throw PartUnavailable(path.string() + " is not the " + name + " part: no " + symbol);
        return table;
    }
    throw PartUnavailable("the " + name + " part " + file + " is missing (looked in " + looked_in +
                          ")");
}

}  // namespace

const void* load_optional_part(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, const void*> loaded;
    const std::lock_guard lock(mutex);
    auto found = loaded.find(name);
    if (found == loaded.end()) found = loaded.emplace(name, load(name)).first;
    return found->second;
}
