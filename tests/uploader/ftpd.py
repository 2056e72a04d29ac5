#!/usr/bin/python3
"""FTP server for the uploader tests (Debian's python3-pyftpdlib).

    ftpd.py --root DIR --port 0 [--log FILE] [--encoding cp932]
            [--fault NAME ...]

Prints the port it listens on (127.0.0.1) as the first line of standard
output, then serves until killed. One account: user "user", password
"pass", permissions "elradfmwMT", home DIR. Command lines and replies are
text in --encoding (names on disk are UTF-8), as a Japanese server would
speak Shift_JIS. --log appends every received command line (UTF-8).

Faults (see ftp_server.h for the list):
  drop-retr=N       RETR/LIST data closed after N bytes, reply 426
  drop-stor=N       STOR data closed after N bytes received, reply 426
  reply=CMD:CODE    CMD answered "CODE Injected." and not carried out
  stall-retr        RETR data connection opened, nothing sent
  stall-stor        STOR data connection accepted, never read
  pasv-address=IP   PASV replies name IP while the listener stays on 127.0.0.1
  delay-reply=CMD:MS  CMD carried out after MS milliseconds
  listing=FILE      LIST sends the bytes of FILE unchanged
  die-stor=N        the server process ends (as if killed) once N bytes of a
                    STOR arrived; what arrived stays on disk
  refuse-stor=TEXT  STOR of a path containing TEXT is answered 553

FEAT announces UTF8 only when --encoding is utf8, as a server that speaks
Shift_JIS would not.
"""
import argparse
import errno
import logging
import os
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import asynchat

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, PassiveDTP, _FileReadWriteError
from pyftpdlib.ioloop import RetryError
from pyftpdlib.servers import FTPServer

FAULTS = {}
REPLIES = {}
DELAYS = {}
ENCODING = "cp932"
COMMAND_LOG = None


def parse_faults(items):
    for item in items:
        name, _, value = item.partition("=")
        if name == "reply":
            cmd, _, code = value.partition(":")
            REPLIES[cmd.upper()] = code
        elif name == "delay-reply":
            cmd, _, ms = value.partition(":")
            DELAYS[cmd.upper()] = int(ms) / 1000.0
        elif name in ("drop-retr", "drop-stor", "die-stor"):
            FAULTS[name] = int(value)
        else:
            FAULTS[name] = value or True


class FaultFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        # pyftpdlib writes UTF-8; re-encode each line for the wire.
        for line in AbstractedFS.format_list(self, basedir, listing, ignore_err):
            yield line.decode("utf8").encode(ENCODING, "replace")


class FaultDTP(DTPHandler):
    timeout = 0  # the tests stall on purpose; never kick the client

    def _sending_listing_or_file(self):
        return self.cmd in ("RETR", "LIST")

    def send(self, data):
        limit = FAULTS.get("drop-retr")
        if limit is not None and self._sending_listing_or_file():
            room = limit - self.tot_bytes_sent
            if room <= 0:
                # handle_error answers 426 and closes the data connection.
                raise _FileReadWriteError(errno.ECONNRESET, "Injected drop")
            data = data[:room]
        return DTPHandler.send(self, data)

    def _drop(self):
        if not self._closed:
            self._resp = ("426 Injected drop; transfer aborted.", logging.info)
            self.close()

    def handle_read(self):
        die = FAULTS.get("die-stor")
        if die is not None and self.receive:
            try:
                chunk = self.recv(self.ac_in_buffer_size)
            except RetryError:
                return
            self.tot_bytes_received += len(chunk)
            self.file_obj.write(chunk)
            if not chunk or self.tot_bytes_received >= die:
                self.file_obj.flush()
                os._exit(1)
            return
        limit = FAULTS.get("drop-stor")
        if limit is None or not self.receive:
            return DTPHandler.handle_read(self)
        try:
            chunk = self.recv(self.ac_in_buffer_size)
        except RetryError:
            return
        if not chunk:
            self.transfer_finished = True
            return
        keep = chunk[:max(limit - self.tot_bytes_received, 0)]
        self.tot_bytes_received += len(chunk)
        if keep:
            self.file_obj.write(keep)
        if self.tot_bytes_received >= limit:
            self._drop()

    handle_read_event = handle_read

    def writable(self):
        if "stall-retr" in FAULTS and self.cmd == "RETR":
            return False
        return DTPHandler.writable(self)

    def readable(self):
        if "stall-stor" in FAULTS and self.receive:
            return False
        return DTPHandler.readable(self)


class FaultHandler(FTPHandler):
    dtp_handler = FaultDTP
    abstracted_fs = FaultFS
    use_sendfile = False
    banner = "Test server ready."

    def decode(self, data):
        return data.decode(ENCODING, self.unicode_errors)

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        # pyftpdlib names the transfer only after pushing its data; on a data
        # connection that is already open the first chunk would go out
        # unnamed and slip past the drop faults.
        if self.data_channel is not None:
            self.data_channel.cmd = cmd
        return FTPHandler.push_dtp_data(self, data, isproducer, file, cmd)

    def push(self, s):
        # Same as FTPHandler.push, in the wire encoding instead of UTF-8.
        asynchat.async_chat.push(self, s.encode(ENCODING, "replace"))

    def pre_process_command(self, line, cmd, arg):
        if COMMAND_LOG:
            with open(COMMAND_LOG, "a", encoding="utf8") as f:
                f.write(line + "\n")
        key = cmd.upper()
        if key == "SITE" and arg:
            key = "SITE " + arg.split(" ")[0].upper()
        refused = FAULTS.get("refuse-stor")
        if key == "STOR" and refused and refused in arg:
            self.respond("553 Could not create file.")
            return
        if key in REPLIES:
            code = REPLIES[key]
            self.respond("%s Injected." % code)
            if code == "421":
                self.close_when_done()
            return
        if key in DELAYS:
            self.ioloop.call_later(DELAYS[key], FTPHandler.pre_process_command,
                                   self, line, cmd, arg, _errback=self.handle_error)
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_FEAT(self, line):
        if ENCODING.replace("-", "").lower() == "utf8":
            return FTPHandler.ftp_FEAT(self, line)
        pushed = []
        self.push = pushed.append
        try:
            FTPHandler.ftp_FEAT(self, line)
        finally:
            del self.push
        for text in pushed:
            self.push(text.replace(" UTF8\r\n", ""))

    def ftp_LIST(self, path):
        listing_file = FAULTS.get("listing")
        if listing_file:
            with open(listing_file, "rb") as f:
                data = f.read()
            self.push_dtp_data(data, isproducer=False, cmd="LIST")
            return path
        return FTPHandler.ftp_LIST(self, path)


def main():
    global ENCODING, COMMAND_LOG
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    parser.add_argument("--encoding", default="cp932")
    parser.add_argument("--fault", action="append", default=[])
    args = parser.parse_args()
    ENCODING = args.encoding
    COMMAND_LOG = args.log
    parse_faults(args.fault)

    logging.basicConfig(level=logging.ERROR, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user("user", "pass", args.root, perm="elradfmwMT")
    FaultHandler.authorizer = authorizer
    if FAULTS.get("pasv-address"):
        FaultHandler.masquerade_address = FAULTS["pasv-address"]
    server = FTPServer(("127.0.0.1", args.port), FaultHandler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
