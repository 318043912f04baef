#!/usr/bin/python3
"""Serves the browser build (build-web/site) as any static host would, with the types browsers
insist on for WebAssembly and the manifest. usage: serve.py SITE_DIR HOST PORT"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache must not keep old builds.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=site))
    print("serving %s on %s:%d" % (site, host, server.server_address[1]), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
