#!/usr/bin/python3
"""A loopback SMTP server for the mail sender's tests (aiosmtpd).

STARTTLS with the given certificate (required before AUTH and mail), AUTH with
one user, and scripted misbehaviour (refused recipients, temporary refusals, dying or
staying silent after the message's final "."). Every accepted message is stored as one
JSON file in the spool folder: envelope, headers, decoded subject, body text,
attachments (base64) and the raw message (base64).
"""
import argparse
import asyncio
import base64
import email
import email.header
import email.policy
import json
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, args):
        self.args = args
        self.tempfails_left = args.tempfail_data

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.args.reject_rcpt:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.tempfails_left > 0:
            self.tempfails_left -= 1
            return "451 4.3.0 Temporary local problem, try again later"
        if self.args.die_in_data == "before":
            os._exit(3)
        self.store(envelope)
        if self.args.stall_after_data:
            # Took the message but stays silent after the final ".".
            await asyncio.sleep(self.args.stall_after_data)
        if self.args.die_in_data == "after":
            os._exit(3)  # accepted and stored, but the client never hears it
        return "250 2.0.0 Accepted"

    def store(self, envelope):
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = None
        body_type = None
        attachments = {}
        for part in msg.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name:
                attachments[name] = base64.b64encode(part.get_payload(decode=True)).decode()
            elif body is None:
                body = part.get_content()
                body_type = part.get_content_type()
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": [[k, str(v)] for k, v in msg.items()],
            "subject": str(msg["Subject"] or ""),
            "body": body,
            "body_type": body_type,
            "attachments": attachments,
            "raw": base64.b64encode(raw).decode(),
        }
        name = "%d-%d.json" % (time.time_ns(), os.getpid())
        tmp = os.path.join(self.args.spool, "." + name)
        with open(tmp, "w") as f:
            json.dump(record, f)
            f.flush()
            os.fsync(f.fileno())
        os.rename(tmp, os.path.join(self.args.spool, name))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--spool", required=True)
    p.add_argument("--port-file", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", default="mailer")
    p.add_argument("--password", default="secret")
    p.add_argument("--reject-rcpt", action="append", default=[])
    p.add_argument("--tempfail-data", type=int, default=0)
    p.add_argument("--die-in-data", choices=["before", "after"])
    p.add_argument("--stall-after-data", type=float, default=0)
    args = p.parse_args()
    args.reject_rcpt = [a.lower() for a in args.reject_rcpt]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        # handled=False: the server answers 535 itself.
        return AuthResult(success=ok, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    port = args.port or free_port()
    controller = Controller(Handler(args), hostname="127.0.0.1", port=port,
                            tls_context=context, require_starttls=True,
                            authenticator=authenticator, auth_required=True,
                            auth_require_tls=True)
    controller.start()
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(args.port_file + ".tmp", args.port_file)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    controller.stop()


if __name__ == "__main__":
    main()
