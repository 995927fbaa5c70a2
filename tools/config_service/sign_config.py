#!/usr/bin/env python3
"""Turns a configuration XML file into the body the configuration server
sends: RSA private-key blocks with type-1 padding (at most 117 data bytes per
block of a 1024-bit key), Base64-encoded."""

import argparse
import base64
import json
import sys

from cryptography.hazmat.primitives import serialization

MIN_PADDING = 8


def load_private_key(path):
    with open(path, "rb") as f:
        return serialization.load_pem_private_key(f.read(), password=None)


def private_op_blocks(data, key):
    """Signs `data` block by block; returns the raw cipher bytes."""
    numbers = key.private_numbers()
    n, d = numbers.public_numbers.n, numbers.d
    size = (n.bit_length() + 7) // 8
    chunk = size - 3 - MIN_PADDING
    out = bytearray()
    for offset in range(0, len(data), chunk):
        piece = data[offset:offset + chunk]
        padded = b"\x00\x01" + b"\xff" * (size - 3 - len(piece)) + b"\x00" + piece
        out += pow(int.from_bytes(padded, "big"), d, n).to_bytes(size, "big")
    return bytes(out)


def sign(data, key):
    """The Base64 body for `data` (bytes) under private `key`."""
    return base64.b64encode(private_op_blocks(data, key))


def key_path_from_deploy(deploy_json, variant):
    with open(deploy_json, encoding="utf-8") as f:
        info = json.load(f)
    path = info["config_private_keys"][variant]
    if not path:
        sys.exit("deployment settings carry no private key for variant %d" % variant)
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("xml", help="configuration XML file")
    ap.add_argument("-o", "--output", help="body file (default: standard output)")
    src = ap.add_mutually_exclusive_group(required=True)
    src.add_argument("--key", help="PEM private key")
    src.add_argument("--deploy", help="build/<preset>/generated/deploy.json")
    ap.add_argument("--variant", type=int, default=0, choices=[0, 1])
    a = ap.parse_args()

    key = load_private_key(a.key or key_path_from_deploy(a.deploy, a.variant))
    with open(a.xml, "rb") as f:
        body = sign(f.read(), key)
    if a.output:
        with open(a.output, "wb") as f:
            f.write(body)
    else:
        sys.stdout.buffer.write(body)


if __name__ == "__main__":
    main()
