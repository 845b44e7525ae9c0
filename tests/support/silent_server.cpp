/*
 * Listens on a loopback port and holds a taken connection without reading or writing until asked
 * whether the peer hung up. The constructor must get a port first, then accept() takes a
 * connection, and closed_by_peer() looks at that same descriptor.
 */
#include "support/silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qinghe::test {
namespace {

bool readable_within(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

}  // namespace

SilentServer::SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The zeroed port lets the kernel pick a free one, which getsockname reads back.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
    if (connection_ >= 0) ::close(connection_);
    if (listener_ >= 0) ::close(listener_);
}

bool SilentServer::accept() {
    if (!readable_within(listener_, 10000)) return false;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
}

bool SilentServer::closed_by_peer() {
    if (connection_ < 0 || !readable_within(connection_, 10000)) return false;
    char byte;
    // Arriving data also makes the socket readable: recv gives 1 for a byte, 0 for an orderly
    // close and -1 for a reset.
    return ::recv(connection_, &byte, 1, 0) <= 0;
}

}  // namespace qinghe::test
