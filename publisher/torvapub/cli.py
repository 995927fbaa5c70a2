"""Subcommand dispatch. Each command module has `register(subparsers)`, which
adds its parsers and sets `func` on them; `func(args)` returns the exit status."""

import argparse
import importlib
import os
import sys

from torvapub.errors import PublishError

# One module per command group, in the order `--help` lists them.
COMMAND_MODULES = [
    "torvapub.keys",
    "torvapub.config",
    "torvapub.packet",
    "torvapub.stub",
    "torvapub.authenticode",
    "torvapub.stats.cli",
]


def build_parser():
    parser = argparse.ArgumentParser(
        prog="publish",
        description="Keys, configurations, packets, channel executables and statistics "
        "for the installer's publisher.")
    sub = parser.add_subparsers(dest="command", metavar="COMMAND")
    sub.required = True
    for name in COMMAND_MODULES:
        importlib.import_module(name).register(sub)
    return parser


def main(argv):
    parser = build_parser()
    args = parser.parse_args(argv)
    try:
        return args.func(args) or 0
    except PublishError as error:
        print("publish: %s" % error, file=sys.stderr)
        return error.status
    except KeyboardInterrupt:
        return 130
    except BrokenPipeError:
        # The reader went away (publish ... | head): not a fault of the command.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 141
