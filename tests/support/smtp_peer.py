"""A loopback SMTP peer for the mail tests (aiosmtpd).

Three servers share one handler: "plain" offers STARTTLS, "bare" offers no
TLS at all, "tls" speaks TLS from the first byte.  AUTH PLAIN and LOGIN
accept the user "anna" with the password "secret" (also without TLS).
Recipients starting with "nobody@" are refused with 550.  Every message is
saved as <dir>/mail-N.json (envelope and content).  Prints
"PORTS <plain> <bare> <tls>" and serves until standard input closes.

    python3 smtp_peer.py --dir DIR --cert CERT --key KEY
"""
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("nobody@"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        data = {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                "content": envelope.original_content.decode("latin-1")}
        path = os.path.join(self.folder, "mail-%d.json" % self.count)
        with open(path + ".part", "w") as f:
            json.dump(data, f)
        os.rename(path + ".part", path)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"anna" and \
        auth_data.password == b"secret"
    return AuthResult(success=ok, handled=False)


def main():
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args["--cert"], args["--key"])
    handler = Handler(args["--dir"])
    common = dict(hostname="127.0.0.1", authenticator=authenticator, auth_require_tls=False)
    plain = Controller(handler, port=free_port(), tls_context=context, **common)
    bare = Controller(handler, port=free_port(), **common)
    tls = Controller(handler, port=free_port(), ssl_context=context, **common)
    for server in (plain, bare, tls):
        server.start()
    print("PORTS %d %d %d" % (plain.port, bare.port, tls.port), flush=True)
    sys.stdin.read()
    for server in (plain, bare, tls):
        server.stop()


if __name__ == "__main__":
    main()
