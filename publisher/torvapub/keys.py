"""`publish keys new DIR`: a fresh, complete set of vendor settings."""

import configparser
import os
import secrets
import string

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa

from torvapub import keyfiles
from torvapub.errors import PublishError

SETTINGS = "deploy.ini"
# Variant 0 is the address every installer fetches; variant 1 the second one.
KEY_FILES = [("config_private.pem", "config_public.pem"),
             ("config1_private.pem", "config1_public.pem")]

# Addresses and names a vendor edits before the first build; --settings takes
# them from a settings file instead.
EXAMPLE_SECTIONS = [
    ("texts", [
        ("config_url_0", "https://config.example.com/config/{cid}?t={time}"),
        ("config_url_1", "https://config.example.com/config/{cid}/{tid}?t={time}"),
        ("report_url", "https://report.example.com/report"),
        ("agreement_url", "https://www.example.com/agreement.html"),
        ("privacy_url", "https://www.example.com/privacy.html"),
        ("uninstall_key", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TorvaPDF"),
        ("uninstall_history_key", "Software\\TorvaPDF\\UninstallRecord"),
        ("proxy_key", "Software\\TorvaPDF\\Proxy"),
        ("environment_library", "userenv.dll"),
        ("shell_process", "explorer.exe"),
        ("browser_program", "iexplore.exe"),
        ("browser_path", "Internet Explorer\\iexplore.exe"),
    ]),
    ("endpoints", [
        ("city_1", "city1.example.com:8080"),
        ("city_2", "city2.example.com:8080"),
        ("probe_host", "www.example.com"),
    ]),
]
# Sections a settings file given with --settings hands on unchanged.
COPIED_SECTIONS = ("texts", "endpoints", "dpi", "signing")
SIGNING_FILES = ("certificate", "key", "pkcs11_module", "pkcs11_engine", "password_file", "ca")


def random_text(alphabet, length):
    return "".join(secrets.choice(alphabet) for _ in range(length))


def sections_from(path):
    """[(section, [(key, value)])] of the sections the new settings take over."""
    cfg = configparser.RawConfigParser(inline_comment_prefixes=None)
    cfg.optionxform = str
    try:
        with open(path, encoding="utf-8") as f:
            cfg.read_file(f)
    except FileNotFoundError:
        raise PublishError("%s: no such settings file" % path)
    except (OSError, UnicodeDecodeError) as e:
        raise PublishError("%s: cannot be read: %s" % (path, e))
    except configparser.Error as e:
        raise PublishError("%s: not a settings file: %s" % (path, " ".join(str(e).split())))
    for needed in ("texts", "endpoints"):
        if not cfg.has_section(needed):
            raise PublishError("%s: has no [%s] section to take over" % (path, needed))
    sections = [(s, cfg.items(s)) for s in COPIED_SECTIONS if cfg.has_section(s)]
    # The signing files stay where they are: named from the new folder by full path.
    here = os.path.dirname(os.path.abspath(path))
    def place(name, key, value):
        if name != "signing" or key not in SIGNING_FILES or value.startswith("pkcs11:"):
            return value
        return os.path.join(here, value)
    return [(name, [(k, place(name, k, v)) for k, v in items]) for name, items in sections]


def settings_text(settings_file, sections, key_ids, bits):
    table = [secrets.randbelow(127) + 1 for _ in range(7)]
    lines = [
        "; Deployment settings made by `publish keys new`: build with",
        ";   cmake -DTORVA_DEPLOY_SETTINGS=%s" % settings_file,
        "; The private keys beside this file sign the configurations; keep them to",
        "; the signing machine. They never enter the program.",
        "",
        "[scramble]",
        "; Seven small values; code unit i of a stored text is XOR-ed with entry i mod 7.",
        "table = " + ", ".join("0x%02X" % v for v in table),
        "",
        "[keys]",
    ]
    for variant, (private, public) in enumerate(KEY_FILES):
        lines += ["; RSA-%d, key id %s" % (bits, key_ids[variant]),
                  "config_key_%d = file:%s" % (variant, public),
                  "config_private_key_%d = %s" % (variant, private)]
    lines += [
        "; 16 printable ASCII characters shared with the report service.",
        "report_key = " + random_text(string.ascii_letters + string.digits, 16),
        "string_mask = 0x%02X" % (secrets.randbelow(255) + 1),
        "; 16 ASCII letters shared with the city service.",
        "city_key = " + random_text(string.ascii_letters, 16),
    ]
    for name, items in sections:
        lines += ["", "[%s]" % name] + ["%s = %s" % (k, v) for k, v in items]
    return "\n".join(lines) + "\n"


def new(args):
    folder = args.dir
    bits = args.bits
    if not keyfiles.MIN_BITS <= bits <= keyfiles.MAX_BITS or bits % 32:
        raise PublishError("--bits %d: the installer takes %d to %d bits, a multiple of 32"
                           % (bits, keyfiles.MIN_BITS, keyfiles.MAX_BITS))
    sections = sections_from(args.settings) if args.settings else EXAMPLE_SECTIONS
    names = [SETTINGS] + [n for pair in KEY_FILES for n in pair]
    if os.path.exists(folder) and not os.path.isdir(folder):
        raise PublishError("%s: exists and is not a folder" % folder)
    for name in names:
        if os.path.lexists(os.path.join(folder, name)):
            raise PublishError("%s: exists already; it is never overwritten"
                               % os.path.join(folder, name))
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError as e:
        raise PublishError("%s: cannot be created: %s" % (folder, e.strerror))

    keys = [rsa.generate_private_key(public_exponent=65537, key_size=bits) for _ in KEY_FILES]
    ids = [keyfiles.key_id(k.public_key()) for k in keys]
    for key, (private, public) in zip(keys, KEY_FILES):
        keyfiles.write_new(os.path.join(folder, private), key.private_bytes(
            serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
            serialization.NoEncryption()), 0o600)
        keyfiles.write_new(os.path.join(folder, public), key.public_key().public_bytes(
            serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo), 0o644)
    settings_file = os.path.abspath(os.path.join(folder, SETTINGS))
    keyfiles.write_new(settings_file,
                       settings_text(settings_file, sections, ids, bits).encode("utf-8"), 0o600)
    print("%s: deployment settings" % os.path.join(folder, SETTINGS))
    for variant, (private, public) in enumerate(KEY_FILES):
        print("configuration key %d: RSA-%d, key id %s (%s, private half %s)"
              % (variant, bits, ids[variant], public, private))
    if not args.settings:
        print("edit the addresses of [texts] and [endpoints] before the first build")
    return 0


def register(sub):
    keys = sub.add_parser("keys", help="make the vendor's keys and deployment settings")
    keys_sub = keys.add_subparsers(dest="keys_command", metavar="ACTION")
    keys_sub.required = True
    p = keys_sub.add_parser(
        "new", help="a fresh set of deployment settings and configuration key pairs",
        description="Writes DIR/deploy.ini (every key filled: scramble table, report key, "
        "string mask, city key, the configuration public keys by file) and two RSA key pairs "
        "for the configuration addresses: config_private.pem / config_public.pem (the address "
        "every installer fetches) and config1_private.pem / config1_public.pem. Private keys "
        "get mode 0600 and are never printed. Existing files are never overwritten.")
    p.add_argument("dir", metavar="DIR")
    p.add_argument("--bits", type=int, default=3072, help="RSA key size (default 3072)")
    p.add_argument("--settings", metavar="FILE",
                   help="take [texts], [endpoints], [dpi] and [signing] from this settings file "
                   "(default: example addresses to edit)")
    p.set_defaults(func=new)
