#!/usr/bin/env python3
"""Stand-in for the country lookup and the analytics collector, for tests.

Serves HTTPS (or plain HTTP with --plain) on 127.0.0.1, on a free port that it
writes to --port-file once it listens. Every request is appended to --log as
one JSON line before it is answered:
  {"method", "path", "query", "content_type", "body", "state"}
where "state" is the content of the file --state at that moment (null when it
does not exist), so a test can see what the program had written before each
request.

GET answers the lookup: --geo-status and --geo-body, after --geo-delay
seconds; --geo-body-depth N answers {"country_name": [[...]]} with N nested
arrays instead (too long for a command line). POST answers the collector: --collect-status, with --collect-reason
as the reason phrase when given and a Location header with --collect-location
when given.
"""

import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

log_lock = threading.Lock()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--state", required=True)
    parser.add_argument("--geo-status", type=int, default=200)
    parser.add_argument("--geo-body", default='{"ip": "203.0.113.7", "country_name": "Brasil"}')
    parser.add_argument("--geo-body-depth", type=int)
    parser.add_argument("--geo-delay", type=float, default=0.0)
    parser.add_argument("--collect-status", type=int, default=204)
    parser.add_argument("--collect-reason")
    parser.add_argument("--collect-location")
    args = parser.parse_args()
    if args.geo_body_depth is not None:
        args.geo_body = '{"country_name": ' + "[" * args.geo_body_depth + "]" * args.geo_body_depth + "}"

    def read_state():
        try:
            with open(args.state, "rb") as f:
                return f.read().decode("utf-8", "backslashreplace")
        except FileNotFoundError:
            return None

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def record(self, body):
            url = urllib.parse.urlsplit(self.path)
            entry = {
                "method": self.command,
                "path": url.path,
                "query": url.query,
                "content_type": self.headers.get("Content-Type"),
                "body": body.decode("utf-8", "backslashreplace"),
                "state": read_state(),
            }
            with log_lock:
                with open(args.log, "a", encoding="utf-8") as f:
                    f.write(json.dumps(entry) + "\n")
                    f.flush()

        def answer(self, status, body, reason=None, headers=()):
            self.send_response(status, reason)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True

        def do_GET(self):
            self.record(b"")
            if args.geo_delay:
                time.sleep(args.geo_delay)
            self.answer(args.geo_status, args.geo_body.encode("utf-8"),
                        headers=[("Content-Type", "application/json")])

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            self.record(self.rfile.read(length))
            headers = []
            if args.collect_location:
                headers.append(("Location", args.collect_location))
            self.answer(args.collect_status, b"", args.collect_reason, headers)

        def log_message(self, format, *values):
            pass

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            # Refused handshakes and clients gone after a time-out are part
            # of the tests, not faults of the server.
            pass

    server = Server(("127.0.0.1", 0), Handler)
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake happens in the request's thread, so a slow or broken
        # client never holds up the others.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)

    port_file = args.port_file
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
