/*
 * Checks the web probe against a real socket: a loopback server on its own thread answers a single
 * request, so the true result depends on no outside network. The same call is then made to a port
 * without a listener and with a file scheme, and both must give false.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/platform/WebProbe.h"

using engine::WebProbe;

namespace {
// A one-shot HTTP server on loopback answering 204.
struct TinyServer {
    int fd = -1;
    int port = 0;
    std::thread th;
    TinyServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one, and getsockname reads back which it
        // was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(fd, 1);
        // The socket already listens before the thread starts, so a probe that connects early
        // waits instead of being refused.
        th = std::thread([this] {
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[1024];
            (void)::read(c, buf, sizeof buf);
            const char reply[] = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)::write(c, reply, sizeof reply - 1);
            ::close(c);
        });
    }
    ~TinyServer() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        th.join();
    }
};
}  // namespace

TEST(WebProbeTest, AnswersTrueOnlyWhenAWebServerAnswers) {
    TinyServer server;
    EXPECT_TRUE(WebProbe::Reachable("http://127.0.0.1:" + std::to_string(server.port) + "/generate_204", 2));
    // Nothing listens on port 1; other schemes are refused outright.
    EXPECT_FALSE(WebProbe::Reachable("http://127.0.0.1:1/", 1));
    EXPECT_FALSE(WebProbe::Reachable("file:///etc/hostname", 1));
}
