"""`publish sign` and `publish verify`: Authenticode signatures of the
installer through osslsigncode, with the key in a file or on a PKCS#11 token."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from torvapub import keyfiles
from torvapub.errors import PublishError

TOOL = "osslsigncode"


def tool():
    path = shutil.which(TOOL)
    if not path:
        raise PublishError("%s is not installed (Debian package osslsigncode)" % TOOL)
    return path


def run(argv, what):
    try:
        result = subprocess.run(argv, capture_output=True, text=True, timeout=600)
    except subprocess.TimeoutExpired:
        raise PublishError("%s: %s took more than 10 minutes" % (what, TOOL))
    return result


def last_lines(result, count=3):
    lines = [l for l in (result.stderr + result.stdout).splitlines() if l.strip()]
    return "; ".join(lines[-count:]) or "exit status %d" % result.returncode


def load_certificate(path):
    from cryptography import x509
    data = keyfiles.read_file(path, "certificate file")
    try:
        if data.lstrip().startswith(b"-----"):
            # The certificate and its chain, one PEM block each.
            blocks = re.findall(b"-----BEGIN CERTIFICATE-----.+?-----END CERTIFICATE-----",
                                data, re.S)
            if not blocks:
                raise ValueError("no certificate block")
            return [x509.load_pem_x509_certificate(b) for b in blocks]
        return [x509.load_der_x509_certificate(data)]
    except ValueError:
        raise PublishError("%s: not a PEM or DER certificate" % path)


def check_key_file(key_path, password_file, certificate):
    """The key must open and be the certificate's: osslsigncode alone says neither well."""
    from cryptography.hazmat.primitives import serialization
    data = keyfiles.read_file(key_path, "private key file")
    password = keyfiles.password_from(password_file)
    try:
        if data.lstrip().startswith(b"-----"):
            key = serialization.load_pem_private_key(data, password=password)
        else:
            key = serialization.load_der_private_key(data, password=password)
    except TypeError:
        if password is None:
            raise PublishError("%s: the key is encrypted; give its password with --password-file"
                               % key_path)
        raise PublishError("%s: the key is not encrypted; give no password" % key_path)
    except ValueError:
        if password is not None:
            raise PublishError("%s: wrong password, or not a private key" % key_path)
        if b"PUBLIC KEY" in data or b"CERTIFICATE" in data:
            raise PublishError("%s: holds a public key or certificate, not a private key"
                               % key_path)
        raise PublishError("%s: not a PEM or DER private key" % key_path)
    spki = serialization.PublicFormat.SubjectPublicKeyInfo
    der = serialization.Encoding.DER
    if key.public_key().public_bytes(der, spki) != certificate.public_key().public_bytes(der, spki):
        raise PublishError("%s: the key does not belong to the certificate (%s)"
                           % (key_path, certificate.subject.rfc4514_string()))


def sign(args):
    exe = args.exe
    if not os.path.isfile(exe):
        raise PublishError("%s: no such file" % exe)
    certificates = load_certificate(args.cert)
    argv = [tool(), "sign", "-h", "sha256", "-certs", args.cert]
    token = args.key.startswith("pkcs11:")
    if token:
        # The key stays on the token; osslsigncode asks it through the module.
        if not args.pkcs11_module:
            raise PublishError("--key %s is a PKCS#11 URI: name the token's module with "
                               "--pkcs11-module" % args.key)
        if not os.path.isfile(args.pkcs11_module):
            raise PublishError("%s: no such PKCS#11 module" % args.pkcs11_module)
        if args.pkcs11_engine:
            argv += ["-pkcs11engine", args.pkcs11_engine]
        argv += ["-pkcs11module", args.pkcs11_module, "-key", args.key]
    else:
        check_key_file(args.key, args.password_file, certificates[0])
        argv += ["-key", args.key]
    if args.password_file:
        argv += ["-readpass", args.password_file]
    if args.description:
        argv += ["-n", args.description]
    if args.info_url:
        argv += ["-i", args.info_url]
    if args.timestamp:
        argv += ["-ts", args.timestamp]
    output = args.output or exe
    folder = os.path.dirname(os.path.abspath(output))
    fd, temp = tempfile.mkstemp(prefix=".signing-", suffix=".exe", dir=folder)
    os.close(fd)
    os.unlink(temp)  # osslsigncode creates its output itself
    try:
        result = run(argv + ["-in", exe, "-out", temp], exe)
        if result.returncode != 0 or not os.path.isfile(temp):
            raise PublishError("%s: not signed: %s" % (exe, last_lines(result)))
        os.replace(temp, output)
    finally:
        if os.path.exists(temp):
            os.unlink(temp)
    print("%s: signed by %s%s" % (output, certificates[0].subject.rfc4514_string(),
                                  ", timestamped by %s" % args.timestamp if args.timestamp else ""))
    return 0


def verify(args):
    if not os.path.isfile(args.exe):
        raise PublishError("%s: no such file" % args.exe)
    argv = [tool(), "verify", "-in", args.exe]
    if args.ca:
        if not os.path.isfile(args.ca):
            raise PublishError("%s: no such CA file" % args.ca)
        argv += ["-CAfile", args.ca]
    result = run(argv, args.exe)
    text = result.stdout + result.stderr
    if "No signature found" in text:
        raise PublishError("%s: not signed" % args.exe)
    signer = next((l.split(":", 1)[1].strip() for l in text.splitlines()
                   if l.strip().startswith("Subject:")), "unknown signer")
    if result.returncode != 0:
        faults = [l.strip() for l in text.splitlines()
                  if "MISMATCH" in l or "failed" in l.lower() or "error" in l.lower()]
        raise PublishError("%s: the signature does not verify: %s"
                           % (args.exe, "; ".join(faults[:3]) or last_lines(result)))
    print("%s: signature verified, signed by %s" % (args.exe, signer))
    return 0


def register(sub):
    p = sub.add_parser("sign", help="Authenticode-sign an executable",
                       description="Signs EXE with a SHA-256 Authenticode signature through "
                       "osslsigncode. The key is a file (PEM or DER; --password-file for an "
                       "encrypted one) or a PKCS#11 URI (pkcs11:...) on a hardware token, "
                       "reached through --pkcs11-module (and --pkcs11-engine where the "
                       "OpenSSL engine is needed).")
    p.add_argument("exe", metavar="EXE")
    p.add_argument("--cert", required=True, help="the signing certificate and its chain (PEM)")
    p.add_argument("--key", required=True, help="private key file, or a pkcs11: URI")
    p.add_argument("--password-file", metavar="FILE", help="password of the key or token")
    p.add_argument("--pkcs11-module", metavar="MODULE", help="the token's PKCS#11 library")
    p.add_argument("--pkcs11-engine", metavar="ENGINE", help="OpenSSL's PKCS#11 engine library")
    p.add_argument("--timestamp", metavar="URL", help="RFC 3161 time-stamping service")
    p.add_argument("--description", help="the program's name shown at the prompt")
    p.add_argument("--info-url", metavar="URL", help="the publisher's web address")
    p.add_argument("-o", "--output", help="signed copy (default: EXE itself)")
    p.set_defaults(func=sign)

    p = sub.add_parser("verify", help="verify an executable's Authenticode signature",
                       description="Verifies EXE's signature (its digest and the signer's "
                       "chain) through osslsigncode.")
    p.add_argument("exe", metavar="EXE")
    p.add_argument("--ca", metavar="FILE", help="trusted roots (default: the system's)")
    p.set_defaults(func=verify)
