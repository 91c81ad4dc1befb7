"""A loopback HTTP(S) peer for the web tests.

Starts a plain server and a second plain server (the target of a redirect),
and, with --cert and --key, an HTTPS server; prints "PORTS <http> <second>
<https>" and serves until standard input closes.

Routes of the web loaders:
  /xml/<key>, /json/<key>   records per key (the key percent-decoded); with
                            ?enc=<codec> the body in that codec, ?cs=<name>
                            the charset named, ?double=1 UTF-8 read as
                            Windows-1252 and encoded as UTF-8 again
  /many/<n>                 an XML answer of n record elements
  /delay/<ms>/<route>       the route after ms milliseconds
  /count?<path>             how often <path> (with its query) was asked
  /html/<code>              an HTML page with that status
  /endless                  a 200 picture answer whose body never ends

Routes of the document server (the customer module):
  /wdcase/<case>            the answer of the next /wd/ requests: ok, haserr,
                            fail500 (a 500 "Interner Fehler"), noloc, dotdot,
                            slow (ok after 15 s), ok500 (a 500 whose body says
                            no errors), nested (errors, and a nested object
                            that says none), notjson (200, a long HTML page)
  /wd/...                   recorded (method, path, headers, body as hex) and
                            answered as the case says; a search ("/search/")
                            gets a location, an update none
  /wdlog                    the recorded requests as a JSON array, then forgotten

Routes of the saves through web requests:
  /rest/...                 recorded (method, path, body as text) and answered
                            200 "{}", or 500 when the path holds "/fail"
  /restlog                  the recorded requests as a JSON array, then forgotten

Routes of the bounds:
  /big/<n>                  n bytes with their Content-Length; ?nolength
                            without it, the connection closed at the end
  /announce/<n>             a Content-Length of n and a body of 5 bytes
  /trickle                  a head at once, then a body at 2 bytes a second
                            for a minute; ?head sends the head that slowly too
"""
import base64
import json
import ssl
import sys
import threading
import time
import urllib.parse
from collections import Counter
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==")


COUNTS = Counter()
COUNTS_LOCK = threading.Lock()
WD = {"case": "ok", "log": []}
WD_LOCK = threading.Lock()
REST_LOG = []
REST_LOCK = threading.Lock()
WD_LOCATIONS = {"ok": r"\\akten\\2024\\brief.pdf", "dotdot": r"\\..\\..\\etc\\passwd"}


def xml_records(key):
    return ("<answer><items><item><id>%s</id><name>Name %s</name><addr><city>City %s</city>"
            "</addr></item><item><id>second</id><name>Second</name></item></items></answer>"
            % (key, key, key))


def json_records(key):
    return json.dumps({"id": key, "name": "Name " + key, "addr": {"city": "City " + key},
                       "items": [{"id": key, "name": "Item " + key}, {"id": "second"}]},
                      ensure_ascii=False)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body leave at once
    second_port = 0
    plain_port = 0

    def log_message(self, *args):
        pass

    def answer(self, code, body, ctype="application/json", reason=None):
        # A 1xx, 204 or 304 answer has no body (its bytes would be read as
        # the next answer on the connection).
        if code < 200 or code in (204, 304):
            body = b""
        self.send_response(code, reason)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def echo(self, body):
        data = {"method": self.command, "path": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("latin-1"), "hasLength": "Content-Length" in self.headers,
                "port": self.client_address[1]}
        self.answer(200, json.dumps(data, sort_keys=True).encode())

    def quietly(self, write):
        """Runs write; a client that went away ends the answer."""
        try:
            write()
            return True
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
            return False

    def big(self, size, with_length):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if with_length:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        chunk = b"x" * (1 << 20)
        left = size
        while left > 0:
            if not self.quietly(lambda: self.wfile.write(chunk[:min(left, len(chunk))])):
                return
            left -= len(chunk)
        self.close_connection = not with_length

    def trickle(self, slow_head):
        head = (b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                b"Content-Length: 120\r\n\r\n")
        body = b"t" * 120
        data = head + body if slow_head else body
        if not slow_head:
            self.quietly(lambda: (self.wfile.write(head), self.wfile.flush()))
        for i in range(len(data)):
            time.sleep(0.5)
            if not self.quietly(lambda: (self.wfile.write(data[i:i + 1]), self.wfile.flush())):
                return
        self.close_connection = True

    def records(self, path, query):
        kind, key = path[1:].split("/", 1)
        key = urllib.parse.unquote(key)
        if key == "fail":
            self.answer(500, b"failed", "text/plain")
            return
        text = xml_records(key) if kind == "xml" else json_records(key)
        args = urllib.parse.parse_qs(query)
        if "double" in args:
            text = text.encode("utf-8").decode("cp1252")
        data = text.encode(args.get("enc", ["utf-8"])[0])
        ctype = "application/xml" if kind == "xml" else "application/json"
        if "cs" in args:
            ctype += "; charset=" + args["cs"][0]
        self.answer(200, data, ctype)

    def document_server(self, path, body):
        with WD_LOCK:
            WD["log"].append({"method": self.command, "path": path, "body": body.hex(),
                              "headers": {k.lower(): v for k, v in self.headers.items()}})
            case = WD["case"]
        if case == "slow":
            time.sleep(15)
            case = "ok"
        if case == "fail500":
            self.answer(500, b'{"HasErrors": true}', reason="Interner Fehler")
        elif case == "ok500":
            self.answer(500, b'{"HasErrors": false}', reason="Interner Fehler")
        elif case == "nested":
            self.answer(200, b'{"HasErrors": true, "Details": {"HasErrors": false}}')
        elif case == "notjson":
            self.answer(200, b"<html>" + b"x" * 300 + b' "HasErrors": false</html>', "text/html")
        elif case == "haserr":
            self.answer(200, b'{"HasErrors": true, "Message": "Attribut unbekannt"}')
        elif "/search/" in path and case in WD_LOCATIONS:
            text = '{"HasErrors": false, "LocationComplete": "%s", "Id": 1}' % WD_LOCATIONS[case]
            self.answer(200, text.encode())
        else:
            self.answer(200, b'{"HasErrors": false}')

    def route(self, path=None):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        query = self.path.split("?", 1)[1] if "?" in self.path else ""
        if path is None:
            with COUNTS_LOCK:
                COUNTS[self.path] += 1
            path = self.path.split("?")[0]
        if path.startswith("/delay/"):
            ms, rest = path[7:].split("/", 1)
            time.sleep(int(ms) / 1000.0)
            path = "/" + rest
        if path.startswith("/wdcase/"):
            with WD_LOCK:
                WD["case"] = path[8:]
            self.answer(200, b"ok", "text/plain")
        elif path == "/wdlog":
            with WD_LOCK:
                data, WD["log"] = WD["log"], []
            self.answer(200, json.dumps(data).encode())
        elif path.startswith("/wd/"):
            self.document_server(path, body)
        elif path == "/restlog":
            with REST_LOCK:
                data = REST_LOG[:]
                del REST_LOG[:]
            self.answer(200, json.dumps(data, ensure_ascii=False).encode())
        elif path.startswith("/rest/"):
            with REST_LOCK:
                REST_LOG.append({"method": self.command, "path": self.path,
                                 "body": body.decode("utf-8", "replace")})
            if "/fail" in path:
                self.answer(500, b"{}", reason="Failed")
            else:
                self.answer(200, b"{}")
        elif path == "/count":
            with COUNTS_LOCK:
                count = COUNTS[urllib.parse.unquote(query)]
            self.answer(200, str(count).encode(), "text/plain")
        elif path.startswith("/xml/") or path.startswith("/json/"):
            self.records(path, query)
        elif path.startswith("/many/"):
            rows = "".join("<row><id>%d</id><name>Row %d</name></row>" % (i, i)
                           for i in range(int(path[6:])))
            self.answer(200, ("<r><rows>%s</rows></r>" % rows).encode(), "application/xml")
        elif path.startswith("/status/"):
            code = int(path[8:])
            self.answer(code, b"status body", "text/plain", "Reason %d" % code if code == 299 else None)
        elif path.startswith("/page/"):
            name = path[6:]
            pages = {"1": ([1], "/page/2"), "2": ([2, 3], ""), "self": ([9], "/page/self")}
            ids, nxt = pages[name]
            port = self.server.server_address[1]
            if self.path.endswith("?other"):
                port = Handler.second_port
            url = "http://127.0.0.1:%d%s" % (port, nxt) if nxt else ""
            auth = self.headers.get("X-Token", "")
            body = {"items": [{"id": i, "token": auth} for i in ids], "next": url}
            self.answer(200, json.dumps(body).encode())
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "4")
            self.end_headers()
            self.wfile.flush()
            time.sleep(3)
            self.wfile.write(b"done")
        elif path.startswith("/big/"):
            self.big(int(path[5:]), "nolength" not in query)
        elif path.startswith("/announce/"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", path[10:])
            self.end_headers()
            self.quietly(lambda: self.wfile.write(b"short"))
            self.close_connection = True
        elif path == "/trickle":
            self.trickle("head" in query)
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/echo" % Handler.second_port)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path in ("/loop", "/down"):
            target = "/loop" if path == "/loop" else "http://127.0.0.1:%d/echo" % Handler.plain_port
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/cp1252":
            self.answer(200, "Grüße €".encode("cp1252"), "text/plain; charset=windows-1252")
        elif path == "/png":
            self.answer(200, PNG, "image/png")
        elif path.startswith("/html/"):
            self.answer(int(path[6:]), b"<html><body>Not here</body></html>", "text/html")
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.end_headers()
            chunk = PNG + b"\0" * (1 << 20)
            try:
                while True:
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True
        else:
            self.echo(body)

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_OPTIONS = do_HEAD = route


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    second = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    Handler.second_port = second.server_address[1]
    Handler.plain_port = plain.server_address[1]
    https_port = 0
    servers = [plain, second]
    if "--cert" in args:
        tls = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args["--cert"], args["--key"])
        tls.socket = context.wrap_socket(tls.socket, server_side=True)
        https_port = tls.server_address[1]
        servers.append(tls)
    for server in servers:
        serve(server)
    print("PORTS %d %d %d" % (plain.server_address[1], second.server_address[1], https_port),
          flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
