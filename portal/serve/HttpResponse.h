#pragma once

#include <string>
#include <utility>
#include <vector>

// An answer as a handler writes it: the status, the body with its content type, and any further
// header fields. The server adds the length and the connection's fields when it sends it.
struct HttpResponse {
    using Fields = std::vector<std::pair<std::string, std::string>>;

    int status = 200;
    std::string contentType;
    std::string body;
    Fields headers;

    void SetContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
    // Replaces a field of that name (as written) or adds it.
    void SetHeader(const std::string& name, std::string value) {
        for (auto& field : headers) {
            if (field.first == name) {
                field.second = std::move(value);
                return;
            }
        }
        headers.emplace_back(name, std::move(value));
    }
};
