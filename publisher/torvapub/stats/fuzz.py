"""Feeds the report decoder mutated messages: random bytes, damaged and cut
messages, and messages whose plaintext was altered and sealed again (right
key, right checksum), which reach the block and field checks. Every input
must either decode or be refused with a DecodeError; anything else is a
fault, printed with the input, and the run fails."""

import random
import struct
import sys
import time

from torvapub import reportwire
from torvapub.stats.settings import report_settings


def seeds(key, mask, rng):
    out = []
    for i in range(32):
        out.append(reportwire.encode_message(
            key, mask, uuid="%032X" % rng.getrandbits(128) if i % 4 else "",
            did="%032X" % rng.getrandbits(128) if i % 3 else "",
            action=rng.choice((0, 1, 6, 11, 31, 100)), value=rng.choice((0, 250, -1, 2**31 - 1)),
            elapsed=rng.getrandbits(31), company=rng.getrandbits(31), tryno=rng.getrandbits(8),
            file_name=rng.choice(("", "TorvaPDF_Setup_240_12_1.0.0.1.exe", "x" * 300, "安装" * 40)),
            time=rng.getrandbits(32)))
    return out


def mutate_plain(plain, rng):
    plain = bytearray(plain)
    kind = rng.randrange(6)
    if kind == 0:  # flip bytes anywhere past the header
        for _ in range(rng.randint(1, 4)):
            plain[rng.randrange(reportwire.HEADER_SIZE, len(plain))] ^= 1 << rng.randrange(8)
    elif kind == 1:  # a block table entry
        i = reportwire.HEADER_SIZE + 4 * rng.randrange(4)
        struct.pack_into("<I", plain, i, rng.choice((0, 1, 29, 30, 31, 0xFFFF, 0xFFFFFFFF,
                                                     rng.getrandbits(32))))
    elif kind == 2:  # a string length or any word in the blocks
        i = rng.randrange(30, len(plain) - 2)
        struct.pack_into("<H", plain, i, rng.choice((0, 1, 16, 0xFFFF, rng.getrandbits(16))))
    elif kind == 3:  # the padding
        pad = rng.randint(0, 255)
        plain[-rng.randint(1, 16)] = pad
    elif kind == 4:  # the block count
        struct.pack_into("<H", plain, 12, rng.choice((0, 1, 3, 0xFFFF)))
    else:  # cut or grow by whole cipher blocks
        if rng.random() < 0.5 and len(plain) > 30:
            del plain[len(plain) - 16:]
        else:
            plain += bytes(rng.getrandbits(8) for _ in range(16))
        struct.pack_into("<H", plain, 0, len(plain))
    return bytes(plain)


def one_input(base, plains, key, rng):
    kind = rng.randrange(5)
    i = rng.randrange(len(base))
    if kind == 0:
        return bytes(rng.getrandbits(8) for _ in range(rng.randrange(0, 200)))
    if kind == 1:
        msg = bytearray(base[i])
        for _ in range(rng.randint(1, 3)):
            msg[rng.randrange(len(msg))] ^= 1 << rng.randrange(8)
        return bytes(msg)
    if kind == 2:
        return base[i][:rng.randrange(len(base[i]))]
    return reportwire.seal(mutate_plain(plains[i], rng), key)


def main(args):
    key, mask = report_settings(args.settings)
    rng = random.Random(args.seed)
    base = seeds(key, mask, rng)
    plains = [reportwire.unseal(m, key) for m in base]
    reasons = {}
    decoded = 0
    start = time.time()
    for n in range(args.inputs):
        data = one_input(base, plains, key, rng)
        try:
            reportwire.decode_message(data, key, mask)
            decoded += 1
        except reportwire.DecodeError as e:
            reasons[e.reason] = reasons.get(e.reason, 0) + 1
        except Exception as e:  # the fault this run looks for
            print("input %d (seed %d) made the decoder fail: %r\n%s" % (n, args.seed, e, data.hex()))
            return 1
    took = time.time() - start
    print("fuzz: %d inputs in %.1f s, %d decoded, refused: %s" % (
        args.inputs, took, decoded, ", ".join("%s %d" % kv for kv in sorted(reasons.items()))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
