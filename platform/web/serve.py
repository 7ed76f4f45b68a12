#!/usr/bin/env python3
"""Serves the page's folder over HTTP; scripts/web runs it, the browser test imports it.

Binds 127.0.0.1 unless told otherwise: other machines (a phone on the same network) reach it
only when --bind names an address of theirs, such as 0.0.0.0 for every interface.

A file the build compressed beforehand (NAME.br, NAME.gz beside NAME) is sent in place of NAME
to a browser that accepts its encoding, with the Content-Encoding that says so.
"""
import argparse
import functools
import http.server
import os
import sys
import urllib.parse

# The encodings a compressed copy may have, best first, with the suffix of its file.
ENCODINGS = [('br', '.br'), ('gzip', '.gz')]


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows (those it gives a weight of 0 are out)."""
    accepted = set()
    for part in (header or '').split(','):
        name, _, weight = part.strip().partition(';')
        weight = weight.strip()
        if weight.startswith('q='):
            try:
                if float(weight[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if name.strip():
            accepted.add(name.strip().lower())
    return accepted


def bad_path(path):
    """Why a request's path names no file this server could send, or None when it is sound."""
    try:
        name = urllib.parse.unquote(path.split('?', 1)[0].split('#', 1)[0], errors='strict')
    except UnicodeDecodeError:
        return 'the path is not UTF-8'
    if not name.startswith('/'):
        return 'the path is not absolute'
    if any(ord(c) < 32 or ord(c) == 127 for c in name):
        return 'the path holds a control character'
    return None


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
        '.webmanifest': 'application/manifest+json',
        '.script': 'text/plain; charset=utf-8',
    }

    def send_head(self):
        why = bad_path(self.path)
        if why:
            self.send_error(400, 'Bad path', why)
            return None
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            accepted = accepted_encodings(self.headers.get('Accept-Encoding'))
            for encoding, suffix in ENCODINGS:
                if encoding in accepted and os.path.isfile(path + suffix):
                    return self._send_compressed(path, path + suffix, encoding)
        return super().send_head()

    def _send_compressed(self, path, packed, encoding):
        try:
            file = open(packed, 'rb')
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(os.fstat(file.fileno()).st_size))
        # The size before compression, for the page's loading bar.
        self.send_header('X-Uncompressed-Length', str(os.stat(path).st_size))
        self.end_headers()
        return file

    def end_headers(self):
        # A rebuilt page is always fetched anew; a copy kept for one encoding is not another's.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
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
