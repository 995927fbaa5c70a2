#!/usr/bin/env python3
"""Starts and stops a local test service: start runs the command detached,
records its pid and waits until its port accepts connections; stop ends it."""

import argparse
import os
import signal
import socket
import subprocess
import sys
import time


def port_open(port):
    with socket.socket() as s:
        s.settimeout(0.2)
        return s.connect_ex(("127.0.0.1", port)) == 0


def stop(directory, name):
    pid_file = os.path.join(directory, name + ".pid")
    try:
        pid = int(open(pid_file).read())
    except (OSError, ValueError):
        return 0
    try:
        os.killpg(pid, signal.SIGTERM)
        for _ in range(50):
            os.killpg(pid, 0)
            time.sleep(0.1)
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.unlink(pid_file)
    return 0


def start(directory, name, port, command):
    os.makedirs(directory, exist_ok=True)
    stop(directory, name)
    # A port held by another program (another build's services) would pass the
    # readiness check below with somebody else's service: wait for it to go.
    deadline = time.time() + 120
    while port_open(port):
        if time.time() > deadline:
            sys.exit("port %d is held by another program; %s not started" % (port, name))
        time.sleep(0.5)
    log_path = os.path.join(directory, name + ".log")
    log = open(log_path, "ab")
    offset = log.tell()
    proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    with open(os.path.join(directory, name + ".pid"), "w") as f:
        f.write(str(proc.pid))
    # Ready when this service has said it listens on the port (every service
    # logs "... 127.0.0.1:PORT" once bound) and the port accepts connections:
    # an open port alone could still be another program's.
    announced = ("127.0.0.1:%d" % port).encode()
    deadline = time.time() + 20
    while time.time() < deadline:
        if proc.poll() is not None:
            sys.exit("%s exited with %d; see %s" % (name, proc.returncode, log_path))
        with open(log_path, "rb") as f:
            f.seek(offset)
            said = announced in f.read()
        if said and port_open(port):
            return 0
        time.sleep(0.05)
    proc.kill()
    sys.exit("%s did not announce and open port %d within 20 s; see %s" % (name, port, log_path))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("action", choices=["start", "stop"])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--port", type=int)
    # The service's own command follows "--"; a REMAINDER positional after the
    # action would swallow the options above, so split before parsing.
    argv = sys.argv[1:]
    cmd = argv[argv.index("--") + 1:] if "--" in argv else []
    a = ap.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    if a.action == "stop":
        return stop(a.dir, a.name)
    return start(a.dir, a.name, a.port, cmd)


if __name__ == "__main__":
    sys.exit(main())
