#!/usr/bin/python3
"""A local SMTP sink for the mail tests (aiosmtpd on the loopback).

Prints "port N" once it listens, then stores every mail it takes as
DIR/NNNN.eml (the content as received, transparency dots removed) beside
DIR/NNNN.json (its envelope: sender, recipients, connection number).

  --refuse ADDRESS     answers RCPT TO for ADDRESS with 550 (repeatable)
  --fail-data N        answers the DATA of the N-th connection with 554
                       once the message has arrived (repeatable)
Runs until it is terminated.
"""
import argparse
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, directory, refused, failing):
        self.directory = directory
        self.refused = set(refused)
        self.failing = set(failing)
        self.stored = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if server.connection_number in self.failing:
            return "554 5.6.0 Message refused"
        self.stored += 1
        base = os.path.join(self.directory, "%04d" % self.stored)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump({"mail_from": envelope.mail_from,
                       "rcpt_tos": envelope.rcpt_tos,
                       "connection": server.connection_number}, f, ensure_ascii=False)
        return "250 OK"


class CountingSMTP(SMTP):
    connections = 0

    def connection_made(self, transport):
        CountingSMTP.connections += 1
        self.connection_number = CountingSMTP.connections
        super().connection_made(transport)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--fail-data", type=int, action="append", default=[])
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    handler = Sink(args.directory, args.refuse, args.fail_data)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: CountingSMTP(handler, data_size_limit=None, hostname="sink.localhost"),
        "127.0.0.1", args.port)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
