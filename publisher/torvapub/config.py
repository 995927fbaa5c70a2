"""`publish config check|sign|open`: configurations before they go live."""

import json
import os
import sys

from torvapub import body, configcheck, keyfiles
from torvapub.errors import PublishError


def report_faults(path, report):
    for line, message in report.faults:
        print("%s:%d: %s" % (path, line, message), file=sys.stderr)


def check(args):
    report, _ = configcheck.check_file(args.source)
    if report.faults:
        report_faults(args.source, report)
        print("%s: %d fault%s" % (args.source, len(report.faults),
                                  "" if len(report.faults) == 1 else "s"), file=sys.stderr)
        return 1
    for line in report.summary:
        print("%s: %s" % (args.source, line))
    return 0


def write_output(path, data):
    """Writes `data` through a temporary file, so a failed run leaves no half body."""
    if path == "-":
        sys.stdout.buffer.write(data)
        return
    folder = os.path.dirname(os.path.abspath(path))
    temp = os.path.join(folder, ".%s.%d.tmp" % (os.path.basename(path), os.getpid()))
    try:
        with open(temp, "wb") as f:
            f.write(data)
        os.replace(temp, path)
    except OSError as e:
        try:
            os.unlink(temp)
        except OSError:
            pass
        raise PublishError("%s: cannot be written: %s" % (path, e.strerror))


def deploy_key(path, variant):
    """The signing key a build's generated/deploy.json names for `variant`."""
    raw = keyfiles.read_file(path, "deploy.json")
    try:
        keys = json.loads(raw.decode("utf-8"))["config_private_keys"]
        key = keys[variant]
    except (ValueError, KeyError, IndexError, TypeError):
        raise PublishError("%s: not a build's deploy.json with configuration keys" % path)
    if not key:
        raise PublishError("%s: the build's settings name no private key for variant %d"
                           % (path, variant))
    return key


def sign(args):
    report, data = configcheck.check_file(args.source)
    if report.faults:
        report_faults(args.source, report)
        raise PublishError("%s: not signed: the configuration fails its check" % args.source)
    key = keyfiles.load_private(args.key or deploy_key(args.deploy, args.variant),
                                args.password_file)
    signed = body.sign(data, key)
    write_output(args.output, signed)
    print("%s: signed with key %s (RSA-%d), %d blocks, %d bytes" % (
        args.output, keyfiles.key_id(key.public_key()), key.key_size,
        len(signed) * 3 // 4 // body.block_size(key), len(signed)), file=sys.stderr)
    return 0


def open_(args):
    key = keyfiles.load_public(args.key)
    raw = keyfiles.read_file(args.body, "body file")
    try:
        document = body.open_body(raw, key)
    except body.BodyError as e:
        raise PublishError("%s: refused: %s" % (args.body, e))
    sys.stdout.buffer.write(document)
    if not document.endswith(b"\n"):
        sys.stdout.buffer.write(b"\n")
    print("%s: verified with key %s (RSA-%d)" % (args.body, keyfiles.key_id(key), key.key_size),
          file=sys.stderr)
    return 0


def register(sub):
    config = sub.add_parser("config", help="check, sign and open install configurations")
    csub = config.add_subparsers(dest="config_command", metavar="ACTION")
    csub.required = True

    p = csub.add_parser("check", help="validate a configuration as the installer reads it",
                        description="Checks the document grammar, every condition expression "
                        "and the check ids it names, the check kinds and their attributes, the "
                        "packet fields and the nodes' validity rules. Faults as FILE:LINE: "
                        "message and exit status 1; a clean configuration prints one line per "
                        "try node.")
    p.add_argument("source", metavar="SOURCE")
    p.set_defaults(func=check)

    p = csub.add_parser("sign", help="the body the configuration service serves",
                        description="Checks SOURCE and writes the Base64 of its signed blocks "
                        "to BODY. A configuration that fails its check is not signed.")
    p.add_argument("source", metavar="SOURCE")
    which = p.add_mutually_exclusive_group(required=True)
    which.add_argument("--key", metavar="PRIVATE", help="RSA private key (PEM or DER)")
    which.add_argument("--deploy", metavar="DEPLOY_JSON",
                       help="the key a build was made with: its generated/deploy.json")
    p.add_argument("--variant", type=int, choices=(0, 1), default=0,
                   help="with --deploy: the configuration address's key (default 0)")
    p.add_argument("--password-file", metavar="FILE", help="password of an encrypted key")
    p.add_argument("-o", "--output", required=True, metavar="BODY", help="body file, - for stdout")
    p.set_defaults(func=sign)

    p = csub.add_parser("open", help="verify a body and print its document",
                        description="Verifies every block of BODY with the public key and "
                        "prints the document. A changed, cut or foreign body exits with status 1 "
                        "and prints nothing of the document.")
    p.add_argument("body", metavar="BODY")
    p.add_argument("--key", required=True, metavar="PUBLIC",
                   help="RSA public key (PEM or DER, or a certificate)")
    p.set_defaults(func=open_)
