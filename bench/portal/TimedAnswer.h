#pragma once

#include <httplib.h>

#include <string>
#include <vector>

// One answer of the portal as the benchmarks time it: the handler's own time (its
// Server-Timing field), the whole request over loopback, and the body.
struct TimedAnswer {
    double serverMs = 0;
    double totalMs = 0;
    std::string body;
};

// GETs `url`; throws unless the answer is 200.
TimedAnswer Request(httplib::Client& client, const std::string& url);
// The first number in an element `name` of an XML answer, or -1.
long long FirstNumber(const std::string& body, const std::string& name);
// The value at `p` (0 to 1) of the sorted values, the nearest rank; 0 when there are none.
double Percentile(std::vector<double> values, double p);
