"""A loopback SFTP peer for the transfer tests (asyncssh).

Two servers give the folder --dir (as "/") to the user "anna", who logs in
with the password "secret" or with the key --client-key (a public key
file): "standard" with asyncssh's default key exchanges and an RSA host key,
"sha1" offering only diffie-hellman-group14-sha1, with an Ed25519 host key.
The host keys are written as <dir>/../hostkey-<name>(.pub).  Prints
"PORTS <standard> <sha1>" and serves until standard input closes.

    python3 sftp_peer.py --dir DIR --client-key KEY.pub
"""
import asyncio
import os
import sys

import asyncssh


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return True

    def validate_password(self, username, password):
        return username == "anna" and password == "secret"


def host_key(folder, name, algorithm, **options):
    key = asyncssh.generate_private_key(algorithm, **options)
    path = os.path.join(folder, "hostkey-" + name)
    key.write_private_key(path)
    key.write_public_key(path + ".pub")
    return key


async def start(args):
    root = args["--dir"]
    keys = os.path.dirname(os.path.abspath(root))
    clients = asyncssh.read_authorized_keys(args["--client-key"])
    common = dict(host="127.0.0.1", port=0, server_factory=Server,
                  authorized_client_keys=clients,
                  sftp_factory=lambda chan: asyncssh.SFTPServer(chan, chroot=root.encode()))
    standard = await asyncssh.listen(
        server_host_keys=[host_key(keys, "standard", "ssh-rsa", key_size=2048)], **common)
    sha1 = await asyncssh.listen(
        server_host_keys=[host_key(keys, "sha1", "ssh-ed25519")],
        kex_algs=["diffie-hellman-group14-sha1"], **common)
    ports = [s.sockets[0].getsockname()[1] for s in (standard, sha1)]
    print("PORTS %d %d" % tuple(ports), flush=True)


def main():
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    loop = asyncio.new_event_loop()
    loop.run_until_complete(start(args))
    stop = asyncio.Event()
    loop.add_reader(sys.stdin.fileno(), lambda: stop.set() if not sys.stdin.read(1) else None)
    loop.run_until_complete(stop.wait())


if __name__ == "__main__":
    main()
