"""The report message on the wire, both ways: the request the installer posts
(clear header, block table, blocks, AES-128-CBC under the report key, CRC-32
over the message and the key) and the answer the installer judges (7-byte
header and INI text). The statistics service and the test fixture decode with
this module, so they read exactly the same bytes; `encode_message` makes the
installer's messages for tests, fuzzing and the benchmark.

`decode_message` raises `DecodeError` whose `reason` names the class of fault,
so that a service can count refusals per reason."""

import struct
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

PUBLIC_BLOCK = 4
INSTALL_TOOL_BLOCK = 0x2072
HEADER_SIZE = 14
FORMAT_VERSION = 3
MAX_MESSAGE = 0xFFFF  # the length field is a word

# Why a message was refused; one counter each at the service.
REASONS = (
    "oversized",  # more bytes than a message can hold
    "length",     # too short, or the length field differs from the bytes received
    "checksum",   # the checksum field alone is wrong: the contents read under our key
    "key",        # neither checksum nor contents fit our key: another key, or altered bytes
    "version",    # a format version other than ours
    "padding",    # the decrypted padding is malformed
    "blocks",     # block table or block types out of place
    "fields",     # a block's fields run past its end or leave bytes over
    "text",       # a string field that is not UTF-8
)

ACCEPT_BODY = b"[common]\r\nresult=1\r\n"
REFUSE_BODY = b"[common]\r\nresult=0\r\n"


class DecodeError(Exception):
    def __init__(self, reason, message):
        super().__init__(message)
        self.reason = reason


_MASKS = {}


def _mask_table(mask):
    table = _MASKS.get(mask)
    if table is None:
        table = _MASKS[mask] = bytes(b ^ mask for b in range(256))
    return table


class Reader:
    """Little-endian field reader over one block's bytes."""

    def __init__(self, data, mask):
        self.data = data
        self.pos = 0
        self.table = _mask_table(mask)

    def fixed(self, layout):
        """Several fixed-width fields at once (a struct.Struct)."""
        if self.pos + layout.size > len(self.data):
            raise DecodeError("fields", "field runs past the block end at %d" % self.pos)
        out = layout.unpack_from(self.data, self.pos)
        self.pos += layout.size
        return out

    def string(self):
        (length,) = self.fixed(_WORD)
        if self.pos + length > len(self.data):
            raise DecodeError("fields", "string runs past the block end at %d" % self.pos)
        raw = self.data[self.pos:self.pos + length].translate(self.table)
        self.pos += length
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise DecodeError("text", "string field is not UTF-8: %s" % e)

    def done(self):
        if self.pos != len(self.data):
            raise DecodeError("fields", "%d bytes left over in block" % (len(self.data) - self.pos))


_WORD = struct.Struct("<H")
# guid (word 16, 16 bytes), four version dwords, byte, word, dword, time, dword
_PUBLIC = struct.Struct("<H16s4IBHIII")
# field A, configuration version, action, value, OS kind
_TOOL_HEAD = struct.Struct("<iiiiq")
# elapsed, company, try number, constant, administrator
_TOOL_MID = struct.Struct("<iiiqi")
_TOOL_TAIL = struct.Struct("<i")


def decode_public(r):
    glen, guid, v1, v2, v3, v4, kind, word, res1, time, res2 = r.fixed(_PUBLIC)
    if glen != 16:
        raise DecodeError("fields", "guid field of length %d" % glen)
    return {
        "uuid": guid.hex().upper(),
        "version": [v1, v2, v3, v4],
        "product_kind": kind,
        "reserved_word": word,
        "reserved_1": res1,
        "time": time,
        "reserved_2": res2,
        "trailer": r.string(),
    }


def decode_install_tool(r):
    field_a, config_version, action, value, os_kind = r.fixed(_TOOL_HEAD)
    did = r.string()
    elapsed, company, tryno, constant, admin = r.fixed(_TOOL_MID)
    file_name = r.string()
    (option,) = r.fixed(_TOOL_TAIL)
    return {
        "field_a": field_a,
        "config_version": config_version,
        "action": action,
        "value": value,
        "os_kind": os_kind,
        "did": did,
        "elapsed": elapsed,
        "company": company,
        "tryno": tryno,
        "constant": constant,
        "admin": admin,
        "file_name": file_name,
        "option": option,
    }


def checksum(msg, key):
    return zlib.crc32(key, zlib.crc32(memoryview(msg)[6:])) & 0xFFFFFFFF


class _Cipher:
    """AES-128 block decryption under one key, kept for every message: CBC is
    undone by XOR-ing each decrypted block with the cipher block before it
    (the key itself before the first), which spares a cipher set-up per message."""

    def __init__(self, key):
        self.key = key
        self.ecb = Cipher(algorithms.AES(key), modes.ECB()).decryptor()

    def decrypt(self, msg):
        cipher = bytes(msg[HEADER_SIZE:])
        chain = self.key + cipher[:-16]
        plain = int.from_bytes(self.ecb.update(cipher), "little") ^ int.from_bytes(chain, "little")
        return bytes(msg[:HEADER_SIZE]) + plain.to_bytes(len(cipher), "little")


_ciphers = {}


def _decrypt(msg, key):
    cipher = _ciphers.get(key)
    if cipher is None:
        cipher = _ciphers[key] = _Cipher(key)
    return cipher.decrypt(msg)


def _blocks(plain, count):
    """The blocks of a decrypted message, in table order."""
    pad = plain[-1]
    if not 1 <= pad <= 16 or plain[-pad:] != bytes([pad]) * pad:
        raise DecodeError("padding", "bad padding")
    body_end = len(plain) - pad
    table_end = HEADER_SIZE + 8 * count
    if count == 0 or table_end > body_end:
        raise DecodeError("blocks", "block table of %d entries does not fit" % count)
    blocks = []
    expected_offset = table_end
    for i in range(count):
        offset, length = struct.unpack_from("<II", plain, HEADER_SIZE + 8 * i)
        if offset != expected_offset or offset + length > body_end or length < 2:
            raise DecodeError("blocks", "block %d at %d+%d is out of place" % (i, offset, length))
        expected_offset = offset + length
        blocks.append((offset, plain[offset:offset + length]))
    if expected_offset != body_end:
        raise DecodeError("blocks", "%d bytes between the blocks and the padding"
                          % (body_end - expected_offset))
    return blocks, pad


def decode_message(msg, key, mask):
    """Returns the decoded report as a dict or raises DecodeError."""
    if len(msg) > MAX_MESSAGE:
        raise DecodeError("oversized", "message of %d bytes" % len(msg))
    if len(msg) < HEADER_SIZE + 16:
        raise DecodeError("length", "message of %d bytes is too short" % len(msg))
    total, check, version, key_tag, report_class, count = struct.unpack_from("<HIBIBH", msg, 0)
    if total != len(msg):
        raise DecodeError("length", "length field %d, received %d" % (total, len(msg)))
    if (len(msg) - HEADER_SIZE) % 16:
        raise DecodeError("length", "encrypted region is not a multiple of 16")
    expected = checksum(msg, key)
    if check != expected:
        # The checksum covers the key: a foreign key shows here. Contents that
        # still read under our key mean only the checksum field was damaged.
        try:
            _blocks(_decrypt(msg, key), count)
            reason = "checksum"
        except DecodeError:
            reason = "key"
        raise DecodeError(reason, "checksum %08x, expected %08x" % (check, expected))
    if version != FORMAT_VERSION:
        raise DecodeError("version", "format version %d" % version)
    plain = _decrypt(msg, key)
    blocks, pad = _blocks(plain, count)

    record = {"key_tag": key_tag, "report_class": report_class, "block_count": count,
              "length": len(msg), "padding": pad, "block_types": [], "block_offsets": []}
    for offset, block in blocks:
        block_type = struct.unpack_from("<H", block, 0)[0]
        record["block_types"].append(block_type)
        record["block_offsets"].append(offset)
        r = Reader(block[2:], mask)
        if block_type == PUBLIC_BLOCK:
            record["public"] = decode_public(r)
        elif block_type == INSTALL_TOOL_BLOCK:
            record["install"] = decode_install_tool(r)
        else:
            raise DecodeError("blocks", "unknown block type %d" % block_type)
        r.done()
    return record


def response_message(body):
    """7-byte header (length, version 3, CRC-32 of the body) and the body."""
    crc = zlib.crc32(body) & 0xFFFFFFFF
    return struct.pack("<HBI", 7 + len(body), FORMAT_VERSION, crc) + body


class Writer:
    """Field writer of one block, the installer's way."""

    def __init__(self, block_type, mask):
        self.out = bytearray(struct.pack("<H", block_type))
        self.mask = mask

    def byte(self, v):
        self.out += struct.pack("<B", v)

    def word(self, v):
        self.out += struct.pack("<H", v)

    def dword(self, v):
        self.out += struct.pack("<I", v & 0xFFFFFFFF)

    def qword(self, v):
        self.out += struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)

    def string(self, text):
        raw = text.encode("utf-8")
        self.word(len(raw))
        self.out += raw.translate(_mask_table(self.mask))

    def guid(self, text):
        try:
            raw = bytes.fromhex(text) if len(text) == 32 and text == text.upper() else b""
        except ValueError:
            raw = b""
        self.word(16)
        self.out += raw if len(raw) == 16 else bytes(16)


def encode_message(key, mask, uuid="", version=(1, 0, 0, 1), time=0, config_version=2,
                   action=0, value=0, os_kind=0, did="", elapsed=0, company=240, tryno=12,
                   admin=1, file_name="", option=0):
    """One install-tool report as the installer builds it."""
    pub = Writer(PUBLIC_BLOCK, mask)
    pub.guid(uuid)
    for part in version:
        pub.dword(part)
    pub.byte(7)
    pub.word(0)
    pub.dword(0)
    pub.dword(time)
    pub.dword(0)
    pub.string("0")
    tool = Writer(INSTALL_TOOL_BLOCK, mask)
    for v in (2, config_version, action, value):
        tool.dword(v)
    tool.qword(os_kind)
    tool.string(did)
    for v in (elapsed, company, tryno):
        tool.dword(v)
    tool.qword(9)
    tool.dword(admin)
    tool.string(file_name)
    tool.dword(option)

    blocks = [bytes(pub.out), bytes(tool.out)]
    msg = bytearray(HEADER_SIZE + 8 * len(blocks))
    for i, block in enumerate(blocks):
        struct.pack_into("<II", msg, HEADER_SIZE + 8 * i, len(msg), len(block))
        msg += block
    pad = 16 - (len(msg) - HEADER_SIZE) % 16
    msg += bytes([pad]) * pad
    struct.pack_into("<HxxxxBIBH", msg, 0, len(msg), FORMAT_VERSION, 0, 1, len(blocks))
    return seal(msg, key)


def seal(plain, key):
    """A message from its plaintext form (header, table, blocks, padding):
    bytes 14.. encrypted, the checksum written. The length field is left as
    it stands, so that tests can seal wrong ones."""
    msg = bytearray(plain)
    encryptor = Cipher(algorithms.AES(key), modes.CBC(key)).encryptor()
    msg[HEADER_SIZE:] = encryptor.update(bytes(msg[HEADER_SIZE:])) + encryptor.finalize()
    struct.pack_into("<I", msg, 2, checksum(msg, key))
    return bytes(msg)


def unseal(msg, key):
    """The plaintext form of a message (no checks)."""
    return _decrypt(msg, key)
