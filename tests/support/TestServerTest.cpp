// The scriptable test server itself: a port it cannot have fails the test at once, with the
// reason, instead of leaving it to hang until the time-out; a path without a route of its own
// goes to the handler for the others.
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

// Listens on 127.0.0.1:`port` while it lives, as another program that took the port would.
class PortTaker {
public:
    explicit PortTaker(int port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_taken = m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  listen(m_socket, 1) == 0;
    }
    ~PortTaker() {
        if (m_socket >= 0)
            close(m_socket);
    }
    bool Taken() const { return m_taken; }

private:
    int m_socket;
    bool m_taken = false;
};

} // namespace

TEST(TestServerTest, RestartOnAPortSomeoneElseTookFailsAtOnceSayingWhy) {
    TestServer server;
    const int port = server.Port();
    server.Stop();
    const PortTaker other(port);
    ASSERT_TRUE(other.Taken());
    try {
        server.Restart();
        ADD_FAILURE() << "the server listened on a port that another socket holds";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(port)), std::string::npos) << error.what();
    }
}

TEST(TestServerTest, PathsWithoutARouteOfTheirOwnGoToTheOthersHandlerAndAreRecorded) {
    TestServer server;
    server.Route("/a", TestServer::Reply{200, "a", "text/plain"});
    httplib::Client client("127.0.0.1", server.Port());
    EXPECT_EQ(client.Get("/b")->status, 404);
    server.RouteOthers([](const TestServer::Request& r) {
        return TestServer::Reply{200, "others " + r.path + " " + r.Param("q"), "text/plain"};
    });
    EXPECT_EQ(client.Get("/a")->body, "a");
    EXPECT_EQ(client.Get("/b/c?q=x")->body, "others /b/c x");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/b", "/a", "/b/c?q=x"}));
}
