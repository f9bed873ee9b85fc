#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class HttpRequest;
class MessagesFile;
struct HttpResponse;

// What a portal says while it prepares its store (an import of its catalogue) and serves
// nothing else yet: `/1.0/status` tells the state and the progress, `/1.0/messages` answers as
// always, and every other request gets 503 with `Retry-After` and the same progress, so that a
// client knows to wait rather than to give up. Written by the preparing thread, read by any
// thread that answers.
class StorePreparation {
public:
    enum class State { Preparing, Ready, Failed };
    // The seconds a client is asked to wait before it asks again.
    static constexpr int RetryAfterSeconds = 1;

    struct Progress {
        State state = State::Ready;
        std::string stage = "dictionaries"; // dictionaries, then ordering, then text
        int done = 0;                       // dictionaries read
        int total = 0;                      // dictionaries to read
        std::string dictionary;             // the name of the one being read
        uint64_t stageDone = 0;             // after the dictionaries: the work of the stage
        uint64_t stageTotal = 0;
        std::string message; // why it failed
    };

    explicit StorePreparation(bool preparing);

    void StartDictionary(int done, int total, const std::string& name);
    void Stage(const std::string& stage, uint64_t done, uint64_t total);
    void Ready();
    void Fail(const std::string& message);
    Progress Current() const;
    bool IsReady() const;

    // The status request, in any state.
    void Status(HttpResponse& res) const;
    // Any other request that needs the store, while there is none to serve: 503 with
    // `Retry-After` while it is prepared, 500 when its preparation failed; both carry the status.
    void Refuse(HttpResponse& res) const;
    // Answers a request before the store is there (the status, the messages, the refusals);
    // `key` as the portal checks it, `publicUrl` as for the welcome address.
    void Handle(const HttpRequest& req, HttpResponse& res, const MessagesFile& messages, const std::string& key,
                const std::string& publicUrl) const;

private:
    std::string StatusXml(const char* root, int status, const std::string& message) const;

    mutable std::mutex m_mutex;
    Progress m_progress;
};
