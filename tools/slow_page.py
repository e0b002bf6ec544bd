#!/usr/bin/env python3
"""A page on loopback that answers after a delay, to watch the game while its probe waits.

    tools/slow_page.py [--delay SECONDS] [--port PORT] [--body TEXT]

Prints its address; every GET answers 200 with TEXT (default "success") after the delay.
"""
import argparse
import http.server
import socketserver
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--delay", type=float, default=2.0)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--body", default="success")
    a = p.parse_args()
    body = (a.body + "\n").encode()

    class handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            time.sleep(a.delay)
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    class server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    with server(("127.0.0.1", a.port), handler) as s:
        print(f"http://127.0.0.1:{s.server_address[1]}/probe", flush=True)
        s.serve_forever()


if __name__ == "__main__":
    main()
