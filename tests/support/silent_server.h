// A server on 127.0.0.1 that takes connections and never says a word, as a stalled one does.
#pragma once

namespace qinghe::test {

class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when no port could be had.
    int port() const { return port_; }
    // Takes the next connection, waiting up to ten seconds; false when none came.
    bool accept();
    // Whether the connection taken was closed by the other side within ten seconds.
    bool closed_by_peer();

  private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
};

}  // namespace qinghe::test
