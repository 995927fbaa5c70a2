"""Reading the publisher's RSA keys, with an error the user can act on for
every way a key file can be wrong, and the key id that names a key."""

import getpass
import hashlib
import os

from cryptography.exceptions import UnsupportedAlgorithm
from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa

from torvapub.errors import PublishError

MIN_BITS, MAX_BITS = 1024, 4096  # what the installer's public-key operation handles


def read_file(path, what):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        raise PublishError("%s: no such %s" % (path, what))
    except IsADirectoryError:
        raise PublishError("%s: is a folder, not a %s" % (path, what))
    except OSError as e:
        raise PublishError("%s: cannot read the %s: %s" % (path, what, e.strerror))


def key_id(public_key):
    """SHA-256 of the public key's SubjectPublicKeyInfo, first 16 hex digits."""
    der = public_key.public_bytes(serialization.Encoding.DER,
                                  serialization.PublicFormat.SubjectPublicKeyInfo)
    return hashlib.sha256(der).hexdigest()[:16]


def _kind(key):
    return type(key).__name__.lstrip("_").replace("PrivateKey", " private key").replace(
        "PublicKey", " public key")


def check_size(key, path):
    bits = key.key_size
    if not MIN_BITS <= bits <= MAX_BITS or bits % 32:
        raise PublishError("%s: an RSA key of %d bits; the installer takes %d to %d bits, a "
                           "multiple of 32" % (path, bits, MIN_BITS, MAX_BITS))


def password_from(password_file):
    """The password in `password_file` (first line), or None."""
    if not password_file:
        return None
    data = read_file(password_file, "password file")
    return data.splitlines()[0] if data.strip() else b""


def load_private(path, password_file=None):
    """The RSA private key at `path` (PEM or DER). An encrypted key takes its
    password from `password_file`, else from the terminal."""
    data = read_file(path, "private key file")
    password = password_from(password_file)
    for attempt in range(2):
        try:
            if data.lstrip().startswith(b"-----"):
                key = serialization.load_pem_private_key(data, password=password)
            else:
                key = serialization.load_der_private_key(data, password=password)
            break
        except TypeError:
            # Encrypted without a password given (or a password for a plain key).
            if password is not None:
                raise PublishError("%s: the key is not encrypted; give no password" % path)
            if attempt == 0 and os.isatty(0):
                password = getpass.getpass("password of %s: " % path).encode()
                continue
            raise PublishError("%s: the key is encrypted; give its password with "
                               "--password-file FILE" % path)
        except ValueError:
            if password is not None:
                raise PublishError("%s: wrong password, or not a private key" % path)
            if b"PUBLIC KEY" in data or b"CERTIFICATE" in data:
                raise PublishError("%s: holds a public key or certificate, not a private key"
                                   % path)
            raise PublishError("%s: not a PEM or DER private key" % path)
        except UnsupportedAlgorithm as e:
            raise PublishError("%s: a key of an unsupported kind: %s" % (path, e))
    if not isinstance(key, rsa.RSAPrivateKey):
        raise PublishError("%s: an %s; the installer verifies RSA keys only" % (path, _kind(key)))
    check_size(key, path)
    return key


def load_public(path):
    """The RSA public key at `path`: a PEM/DER public key, a certificate, or a
    private key file (whose public half is taken)."""
    data = read_file(path, "public key file")
    pem = data.lstrip().startswith(b"-----")
    key = None
    loaders = ([serialization.load_pem_public_key] if pem else
               [serialization.load_der_public_key])
    for load in loaders:
        try:
            key = load(data)
        except (ValueError, UnsupportedAlgorithm):
            key = None
    if key is None and pem and b"CERTIFICATE" in data:
        from cryptography import x509
        try:
            key = x509.load_pem_x509_certificate(data).public_key()
        except ValueError:
            key = None
    if key is None and b"ENCRYPTED" not in data:
        try:
            private = (serialization.load_pem_private_key(data, None) if pem else
                       serialization.load_der_private_key(data, None))
            key = private.public_key()
        except (ValueError, TypeError, UnsupportedAlgorithm):
            key = None
    if key is None:
        raise PublishError("%s: not a PEM or DER public key" % path)
    if not isinstance(key, rsa.RSAPublicKey):
        raise PublishError("%s: an %s; the installer verifies RSA keys only" % (path, _kind(key)))
    check_size(key, path)
    return key


def write_new(path, data, mode):
    """Creates `path` with `mode`; never replaces a file."""
    try:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)
    except FileExistsError:
        raise PublishError("%s: exists already; it is never overwritten" % path)
    except OSError as e:
        raise PublishError("%s: cannot be created: %s" % (path, e.strerror))
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(path, mode)  # the umask may have taken bits away; never added any
