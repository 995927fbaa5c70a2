"""`publish packet add`: the dlfile attributes of a packet file."""

import hashlib
import os
import urllib.error
import urllib.request
from urllib.parse import urlsplit
from xml.sax.saxutils import quoteattr

from torvapub.errors import PublishError

CHUNK = 1 << 16


def digests(stream):
    md5, sha, size = hashlib.md5(), hashlib.sha256(), 0
    for block in iter(lambda: stream.read(CHUNK), b""):
        md5.update(block)
        sha.update(block)
        size += len(block)
    return md5.hexdigest(), sha.hexdigest(), size


def fetch(url, timeout):
    """(md5, sha256, size) of what `url` serves."""
    parts = urlsplit(url)
    if parts.scheme not in ("http", "https") or not parts.netloc:
        raise PublishError("%s: not an http or https address" % url)
    try:
        with urllib.request.urlopen(url, timeout=timeout) as response:
            return digests(response)
    except urllib.error.HTTPError as e:
        raise PublishError("%s: the server answers %d %s" % (url, e.code, e.reason))
    except urllib.error.URLError as e:
        raise PublishError("%s: cannot be fetched: %s" % (url, e.reason))
    except OSError as e:
        raise PublishError("%s: cannot be fetched: %s" % (url, e))


def add(args):
    try:
        with open(args.file, "rb") as f:
            md5, sha, size = digests(f)
    except FileNotFoundError:
        raise PublishError("%s: no such file" % args.file)
    except IsADirectoryError:
        raise PublishError("%s: is a folder, not a packet" % args.file)
    except OSError as e:
        raise PublishError("%s: cannot be read: %s" % (args.file, e.strerror))
    if args.url:
        served = fetch(args.url, args.timeout)
        if served != (md5, sha, size):
            raise PublishError("%s serves other bytes than %s: %d bytes, MD5 %s (the file: %d "
                               "bytes, MD5 %s)" % (args.url, args.file, served[2], served[0],
                                                   size, md5))
    name = os.path.basename(args.file)
    module = "dll" if name.lower().endswith(".dll") else "exe"
    print("<!-- %s: %d bytes, SHA-256 %s%s -->" % (
        name, size, sha, "; served as is by its url" if args.url else ""))
    attributes = []
    if args.url:
        attributes.append("url=%s" % quoteattr(args.url))
    attributes += ["md5=\"%s\"" % md5, "moduletype=\"%s\"" % module,
                   "path=%s" % quoteattr("%TEMP%\\" + name), "downloadtype=\"http\""]
    print("<dlfile %s/>" % " ".join(attributes))
    return 0


def register(sub):
    packet = sub.add_parser("packet", help="the dlfile entries of packets")
    psub = packet.add_subparsers(dest="packet_command", metavar="ACTION")
    psub.required = True
    p = psub.add_parser("add", help="the dlfile attributes of a packet file",
                        description="Prints a dlfile element for FILE: its MD5, module type "
                        "and a path in the temporary folder, with its size and SHA-256 as a "
                        "comment. With --url, downloads the URL first and refuses when it "
                        "serves other bytes.")
    p.add_argument("file", metavar="FILE")
    p.add_argument("--url", help="the address the packet is served from")
    p.add_argument("--timeout", type=float, default=60, help="seconds for the download")
    p.set_defaults(func=add)
