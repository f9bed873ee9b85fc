/*
 * Keeps the list of own dictionaries beside the store as a tab-separated text file; each line
 * holds an id, how the file was found, its total size, its latest modification time in
 * nanoseconds, and its path. Load reads this file and drops lines it cannot parse. Current walks
 * the folder and the added paths, gives new files ids, and marks what is present with fresh sizes
 * and times. SameFiles compares the present files of two catalogues. Save writes a ".part" file
 * and renames it over the old one, and an id stays with its path from run to run.
 */
#include "portal/import/UserCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Load skips every line starting with '#', so this header is only for people reading the file.
constexpr const char* kHeader =
    "# The reader's own dictionaries of this store: id, how found, size, modified (ns), file\n";

// Only `text` is lowered before comparing, so `end` must be given in lower case; "A.IFO" matches
// ".ifo".
bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

// If the absolute path cannot be made, the path as given is used. lexically_normal removes "." and
// ".." as text only, without following links.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// Permission-denied folders are skipped. Any other error adds a problem line and stops the walk,
// keeping the files found so far. Only regular files whose ending KindOf knows are collected.
void Walk(const std::string& folder, std::vector<std::string>& found, std::vector<std::string>& problems) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        problems.push_back(folder + ": cannot be read (" + error.message() + ")");
        return;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            problems.push_back(folder + ": cannot be read to the end (" + error.message() + ")");
            return;
        }
        std::error_code kind;
        // A file whose kind cannot be checked counts as not a regular file and is passed over.
        if (it->is_regular_file(kind) && UserCatalogue::KindOf(it->path().string()) != UserCatalogue::Kind::None) {
            found.push_back(Absolute(it->path().string()));
        }
    }
}

// stat follows symbolic links, so a link to a regular file counts as present.
bool SourceExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

UserCatalogue::Kind UserCatalogue::KindOf(const std::string& path) {
    if (EndsWith(path, ".ifo")) {
        return Kind::StarDict;
    }
    if (EndsWith(path, ".dsl") || EndsWith(path, ".dsl.dz")) {
        return Kind::Dsl;
    }
    if (EndsWith(path, ".xdxf") || EndsWith(path, ".xdxf.dz")) {
        return Kind::Xdxf;
    }
    return Kind::None;
}

// For a StarDict .ifo, the base is the path without its four-character ".ifo", and every companion
// that exists is listed: "/d/a.ifo" can bring "/d/a.idx" and "/d/a.dict.dz". DSL and XDXF files
// are listed alone.
std::vector<std::string> UserCatalogue::FilesOf(const std::string& path) {
    std::vector<std::string> files{path};
    if (KindOf(path) == Kind::StarDict) {
        const std::string base = path.substr(0, path.size() - 4);
        for (const char* end : {".idx", ".idx.gz", ".dict", ".dict.dz", ".syn", ".syn.dz"}) {
            struct stat st {};
            if (stat((base + end).c_str(), &st) == 0) {
                files.push_back(base + end);
            }
        }
    }
    return files;
}

UserCatalogue UserCatalogue::Load(const std::string& file) {
    UserCatalogue catalogue;
    std::ifstream in(file);
    // A missing catalogue gives an empty one; a file that exists but cannot be opened throws.
    if (!in) {
        struct stat st {};
        if (stat(file.c_str(), &st) == 0) {
            throw std::runtime_error(file + ": cannot be read");
        }
        return catalogue;
    }
    std::set<int> ids;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        size_t at = 0;
        // At most four tabs split the line and the rest is the path, so a path containing tabs
        // stays whole.
        for (int i = 0; i < 4; ++i) {
            const size_t tab = line.find('\t', at);
            if (tab == std::string::npos) {
                break;
            }
            fields.push_back(line.substr(at, tab - at));
            at = tab + 1;
        }
        fields.push_back(line.substr(at));
        try {
            if (fields.size() == 2 && fields[0] == "next") {
                // The stored next id is held to the range, and kLastId + 1 means every id was
                // given once.
                catalogue.m_nextId = std::clamp(std::stoi(fields[1]), kFirstId, kLastId + 1);
                continue;
            }
            if (fields.size() != 5) {
                continue; // a line we cannot read is dropped; its file gets a new id
            }
            Item item;
            item.id = std::stoi(fields[0]);
            // An unknown "how found" word reads as neither added nor present, like "gone".
            item.added = fields[1] == "added" || fields[1] == "added-gone";
            item.present = fields[1] == "folder" || fields[1] == "added";
            item.size = std::stoull(fields[2]);
            item.modified = std::stoll(fields[3]);
            item.path = fields[4];
            // Ids outside the range, empty paths and repeated ids are dropped; the first line with
            // an id keeps it.
            if (item.id >= kFirstId && item.id <= kLastId && !item.path.empty() && ids.insert(item.id).second) {
                catalogue.m_items.push_back(std::move(item));
            }
        } catch (const std::exception&) {
            // stoi, stoull and stoll throw on text that is not a number or is out of range; that
            // line is dropped.
            continue;
        }
    }
    return catalogue;
}

void UserCatalogue::Save(const std::string& file) const {
    const std::string temporary = file + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << "next\t" << m_nextId << "\n";
        for (const Item& item : m_items) {
            const char* how = item.added ? (item.present ? "added" : "added-gone") : (item.present ? "folder" : "gone");
            out << item.id << '\t' << how << '\t' << item.size << '\t' << item.modified << '\t' << item.path << '\n';
        }
        // Flushing before the check makes a failed write surface here, before the rename can put a
        // partial file in place.
        out.flush();
        if (!out) {
            throw std::runtime_error(temporary + ": cannot be written");
        }
    }
    // On POSIX, rename replaces the target in one step, so a reader sees either the old catalogue
    // or the whole new one.
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        throw std::runtime_error(file + ": cannot be replaced");
    }
}

int UserCatalogue::NewId() {
    std::set<int> used;
    for (const Item& item : m_items) {
        used.insert(item.id);
    }
    // m_nextId only grows, so the id of a removed file is not given again until the whole range is
    // spent. NewId does not record the id; the caller must add the item before asking again, as
    // Current does.
    if (m_nextId <= kLastId && !used.count(m_nextId)) {
        return m_nextId++;
    }
    // Every id of the range was given once: take the lowest that no line holds now.
    for (int id = kFirstId; id <= kLastId; ++id) {
        if (!used.count(id)) {
            return id;
        }
    }
    throw std::runtime_error("all " + std::to_string(kLastId - kFirstId + 1) + " ids of own dictionaries are taken");
}

UserCatalogue UserCatalogue::Current(const std::string& folder, const std::vector<std::string>& add,
                                     std::vector<std::string>& problems) const {
    // Folder files enter as not added. The operator[] writes below then turn a file that is also
    // added by path into an added one.
    std::map<std::string, bool> found; // path -> added
    if (!folder.empty() && fs::is_directory(folder)) {
        std::vector<std::string> paths;
        Walk(folder, paths, problems);
        for (const std::string& path : paths) {
            found.emplace(path, false);
        }
    }
    for (const Item& item : m_items) {
        // Earlier additions stay added only while their file exists; the others end up added-gone
        // but keep their id.
        if (item.added && SourceExists(item.path)) {
            found[item.path] = true;
        }
    }
    for (const std::string& given : add) {
        const std::string path = Absolute(given);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<std::string> paths;
            Walk(path, paths, problems);
            for (const std::string& inner : paths) {
                found[inner] = true;
            }
        } else if (!fs::is_regular_file(path, error)) {
            problems.push_back(given + ": no such file");
        } else if (KindOf(path) == Kind::None) {
            problems.push_back(given + ": not a dictionary we read (a StarDict .ifo, a DSL .dsl or .dsl.dz, an XDXF "
                                       ".xdxf or .xdxf.dz)");
        } else {
            found[path] = true;
        }
    }
    UserCatalogue now = *this;
    for (Item& item : now.m_items) {
        // Every known item starts as not present, so files no longer found are saved as gone or
        // added-gone instead of being removed.
        item.present = false;
    }
    // The map visits paths in sorted order, so new files get their ids in path order and a rerun
    // hands them out the same way.
    for (const auto& [path, added] : found) {
        auto known =
            std::find_if(now.m_items.begin(), now.m_items.end(), [&](const Item& i) { return i.path == path; });
        if (known == now.m_items.end()) {
            Item item;
            item.id = now.NewId();
            item.path = path;
            now.m_items.push_back(item);
            known = now.m_items.end() - 1;
        }
        known->present = true;
        known->added = added;
        // Size is the sum over the dictionary's files, and the time is the latest of them, so a
        // change to any companion file shows.
        known->size = 0;
        known->modified = 0;
        for (const std::string& file : FilesOf(path)) {
            struct stat st {};
            if (stat(file.c_str(), &st) == 0) {
                known->size += static_cast<uint64_t>(st.st_size);
                known->modified =
                    std::max<int64_t>(known->modified, int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec);
            }
        }
    }
    // Sorted by id so that saved files list their lines in the same order each time.
    std::sort(now.m_items.begin(), now.m_items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    return now;
}

// Compares only present items, by path, size and time; ids, the added flag and absent items do not
// count.
bool UserCatalogue::SameFiles(const UserCatalogue& other) const {
    const auto present = [](const UserCatalogue& catalogue) {
        std::map<std::string, std::pair<uint64_t, int64_t>> files;
        for (const Item& item : catalogue.m_items) {
            if (item.present) {
                files[item.path] = {item.size, item.modified};
            }
        }
        return files;
    };
    return present(*this) == present(other);
}
