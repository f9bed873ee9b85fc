/*
 * Reads a file whole through a descriptor after checking that it is a regular file no larger than
 * kLargest. A file that starts with the gzip bytes 1f 8b goes to DictzipBlocks; if that finds a
 * block table, InflateBlocks inflates each block on its own, and otherwise Inflate streams through
 * the gzip members in turn. Any other file is returned as read. Failures that leave nothing to
 * read throw. Damage found while inflating goes into Content.damage, and for dictzip into
 * Content.holes as well.
 */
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

// The deleter for the heap int that holds the descriptor, so the unique_ptr in Read closes it on
// every exit, a throw included; a negative descriptor is only deleted.
struct FileCloser {
    void operator()(const int* fd) const {
        if (fd && *fd >= 0) {
            close(*fd);
        }
        delete fd;
    }
};

// Fills a buffer of the size fstat reported. Short reads loop and EINTR retries. End of file
// before `size` shrinks the result to the bytes that arrived.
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

// A little-endian 16-bit field; every caller here has first checked that both of its bytes lie
// inside `bytes`.
uint32_t Little16(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The blocks of a dictzip file: where the first starts, the size of each inflated block, and
// the compressed size of each; false when `packed` is no dictzip file.
bool DictzipBlocks(const std::string& packed, size_t& start, uint32_t& blockSize, std::vector<uint32_t>& sizes) {
    // Flag bits of the gzip header's flag byte. Byte 2 must be 8 (deflate) and the extra-field bit
    // must be set, or the file has no dictzip table.
    constexpr unsigned char kExtra = 4, kName = 8, kComment = 16, kHeaderCrc = 2;
    if (packed.size() < 12 || packed[2] != 8 || !(static_cast<unsigned char>(packed[3]) & kExtra)) {
        return false;
    }
    const auto flags = static_cast<unsigned char>(packed[3]);
    // The extra field's length sits in bytes 10–11, after the fixed 10-byte header, and the field
    // itself begins at 12.
    const size_t extraEnd = 12 + Little16(packed, 10);
    if (extraEnd > packed.size()) {
        return false;
    }
    bool found = false;
    // Each subfield has two ID bytes, a two-byte length and its data. "RA" data starts with
    // version 1, then the inflated block size, the block count, and one compressed size per block;
    // a length of 10 allows at most 2 blocks (6 + 2·2).
    for (size_t at = 12; at + 4 <= extraEnd;) {
        const size_t length = Little16(packed, at + 2);
        if (at + 4 + length > extraEnd) {
            return false;
        }
        // A later "RA" subfield replaces the sizes taken from an earlier one.
        if (packed[at] == 'R' && packed[at + 1] == 'A' && length >= 6 && Little16(packed, at + 4) == 1) {
            blockSize = Little16(packed, at + 6);
            const size_t count = Little16(packed, at + 8);
            if (length < 6 + 2 * count || blockSize == 0) {
                return false;
            }
            sizes.clear();
            for (size_t i = 0; i < count; ++i) {
                sizes.push_back(Little16(packed, at + 10 + 2 * i));
            }
            found = true;
        }
        at += 4 + length;
    }
    // Deflate data begins after the extra field, then after the zero-terminated name and comment
    // when their bits are set, then after a two-byte header CRC when that bit is set.
    start = extraEnd;
    for (unsigned char field : {kName, kComment}) {
        if (flags & field) {
            const size_t end = packed.find('\0', start);
            if (end == std::string::npos) {
                return false;
            }
            start = end + 1;
        }
    }
    start += (flags & kHeaderCrc) ? 2 : 0;
    return found && start <= packed.size();
}

// Inflates a dictzip file block by block; a block that does not inflate to its size is a hole.
SourceFile::Content InflateBlocks(const std::string& path, const std::string& packed, size_t start, uint32_t blockSize,
                                  const std::vector<uint32_t>& sizes) {
    if (uint64_t{blockSize} * sizes.size() > SourceFile::kLargest) {
        throw std::runtime_error(path + ": inflates to " + SourceFile::TooLarge(uint64_t{blockSize} * sizes.size()));
    }
    SourceFile::Content content;
    content.bytes.reserve(static_cast<size_t>(blockSize) * sizes.size());
    size_t at = start;
    uint64_t damaged = 0;
    std::string block(blockSize, '\0');
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Only the last block may inflate to less than blockSize.
        const bool last = i + 1 == sizes.size();
        // A block whose compressed size runs past the end of the file stops the loop: later blocks
        // are not tried, and the text before it is kept.
        if (at + sizes[i] > packed.size()) {
            content.damage =
                "the compressed text is cut short after " + std::to_string(content.bytes.size()) + " bytes";
            break;
        }
        z_stream stream{};
        // Negative window bits select raw deflate, because each block is a bare deflate piece. A
        // fresh stream for each block keeps one bad block from spoiling the next.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            throw std::runtime_error(path + ": cannot start inflating");
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + at));
        stream.avail_in = sizes[i];
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = blockSize;
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        const size_t produced = blockSize - stream.avail_out;
        inflateEnd(&stream);
        // Z_BUF_ERROR is among the accepted codes, so `whole` rests on the output size: blockSize
        // for a middle block, any output for the last one, or a last input of at most two bytes.
        // With blockSize 58315, a middle block giving 58000 bytes becomes a hole.
        const bool whole = (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) &&
                           (last ? produced > 0 || sizes[i] <= 2 : produced == blockSize);
        if (whole) {
            content.bytes.append(block, 0, produced);
        } else {
            // A hole takes the room of a full block, so the text after it stays at the offset it
            // would have had; a damaged last block also takes a full blockSize.
            content.holes.emplace_back(content.bytes.size(), blockSize);
            content.bytes.append(blockSize, '\0');
            ++damaged;
        }
        at += sizes[i];
    }
    if (damaged > 0) {
        // The message counts the damaged blocks and gives the first hole's offset. When there is
        // also a cut-short note, the block note comes first, joined to it by "; ".
        const std::string holes = std::to_string(damaged) + " of its " + std::to_string(sizes.size()) +
                                  " compressed blocks are damaged (the first at byte " +
                                  std::to_string(content.holes.front().first) + " of the text)";
        content.damage = content.damage.empty() ? holes : holes + "; " + content.damage;
    }
    return content;
}

// Inflates every gzip member of `packed`, up to the first damage.
SourceFile::Content Inflate(const std::string& path, const std::string& packed) {
    SourceFile::Content content;
    // Three times the compressed size is only a first guess at the room needed; append grows the
    // buffer beyond it.
    content.bytes.reserve(packed.size() * 3);
    size_t at = 0;
    while (at < packed.size()) {
        z_stream stream{};
        // 16 + MAX_WBITS makes zlib expect a gzip header and trailer, so each stream reads one
        // member.
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
            throw std::runtime_error(path + ": cannot start inflating");
        }
        size_t fed = at;
        const auto feed = [&] {
            // avail_in is a uInt, so input is handed over in pieces of at most 1 GiB, and `fed`
            // moves past each piece.
            const size_t chunk = std::min<size_t>(packed.size() - fed, size_t{1} << 30);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + fed));
            stream.avail_in = static_cast<uInt>(chunk);
            fed += chunk;
        };
        feed();
        int result = Z_OK;
        char buffer[1 << 16];
        while (result == Z_OK) {
            // New input is handed over only when zlib has used all of the last piece.
            if (stream.avail_in == 0 && fed < packed.size()) {
                feed();
            }
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            content.bytes.append(buffer, sizeof buffer - stream.avail_out);
            // The size is checked after every 64 KiB of output, so a small file that inflates
            // hugely throws once it passes kLargest instead of after inflating all of it.
            if (content.bytes.size() > SourceFile::kLargest) {
                inflateEnd(&stream);
                throw std::runtime_error(path + ": inflates to " + SourceFile::TooLarge(content.bytes.size()));
            }
        }
        // The bytes this member took, which is all that was fed less what zlib left after the
        // stream's end; the next member starts there.
        const size_t used = fed - at - stream.avail_in;
        const std::string message = stream.msg ? stream.msg : "";
        inflateEnd(&stream);
        // Z_BUF_ERROR here means zlib could go no further with all the input there was, and it is
        // reported as a cut-short file. Any other result is reported as damage, with zlib's own
        // message when it has one. Either way the text inflated so far is kept.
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

// stat follows symbolic links, so a link to a regular file counts as one.
bool SourceFile::Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SourceFile::TooLarge(uint64_t bytes) {
    char size[32];
    // Decimal gigabytes with one digit: 4,500,000,000 bytes gives "4.5 GB".
    std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return std::string(size) + ", more than the 4 GB a dictionary file may hold";
}

SourceFile::Content SourceFile::Read(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of child processes started with exec.
    const std::unique_ptr<int, FileCloser> fd(new int(open(path.c_str(), O_RDONLY | O_CLOEXEC)));
    if (*fd < 0) {
        throw std::runtime_error(path + ": cannot be opened (" + std::strerror(errno) + ")");
    }
    struct stat st {};
    // fstat checks the very file that is open, not whatever the path names a moment later.
    if (fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw std::runtime_error(path + ": not a file");
    }
    // The size is checked before the read, so an oversized file is turned down without allocating
    // its size.
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > kLargest) {
        throw std::runtime_error(path + ": " + TooLarge(size));
    }
    std::string bytes = ReadAll(path, *fd, size);
    // The gzip magic bytes alone decide that a file is compressed; without a usable dictzip table
    // it is streamed by Inflate.
    if (bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b') {
        size_t start = 0;
        uint32_t blockSize = 0;
        std::vector<uint32_t> sizes;
        if (DictzipBlocks(bytes, start, blockSize, sizes)) {
            return InflateBlocks(path, bytes, start, blockSize, sizes);
        }
        return Inflate(path, bytes);
    }
    // Plain text comes back as read, with no damage and no holes.
    Content content;
    content.bytes = std::move(bytes);
    return content;
}
