"""The configuration body the configuration service serves: the document cut
into blocks, each padded (0x00 0x01, at least eight 0xFF, 0x00, data) and put
through the RSA private-key operation, all of it Base64-encoded. The installer
runs each block through the public-key operation and unpads it.

The one implementation of this format on the publisher's side: the toolkit,
the local configuration service and the tests all use it."""

import base64
import binascii
import xml.parsers.expat

from torvapub.errors import PublishError

MIN_PADDING = 8


def block_size(key):
    return (key.key_size + 7) // 8


def sign(document, private_key):
    """The Base64 body (bytes, no line breaks) of `document` (bytes)."""
    if not document:
        raise PublishError("the document is empty: the installer would read nothing")
    numbers = private_key.private_numbers()
    n = numbers.public_numbers.n
    size = block_size(private_key)
    chunk = size - 3 - MIN_PADDING
    out = bytearray()
    for offset in range(0, len(document), chunk):
        piece = document[offset:offset + chunk]
        padded = b"\x00\x01" + b"\xff" * (size - 3 - len(piece)) + b"\x00" + piece
        m = int.from_bytes(padded, "big")
        # The private operation by the Chinese remainder theorem.
        m1 = pow(m, numbers.dmp1, numbers.p)
        m2 = pow(m, numbers.dmq1, numbers.q)
        h = (numbers.iqmp * (m1 - m2)) % numbers.p
        s = m2 + h * numbers.q
        if pow(s, numbers.public_numbers.e, n) != m:  # a computing fault is never shipped
            raise PublishError("the signature of block %d does not verify; nothing written"
                               % (offset // chunk + 1))
        out += s.to_bytes(size, "big")
    return base64.b64encode(bytes(out))


class BodyError(PublishError):
    pass


def unpad(block):
    """The data of one padded block, or None."""
    if len(block) < 3 + MIN_PADDING or block[0] != 0 or block[1] != 1:
        return None
    i = 2
    while i < len(block) and block[i] == 0xFF:
        i += 1
    if i - 2 < MIN_PADDING or i >= len(block) or block[i] != 0:
        return None
    return block[i + 1:]


def open_body(body, public_key):
    """The document of `body` (bytes); BodyError unless every block verifies
    with `public_key` and the document is complete."""
    text = body
    if len(text) < 4 or len(text) % 4:
        raise BodyError("the body is not Base64 of whole groups (%d characters): cut, or not a "
                        "configuration body" % len(text))
    try:
        raw = base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        bad = next((i for i, c in enumerate(text) if chr(c) not in
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), None)
        where = " (character %d)" % (bad + 1) if bad is not None else ""
        raise BodyError("the body is not Base64%s, which the installer refuses" % where)
    size = block_size(public_key)
    if not raw or len(raw) % size:
        raise BodyError("the body's %d bytes are not whole %d-byte blocks of this %d-bit key: cut, "
                        "or signed with a key of another size" % (len(raw), size, public_key.key_size))
    numbers = public_key.public_numbers()
    out = bytearray()
    count = len(raw) // size
    for b in range(count):
        c = int.from_bytes(raw[b * size:(b + 1) * size], "big")
        data = None
        if c < numbers.n:
            data = unpad(pow(c, numbers.e, numbers.n).to_bytes(size, "big"))
        if data is None:
            raise BodyError("block %d of %d does not verify with this key: the body was changed, "
                            "or signed with another key" % (b + 1, count))
        out += data
    document = bytes(out)
    complete, why = well_formed(document)
    if not complete:
        raise BodyError("every block verifies, but the document is incomplete (%s): the body's "
                        "end was cut at a block boundary" % why)
    return document


def well_formed(document):
    parser = xml.parsers.expat.ParserCreate("UTF-8")
    try:
        parser.Parse(document, True)
    except xml.parsers.expat.ExpatError as e:
        return False, "line %d: %s" % (e.lineno, xml.parsers.expat.ErrorString(e.code))
    return True, ""
