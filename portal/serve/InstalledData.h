#pragma once

#include <string>

// Where the files shipped with the portal (site pages, the default catalogue) are found: in the
// installed data folder, which lies at a fixed place relative to the program, or else in the
// source tree, for a program run from its build folder.
class InstalledData {
public:
    // The folder `name` ("site", "catalogue") of the installed data, else of the source tree.
    static std::string Folder(const std::string& name);
    static std::string DefaultCatalogue();
};
