#!/usr/bin/env python3
"""A throwaway FTP server for the download tests, on 127.0.0.1 only.

Arguments: folder to serve, account, password, bytes per second (0: unthrottled), and
optionally the listing commands it does not know, joined by "," (MLSD, LIST, NLST). Prints the
port it listens on, then serves until its standard input closes or it is killed.
"""
import logging
import sys
import threading
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, rate = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    unknown = [c for c in (sys.argv[5] if len(sys.argv) > 5 else '').split(',') if c]
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm='elr')

    class Handler(FTPHandler):
        # A server without these commands answers them with "500 Command not understood".
        proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in unknown}

    Handler.authorizer = authorizer
    if rate > 0:
        class Throttled(ThrottledDTPHandler):
            write_limit = rate
        Handler.dtp_handler = Throttled

    server = FTPServer(('127.0.0.1', 0), Handler)
    print(server.address[1], flush=True)

    # The test that started us may die without stopping us: end with its pipe.
    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever()


if __name__ == '__main__':
    main()
