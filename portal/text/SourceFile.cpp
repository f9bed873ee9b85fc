#include "portal/text/SourceFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser {
    void operator()(const int* fd) const {
        if (fd && *fd >= 0) {
            close(*fd);
        }
        delete fd;
    }
};

std::string ReadAll(const std::string& path, int fd, uint64_t size) {
    std::string bytes(size, '\0');
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::runtime_error(path + ": cannot be read (" + std::strerror(errno) + ")");
        }
        if (n == 0) {
            break; // the file shrank while we read it
        }
        done += static_cast<uint64_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// Inflates every gzip member of `packed`, up to the first damage.
SourceFile::Content Inflate(const std::string& path, const std::string& packed) {
    SourceFile::Content content;
    content.bytes.reserve(packed.size() * 3);
    size_t at = 0;
    while (at < packed.size()) {
        z_stream stream{};
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
            throw std::runtime_error(path + ": cannot start inflating");
        }
        size_t fed = at;
        const auto feed = [&] {
            const size_t chunk = std::min<size_t>(packed.size() - fed, size_t{1} << 30);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
            stream.avail_in = static_cast<uInt>(chunk);
            fed += chunk;
        };
        feed();
        int result = Z_OK;
        char buffer[1 << 16];
        while (result == Z_OK) {
            if (stream.avail_in == 0 && fed < packed.size()) {
                feed();
            }
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            content.bytes.append(buffer, sizeof buffer - stream.avail_out);
            if (content.bytes.size() > SourceFile::kLargest) {
                inflateEnd(&stream);
                throw std::runtime_error(path + ": inflates to " + SourceFile::TooLarge(content.bytes.size()));
            }
        }
        const size_t used = fed - at - stream.avail_in;
        const std::string message = stream.msg ? stream.msg : "";
        inflateEnd(&stream);
        if (result != Z_STREAM_END) {
            content.damage =
                result == Z_BUF_ERROR
                    ? "the compressed text is cut short after " + std::to_string(content.bytes.size()) + " bytes"
                    : "the compressed text is damaged after " + std::to_string(content.bytes.size()) + " bytes (" +
                          (message.empty() ? "invalid data" : message) + ")";
            break;
        }
        at += used;
        // Another member may follow; anything else after the first one is not ours to read.
        if (at + 2 > packed.size() || packed[at] != '\x1f' || packed[at + 1] != '\x8b') {
            break;
        }
    }
    return content;
}

} // namespace

bool SourceFile::Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SourceFile::TooLarge(uint64_t bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return std::string(size) + ", more than the 4 GB a dictionary file may hold";
}

SourceFile::Content SourceFile::Read(const std::string& path) {
    const std::unique_ptr<int, FileCloser> fd(new int(open(path.c_str(), O_RDONLY | O_CLOEXEC)));
    if (*fd < 0) {
        throw std::runtime_error(path + ": cannot be opened (" + std::strerror(errno) + ")");
    }
    struct stat st {};
    if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw std::runtime_error(path + ": not a file");
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > kLargest) {
        throw std::runtime_error(path + ": " + TooLarge(size));
    }
    std::string bytes = ReadAll(path, *fd, size);
    if (bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b') {
        return Inflate(path, bytes);
    }
    return Content{std::move(bytes), {}};
}
