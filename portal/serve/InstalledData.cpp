#include "portal/serve/InstalledData.h"

#include <filesystem>
#include <system_error>

std::string InstalledData::Folder(const std::string& name) {
    // Relative to the program, so that the same files serve from /usr, from /usr/local and from a
    // package unpacked anywhere.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = program.parent_path() / BESEDKO_DATA_FROM_PROGRAM / name;
        if (std::filesystem::is_directory(installed, error)) {
            return installed.lexically_normal().string();
        }
    }
    return std::string(BESEDKO_PORTAL_SOURCE_DIR) + "/" + name;
}

std::string InstalledData::DefaultCatalogue() {
    return Folder("catalogue") + "/default.tsv";
}
