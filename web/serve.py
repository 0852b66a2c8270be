#!/usr/bin/python3
"""Serves a built site on 127.0.0.1 only, with the types browsers insist on
(application/wasm for the WebAssembly, text/javascript for modules) and the
page's Content-Security-Policy also as a header. Prints the address, then
serves until stopped.

Usage: serve.py SITE_FOLDER [PORT [LOG]]   (PORT 0 picks a free one; LOG,
a file that gets one line "PATH BYTES" for each file body sent)
"""
import functools
import http.server
import shutil
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".mjs": "text/javascript",
    ".js": "text/javascript",
    ".css": "text/css",
    ".html": "text/html; charset=utf-8",
    ".svg": "image/svg+xml",
    ".woff2": "font/woff2",
}

# The same policy as the page's <meta>, plus what only a header can say.
POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; font-src 'self'; "
          "img-src 'self' blob:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; "
          "base-uri 'none'; form-action 'none'; frame-ancestors 'none'")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def copyfile(self, source, outputfile):
        start = source.tell()
        shutil.copyfileobj(source, outputfile)
        if self.body_log:
            with open(self.body_log, "a") as log:
                print(self.path, source.tell() - start, file=log)

    def log_message(self, format, *args):
        pass  # quiet: a test reads only the address line


def main(site, port=8022, body_log=None):
    handler = functools.partial(SiteHandler, directory=site)
    SiteHandler.body_log = body_log
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main(*sys.argv[1:])
