#!/usr/bin/env python3
"""Serves the page's folder over HTTP; scripts/web runs it, the browser test imports it.

Binds 127.0.0.1 unless told otherwise: other machines (a phone on the same network) reach it
only when --bind names an address of theirs, such as 0.0.0.0 for every interface.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
        '.script': 'text/plain; charset=utf-8',
    }

    def end_headers(self):
        # A rebuilt page is always fetched anew.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def make_server(directory, bind='127.0.0.1', port=0, verbose=False):
    """A server of `directory`; port 0 takes a free one (see server.server_address)."""
    handler = functools.partial(PageHandler, directory=directory)
    server = http.server.ThreadingHTTPServer((bind, port), handler)
    server.daemon_threads = True
    server.verbose = verbose
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--directory', required=True, help='the page folder')
    parser.add_argument('--bind', default='127.0.0.1',
                        help='address to listen on (default 127.0.0.1, this machine only)')
    parser.add_argument('--port', type=int, default=8080, help='port (default 8080; 0: any free)')
    parser.add_argument('--verbose', action='store_true', help='log every request')
    args = parser.parse_args()
    try:
        server = make_server(args.directory, args.bind, args.port, args.verbose)
    except OSError as error:
        sys.exit(f'web: cannot listen on {args.bind}:{args.port}: {error.strerror}')
    host, port = server.server_address[:2]
    print(f'web: serving http://{host}:{port}/ (Ctrl-C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
