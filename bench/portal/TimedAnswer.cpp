/*
 * Times one GET against the portal from before the call until the answer arrives, then takes the
 * handler's own time from the number after "dur=" in the Server-Timing header, or 0 when that
 * header has none. FirstNumber and Percentile then read totals out of the XML bodies and summarize
 * the collected times.
 */
#include "bench/portal/TimedAnswer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

TimedAnswer Request(httplib::Client& client, const std::string& url) {
    const auto started = std::chrono::steady_clock::now();
    const auto res = client.Get(url.c_str());
    TimedAnswer t;
    t.totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!res || res->status != 200) {
        throw std::runtime_error("request failed: " + url);
    }
    const std::string timing = res->get_header_value("Server-Timing");
    const size_t at = timing.find("dur=");
    // atof reads the digits after "dur=", so "text;dur=12.5" gives 12.5.
    t.serverMs = at == std::string::npos ? 0 : std::atof(timing.c_str() + at + 4);
    t.body = std::move(res->body);
    return t;
}

long long FirstNumber(const std::string& body, const std::string& name) {
    const size_t at = body.find("<" + name + ">");
    // Parsing starts just past "<name>", name.size() plus the two brackets, so "<total>42</total>"
    // gives 42.
    return at == std::string::npos ? -1 : std::atoll(body.c_str() + at + name.size() + 2);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Nearest rank: ten values at p 0.9 give 0.9*9+0.5 = 8.6, which truncates to index 8. At p 1.0
    // the index is 9, the largest value.
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[i];
}
