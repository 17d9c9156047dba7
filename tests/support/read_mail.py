#!/usr/bin/python3
"""Reads one mail stored by smtp_sink.py and prints it as JSON: the envelope,
every header decoded (email.policy.default), and per leaf part its type,
charset, text (text parts), file name, SHA-256 of the decoded payload and
the lengths of its raw transfer-encoded lines."""
import email
import email.policy
import hashlib
import json
import os
import sys


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    envelope = {}
    sidecar = os.path.splitext(path)[0] + ".json"
    if os.path.exists(sidecar):
        with open(sidecar, encoding="utf-8") as f:
            envelope = json.load(f)
    headers = {}
    for name, value in message.items():
        headers.setdefault(name, []).append(str(value))
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        raw_payload = part.get_payload(decode=False)
        entry = {
            "type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "sha256": hashlib.sha256(payload).hexdigest(),
            "size": len(payload),
            "lines": [len(line) for line in raw_payload.splitlines() if line],
        }
        if part.get_content_maintype() == "text":
            entry["text"] = part.get_content()
        parts.append(entry)
    json.dump({"envelope": envelope, "headers": headers, "parts": parts,
               "defects": [str(d) for d in message.defects]},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
