#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A request as the handlers read it: the method, the decoded path and query parameters, and the
// header fields. The server fills it; a handler only reads it.
class HttpRequest {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    std::string method; // "GET", "HEAD", …
    std::string path;   // percent-decoded ('+' stays '+'), without the query and the fragment
    Fields params;      // decoded ('+' is a blank), in the order sent; a repeated "name=value" once
    Fields headers;     // names as sent, values without surrounding blanks

    bool HasParam(std::string_view name) const;
    // The index-th value of the parameter (in the order sent), or "" when there is none.
    std::string Param(std::string_view name, size_t index = 0) const;
    size_t ParamCount(std::string_view name) const;
    // The first field of that name, whatever its case, or "".
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;

    // Fills path and params from a request target ("/path?query#fragment"). False when it holds
    // more than one query part ("/a?b?c"), which is answered as a bad request.
    bool SetTarget(std::string_view target);

    // Percent-decoding as clients have always been answered: %XX is a byte, %uXXXX a character
    // in UTF-8, a '%' that starts neither stays as it is.
    static std::string Decode(std::string_view text, bool plusIsBlank);
};
