#!/usr/bin/python3
"""A small FTP server on 127.0.0.1 for the tests and the benchmark.

usage: ftp_server.py PORT_FILE USER PASSWORD HOME [--journal FILE] [--read-limit BYTES_PER_S]
                     [--no-mkdir DIR] [--ignore-case]

Binds a free port and writes it to PORT_FILE once it listens. --journal records every command
the clients send, one per line; --read-limit slows uploads down; --no-mkdir refuses MKD below
HOME/DIR; --ignore-case resolves names without regard to letter case, like a Windows host.
"""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class IgnoreCaseFS(AbstractedFS):
    def ftp2fs(self, ftppath):
        real = super().ftp2fs(ftppath)
        if os.path.exists(real):
            return real
        root = os.path.realpath(self.root)
        rel = os.path.relpath(real, root)
        if rel.startswith(".."):
            return real
        current = root
        for part in rel.split(os.sep):
            if part in ("", "."):
                continue
            candidate = os.path.join(current, part)
            if not os.path.exists(candidate) and os.path.isdir(current):
                for name in os.listdir(current):
                    if name.lower() == part.lower():
                        candidate = os.path.join(current, name)
                        break
            current = candidate
        return current


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("home")
    parser.add_argument("--journal")
    parser.add_argument("--read-limit", type=int, default=0)
    parser.add_argument("--no-mkdir")
    parser.add_argument("--ignore-case", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    if args.no_mkdir:
        authorizer.override_perm(args.user, os.path.join(args.home, args.no_mkdir), perm="elrw")

    journal = open(args.journal, "a", buffering=1) if args.journal else None

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if journal and cmd not in ("PASS",):
                journal.write(("%s %s" % (cmd, arg or "")).rstrip() + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    Handler.banner = "test server ready"
    if args.ignore_case:
        Handler.abstracted_fs = IgnoreCaseFS
    if args.read_limit:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.read_limit
        Handler.dtp_handler = dtp

    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, args.port_file)
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
