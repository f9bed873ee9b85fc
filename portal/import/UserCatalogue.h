#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The reader's own dictionaries and their ids, kept in a file beside the store
// ("STORE.dictionaries"): every dictionary found in the dictionaries folder (at any depth) or
// added by path, with the id it got when it was first met. An id never changes while the file
// stays where it is, and is never given to another file, so filters that name it keep working:
// a file that goes away keeps its line, and gets its id back when it returns.
// Ids come from their own range, 60000 to 65535, which no catalogue line may use.
//
// The file also keeps each dictionary's size and time of change (over all of its files, the
// ".idx" and ".dict" of a StarDict dictionary too), which tells whether the store still holds
// what the folder has.
class UserCatalogue {
public:
    static constexpr int kFirstId = 60000;
    static constexpr int kLastId = 65535;

    enum class Kind { None, StarDict, Dsl, Xdxf };

    struct Item {
        int id = 0;
        std::string path;    // the dictionary's main file: .ifo, .dsl(.dz) or .xdxf(.dz)
        bool added = false;  // added by path (kept until the file goes), not found in the folder
        bool present = true; // false: gone, its id kept should the file come back
        uint64_t size = 0;
        int64_t modified = 0; // nanoseconds since 1970, the latest of its files
    };

    // The file beside a store.
    static std::string FileFor(const std::string& dbPath) { return dbPath + ".dictionaries"; }

    // What `file` keeps; nothing when it does not exist. Throws on a file it cannot read.
    static UserCatalogue Load(const std::string& file);
    // Writes it whole under a temporary name, then renames it over `file`.
    void Save(const std::string& file) const;

    // The dictionaries there are now: those in `folder` (none when empty or missing), those
    // added before whose files still exist, and `add` (paths of dictionaries, or folders to look
    // through), each with its kept id or a new one. Unreadable folders and files of no kind are
    // named in `problems`.
    UserCatalogue Current(const std::string& folder, const std::vector<std::string>& add,
                          std::vector<std::string>& problems) const;

    // Whether both name the same files with the same sizes and times.
    bool SameFiles(const UserCatalogue& other) const;

    static Kind KindOf(const std::string& path);
    // The files a dictionary is read from (its main file first).
    static std::vector<std::string> FilesOf(const std::string& path);

    const std::vector<Item>& Items() const { return m_items; }

private:
    int NewId();

    std::vector<Item> m_items;
    int m_nextId = kFirstId;
};
