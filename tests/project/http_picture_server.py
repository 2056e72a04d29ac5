#!/usr/bin/env python3
"""A small HTTP server for the address-picture tests, on 127.0.0.1 and a free
port (printed on the first line). Paths:

  /pic               200 with a picture body ("PIC 20 10 ff0000")
  /missing           404
  /slow              waits 3 seconds before answering
  /trickle           sends the head, then one byte every 0.2 s
  /big               a 100000-byte body with its length
  /big-unsized       a 100000-byte body without a length
  /to-file           302 to file:///etc/passwd
  /hop/N             302 to /hop/N-1; /hop/0 is the picture
  /relative          302 to "pic" (relative)
  /gif-named.png     a GIF header claiming 60000 x 60000 pixels

Asked as a proxy (an absolute address in the request line) it answers for
the address's path.

Every request's path and User-Agent are appended to the log file given as
the first argument. Stops after 120 seconds in any case.
"""
import http.server
import socketserver
import sys
import threading
import time

LOG = sys.argv[1] if len(sys.argv) > 1 else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, sized=True):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if sized:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        if LOG:
            with open(LOG, "a") as f:
                f.write("%s %s\n" % (self.path, self.headers.get("User-Agent", "")))
        p = self.path
        if p.startswith("http://"):  # asked as a proxy
            p = "/" + p.split("/", 3)[3]
        if p == "/pic":
            self.send_body(b"PIC 20 10 ff0000")
        elif p == "/missing":
            self.send_body(b"not here", status=404)
        elif p == "/slow":
            time.sleep(3)
            self.send_body(b"PIC 20 10 ff0000")
        elif p == "/trickle":
            self.send_response(200)
            self.end_headers()
            for _ in range(30):
                self.wfile.write(b"P")
                self.wfile.flush()
                time.sleep(0.2)
        elif p == "/big":
            self.send_body(b"P" * 100000)
        elif p == "/big-unsized":
            self.send_body(b"P" * 100000, sized=False)
        elif p == "/to-file":
            self.redirect("file:///etc/passwd")
        elif p.startswith("/hop/"):
            n = int(p[5:])
            self.redirect("/hop/%d" % (n - 1) if n > 0 else "/pic")
        elif p == "/relative":
            self.redirect("pic")
        elif p == "/gif-named.png":
            self.send_body(b"GIF89a" + (60000).to_bytes(2, "little") * 2 + b"\0\0\0" + b"\0" * 20)
        else:
            self.send_body(b"?", status=404)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
