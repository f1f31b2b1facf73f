#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 only: `serve.py DIR [--port N]` (0 = any free port).

Prints "serving DIR at http://127.0.0.1:PORT/voltrun.html" once it listens, so scripts can
read the port. Files are sent as they are, never cached, with the wasm MIME type browsers need
to compile while downloading.
"""
import argparse
import functools
import http.server
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".js": "text/javascript",
                           ".html": "text/html; charset=utf-8", ".data": "application/octet-stream"})

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):  # quiet: the page's own console says what matters
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8080)
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    try:
        server = Server(("127.0.0.1", a.port), handler)
    except OSError as e:
        print(f"serve.py: cannot listen on 127.0.0.1:{a.port}: {e.strerror}", file=sys.stderr)
        return 1
    port = server.server_address[1]
    print(f"serving {a.dir} at http://127.0.0.1:{port}/voltrun.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
