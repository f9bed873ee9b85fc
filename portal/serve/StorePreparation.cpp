/*
 * Holds the progress of a store preparation behind one mutex. The preparing thread writes it
 * through StartDictionary, Stage, Ready and Fail, and answering threads read it through Current,
 * which returns a copy. StatusXml renders one copy as XML. Status, Refuse and Handle build the
 * answers given before the store is served.
 */
#include "portal/serve/StorePreparation.h"

#include "portal/serve/HttpRequest.h"
#include "portal/serve/HttpResponse.h"
#include "portal/serve/PortalHandlers.h"
#include "portal/serve/XmlAnswer.h"

namespace {

const char* const kXml = "application/xml; charset=utf-8";

// Ready falls out of the switch to the final return, which is also what any unlisted value would
// get.
const char* StateName(StorePreparation::State state) {
    switch (state) {
    case StorePreparation::State::Preparing:
        return "preparing";
    case StorePreparation::State::Failed:
        return "failed";
    case StorePreparation::State::Ready:
        break;
    }
    return "ready";
}

} // namespace

StorePreparation::StorePreparation(bool preparing) {
    // A portal that is not preparing is ready from the start.
    m_progress.state = preparing ? State::Preparing : State::Ready;
}

void StorePreparation::StartDictionary(int done, int total, const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_progress.stage = "dictionaries";
    m_progress.done = done;
    m_progress.total = total;
    m_progress.dictionary = name;
}

void StorePreparation::Stage(const std::string& stage, uint64_t done, uint64_t total) {
    std::lock_guard lock(m_mutex);
    // The first stage after the dictionaries completes their count: 7 of 9 becomes 9 of 9, and the
    // dictionary name is cleared.
    if (m_progress.stage == "dictionaries") {
        m_progress.done = m_progress.total; // every dictionary is read once the later stages begin
        m_progress.dictionary.clear();
    }
    m_progress.stage = stage;
    m_progress.stageDone = done;
    m_progress.stageTotal = total;
}

void StorePreparation::Ready() {
    std::lock_guard lock(m_mutex);
    m_progress.state = State::Ready;
}

void StorePreparation::Fail(const std::string& message) {
    std::lock_guard lock(m_mutex);
    m_progress.state = State::Failed;
    m_progress.message = message;
}

StorePreparation::Progress StorePreparation::Current() const {
    std::lock_guard lock(m_mutex);
    // The copy is taken under the lock, so the caller reads one consistent state while the
    // preparing thread goes on writing.
    return m_progress;
}

bool StorePreparation::IsReady() const {
    std::lock_guard lock(m_mutex);
    return m_progress.state == State::Ready;
}

std::string StorePreparation::StatusXml(const char* root, int status, const std::string& message) const {
    // One snapshot serves the whole document, so its elements agree with each other.
    const Progress progress = Current();
    XmlAnswer answer(root);
    // A status of 0 (the status request itself) leaves out the status and message elements.
    if (status != 0) {
        answer.Element("status", status).Element("message", message);
    }
    answer.Element("state", StateName(progress.state));
    // Progress is shown only while not ready; a failed preparation shows both its progress and its
    // reason.
    if (progress.state != State::Ready) {
        answer.Element("stage", progress.stage)
            .Element("done", progress.done)
            .Element("total", progress.total)
            .Element("dictionary", progress.dictionary)
            .Element("stage_done", static_cast<int64_t>(progress.stageDone))
            .Element("stage_total", static_cast<int64_t>(progress.stageTotal));
    }
    if (progress.state == State::Failed) {
        answer.Element("reason", progress.message);
    }
    return answer.Finish();
}

void StorePreparation::Status(HttpResponse& res) const {
    res.status = 200;
    res.SetContent(StatusXml("status", 0, {}), kXml);
}

// A failed preparation answers 500 with the failure message in both the text and the status XML;
// otherwise the answer is 503 asking for a retry after RetryAfterSeconds.
void StorePreparation::Refuse(HttpResponse& res) const {
    if (Current().state == State::Failed) {
        res.status = 500;
        res.SetContent(StatusXml("error", 500, "the portal could not prepare its dictionaries: " + Current().message),
                       kXml);
        return;
    }
    res.status = 503;
    res.SetHeader("Retry-After", std::to_string(RetryAfterSeconds));
    res.SetContent(StatusXml("error", 503, "the portal is preparing its dictionaries; ask again shortly"), kXml);
}

void StorePreparation::Handle(const HttpRequest& req, HttpResponse& res, const MessagesFile& messages,
                              const std::string& key, const std::string& publicUrl) const {
    // The method is checked before the path and the key, so a POST to the status path gets 405
    // too.
    if (req.method != "GET" && req.method != "HEAD") {
        res.SetHeader("Allow", "GET, HEAD");
        res.status = 405;
        res.SetContent(XmlAnswer::Error(405, "only GET and HEAD are answered here"), kXml);
        return;
    }
    // The status and the messages need no key, as they tell nothing of the dictionaries.
    if (req.path == "/1.0/status") {
        Status(res);
        return;
    }
    if (req.path == "/1.0/messages") {
        PortalHandlers::AnswerMessages(messages, publicUrl, req, res);
        return;
    }
    // KeyAccepted has already written the 403 answer when it returns false.
    if (!PortalHandlers::KeyAccepted(key, req, res)) {
        return;
    }
    // Every other accepted request is refused until the store is ready.
    Refuse(res);
}
