#!/usr/bin/env python3
"""Authenticode through the toolkit, with a certificate made here: `publish
sign` and `publish verify` and osslsigncode's own verification agree; a signed
shipped executable still passes every check of tools/check_exe.py, its size
included, and the signature check; a changed signed file fails. A key on a
PKCS#11 token (SoftHSM's software token) signs through its module and URI; the
engine and time-stamping arguments are checked with a stand-in osslsigncode
that records its arguments (no time-stamping service here).

  authenticode_test.py SOURCE_DIR EXE ARCH REFERENCE_EXE DEPLOY_JSON VERSION WORK_DIR"""

import json
import os
import shutil
import subprocess
import sys
import unittest

SOURCE, EXE, ARCH, REFERENCE, DEPLOY, VERSION, WORK = sys.argv[1:8]
PUBLISH = os.path.join(SOURCE, "publisher", "publish")
CHECK_EXE = os.path.join(SOURCE, "tools", "check_exe.py")


def run(argv, env=None):
    return subprocess.run(argv, capture_output=True, timeout=300, env=env)


def publish(*args, env=None):
    return run([sys.executable, PUBLISH] + list(args), env=env)


def check_exe(exe, *extra):
    return run([sys.executable, CHECK_EXE, exe, ARCH, "--reference", REFERENCE, "--deploy", DEPLOY,
                "--version", VERSION] + list(extra))


class Authenticode(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        cls.cert = os.path.join(WORK, "cert.pem")
        cls.key = os.path.join(WORK, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:3072", "-keyout", cls.key,
                        "-out", cls.cert, "-subj", "/CN=Torva Test Publisher", "-addext",
                        "extendedKeyUsage=codeSigning", "-days", "30", "-nodes"],
                       check=True, capture_output=True)
        cls.signed = os.path.join(WORK, "signed.exe")
        cls.result = publish("sign", EXE, "--cert", cls.cert, "--key", cls.key,
                             "--description", "TorvaPDF", "-o", cls.signed)

    def test_sign_then_both_verifiers_accept(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertIn(b"Torva Test Publisher", self.result.stdout)
        mine = publish("verify", self.signed, "--ca", self.cert)
        self.assertEqual(mine.returncode, 0, mine.stderr)
        theirs = run(["osslsigncode", "verify", "-CAfile", self.cert, "-in", self.signed])
        self.assertEqual(theirs.returncode, 0, theirs.stdout)
        self.assertIn(b"Signature verification: ok", theirs.stdout)
        # Against the system's roots the test certificate is not trusted.
        self.assertEqual(publish("verify", self.signed).returncode, 1)

    def test_unsigned_and_changed_files_fail(self):
        unsigned = publish("verify", EXE, "--ca", self.cert)
        self.assertEqual(unsigned.returncode, 1)
        self.assertIn(b"not signed", unsigned.stderr)
        with open(self.signed, "rb") as f:
            data = bytearray(f.read())
        data[len(data) // 3] ^= 0x01
        changed = os.path.join(WORK, "changed.exe")
        with open(changed, "wb") as f:
            f.write(data)
        result = publish("verify", changed, "--ca", self.cert)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"does not verify", result.stderr)
        self.assertNotIn(b"Traceback", result.stderr)
        self.assertNotEqual(run(["osslsigncode", "verify", "-CAfile", self.cert, "-in",
                                 changed]).returncode, 0)

    def test_signed_executable_passes_every_check(self):
        result = check_exe(self.signed, "--signed", "--ca", self.cert)
        out = result.stdout.decode()
        print(out)
        self.assertEqual(result.returncode, 0, out)
        self.assertIn("signature        ok", out)
        self.assertIn("size             ok", out)
        self.assertGreater(os.path.getsize(self.signed), os.path.getsize(EXE))
        # The signature check fails an unsigned file that must be signed.
        unsigned = check_exe(EXE, "--signed", "--ca", self.cert)
        self.assertEqual(unsigned.returncode, 1)
        self.assertIn("error: not signed", unsigned.stdout.decode())

    def test_build_signs_when_its_settings_name_a_certificate(self):
        # sign_build.py is the build's last step on the executable; check_exe
        # then requires the signature because the settings name a certificate.
        with open(DEPLOY) as f:
            info = json.load(f)
        unsigned_info = dict(info, signing=None)
        signed_info = dict(info, signing={"certificate": self.cert, "key": self.key,
                                          "ca": self.cert})
        for name, settings, signed in (("plain", unsigned_info, False),
                                       ("vendor", signed_info, True)):
            with self.subTest(name):
                deploy = os.path.join(WORK, name + ".json")
                with open(deploy, "w") as f:
                    json.dump(settings, f)
                exe = os.path.join(WORK, name + ".exe")
                shutil.copy(EXE, exe)
                result = run([sys.executable, os.path.join(SOURCE, "scripts", "sign_build.py"),
                              deploy, exe])
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(exe, "rb") as a, open(EXE, "rb") as b:
                    self.assertEqual(a.read() != b.read(), signed)
                checked = run([sys.executable, CHECK_EXE, exe, ARCH, "--reference", REFERENCE,
                               "--deploy", deploy, "--version", VERSION])
                self.assertEqual(checked.returncode, 0, checked.stdout)
                if signed:
                    # The same settings fail an unsigned copy.
                    checked = run([sys.executable, CHECK_EXE, EXE, ARCH, "--reference",
                                   REFERENCE, "--deploy", deploy, "--version", VERSION])
                    self.assertEqual(checked.returncode, 1)
                    self.assertIn(b"error: not signed", checked.stdout)

    def test_key_errors_are_clear(self):
        other = os.path.join(WORK, "other.pem")
        subprocess.run(["openssl", "genrsa", "-out", other, "2048"], check=True,
                       capture_output=True)
        encrypted = os.path.join(WORK, "encrypted.pem")
        subprocess.run(["openssl", "pkey", "-in", self.key, "-aes-256-cbc", "-passout",
                        "pass:right", "-out", encrypted], check=True, capture_output=True)
        wrong = os.path.join(WORK, "wrong.pw")
        with open(wrong, "w") as f:
            f.write("wrong\n")
        out = os.path.join(WORK, "never.exe")
        cases = [
            (["--cert", self.cert, "--key", other], "does not belong to the certificate"),
            (["--cert", self.cert, "--key", encrypted], "encrypted"),
            (["--cert", self.cert, "--key", encrypted, "--password-file", wrong],
             "wrong password"),
            (["--cert", self.cert, "--key", self.cert], "not a private key"),
            (["--cert", os.path.join(WORK, "none.pem"), "--key", self.key], "no such"),
            (["--cert", self.key, "--key", self.key], "not a PEM or DER certificate"),
            (["--cert", self.cert, "--key", "pkcs11:token=t;object=k"], "--pkcs11-module"),
            (["--cert", self.cert, "--key", "pkcs11:token=t;object=k", "--pkcs11-module",
              os.path.join(WORK, "none.so")], "no such PKCS#11 module"),
        ]
        for args, words in cases:
            with self.subTest(words):
                result = publish("sign", EXE, "-o", out, *args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(words.encode(), result.stderr)
                self.assertNotIn(b"Traceback", result.stderr)
                self.assertFalse(os.path.exists(out))
        right = os.path.join(WORK, "right.pw")
        with open(right, "w") as f:
            f.write("right\n")
        result = publish("sign", EXE, "-o", out, "--cert", self.cert, "--key", encrypted,
                         "--password-file", right)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_key_on_a_pkcs11_token(self):
        module = "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"
        self.assertTrue(shutil.which("softhsm2-util") and os.path.isfile(module),
                        "softhsm2 is not installed (scripts/bootstrap.sh installs it)")
        token = os.path.join(WORK, "token")
        os.makedirs(os.path.join(token, "objects"), exist_ok=True)
        conf = os.path.join(token, "softhsm2.conf")
        with open(conf, "w") as f:
            f.write("directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n"
                    % os.path.join(token, "objects"))
        env = dict(os.environ, SOFTHSM2_CONF=conf)
        pkcs8 = os.path.join(WORK, "key.p8.pem")
        subprocess.run(["openssl", "pkcs8", "-topk8", "-nocrypt", "-in", self.key, "-out", pkcs8],
                       check=True, capture_output=True)
        for argv in (["--init-token", "--free", "--label", "torva", "--pin", "1234", "--so-pin",
                      "5678"],
                     ["--import", pkcs8, "--token", "torva", "--label", "release", "--id", "01",
                      "--pin", "1234"]):
            result = run(["softhsm2-util"] + argv, env=env)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        pin = os.path.join(WORK, "pin")
        with open(pin, "w") as f:
            f.write("1234\n")
        uri = "pkcs11:token=torva;object=release;type=private"
        out = os.path.join(WORK, "token-signed.exe")
        result = publish("sign", EXE, "--cert", self.cert, "--key", uri, "--pkcs11-module", module,
                         "--password-file", pin, "-o", out, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        verified = run(["osslsigncode", "verify", "-CAfile", self.cert, "-in", out])
        self.assertEqual(verified.returncode, 0, verified.stdout)
        # A wrong PIN: refused, nothing written.
        with open(pin, "w") as f:
            f.write("4321\n")
        os.unlink(out)
        result = publish("sign", EXE, "--cert", self.cert, "--key", uri, "--pkcs11-module", module,
                         "--password-file", pin, "-o", out, env=env)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"not signed", result.stderr)
        self.assertNotIn(b"Traceback", result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_engine_and_timestamp_reach_osslsigncode(self):
        # A stand-in osslsigncode first on PATH: records its arguments and
        # writes the output file (the input after -in, the output after -out).
        bin_dir = os.path.join(WORK, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        record = os.path.join(WORK, "argv.txt")
        fake = os.path.join(bin_dir, "osslsigncode")
        with open(fake, "w") as f:
            f.write("#!/usr/bin/env python3\nimport shutil, sys\n"
                    "a = sys.argv[1:]\nopen(%r, 'w').write('\\n'.join(a))\n"
                    "shutil.copy(a[a.index('-in') + 1], a[a.index('-out') + 1])\n" % record)
        os.chmod(fake, 0o755)
        module = os.path.join(WORK, "libtoken.so")
        with open(module, "wb") as f:
            f.write(b"\x7fELF")
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        uri = "pkcs11:token=Torva%20Signing;object=release;type=private"
        result = publish("sign", EXE, "--cert", self.cert, "--key", uri, "--pkcs11-module", module,
                         "--pkcs11-engine", "/usr/lib/engines/pkcs11.so", "--timestamp",
                         "http://127.0.0.1:9/tsa", "-o", os.path.join(WORK, "token.exe"), env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(record) as f:
            argv = f.read().split("\n")
        pairs = {argv[i]: argv[i + 1] for i in range(len(argv) - 1)}
        self.assertEqual(argv[0], "sign")
        self.assertEqual(pairs["-pkcs11module"], module)
        self.assertEqual(pairs["-pkcs11engine"], "/usr/lib/engines/pkcs11.so")
        self.assertEqual(pairs["-key"], uri)
        self.assertEqual(pairs["-certs"], self.cert)
        self.assertEqual(pairs["-ts"], "http://127.0.0.1:9/tsa")
        self.assertEqual(pairs["-h"], "sha256")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
