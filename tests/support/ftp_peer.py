"""A loopback FTP peer for the transfer tests (pyftpdlib).

Serves the folder --dir to the user "anna" (password "secret") on a plain
port and on an explicit-FTPS port (AUTH TLS offered, not required; the data
channel protected when the client asks).  Active and passive data
connections work on both.  Prints "PORTS <plain> <ftps>" and serves until
standard input closes.

    python3 ftp_peer.py --dir DIR --cert CERT --key KEY
"""
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    authorizer = DummyAuthorizer()
    authorizer.add_user("anna", "secret", args["--dir"], perm="elradfmwMT")

    class Plain(FTPHandler):
        pass

    class Tls(TLS_FTPHandler):
        pass

    for handler in (Plain, Tls):
        handler.authorizer = authorizer
        handler.banner = "qel test peer"
        handler.log_prefix = ""
        handler.timeout = 30
    Tls.certfile = args["--cert"]
    Tls.keyfile = args["--key"]
    # Both servers share the one I/O loop, which one thread runs.
    servers = [FTPServer(("127.0.0.1", 0), handler) for handler in (Plain, Tls)]
    threading.Thread(target=servers[0].serve_forever, kwargs={"handle_exit": False},
                     daemon=True).start()
    print("PORTS %d %d" % tuple(s.address[1] for s in servers), flush=True)
    sys.stdin.read()
    servers[0].close_all()


if __name__ == "__main__":
    main()
